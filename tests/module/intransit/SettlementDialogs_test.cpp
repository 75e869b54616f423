// The three settlement dialogs against the demo contracts and the back end:
// what they show, the fee checks, the requests in their field order and what
// each does with the back end's answer.
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "InTransitFixture.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "module/intransit/ExerciseParams.h"
#include "module/intransit/TfrmOtcoptionExercise.h"
#include "module/intransit/TfrmOtcoptionPayOptFee.h"
#include "module/intransit/TfrmOtcoptionRetMoney.h"

using otc::host::PromptKind;
using namespace otc::intransit;
using namespace otc::intransit::testing;

namespace {

// Gives the dialog tests their own suite name on top of the shared fixture.
class SettlementDialogs : public InTransitTest {};

// Delivers the focus loss directly to the field, so its leaving check runs without the window
// having to be active. sendEvent returns after the event has been handled, which is why a local
// event object is enough.
void leave(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

const QString kTerminalTail = "<vc_ip_address>";

// One dialog run covers the fields shown, the limits of the fee and the payment itself. The checks
// inside the handler run while Execute is waiting for the dialog.
TEST_F(SettlementDialogs, FeePaymentShowsTheContractChecksTheFeeAndPays) {
    // 1010: valid, unpaid, principal 7,000,000, counterparty 2; names in lower case.
    const QString params = "l_contract_no=1010|c_status=1|l_rival_id=2|l_serial_modify=1|c_cal_field_type=2";
    struct Case {
        const char* typed;
        QStringList messages;
    };
    // Both limits are inclusive: 0 and 7000000 raise no message, while -1 and 7000000.0001, one
    // step of the fourth decimal above the principal, do.
    const QList<Case> cases = {
        {"", {"期权费金额不能为空！"}},
        {"-1", {"期权费金额不能小于0！"}},
        {"7000000.0001", {"期权费金额不能大于名义本金！"}},
        {"0", {}},
        {"7000000", {}},  // equal to the principal passes
    };
    modals().on<TfrmOtcoptionPayOptFee>([&](TfrmOtcoptionPayOptFee* d) {
        EXPECT_EQ(d->windowTitle(), "期权费支付确认");
        EXPECT_EQ(d->confirmButton()->text(), "确认支付");
        EXPECT_EQ(d->fundEdit()->text(), "2 衍生品策略集合资产管理计划");
        EXPECT_TRUE(
            d->combiEdit()->text().startsWith(text("select vc_combi_no from tcombi where l_combi_id = 3")));
        EXPECT_EQ(d->balanceEdit()->text(), "7,000,000.00");
        EXPECT_EQ(d->feeRateEdit()->text(), "0.03");
        EXPECT_EQ(d->payDateEdit()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        // The proposed fee is principal times rate: 7,000,000 * 0.03 = 210,000.
        EXPECT_EQ(d->feeEdit()->plainText(), "210000.00");  // separators come back on leaving
        EXPECT_TRUE(d->balanceEdit()->isReadOnly());
        EXPECT_FALSE(d->feeEdit()->isReadOnly());
        EXPECT_EQ(d->formulaMemo()->toPlainText(), "{名义本金}*{期权费率}");
        EXPECT_EQ(d->accountEdit()->text(),
                  text("select vc_account from tbankaccount where l_rival_id = 2 order by rowid desc"));
        // The messages are scripted before the field is left, since leaving it is what triggers
        // the check; none may be pending afterwards.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            for (const QString& m : c.messages) prompter().expect(PromptKind::Information, m);
            d->feeEdit()->setText(c.typed);
            leave(d->feeEdit());
            EXPECT_EQ(prompter().pending(), 0);
        }
        // The fee paid is the typed one and not the proposed 210,000, so the stored value below
        // can tell the two apart.
        d->feeEdit()->setText("7000000");
        leave(d->feeEdit());
        press(d->confirmButton());
    });
    EXPECT_EQ(TfrmOtcoptionPayOptFee::Execute(params), 1);
    EXPECT_EQ(state(1010), "1/1");
    // The amount is read back from the contract, which shows that the back end took the fee from
    // the request.
    EXPECT_DOUBLE_EQ(
        value("select en_check_fee from totcoptionregister where l_contract_no = 1010").toDouble(),
        7000000.0);
    // The fields are compared in their order, with the fee at four decimals and the return amount
    // present but empty. The text is cut at the address, whose value depends on the machine.
    const QString request = lastRequest("svc_cwopt_registermgt");
    EXPECT_TRUE(
        request.startsWith("<c_oper_type>1</c_oper_type><l_contract_no>1010</l_contract_no>"
                           "<l_serial_modify>1</l_serial_modify><l_operator_no>1</l_operator_no>"
                           "<en_fee_balance>7000000.0000</en_fee_balance><en_back_balance></en_back_balance>"
                           "<l_back_date>20270705</l_back_date><vc_ip_address>"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("</vc_volserial_no><vc_terminalinfo_extend>"));
    EXPECT_EQ(logLines("场外期权_获取期权费支付入参:SELECT l_contract_no").size(), 1);
    EXPECT_EQ(logLines("调用返回<ErrCode>0</ErrCode>").size(), 1);
}

// A refusal by the back end and one by the dialog's own check both leave the dialog open, so the
// handler ends it with cancel.
TEST_F(SettlementDialogs, FeeRefusedKeepsTheDialogOpenAndAnUncheckedFeeIsNotPaid) {
    // 1001 is paid already: the back end refuses, the dialog stays for another try.
    modals().on<TfrmOtcoptionPayOptFee>([&](TfrmOtcoptionPayOptFee* d) {
        prompter().expectContaining(PromptKind::Information, "不允许支付期权费");
        press(d->confirmButton());
        EXPECT_TRUE(d->isVisible());
        // A fee typed and confirmed with Enter, without leaving the field, is checked first.
        d->feeEdit()->setText("99999999");
        prompter().expect(PromptKind::Information, "期权费金额不能大于名义本金！");
        press(d->confirmButton());
        EXPECT_TRUE(d->isVisible());
        press(d->cancelButton());
    });
    EXPECT_NE(TfrmOtcoptionPayOptFee::Execute(parameterText(1001, 1, "1", 1)), 1);
    // Two presses but one request: the second was stopped by the check before anything was sent.
    EXPECT_EQ(logLines("调用服务svc_cwopt_registermgt请求数据:").size(), 1);
    EXPECT_EQ(state(1001), "1/2");
}

// The two dialogs treat a contract that does not exist differently. The payment stops at its own
// check of the empty fee, while the return has no such check and leaves the refusal to the back
// end.
TEST_F(SettlementDialogs, UnknownContractOpensEmptyAndSendsNoFields) {
    modals().on<TfrmOtcoptionPayOptFee>([&](TfrmOtcoptionPayOptFee* d) {
        EXPECT_TRUE(d->fundEdit()->text().isEmpty());
        EXPECT_TRUE(d->formulaMemo()->toPlainText().isEmpty());
        prompter().expect(PromptKind::Information);
        press(d->confirmButton());  // an empty fee: refused before anything is sent
        // After a refusal the dialog is still open, so cancelling is what lets Execute return 0.
        press(d->cancelButton());
    });
    EXPECT_EQ(TfrmOtcoptionPayOptFee::Execute(parameterText(4242, 1, "1", 1)), 0);
    modals().on<TfrmOtcoptionRetMoney>([&](TfrmOtcoptionRetMoney* d) {
        EXPECT_TRUE(d->fundEdit()->text().isEmpty());
        prompter().expect(PromptKind::Information);  // the back end refuses the empty request
        press(d->confirmButton());
        press(d->cancelButton());
    });
    EXPECT_EQ(TfrmOtcoptionRetMoney::Execute(parameterText(4242, 1, "3", 1)), 0);
    // No field follows the service name, so the trimmed rest of the line is empty.
    EXPECT_EQ(lastRequest("svc_cwopt_registermgt"), "");
}

// Compares two exercised contracts that differ in their fee, then confirms the return of the paid
// one. 1006 goes first and is cancelled, so the last request in the log belongs to 1011.
TEST_F(SettlementDialogs, ReturnOfMoneyHidesThePaidFeeAndTakesTheComputedAmount) {
    // 1011: exercised, fee paid; 1006 the same but with its fee unpaid, so the fee is shown.
    exec("update totcoptionregister set c_pay_status = '0' where l_contract_no = 1006");
    int heightPaid = 0, heightUnpaid = 0;
    for (const int contract : {1006, 1011}) {
        SCOPED_TRACE(contract);
        // The handler is registered again for each contract, right before the dialog it serves is
        // opened.
        modals().on<TfrmOtcoptionRetMoney>([&](TfrmOtcoptionRetMoney* d) {
            EXPECT_EQ(d->windowTitle(), "回款确认");
            EXPECT_EQ(d->confirmButton()->text(), "确认回款");
            EXPECT_EQ(d->contractCodeEdit()->text(), contract == 1006 ? "OTC2026006" : "OTC2026011");
            EXPECT_EQ(d->warrantEdit()->text(), contract == 1006 ? "欧式看涨期权" : "欧式看跌期权");
            // The expected name is read through the contract's own counterparty, not through the
            // one in the parameter text, which is 4 for both contracts.
            EXPECT_EQ(d->rivalEdit()->text(),
                      text(QString("select b.vc_name from totcoptionregister a, ttraderival b "
                                   "where a.l_rival_id = b.l_rival_id and l_contract_no = %1")
                               .arg(contract)));
            EXPECT_EQ(d->formulaMemo()->toPlainText(), "{名义本金}*{年化系数}*{参与率}*{预期年化收益率}");
            EXPECT_EQ(d->feePanel()->isHidden(), contract == 1011);
            (contract == 1011 ? heightPaid : heightUnpaid) = d->height();
            if (contract == 1006) {
                press(d->cancelButton());
                return;
            }
            // The back end's return amount replaces the stored one (99,945.21).
            EXPECT_EQ(d->backBalanceEdit()->text(), "530,115.42");
            press(d->confirmButton());
        });
        EXPECT_EQ(TfrmOtcoptionRetMoney::Execute(parameterText(contract, 1, "3", 4)),
                  contract == 1011 ? 1 : 0);
    }
    // Hiding the fee panel also shrinks the dialog instead of leaving a gap.
    EXPECT_LT(heightPaid, heightUnpaid);
    EXPECT_EQ(state(1011), "8/2");
    EXPECT_DOUBLE_EQ(
        value("select en_back_balance from totcoptionregister where l_contract_no = 1011").toDouble(),
        530115.42);
    // The fee read is sent although its panel was hidden; the amounts with four places.
    EXPECT_TRUE(lastRequest("svc_cwopt_registermgt")
                    .startsWith("<c_oper_type>4</c_oper_type><l_contract_no>1011</l_contract_no>"
                                "<l_serial_modify>1</l_serial_modify><l_operator_no>1</l_operator_no>"
                                "<en_fee_balance>75000.0000</en_fee_balance><en_back_balance>530115.4200"
                                "</en_back_balance><l_back_date>20261110</l_back_date><vc_ip_address>"));
    // The yield is worked out on the way, the return amount last.
    const QStringList calcs = logLines("调用服务xvc_cwopt_formulacal请求数据:<l_contract_no>1011");
    // The first and last entries are read next, so their number has to be certain.
    ASSERT_EQ(calcs.size(), 2);
    // Field type 3 is asked for first and type 4, the return amount, after it.
    EXPECT_TRUE(calcs.front().contains("<c_cal_field_type>3</c_cal_field_type>"));
    EXPECT_TRUE(
        calcs.back().contains("<l_serial_modify>1</l_serial_modify><c_cal_field_type>4</c_cal_field_type>"));
    // Two calculations for each of the two contracts; cancelling the first dialog does not save
    // its calls, as they are made on opening.
    EXPECT_EQ(logLines("调用服务返回：<ErrCode>0</ErrCode>").size(), 4);
}

// Shows how the formula is broken down into labelled fields, and that a changed return date is the
// one that gets stored.
TEST_F(SettlementDialogs, ExerciseListsTheFormulaParametersAndConfirms) {
    // 1005: awaiting exercise; its monitoring formula names two prices twice each.
    modals().on<TfrmOtcoptionExercise>([&](TfrmOtcoptionExercise* d) {
        EXPECT_EQ(d->windowTitle(), "行权确认");
        EXPECT_EQ(d->confirmButton()->text(), "确认行权");
        EXPECT_EQ(d->contractCodeEdit()->text(), "OTC2026005");
        EXPECT_EQ(d->backDatePicker()->dateInt(), 20270605);
        EXPECT_FALSE(d->formulaGroup()->isHidden());
        QStringList labels;
        for (QLabel* l : d->parameterLabels()) labels << l->text();
        // A parameter is listed once for every place it has in the formula, in that order, so
        // labels repeat and each has its own field.
        EXPECT_EQ(labels, QStringList({"当日收盘价:", "期初收盘价:", "当日收盘价:", "期初收盘价:"}));
        const QString begin = text("select en_begin_close from votcoptionmarket where l_contract_no = 1005");
        EXPECT_EQ(d->parameterEdits().at(1)->text(), begin);
        // The values are read from the market data and are for display only.
        EXPECT_FALSE(d->parameterEdits().at(1)->isEnabled());
        // Five days after the proposed 20270605, so the stored date can only come from the picker.
        d->backDatePicker()->setDateInt(20270610);
        press(d->confirmButton());
    });
    EXPECT_EQ(TfrmOtcoptionExercise::Execute(parameterText(1005, 1, "2", 1)), 1);
    EXPECT_EQ(state(1005), "3/2");
    EXPECT_EQ(value("select l_back_date from totcoptionregister where l_contract_no = 1005").toInt(),
              20270610);
    EXPECT_TRUE(lastRequest("svc_cwopt_registermgt")
                    .startsWith("<c_oper_type>3</c_oper_type><l_contract_no>1005</l_contract_no>"
                                "<l_serial_modify>1</l_serial_modify><l_operator_no>1</l_operator_no>"
                                "<en_fee_balance>300000"));
    EXPECT_EQ(logLines("场外期权_获取行权确认入参:SELECT").size(), 1);
}

// Unlike the fee payment, a refused exercise closes the dialog, so the handler needs no cancel and
// the caller learns of it from the result.
TEST_F(SettlementDialogs, RefusedExerciseClosesWithCancel) {
    // 1010 is valid and not due yet: the back end refuses, the dialog closes all the same.
    modals().on<TfrmOtcoptionExercise>([&](TfrmOtcoptionExercise* d) {
        // No exercise formula: the group is hidden.
        EXPECT_TRUE(d->formulaGroup()->isHidden());
        prompter().expectContaining(PromptKind::Information, "未到期");
        press(d->confirmButton());
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_NE(TfrmOtcoptionExercise::Execute(parameterText(1010, 1, "1", 2)), 1);
    // Neither status has moved after the refusal.
    EXPECT_EQ(state(1010), "1/0");
}

// Covers how a parameter name becomes a value, how the names are taken from a formula, and what
// the dialog does with a formula that has none.
TEST_F(SettlementDialogs, ExerciseParameterValues) {
    // The table has no l_serial_modify column, so a read that insisted on the version would fail
    // on it.
    exec("create table tparamnoserial (l_contract_no integer, en_level real)");
    exec("insert into tparamnoserial values (1005, 2.5)");
    // One usable parameter, one whose source has more text after the column name, and one whose
    // c_status is 2. The last names a real column, so only its status can keep it from being read.
    exec(
        "insert into totcoptionparam (l_param_no, vc_param_name, c_param_type, c_value_type, vc_value, "
        "c_status) "
        "values (90, '无版本', '2', '2', 'tparamnoserial.en_level', '1'),"
        " (91, '非字段', '2', '2', 'totcoptionregister.en_balance from dual--', '1'),"
        " (92, '已删除', '2', '2', 'totcoptionregister.en_balance', '2')");
    struct Case {
        const char* name;
        QString value;
    };
    const QList<Case> cases = {
        {"名义本金", "20000000.0"},  // a table with the version column
        {"无版本", "2.5"},           // read by contract number alone
        {"非字段", ""},              // not two plain identifiers
        {"已删除", ""},              // not a valid parameter
        {"没有这个参数", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString v = parameterValue(c.name, 1005, 1);
        // Numbers are brought to one decimal before comparing, so the way the database writes them
        // does not matter. An empty value is kept empty, as it would otherwise turn into 0.0 and
        // pass for a number.
        EXPECT_EQ(v.isEmpty() ? QString() : QString::number(v.toDouble(), 'f', 1), c.value);
    }
    // Repeated names are kept and the order is that of the formula, which the dialog relies on for
    // its labels.
    EXPECT_EQ(parameterReferences("{a}+{b}*{a}"), QStringList({"a", "b", "a"}));
    EXPECT_EQ(parameterReferences("1+2"), QStringList());
    // A brace that is not closed gives an empty name instead of being skipped.
    EXPECT_EQ(parameterReferences("{a}+{b"), QStringList({"a", ""}));

    // A formula without braces keeps its group but lists nothing.
    exec("update totcoptionformula set vc_formula_excel = '1>0' where l_formula_no = 46");
    modals().on<TfrmOtcoptionExercise>([&](TfrmOtcoptionExercise* d) {
        // The group depends on there being a formula, not on its parameters; it is hidden only for
        // a contract without one, such as 1010.
        EXPECT_FALSE(d->formulaGroup()->isHidden());
        EXPECT_TRUE(d->parameterLabels().isEmpty());
        press(d->cancelButton());
    });
    EXPECT_EQ(TfrmOtcoptionExercise::Execute(parameterText(1005, 1, "2", 1)), 0);
}

}  // namespace
