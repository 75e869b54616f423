#pragma once
// The demo database plus a small type "TST" whose templates carry no contracts:
// "A01" with every optional formula and a few parameter links, "A02" with the
// three required formulas only.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/TestEnv.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace otc::templates::testing {

inline const char* const kFixtureSql = R"SQL(
INSERT INTO totcoptionwarrantype (l_warrant_type_parent_no, l_warrant_type_no, vc_warrant_code, vc_warrant_name, c_status) VALUES
    (-1, 50, 'TST', '测试类型', '1'), (50, 51, 'A01', '测试模板', '1'), (50, 52, 'A02', '测试模板二', '1');
INSERT INTO totcoptionwarrantypecustom (l_warrant_type_no, vc_property_types, vc_stock_types) VALUES
    (50, '1,2', '(,)'), (51, '1,2,7,9', '(,)'), (52, '4', '(,)');
INSERT INTO totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, vc_formula_excel) VALUES
    (901, '期权费', '{名义本金}*0.01', '2', '@1@*0.01', '{名义本金}*0.01'),
    (902, '年化收益率', '{预期年化收益率}', '3', '@16@', '{预期年化收益率}'),
    (903, '回款金额', '{名义本金}*{参与率}', '4', '@1@*@11@', '{名义本金}*{参与率}'),
    (904, '年化收益率二段', '{预期年化收益率}*2', '5', '@16@*2', '{预期年化收益率}*2'),
    (905, '年化收益率三段', '{预期年化收益率}*3', '6', '@16@*3', '{预期年化收益率}*3'),
    (906, '行权监控', 'if({期末收盘价}>{期初收盘价},1,0)', '1', '(case when @4@>@2@ then 1 else 0 end )', 'if({期末收盘价}>{期初收盘价},1,0)'),
    (911, '期权费', '{名义本金}*{期权费率}', '2', '@1@*@15@', '{名义本金}*{期权费率}'),
    (912, '年化收益率', '{预期年化收益率}', '3', '@16@', '{预期年化收益率}'),
    (913, '回款金额', '{名义本金}', '4', '@1@', '{名义本金}'),
    (921, '期权费', '{名义本金}*{期权费率}', '2', '@1@*@15@', '{名义本金}*{期权费率}'),
    (922, '年化收益率', '{预期年化收益率}', '3', '@16@', '{预期年化收益率}'),
    (923, '回款金额', '{名义本金}', '4', '@1@', '{名义本金}');
INSERT INTO totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, c_cal_field_type, l_date, l_formula_no) VALUES
    (51, -1, -1, '2', 20261201, 901), (51, -1, -1, '3', 20261201, 902), (51, -1, -1, '4', 20261201, 903),
    (51, -1, -1, '5', 20261201, 904), (51, -1, -1, '6', 20261201, 905), (51, -1, -1, '1', 20261201, 906),
    (50, -1, -1, '2', 20261201, 911), (50, -1, -1, '3', 20261201, 912), (50, -1, -1, '4', 20261201, 913),
    (52, -1, -1, '2', 20261201, 921), (52, -1, -1, '3', 20261201, 922), (52, -1, -1, '4', 20261201, 923);
INSERT INTO totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_date, l_param_no) VALUES
    (51, -1, 20261201, 1), (51, -1, 20261201, 11), (51, -1, 20261201, 16), (51, -1, 20261201, 17),
    (50, -1, 20261201, 1), (50, -1, 20261201, 15), (50, -1, 20261201, 16);
)SQL";

class TemplatesTest : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        o.fixtureSql = QString::fromUtf8(kFixtureSql);
        return o;
    }
    void TearDown() override;

    // The first column of the first row (an invalid value without rows).
    QVariant value(const QString& sql);
    int count(const QString& sql) { return value(sql).toInt(); }
    // The rows as "a|b|c" lines.
    QStringList rows(const QString& sql);
};

// Clicks the node showing the code's type ("0" for the root), expanding its parent first.
void clickNode(QTreeWidget* tree, const QString& code);
QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& code);

// Counts the type-change messages that reach it.
class TypeChangeProbe : public QWidget {
  public:
    TypeChangeProbe();
    ~TypeChangeProbe() override;
    int received = 0;

  protected:
    bool event(QEvent* event) override;
};

}  // namespace otc::templates::testing
