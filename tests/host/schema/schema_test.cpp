// Creating, filling and upgrading database files.
#include "host/schema/Schema.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <map>

#include "host/db/Connection.h"
#include "module/formula/FormulaParams.h"
#include "module/formula/FormulaTranslate.h"

namespace {

using otc::db::Connection;
using otc::db::DbError;

// A failed ASSERT leaves only this helper, and the calling test runs on with the failure recorded.
// The file is flushed and closed when f goes out of scope, so the text is on disk when the
// function returns. An empty text still creates the file.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// One demo database for the read-only checks of this file.
class DemoDatabase : public ::testing::Test {
  protected:
    // Runs once for the whole suite. The folder must exist before the file, and the file must be
    // complete before the shared connection opens it. The tests using that connection only query,
    // so their order does not matter.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath("demo.db");
        otc::schema::createDatabase(path_, true);
        db_ = otc::db::openSqlite(path_);
    }
    static void TearDownTestSuite() {
        // The connection goes first, because deleting dir_ removes the folder with the database in
        // it, and Windows does not delete a file that is still open.
        db_.reset();
        delete dir_;
        dir_ = nullptr;
    }

    // Returns the first column of the first row, or an invalid QVariant when there are no rows.
    // Converted with toInt() or toString(), that reads as 0 or as empty text, so a caller who must
    // tell a missing row from a zero has to test isValid() first.
    static QVariant scalar(const QString& sql) {
        const auto rs = db_->query(sql);
        return rs.rows.empty() ? QVariant() : rs.rows.front().front();
    }

    // Column names (upper case) of every table and view, from user_tab_cols.
    static std::map<QString, QSet<QString>> columnsByTable() {
        std::map<QString, QSet<QString>> result;
        for (const auto& row : db_->query("select table_name, column_name from user_tab_cols").rows)
            result[row[0].toString()].insert(row[1].toString());
        return result;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString path_;
    static inline std::shared_ptr<Connection> db_;
};

// Checks one way only: the listed tables and columns must exist, while extra ones are allowed. A
// new column therefore does not break the test, but a renamed or dropped one does.
TEST_F(DemoDatabase, EveryModuleAndHostTableHasItsColumns) {
    // Used for both the current and the history register, so a column added here is demanded of
    // both tables. The string is later split at single blanks, so each piece must end with exactly
    // one: a doubled blank would yield an empty column name, and that fails the test.
    const QString registerColumns =
        "l_contract_no l_serial_modify vc_contract_code vc_contract_name l_fund_id l_combi_id "
        "l_warrant_type_no "
        "en_balance en_fee_rate en_fee en_check_fee en_participation_rate l_drawbenchmrk l_date l_begin_date "
        "l_end_date l_feepay_date l_back_date l_rival_id l_valid_days c_option_type vc_target_type "
        "vc_target_code "
        "vc_target_name en_exercise_price c_status c_pay_status c_trigger c_trigger_active "
        "c_advance_close_flag "
        "en_year_yield_rate en_back_balance l_operator_no l_create_date vc_summary vc_ip_address vc_mac "
        "vc_volserial_no vc_terminalinfo_extend";
    const std::map<QString, QString> expected = {
        {"totcoptionwarrantype",
         "l_warrant_type_parent_no l_warrant_type_no vc_warrant_code vc_warrant_name c_status"},
        {"totcoptionwarrantypecustom", "l_warrant_type_no vc_property_types vc_stock_types"},
        {"totcoptionparam",
         "l_param_no vc_param_no vc_param_name c_param_type c_value_type vc_value vc_formula_oralce "
         "vc_describe c_status"},
        {"totcoptionlinkparam", "l_warrant_type_no l_contract_no l_date l_param_no"},
        {"totcoptionformula",
         "l_formula_no vc_formula_name vc_formula_caption c_cal_field_type vc_formula_oralce "
         "vc_formula_excel"},
        {"totcoptionlinkformula",
         "l_warrant_type_no l_contract_no l_serial_modify c_cal_field_type l_date l_formula_no"},
        {"totcoptionformulaoperator", "l_serial_no vc_oper_caption vc_operator vc_describe"},
        {"totcoptionregister", registerColumns},
        {"thisotcoptionregister", registerColumns},
        {"totcoptionflow",
         "l_contract_no l_serial_modify l_serial_no l_date l_oper_date l_oper_time l_flow_flag "
         "l_transact_operator "
         "vc_refuse_reason d_datetime vc_ip_address vc_mac vc_volserial_no vc_terminalinfo_extend"},
        {"totcoptionobserveinfo", "l_contract_no l_serial_modify l_observe_no l_date l_observe_date"},
        {"tadjunctlist",
         "S_SVR_PATH S_SVR_FILE L_OPERATOR_NO D_ADDTIME S_GROUP_ID L_MODULE_ID L_FILE_SIZE S_FILE_NAME "
         "L_FILE_TYPE "
         "L_AVAIL_DATE L_INVAL_DATE C_ENABLE S_FILE_CODE S_FILE_EXT"},
        {"TTemplateQueryConfig",
         "l_config_id vc_config_name vc_config_key1 vc_config_key2 c_config_type c_default l_operator_no"},
        {"TTemplateFieldInfo", "l_config_id l_index vc_field_name vc_config_logic vc_config_value"},
        {"tfundinfo", "l_fund_id vc_fund_code vc_fund_name"},
        {"tcombi",
         "l_combi_id vc_combi_no vc_combi_name l_fund_id c_market_no l_expire_date vc_combi_property"},
        {"ttraderival", "l_rival_id vc_name"},
        {"tbankaccount", "l_rival_id vc_account vc_bank_name vc_account_name"},
        {"toperator", "l_operator_no vc_operator_name L_ORG_ID vc_password_salt vc_password_hash c_status"},
        {"torganization", "L_ORG_ID vc_org_name"},
        {"tcheck", "l_input_no l_input_operator l_check_operator"},
        {"TDICTIONARY", "L_dictionary_no c_lemma_item vc_item_name"},
        {"tentrustdirectiondetail", "c_price_type vc_price_name c_market_no c_entrust_direction"},
        {"tcurrencyinfo", "vc_currency_no vc_currency_name"},
        {"tsysparameter", "l_param_no vc_value vc_describe"},
        {"thostsetting", "vc_key vc_value"},
        {"topconfig", "l_operator_no vc_section vc_key vc_value"},
        {"tstockinfo", "vc_stock_code vc_stock_name c_market_no vc_stock_type"},
        {"tstockprice", "vc_stock_code l_date en_open en_close en_high en_low"},
        {"toperatelog",
         "l_serial_no l_operator_no l_date l_time l_kind vc_category vc_detail vc_flag vc_ip_address vc_mac"},
        {"otc_schema_version", "version"},
        {"otc_sequence", "name value increment"},
    };
    const auto actual = columnsByTable();
    for (const auto& [table, columns] : expected) {
        // The keys of the map are in upper case, while the names above are written in mixed case.
        const auto it = actual.find(table.toUpper());
        // Must be fatal, as the loop below dereferences the iterator. A missing column is merely
        // expected, so one run lists all that a table lacks.
        ASSERT_NE(it, actual.end()) << table.toStdString();
        for (const QString& column : columns.split(' '))
            EXPECT_TRUE(it->second.contains(column.toUpper())) << (table + "." + column).toStdString();
    }
}

// The comparison is strict. If the highest demo key were 20, a stored value of 20 would fail and
// 21 would pass.
TEST_F(DemoDatabase, SequencesStartAboveTheDemoRows) {
    // Pairs a sequence with the query for the highest key among the demo rows it numbers.
    const std::map<QString, QString> numbered = {
        {"seqotcoptwarranttypeno", "select max(l_warrant_type_no) from totcoptionwarrantype"},
        {"seqotcoptionparam", "select max(l_param_no) from totcoptionparam"},
        {"seqotcoptformulano", "select max(l_formula_no) from totcoptionformula"},
        {"seqgeneral", "select max(l_config_id) from TTemplateQueryConfig"},
    };
    for (const auto& [sequence, maxSql] : numbered) {
        const QVariant value = scalar("select value from otc_sequence where name = '" + sequence + "'");
        // A missing sequence row would otherwise be converted to 0 and show up as a misleading
        // comparison.
        ASSERT_TRUE(value.isValid()) << sequence.toStdString();
        EXPECT_GT(value.toLongLong(), scalar(maxSql).toLongLong()) << sequence.toStdString();
    }
}

// The listed codes must be there with a name that is not empty. Further codes in the same
// dictionary do no harm.
TEST_F(DemoDatabase, DictionariesHoldTheCodesTheScreensTest) {
    const std::map<int, QStringList> codes = {
        {61187, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {61188, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c"}},
        {61189, {"1", "4"}},
        {61190, {"1", "2"}},
        {60113, {"1"}},
    };
    for (const auto& [dictionary, items] : codes) {
        for (const QString& item : items) {
            const QVariant name =
                scalar(QStringLiteral("select vc_item_name from TDICTIONARY where L_dictionary_no = %1 "
                                      "and c_lemma_item = '%2'")
                           .arg(dictionary)
                           .arg(item));
            // A missing row and an empty name both end up as empty text here, so this one check
            // covers the two.
            EXPECT_FALSE(name.toString().isEmpty()) << dictionary << " " << item.toStdString();
        }
    }
    // Two exact names tie a code to its meaning. If the entries were shifted by one, the loop
    // above would still pass, but these comparisons would not.
    EXPECT_EQ(
        scalar("select vc_item_name from TDICTIONARY where L_dictionary_no = 61188 and c_lemma_item = '2'"),
        QVariant(QStringLiteral("合约复核通过")));
    EXPECT_EQ(
        scalar("select vc_item_name from TDICTIONARY where L_dictionary_no = 61188 and c_lemma_item = 'c'"),
        QVariant(QStringLiteral("回款复核拒绝")));
}

// The sixteen base parameters exist by name, and every "table.column" they
// name is a real column, so the back end can read each of them.
TEST_F(DemoDatabase, BaseParametersNameRealColumns) {
    const QStringList names = {"期初开盘价", "期初收盘价", "期末开盘价", "期末收盘价",
                               "当日开盘价", "当日收盘价", "当日最高价", "当日最低价",
                               "名义本金",   "年化系数",   "参与率",     "交易期限",
                               "起始日期",   "结束日期",   "期权费率",   "预期年化收益率"};
    const auto columns = columnsByTable();
    // Captures the table and the column of names such as tfundinfo.vc_fund_code. It matches
    // lower-case letters and underscores only, so the dot in a decimal number is not taken for a
    // field.
    static const QRegularExpression field(QStringLiteral("\\b([a-z_]+)\\.([a-z_]+)\\b"));
    for (const QString& name : names) {
        const auto rs = db_->query(
            "select c_param_type, c_value_type, vc_value from totcoptionparam "
            "where vc_param_name = '" +
            name + "' and c_status = '1'");
        // Exactly one active row may carry the name. With none, front() below would be undefined,
        // and with two the name would be ambiguous.
        ASSERT_EQ(rs.rows.size(), 1u) << name.toStdString();
        const auto& row = rs.rows.front();
        EXPECT_EQ(row[0].toString(), "1") << name.toStdString();
        EXPECT_TRUE(row[1].toString() == "2" || row[1].toString() == "3") << name.toStdString();
        auto it = field.globalMatch(row[2].toString());
        // Without this check a value that names no field at all would skip the loop and pass.
        ASSERT_TRUE(it.hasNext()) << name.toStdString();
        while (it.hasNext()) {
            const auto m = it.next();
            const auto table = columns.find(m.captured(1).toUpper());
            // Fatal, because the next line reads through the iterator.
            ASSERT_NE(table, columns.end()) << m.captured(0).toStdString();
            EXPECT_TRUE(table->second.contains(m.captured(2).toUpper())) << m.captured(0).toStdString();
        }
    }
    // The worked numbering of the formula notation holds for the demo data.
    EXPECT_EQ(scalar("select l_param_no from totcoptionparam where vc_param_name = '名义本金'").toInt(), 1);
    EXPECT_EQ(scalar("select l_param_no from totcoptionparam where vc_param_name = '期权费率'").toInt(), 15);
}

// Templates carry the three required formulas, and every "@n@" marker of a
// stored formula names an existing parameter.
TEST_F(DemoDatabase, TemplateFormulasAreCompleteAndResolve) {
    // Selects active types that have a parent and a row in the custom table. Rows whose parent is
    // -1 are left out, so no formulas are demanded of them.
    const auto templates = db_->query(
        "select a.l_warrant_type_no from totcoptionwarrantype a, totcoptionwarrantypecustom b "
        "where a.l_warrant_type_no = b.l_warrant_type_no and a.l_warrant_type_parent_no <> -1 "
        "and a.c_status = '1'");
    // Guards the loop below, which would prove nothing on an empty result.
    ASSERT_GE(templates.rows.size(), 2u);
    for (const auto& row : templates.rows) {
        const QString type = row[0].toString();
        for (const char* kind : {"2", "3", "4"}) {
            // Only links with contract and serial both -1 are counted, so a formula linked to a
            // particular contract does not make up for one the template lacks.
            const QVariant n = scalar(
                "select count(*) from totcoptionformula a, totcoptionlinkformula b "
                "where a.l_formula_no = b.l_formula_no and b.l_warrant_type_no = " +
                type + " and b.l_contract_no = -1 and b.l_serial_modify = -1 and b.c_cal_field_type = '" +
                kind + "' and a.vc_formula_oralce is not null");
            // Exactly one: a missing formula gives 0, a duplicate link gives 2, and both fail.
            EXPECT_EQ(n.toInt(), 1) << "type " << type.toStdString() << " kind " << kind;
        }
    }
    const auto formulas = db_->query("select l_formula_no, vc_formula_oralce from totcoptionformula");
    // For a formula such as @1@*@15@ the matches yield 1 and 15, which are then looked up one by
    // one.
    static const QRegularExpression marker(QStringLiteral("@(\\d+)@"));
    // Goes through all stored formulas, including those no template links to. A formula without
    // markers passes.
    for (const auto& row : formulas.rows) {
        auto it = marker.globalMatch(row[1].toString());
        while (it.hasNext()) {
            const QString no = it.next().captured(1);
            EXPECT_EQ(scalar("select count(*) from totcoptionparam where l_param_no = " + no).toInt(), 1)
                << "formula " << row[0].toInt() << " marker " << no.toStdString();
        }
    }
}

// The stored Oracle forms of the demo formulas and custom parameters are what
// the formula editor writes for their Excel forms, so editing one and saving
// it unchanged changes nothing.
TEST_F(DemoDatabase, StoredOracleFormsMatchTheEditorsTranslation) {
    // The translation works with the parameters stored in the same database, so the numbers it
    // writes can be compared with the stored ones.
    const auto table = otc::formula::loadValidParameters(*db_);
    // Both halves deliver the Excel form first and the Oracle form second. For parameters of type
    // '2' the Excel form is in vc_value. The union drops identical pairs, which costs nothing, as
    // they would translate alike.
    const auto rows = db_->query(
        "select vc_formula_excel, vc_formula_oralce from totcoptionformula "
        "union select vc_value, vc_formula_oralce from totcoptionparam where c_param_type = '2'");
    ASSERT_FALSE(rows.rows.empty());
    for (const auto& row : rows.rows) {
        const auto translated = otc::formula::translateFormula(row[0].toString(), table);
        // Fatal, so that a formula that does not translate is reported with the translator's own
        // error and not as a difference in text.
        ASSERT_TRUE(translated.ok) << row[0].toString().toStdString() << ": "
                                   << translated.error.toStdString();
        // An exact comparison: a stored form that means the same but has other blanks still fails.
        EXPECT_EQ(translated.oracle, row[1].toString()) << row[0].toString().toStdString();
    }
}

// The contract list joins the combination as an inner join: every demo
// contract must find its fund, combination (market "6"), type and counterparty.
TEST_F(DemoDatabase, ContractsJoinTheirMasterRowsAndHaveFlows) {
    // Counts the contracts that survive all the joins. A missing master row makes this number too
    // small and a duplicated one makes it too large, so equality with the plain count below rules
    // out either problem on its own.
    const auto rs = db_->query(
        "select count(*) from totcoptionregister a, tfundinfo d, tcombi e, totcoptionwarrantype b, "
        "ttraderival c "
        "where a.l_fund_id = d.l_fund_id and a.l_combi_id = e.l_combi_id and e.c_market_no = '6' "
        "and a.l_warrant_type_no = b.l_warrant_type_no and a.l_rival_id = c.l_rival_id");
    EXPECT_EQ(rs.rows.front().front().toInt(), scalar("select count(*) from totcoptionregister").toInt());
    EXPECT_GE(scalar("select count(distinct c_status) from totcoptionregister").toInt(), 6);
    // The flow must match both the contract number and the modification serial. A flow recorded
    // for another modification of the same contract does not count.
    EXPECT_EQ(
        scalar("select count(*) from totcoptionregister a where not exists (select 1 from totcoptionflow f "
               "where f.l_contract_no = a.l_contract_no and f.l_serial_modify = a.l_serial_modify)")
            .toInt(),
        0);
    EXPECT_GE(scalar("select count(*) from thisotcoptionregister").toInt(), 1);
    // The settlement review's refused list and the review list have rows to show.
    EXPECT_GE(
        scalar("select count(distinct l_flow_flag) from totcoptionflow where l_flow_flag in (7, 12)").toInt(),
        2);
    // A contract that meets both conditions is counted once, so three different contracts are
    // needed.
    EXPECT_GE(
        scalar("select count(*) from totcoptionregister where c_pay_status = '1' or c_status in ('0', '8')")
            .toInt(),
        3);
}

TEST_F(DemoDatabase, HostMasterData) {
    // Two operators at least, each with the documented demo password.
    const auto ops = db_->query("select l_operator_no, vc_password_salt, vc_password_hash from toperator");
    ASSERT_GE(ops.rows.size(), 2u);
    for (const auto& row : ops.rows) {
        // The stored hash is SHA-256 over the salt text followed directly by the password, written
        // as hexadecimal. The salt is used as the text it is stored as, without decoding. toHex()
        // writes lower-case letters and the comparison is case-sensitive, so demo hashes must be
        // in lower case too.
        const QByteArray hash =
            QCryptographicHash::hash((row[1].toString() + "123456").toUtf8(), QCryptographicHash::Sha256)
                .toHex();
        EXPECT_EQ(QString::fromLatin1(hash), row[2].toString()) << row[0].toInt();
    }
    // scalar() takes the first row, so the order by is what makes this a check of which currency
    // comes first.
    EXPECT_EQ(scalar("select vc_currency_no from tcurrencyinfo order by l_order").toString(), "CNY");
    EXPECT_EQ(scalar("select vc_value from tsysparameter where l_param_no = 63166").toString(), "1");
    EXPECT_GE(scalar("select count(*) from tbankaccount").toInt(), 1);
    EXPECT_GE(scalar("select count(*) from tentrustdirectiondetail where c_market_no = '6'").toInt(), 1);
    const auto buttons =
        db_->query("select vc_oper_caption, vc_operator from totcoptionformulaoperator order by l_serial_no");
    QStringList captions;
    for (const auto& row : buttons.rows) captions << row[0].toString();
    // Compares the whole list, so a caption that is missing, added or out of place fails. New demo
    // buttons have to be entered here at the position their l_serial_no gives them.
    EXPECT_EQ(captions, QStringList({"+", "-", "*", "/", "(", ")", "=", "<", ">", "<=", ">=", "<>", "min",
                                     "max", "if", "AND", "OR", "Sumday"}));
}

TEST_F(DemoDatabase, PricesCoverAYearOfWeekdays) {
    const auto rs =
        db_->query("select vc_stock_code, l_date, en_open, en_close, en_high, en_low from tstockprice");
    // Makes sure that the loop has rows to check. The number covers all underlyings together, not
    // each one.
    ASSERT_GT(rs.rows.size(), 250u);
    int last = 0;
    for (const auto& row : rs.rows) {
        const int ymd = row[1].toInt();
        // Dates are stored as whole numbers. 20261231 / 10000 gives 2026, 20261231 / 100 % 100
        // gives 12, and 20261231 % 100 gives 31.
        const QDate day(ymd / 10000, ymd / 100 % 100, ymd % 100);
        ASSERT_TRUE(day.isValid()) << ymd;
        // Qt counts Monday as 1 and Sunday as 7, so values below 6 are weekdays.
        EXPECT_LT(day.dayOfWeek(), 6) << ymd;
        const double open = row[2].toDouble(), close = row[3].toDouble(), high = row[4].toDouble(),
                     low = row[5].toDouble();
        // High and low must enclose both the opening and the closing price. Equality is allowed,
        // as on a day that closes at its high.
        EXPECT_GE(high, std::max(open, close)) << ymd;
        EXPECT_LE(low, std::min(open, close)) << ymd;
        EXPECT_GT(low, 0.0) << ymd;
        // Numbers of the form year, month, day sort in date order, so the largest number is the
        // latest day.
        last = std::max(last, ymd);
    }
    // Pins the end of the price data, so the demo rows and this date have to be changed together.
    EXPECT_EQ(last, 20261231);
    // Every demo underlying has prices.
    EXPECT_EQ(scalar("select count(*) from tstockinfo s where not exists "
                     "(select 1 from tstockprice p where p.vc_stock_code = s.vc_stock_code)")
                  .toInt(),
              0);
}

// The refusal must come before anything is written, so the test looks for the old row as well as
// for traces of demo data.
TEST(CreateDatabase, RefusesAFileThatHoldsDataAndLeavesItAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.db");
    otc::schema::createDatabase(path, false);
    {
        // The inner block closes this connection before createDatabase is called on the same file
        // again.
        auto db = otc::db::openSqlite(path);
        db->execute("insert into tsysparameter (l_param_no, vc_value) values (1, 'kept')");
    }
    // Asks for demo data this time, so that a partial run would leave operators behind.
    EXPECT_THROW(otc::schema::createDatabase(path, true), DbError);
    auto db = otc::db::openSqlite(path);
    EXPECT_EQ(
        db->query("select vc_value from tsysparameter where l_param_no = 1").rows.at(0).at(0).toString(),
        "kept");
    // The schema came from the first call, so the table exists. Its being empty shows that the
    // second call did not start to fill it.
    EXPECT_EQ(db->query("select count(*) from toperator").rows.at(0).at(0).toInt(), 0);
}

TEST(CreateDatabase, WithoutDemoHasSchemaAndSequencesOnly) {
    QTemporaryDir dir;
    // Neither sub nor folder exists yet, so createDatabase has to create the parent folders as
    // well.
    const QString path = dir.filePath("sub/folder/empty.db");
    otc::schema::createDatabase(path, false);
    auto db = otc::db::openSqlite(path);
    EXPECT_EQ(db->query("select count(*) from totcoptionregister").rows.at(0).at(0).toInt(), 0);
    // The sequences are part of the schema and not of the demo data: a database without demo rows
    // still needs them to number its first entries.
    EXPECT_EQ(
        db->query("select count(*) from otc_sequence where name = 'seqgeneral'").rows.at(0).at(0).toInt(), 1);
    // A new file is stamped with the current version, so a later upgrade does not apply migrations
    // whose changes the schema already contains.
    EXPECT_EQ(otc::schema::storedSchemaVersion(path), otc::schema::currentSchemaVersion());
}

TEST(CreateDatabase, RefusesAFileThatIsNoDatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    // The repetition makes the file far longer than the 100-byte header of an SQLite file, so it
    // is refused for its content and not for being short.
    writeFile(
        path,
        QByteArray("some text that is not a database file, long enough to be read as a header").repeated(20));
    try {
        otc::schema::createDatabase(path, false);
        // Reached only when nothing was thrown. EXPECT_THROW would not give access to the message,
        // which is checked below for the path.
        FAIL() << "a text file must be refused";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    // Reads the file back to show that the refused call did not overwrite its beginning.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("some text"));
}

// SQLite treats a file of zero bytes as an empty database. There is nothing in it to lose, so it
// is accepted, unlike the files with content above.
TEST(CreateDatabase, AcceptsAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.db");
    writeFile(path, "");
    EXPECT_NO_THROW(otc::schema::createDatabase(path, false));
    EXPECT_EQ(otc::schema::storedSchemaVersion(path), otc::schema::currentSchemaVersion());
}

TEST(UpgradeDatabase, AppliesNewerMigrationsOnceEachInItsOwnTransaction) {
    QTemporaryDir dir;
    const QString path = dir.filePath("u.db");
    otc::schema::createDatabase(path, false);
    // The version numbers below are counted from this one, so the test keeps working when the
    // program gains migrations of its own.
    const int base = otc::schema::storedSchemaVersion(path);
    ASSERT_EQ(otc::schema::upgradeDatabase(path), base);  // current file: nothing to do

    const QString migrations = dir.filePath("migrations");
    QDir().mkpath(migrations);
    // File names carry the version with four digits. With a base of 1 the three names begin with
    // 0002, 0003 and 0004.
    const QString n1 = QString::number(base + 1).rightJustified(4, '0');
    const QString n2 = QString::number(base + 2).rightJustified(4, '0');
    const QString n3 = QString::number(base + 3).rightJustified(4, '0');
    // The content is not valid SQL on purpose: if the file were run, the upgrade would raise an
    // error and the test would fail.
    writeFile(migrations + "/0001_old.sql", "this is not applied;");  // at or below the stored version
    writeFile(migrations + "/" + n1 + "_add_column.sql", "ALTER TABLE tcheck ADD COLUMN vc_remark TEXT;");
    writeFile(migrations + "/" + n2 + "_add_row.sql",
              "INSERT INTO tsysparameter (l_param_no, vc_value) VALUES (99001, 'x');");
    // The return value is the version reached, here after two applied files.
    EXPECT_EQ(otc::schema::upgradeDatabase(path, migrations), base + 2);
    // A second run of the first file would fail, as SQLite refuses to add a column that already
    // exists. The row count below makes sure that the insert was not repeated either.
    EXPECT_EQ(otc::schema::upgradeDatabase(path, migrations), base + 2);  // idempotent
    {
        auto db = otc::db::openSqlite(path);
        EXPECT_EQ(
            db->query("select count(*) from tsysparameter where l_param_no = 99001").rows.at(0).at(0).toInt(),
            1);
        // user_tab_cols gives names in upper case, although the migration wrote them in lower
        // case.
        EXPECT_EQ(db->query("select count(*) from user_tab_cols where table_name = 'TCHECK' and column_name "
                            "= 'VC_REMARK'")
                      .rows.at(0)
                      .at(0)
                      .toInt(),
                  1);
    }

    // A failing migration leaves nothing of itself behind and keeps the version.
    writeFile(migrations + "/" + n3 + "_broken.sql",
              "INSERT INTO tsysparameter (l_param_no, vc_value) VALUES (99002, 'y'); INSERT INTO nosuch "
              "VALUES (1);");
    try {
        otc::schema::upgradeDatabase(path, migrations);
        FAIL() << "a broken migration must raise";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("nosuch")) << e.message().toStdString();
        // The message has to name the file as well as the table, so that whoever runs several
        // migrations knows which one stopped.
        EXPECT_TRUE(e.message().contains(n3 + "_broken.sql")) << e.message().toStdString();
    }
    // The version still counts the two good files, so the next upgrade starts again at the broken
    // one.
    EXPECT_EQ(otc::schema::storedSchemaVersion(path), base + 2);
    auto db = otc::db::openSqlite(path);
    EXPECT_EQ(
        db->query("select count(*) from tsysparameter where l_param_no = 99002").rows.at(0).at(0).toInt(), 0);
}

// An upgrade needs an existing database with a stored schema version. It must not create a missing
// file, nor change a database that belongs to another program.
TEST(UpgradeDatabase, RefusesFilesThatAreNotOurs) {
    QTemporaryDir dir;
    EXPECT_THROW(otc::schema::upgradeDatabase(dir.filePath("missing.db")), DbError);
    const QString foreign = dir.filePath("foreign.db");
    // The connection is a temporary that ends with this statement, so the file is closed before
    // the upgrade opens it. It is a valid SQLite database, but without the tables of this schema.
    otc::db::openSqlite(foreign)->execute("create table t (a integer)");
    EXPECT_THROW(otc::schema::upgradeDatabase(foreign), DbError);
}

TEST(Schema, ResourcesAreListedInNameOrder) {
    const QStringList schema = otc::schema::resourceFiles("schema");
    // first() needs at least one entry, and the comparison of the order needs at least two to mean
    // anything.
    ASSERT_GE(schema.size(), 2);
    EXPECT_TRUE(schema.first().endsWith("10_host.sql"));
    QStringList sorted = schema;
    // The order is that of text and not of numbers: a file named 9_x.sql would come after
    // 10_host.sql. New files therefore need a prefix with the same number of digits.
    sorted.sort();
    EXPECT_EQ(schema, sorted);
    EXPECT_FALSE(otc::schema::resourceFiles("demo").isEmpty());
}

}  // namespace
