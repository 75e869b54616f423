-- Tables of the OTC option module: option types and templates, parameters,
-- formulas, contracts with their flow and observation dates, attachments and
-- saved query conditions.
-- Template rows in the link tables carry l_contract_no = -1 (and, in
-- totcoptionlinkformula, l_serial_modify = -1). Foreign keys are not enforced:
-- the screens delete dependent rows themselves.

-- Option types, two levels: l_warrant_type_parent_no = -1 for a top-level type.
CREATE TABLE totcoptionwarrantype (
    l_warrant_type_parent_no INTEGER NOT NULL DEFAULT -1,
    l_warrant_type_no        INTEGER PRIMARY KEY,
    vc_warrant_code          TEXT,
    vc_warrant_name          TEXT,
    c_status                 TEXT DEFAULT '1'   -- '1' valid, '2' cancelled
);
CREATE INDEX ix_totcoptionwarrantype_parent ON totcoptionwarrantype (l_warrant_type_parent_no, c_status);
CREATE INDEX ix_totcoptionwarrantype_code ON totcoptionwarrantype (vc_warrant_code);
CREATE INDEX ix_totcoptionwarrantype_name ON totcoptionwarrantype (vc_warrant_name);

-- Property digits a type carries (each digit at most once).
CREATE TABLE totcoptionwarrantypecustom (
    l_warrant_type_no INTEGER PRIMARY KEY,
    vc_property_types TEXT,
    vc_stock_types    TEXT
);

-- Parameters formulas refer to. c_param_type '1' base, '2' general custom,
-- '3' contract custom; c_status '1' valid, '2' deleted.
CREATE TABLE totcoptionparam (
    l_param_no        INTEGER PRIMARY KEY,
    vc_param_no       TEXT,
    vc_param_name     TEXT,
    c_param_type      TEXT,
    c_value_type      TEXT,
    vc_value          TEXT,
    vc_formula_oralce TEXT,
    vc_describe       TEXT,
    c_status          TEXT DEFAULT '1'
);
CREATE INDEX ix_totcoptionparam_type ON totcoptionparam (c_param_type, c_status);
CREATE INDEX ix_totcoptionparam_name ON totcoptionparam (vc_param_name);

CREATE TABLE totcoptionlinkparam (
    l_warrant_type_no INTEGER NOT NULL,
    l_contract_no     INTEGER NOT NULL DEFAULT -1,
    l_date            INTEGER,
    l_param_no        INTEGER NOT NULL
);
CREATE INDEX ix_totcoptionlinkparam_type ON totcoptionlinkparam (l_warrant_type_no, l_contract_no);

CREATE TABLE totcoptionformula (
    l_formula_no       INTEGER PRIMARY KEY,
    vc_formula_name    TEXT,
    vc_formula_caption TEXT,
    c_cal_field_type   TEXT,
    vc_formula_oralce  TEXT,
    vc_formula_excel   TEXT
);

CREATE TABLE totcoptionlinkformula (
    l_warrant_type_no INTEGER NOT NULL,
    l_contract_no     INTEGER NOT NULL DEFAULT -1,
    l_serial_modify   INTEGER NOT NULL DEFAULT -1,
    c_cal_field_type  TEXT,
    l_date            INTEGER,
    l_formula_no      INTEGER
);
CREATE INDEX ix_totcoptionlinkformula_type ON totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify);
CREATE INDEX ix_totcoptionlinkformula_contract ON totcoptionlinkformula (l_contract_no, l_serial_modify);
CREATE INDEX ix_totcoptionlinkformula_formula ON totcoptionlinkformula (l_formula_no);

-- Operator buttons of the formula editor.
CREATE TABLE totcoptionformulaoperator (
    l_serial_no     INTEGER PRIMARY KEY,
    vc_oper_caption TEXT,
    vc_operator     TEXT,
    vc_describe     TEXT
);

-- Contract register, one row per contract version; the history table has
-- the same columns.
CREATE TABLE totcoptionregister (
    l_contract_no INTEGER NOT NULL,
    l_serial_modify INTEGER NOT NULL,
    vc_contract_code TEXT,
    vc_contract_name TEXT,
    l_fund_id INTEGER,
    l_combi_id INTEGER,
    l_warrant_type_no INTEGER,
    en_balance REAL,
    en_fee_rate REAL,
    en_fee REAL,
    en_check_fee REAL,
    en_participation_rate REAL,
    l_drawbenchmrk INTEGER,
    l_date INTEGER,
    l_begin_date INTEGER,
    l_end_date INTEGER,
    l_feepay_date INTEGER,
    l_back_date INTEGER,
    l_rival_id INTEGER,
    l_valid_days INTEGER,
    c_option_type TEXT,
    vc_target_type TEXT,
    vc_target_code TEXT,
    vc_target_name TEXT,
    en_exercise_price REAL,
    c_status TEXT,
    c_pay_status TEXT,
    c_trigger TEXT,
    c_trigger_active TEXT,
    c_advance_close_flag TEXT,
    en_year_yield_rate REAL,
    en_back_balance REAL,
    l_operator_no INTEGER,
    l_create_date INTEGER,
    vc_summary TEXT,
    vc_ip_address TEXT,
    vc_mac TEXT,
    vc_volserial_no TEXT,
    vc_terminalinfo_extend TEXT,
    PRIMARY KEY (l_contract_no, l_serial_modify)
);
CREATE INDEX ix_totcoptionregister_status ON totcoptionregister (c_status, l_warrant_type_no);
CREATE INDEX ix_totcoptionregister_type ON totcoptionregister (l_warrant_type_no);
CREATE INDEX ix_totcoptionregister_code ON totcoptionregister (vc_contract_code);

CREATE TABLE thisotcoptionregister (
    l_contract_no INTEGER NOT NULL,
    l_serial_modify INTEGER NOT NULL,
    vc_contract_code TEXT,
    vc_contract_name TEXT,
    l_fund_id INTEGER,
    l_combi_id INTEGER,
    l_warrant_type_no INTEGER,
    en_balance REAL,
    en_fee_rate REAL,
    en_fee REAL,
    en_check_fee REAL,
    en_participation_rate REAL,
    l_drawbenchmrk INTEGER,
    l_date INTEGER,
    l_begin_date INTEGER,
    l_end_date INTEGER,
    l_feepay_date INTEGER,
    l_back_date INTEGER,
    l_rival_id INTEGER,
    l_valid_days INTEGER,
    c_option_type TEXT,
    vc_target_type TEXT,
    vc_target_code TEXT,
    vc_target_name TEXT,
    en_exercise_price REAL,
    c_status TEXT,
    c_pay_status TEXT,
    c_trigger TEXT,
    c_trigger_active TEXT,
    c_advance_close_flag TEXT,
    en_year_yield_rate REAL,
    en_back_balance REAL,
    l_operator_no INTEGER,
    l_create_date INTEGER,
    vc_summary TEXT,
    vc_ip_address TEXT,
    vc_mac TEXT,
    vc_volserial_no TEXT,
    vc_terminalinfo_extend TEXT,
    PRIMARY KEY (l_contract_no, l_serial_modify)
);
CREATE INDEX ix_thisotcoptionregister_status ON thisotcoptionregister (c_status, l_warrant_type_no);
CREATE INDEX ix_thisotcoptionregister_type ON thisotcoptionregister (l_warrant_type_no);

-- Operation history of each contract version.
CREATE TABLE totcoptionflow (
    l_contract_no          INTEGER NOT NULL,
    l_serial_modify        INTEGER NOT NULL,
    l_serial_no            INTEGER NOT NULL,
    l_date                 INTEGER,
    l_oper_date            INTEGER,
    l_oper_time            INTEGER,   -- HHMMSS
    l_flow_flag            INTEGER,   -- dictionary 61188
    l_transact_operator    INTEGER,
    vc_refuse_reason       TEXT,
    d_datetime             TEXT,      -- 'YYYY-MM-DD HH:MM:SS'
    vc_ip_address          TEXT,
    vc_mac                 TEXT,
    vc_volserial_no        TEXT,
    vc_terminalinfo_extend TEXT
);
CREATE INDEX ix_totcoptionflow_contract ON totcoptionflow (l_contract_no, l_serial_modify, l_flow_flag);

CREATE TABLE totcoptionobserveinfo (
    l_contract_no   INTEGER NOT NULL,
    l_serial_modify INTEGER NOT NULL,
    l_observe_no    INTEGER NOT NULL,
    l_date          INTEGER,
    l_observe_date  INTEGER
);
CREATE INDEX ix_totcoptionobserveinfo_contract ON totcoptionobserveinfo (l_contract_no, l_serial_modify);

-- Attachments; S_GROUP_ID groups the files of one contract.
CREATE TABLE tadjunctlist (
    S_SVR_PATH    TEXT,
    S_SVR_FILE    TEXT,
    L_OPERATOR_NO INTEGER,
    D_ADDTIME     TEXT,
    S_GROUP_ID    TEXT,
    L_MODULE_ID   INTEGER,
    L_FILE_SIZE   INTEGER,
    S_FILE_NAME   TEXT,
    L_FILE_TYPE   INTEGER,   -- dictionary 60113
    L_AVAIL_DATE  INTEGER,
    L_INVAL_DATE  INTEGER,
    C_ENABLE      TEXT DEFAULT '1',
    S_FILE_CODE   TEXT,
    S_FILE_EXT    TEXT
);
CREATE INDEX ix_tadjunctlist_group ON tadjunctlist (S_GROUP_ID, L_MODULE_ID);

-- Saved query condition sets and their items.
CREATE TABLE TTemplateQueryConfig (
    l_config_id    INTEGER PRIMARY KEY,
    vc_config_name TEXT,
    vc_config_key1 TEXT,
    vc_config_key2 TEXT,
    c_config_type  TEXT,
    c_default      TEXT,
    l_operator_no  INTEGER
);
CREATE INDEX ix_ttemplatequeryconfig_owner ON TTemplateQueryConfig (vc_config_key1, vc_config_key2, l_operator_no);

CREATE TABLE TTemplateFieldInfo (
    l_config_id     INTEGER NOT NULL,
    l_index         INTEGER NOT NULL,
    vc_field_name   TEXT,
    vc_config_logic TEXT,
    vc_config_value TEXT,
    PRIMARY KEY (l_config_id, l_index)
);

-- Sequences of the module; starts are raised by the demo data.
INSERT INTO otc_sequence (name, value, increment) VALUES
    ('seqotcoptwarranttypeno', 0, 1),
    ('seqotcoptionparam', 0, 1),
    ('seqotcoptformulano', 0, 1),
    ('seqgeneral', 0, 1);
