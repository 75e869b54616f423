-- Host master tables and the host's own tables (settings, operators,
-- dictionaries, securities, operation log, sequences).
-- Types: whole numbers and YYYYMMDD dates INTEGER, amounts REAL, codes and
-- texts TEXT, date-times TEXT 'YYYY-MM-DD HH:MM:SS'.

CREATE TABLE otc_schema_version (
    version INTEGER NOT NULL
);

-- Sequences: value is the last number issued; seqname.nextval adds increment.
CREATE TABLE otc_sequence (
    name      TEXT PRIMARY KEY,
    value     INTEGER NOT NULL DEFAULT 0,
    increment INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE tsysparameter (
    l_param_no  INTEGER PRIMARY KEY,
    vc_value    TEXT,
    vc_describe TEXT
);

-- Settings of the host itself; "init_date" holds the business date YYYYMMDD.
CREATE TABLE thostsetting (
    vc_key   TEXT PRIMARY KEY,
    vc_value TEXT
);

-- Operator preferences by operator, section and key.
CREATE TABLE topconfig (
    l_operator_no INTEGER NOT NULL,
    vc_section    TEXT NOT NULL,
    vc_key        TEXT NOT NULL,
    vc_value      TEXT,
    PRIMARY KEY (l_operator_no, vc_section, vc_key)
);

CREATE TABLE TDICTIONARY (
    L_dictionary_no INTEGER NOT NULL,
    c_lemma_item    TEXT NOT NULL,
    vc_item_name    TEXT,
    PRIMARY KEY (L_dictionary_no, c_lemma_item)
);

CREATE TABLE torganization (
    L_ORG_ID    INTEGER PRIMARY KEY,
    vc_org_name TEXT
);

-- Passwords are kept as Argon2id hash texts in vc_password_hash, never in the clear.
-- Rows from before hold hex SHA-256 of (vc_password_salt + password) until the
-- operator's next log-in replaces it.
CREATE TABLE toperator (
    l_operator_no    INTEGER PRIMARY KEY,
    vc_operator_name TEXT,
    L_ORG_ID         INTEGER,
    vc_password_salt TEXT,
    vc_password_hash TEXT,
    c_status         TEXT DEFAULT '1'
);

CREATE TABLE tfundinfo (
    l_fund_id    INTEGER PRIMARY KEY,
    vc_fund_code TEXT,
    vc_fund_name TEXT,
    c_status     TEXT DEFAULT '1'
);

CREATE TABLE tcombi (
    l_combi_id        INTEGER PRIMARY KEY,
    vc_combi_no       TEXT,
    vc_combi_name     TEXT,
    l_fund_id         INTEGER,
    c_market_no       TEXT,
    l_expire_date     INTEGER,   -- YYYYMMDD; 0 = never expires
    vc_combi_property TEXT,
    c_status          TEXT DEFAULT '1'
);
CREATE INDEX ix_tcombi_fund ON tcombi (l_fund_id);

-- Counterparties.
CREATE TABLE ttraderival (
    l_rival_id      INTEGER PRIMARY KEY,
    vc_name         TEXT,
    vc_rival_code   TEXT,
    vc_full_name    TEXT,
    vc_contact      TEXT,
    vc_telephone    TEXT,
    c_status        TEXT DEFAULT '1'
);

CREATE TABLE tbankaccount (
    l_rival_id      INTEGER NOT NULL,
    vc_account      TEXT NOT NULL,
    vc_bank_name    TEXT,
    vc_account_name TEXT,
    PRIMARY KEY (l_rival_id, vc_account)
);

-- Review records of entries (entry and check operators).
CREATE TABLE tcheck (
    l_input_no       INTEGER PRIMARY KEY,
    l_input_operator INTEGER,
    l_check_operator INTEGER,
    c_check_flag     TEXT,
    c_input_flag     TEXT,
    l_input_date     INTEGER,
    l_check_date     INTEGER
);

CREATE TABLE tentrustdirectiondetail (
    c_price_type        TEXT NOT NULL,
    vc_price_name       TEXT,
    c_market_no         TEXT NOT NULL,
    c_entrust_direction TEXT NOT NULL,
    PRIMARY KEY (c_price_type, c_market_no, c_entrust_direction)
);

CREATE TABLE tcurrencyinfo (
    vc_currency_no   TEXT PRIMARY KEY,
    vc_currency_name TEXT,
    l_order          INTEGER   -- display order; "CNY" first
);

-- Securities.
CREATE TABLE tstockinfo (
    vc_stock_code TEXT NOT NULL,
    vc_stock_name TEXT,
    c_market_no   TEXT NOT NULL,
    vc_stock_type TEXT,
    PRIMARY KEY (vc_stock_code, c_market_no)
);

-- Daily prices of the underlyings.
CREATE TABLE tstockprice (
    vc_stock_code TEXT NOT NULL,
    l_date        INTEGER NOT NULL,
    en_open       REAL,
    en_close      REAL,
    en_high       REAL,
    en_low        REAL,
    PRIMARY KEY (vc_stock_code, l_date)
);

-- Operation log (WriteOperateLog).
CREATE TABLE toperatelog (
    l_serial_no   INTEGER PRIMARY KEY AUTOINCREMENT,
    l_operator_no INTEGER,
    l_date        INTEGER,
    l_time        INTEGER,
    l_kind        INTEGER,
    vc_category   TEXT,
    vc_detail     TEXT,
    vc_flag       TEXT,
    vc_ip_address TEXT,
    vc_mac        TEXT
);
CREATE INDEX ix_toperatelog_date ON toperatelog (l_date, l_operator_no);

-- Oracle's data dictionary view of columns, for tables and views.
CREATE VIEW user_tab_cols AS
SELECT upper(m.name) AS TABLE_NAME,
       upper(p.name) AS COLUMN_NAME,
       upper(p.type) AS DATA_TYPE,
       p.cid + 1     AS COLUMN_ID,
       CASE WHEN p."notnull" THEN 'N' ELSE 'Y' END AS NULLABLE
  FROM sqlite_master m, pragma_table_info(m.name) p
 WHERE m.type IN ('table', 'view')
   AND m.name NOT LIKE 'sqlite%'
   AND m.name <> 'user_tab_cols';
