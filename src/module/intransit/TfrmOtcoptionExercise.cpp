/*
 * Builds and runs the modal dialog that confirms an option exercise. Execute() passes the
 * parameter text to Open(), and load() reads the contract row by contract number and version, then
 * the monitoring formula, and adds one read-only row per parameter name taken from that formula.
 * confirm() sends the register request with the chosen return date and closes the dialog whether
 * the service accepts or refuses. load() fills widgets made in the constructor, so a widget it
 * uses has to be created there first.
 */
#include "module/intransit/TfrmOtcoptionExercise.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "codes/Codes.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/intransit/ExerciseParams.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

TfrmOtcoptionExercise::TfrmOtcoptionExercise(QWidget* parent)
    : SettlementDialog(QStringLiteral("frmOtcoptionExercise"), QStringLiteral("行权确认"),
                       QStringLiteral("确认行权"), parent) {
    QGridLayout* rows = nullptr;
    addGroup(QStringLiteral("gbExercise"), QStringLiteral("行权信息"), &rows);
    addContractRows(*this, rows);
    // Taken after the contract rows are in place, so the return date lands directly below them
    // however many there are.
    const int row = rows->rowCount();
    auto* dateLabel = new QLabel(QStringLiteral("回款日期:"), rows->parentWidget());
    dtpBackDate_ = new otc::controls::TKWDATETIMEPICKER(rows->parentWidget());
    dtpBackDate_->setObjectName(QStringLiteral("dtpBackDate"));
    dateLabel->setBuddy(dtpBackDate_);
    rows->addWidget(dateLabel, row, 0);
    rows->addWidget(dtpBackDate_, row, 1);

    QGridLayout* formulaRows = nullptr;
    gbFormula_ = static_cast<QGroupBox*>(
        addGroup(QStringLiteral("gbFormula"), QStringLiteral("行权监控公式"), &formulaRows));
    memFormula_ = addFormula(formulaRows, QStringLiteral("行权监控:"), QStringLiteral("memFormula"));
    auto* params = new QWidget(gbFormula_);
    params->setObjectName(QStringLiteral("pnlParams"));
    paramRows_ = new QGridLayout(params);
    paramRows_->setContentsMargins(0, 4, 0, 0);
    paramRows_->setVerticalSpacing(4);
    formulaRows->addWidget(params, formulaRows->rowCount(), 0, 1, 2);
}

int TfrmOtcoptionExercise::Execute(const QString& parameterText, QWidget* owner) {
    TfrmOtcoptionExercise dialog(owner);
    return dialog.Open(parameterText);
}

void TfrmOtcoptionExercise::load() {
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    const bool found =
        readDialogRow(exerciseSql(*no, *version), QStringLiteral("TfrmOtcoptionExercise.FormShow:"),
                      [this](const FieldText& text) {
                          fillContractRows(text, "vc_RIVAL_name");
                          // The stored date is a number, turned into yyyy-MM-dd text and parsed
                          // back. A value that gives no real date leaves the picker at the date it
                          // already shows.
                          const QDate back = QDate::fromString(
                              GetFormatedDate(StrToIntNE(text("L_back_date"))), QStringLiteral("yyyy-MM-dd"));
                          if (back.isValid()) dtpBackDate_->setDate(back);
                      });
    if (!found) return;

    QString formula;
    bool hasFormula = false;
    const auto formulas = otc::data::readRows(
        exerciseFormulaSql(*no, *version),
        [&](const otc::db::TKWQuery& q) {
            // Keeps the formula of the first row and ignores later ones. hasFormula is separate
            // from the text because a row with an empty formula still counts as found and keeps
            // the group visible.
            if (!hasFormula) formula = q.fieldByName(QStringLiteral("VC_FORMULA_EXCEL")).asString();
            hasFormula = true;
        },
        otc::data::ReadReport::trace(QString(), QStringLiteral("获取行权监控公式失败")));
    if (formulas.failed() || !hasFormula) {
        hideAndShrink(gbFormula_);
        return;
    }
    memFormula_->setPlainText(formula);
    for (const QString& name : parameterReferences(formula))
        addParameterRow(name, parameterValue(name, *no, *version));
    adjustSize();
}

void TfrmOtcoptionExercise::addParameterRow(const QString& name, const QString& value) {
    const int row = paramRows_->rowCount();
    auto* label = new QLabel(name + u':', paramRows_->parentWidget());
    auto* edit = new otc::controls::TKWEDIT(paramRows_->parentWidget());
    // The number is the list size before this edit is appended, so the first parameter gets
    // edtParam0 and the second edtParam1.
    edit->setObjectName(QStringLiteral("edtParam%1").arg(paramEdits_.size()));
    edit->setText(value);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    label->setBuddy(edit);
    paramRows_->addWidget(label, row, 0);
    paramRows_->addWidget(edit, row, 1);
    paramLabels_ << label;
    paramEdits_ << edit;
}

void TfrmOtcoptionExercise::confirm() {
    const QString backDate = QString::number(dtpBackDate_->dateInt());
    QString errMsg;
    // Only the return date comes from the user; the fee and the return balance go back as they
    // stand in the row that sendRegister() hands to the callback.
    const int code = sendRegister(
        QString(otc::codes::RegisterOperation::Exercise), QStringLiteral("场外期权_获取行权确认入参:"),
        [&backDate](const QStringList& row) {
            return RegisterAmounts{row.value(RowFee), row.value(RowBackBalance), backDate};
        },
        &errMsg);
    if (code == 0) {
        accept();
        return;
    }
    // The box appears while the dialog is still open. reject() then leaves a result other than 1,
    // so the in-transit page neither reports success nor reloads.
    setResult(0);
    AppMsgBox(errMsg);
    reject();
}

}  // namespace otc::intransit
