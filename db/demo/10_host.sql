-- Demo data of the host: organisations, operators, funds and combinations,
-- counterparties, currencies, price types, dictionaries, securities and the
-- system parameters the module reads.

INSERT INTO torganization (L_ORG_ID, vc_org_name) VALUES
    (1, '金融衍生品部'),
    (2, '风险管理部');

-- Demo password of every operator: 123456 (hex SHA-256 of salt + password).
INSERT INTO toperator (l_operator_no, vc_operator_name, L_ORG_ID, vc_password_salt, vc_password_hash, c_status) VALUES
    (1, '张伟', 1, '6f1c2a9e4b7d3058', '127e0a25dcc5d8c938611ce2dd29ad34f4568f9d1f9232ea8c4a12d62e2f8bd1', '1'),
    (2, '李娜', 1, 'a83d5e0f9c1b2746', 'a5e3e5621e9d9829a8e086927aaa3578c30803aa99747f6b6596b3994dabeb53', '1'),
    (3, '王芳', 2, '3e9b70c4d2a1f685', '9a623b9d4f5f8c44c078f2cad7c2c6e71529e8bca83edce4408b8bb581bd70ec', '1');

INSERT INTO tfundinfo (l_fund_id, vc_fund_code, vc_fund_name, c_status) VALUES
    (1, '000101', '稳健增长一号资产管理计划', '1'),
    (2, '000102', '衍生品策略集合资产管理计划', '1'),
    (3, '000103', '量化对冲二号私募基金', '1');

-- Market "6" holds the OTC combinations; l_expire_date 0 never expires.
INSERT INTO tcombi (l_combi_id, vc_combi_no, vc_combi_name, l_fund_id, c_market_no, l_expire_date, vc_combi_property, c_status) VALUES
    (1, '101001', '稳健一号场外期权组合', 1, '6', 0, '1', '1'),
    (2, '101002', '稳健一号对冲组合', 1, '6', 20271231, '1', '1'),
    (3, '102001', '衍生品策略场外组合', 2, '6', 0, '1', '1'),
    (4, '102002', '衍生品策略收益互换组合', 2, '6', 0, '1', '1'),
    (5, '103001', '量化二号场外期权组合', 3, '6', 0, '1', '1'),
    (6, '103009', '量化二号旧组合(已到期)', 3, '6', 20251231, '1', '1'),
    (7, '101900', '稳健一号股票组合', 1, '1', 0, '1', '1');

INSERT INTO ttraderival (l_rival_id, vc_name, vc_rival_code, vc_full_name, vc_contact, vc_telephone, c_status) VALUES
    (1, '华信证券', 'HXZQ', '华信证券股份有限公司', '陈明', '021-50000001', '1'),
    (2, '东方远景资本', 'DFYJ', '东方远景资本管理有限公司', '刘洋', '010-60000002', '1'),
    (3, '海天期货', 'HTQH', '海天期货有限公司', '赵静', '0755-80000003', '1'),
    (4, '瑞丰银行', 'RFYH', '瑞丰银行股份有限公司', '孙磊', '0571-70000004', '1');

INSERT INTO tbankaccount (l_rival_id, vc_account, vc_bank_name, vc_account_name) VALUES
    (1, '6222021001009876543', '中国工商银行上海分行营业部', '华信证券股份有限公司'),
    (2, '6217001100002345678', '中国建设银行北京朝阳支行', '东方远景资本管理有限公司'),
    (3, '6225880200003456789', '招商银行深圳福田支行', '海天期货有限公司'),
    (3, '6228480300004567890', '中国农业银行深圳分行', '海天期货有限公司'),
    (4, '6230580400005678901', '瑞丰银行杭州总行营业部', '瑞丰银行股份有限公司');

INSERT INTO tcurrencyinfo (vc_currency_no, vc_currency_name, l_order) VALUES
    ('CNY', '人民币', 1),
    ('USD', '美元', 2),
    ('HKD', '港币', 3),
    ('EUR', '欧元', 4);

INSERT INTO tentrustdirectiondetail (c_price_type, vc_price_name, c_market_no, c_entrust_direction) VALUES
    ('0', '限价', '6', '1'),
    ('0', '限价', '6', '2'),
    ('1', '询价', '6', '1'),
    ('1', '询价', '6', '2'),
    ('2', '协议价', '6', '1'),
    ('2', '协议价', '6', '2'),
    ('0', '限价', '1', '1'),
    ('0', '限价', '1', '2'),
    ('a', '市价剩余转限价', '1', '1'),
    ('a', '市价剩余转限价', '1', '2'),
    ('0', '限价', '2', '1'),
    ('0', '限价', '2', '2');

-- Market 1 Shanghai, 2 Shenzhen; vc_stock_type uses the codes of dictionary 61189.
INSERT INTO tstockinfo (vc_stock_code, vc_stock_name, c_market_no, vc_stock_type) VALUES
    ('000300', '沪深300', '1', '4'),
    ('000905', '中证500', '1', '4'),
    ('000016', '上证50', '1', '4'),
    ('399006', '创业板指', '2', '4'),
    ('600519', '贵州茅台', '1', '1'),
    ('601318', '中国平安', '1', '1'),
    ('000001', '平安银行', '2', '1'),
    ('300750', '宁德时代', '2', '1'),
    ('510300', '沪深300ETF', '1', '2');

INSERT INTO TDICTIONARY (L_dictionary_no, c_lemma_item, vc_item_name) VALUES
    -- contract status
    (61187, '0', '未复核'),
    (61187, '1', '有效'),
    (61187, '2', '待行权'),
    (61187, '3', '已行权'),
    (61187, '4', '已完成'),
    (61187, '5', '已注销'),
    (61187, '6', '复核拒绝'),
    (61187, '7', '已修改'),
    (61187, '8', '回款未复核'),
    -- operation kinds of a contract's life; kinds 10, 11, 12 are coded a, b, c
    (61188, '1', '合约录入'),
    (61188, '2', '合约复核通过'),
    (61188, '3', '合约复核拒绝'),
    (61188, '4', '合约修改'),
    (61188, '5', '期权费支付'),
    (61188, '6', '期权费支付复核通过'),
    (61188, '7', '期权费支付复核拒绝'),
    (61188, '8', '行权监控触发'),
    (61188, '9', '已行权'),
    (61188, 'a', '回款确认'),
    (61188, 'b', '回款复核通过'),
    (61188, 'c', '回款复核拒绝'),
    (61188, 'd', '合约删除'),
    (61188, 'e', '期权费支付回退'),
    (61188, 'f', '待行权回退'),
    (61188, 'g', '行权回退'),
    (61188, 'h', '回款回退'),
    -- underlying types
    (61189, '1', '股票'),
    (61189, '2', '基金'),
    (61189, '3', '债券'),
    (61189, '4', '指数'),
    (61189, '5', '商品期货'),
    -- exercise styles
    (61190, '1', '美式'),
    (61190, '2', '欧式'),
    (61190, '3', '百慕大式'),
    (61190, '4', '亚式'),
    -- attachment types
    (60113, '1', '合同'),
    (60113, '2', '交易确认书'),
    (60113, '3', '主协议'),
    (60113, '4', '补充协议'),
    (60113, '5', '付款凭证'),
    (60113, '9', '其他');

-- The file server password (60619) is not part of the demo data: set it with
-- "otcctl sysparam set 60619 ...".
INSERT INTO tsysparameter (l_param_no, vc_value, vc_describe) VALUES
    (63166, '1', '场外期权交易界面显示合约复核页(含1显示)'),
    (60616, '127.0.0.1', '文件服务器地址'),
    (60617, '111', '文件服务器端口'),
    (60618, 'username', '文件服务器用户名'),
    (60621, '/', '文件服务器根目录'),
    (60077, '基金', '界面用词:基金'),
    (61020, '公司', '界面用词:公司'),
    (61057, '组合', '界面用词:组合');
