#include "module/intransit/SettlementDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "codes/Codes.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/ServiceRequest.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

SettlementDialog::SettlementDialog(const QString& objectName, const QString& caption,
                                   const QString& confirmCaption, QWidget* parent)
    : TKWTopForm(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    kwGetComputerInfo(computerInfo_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the dialog follows its shown groups
    content_ = new QVBoxLayout;
    content_->setSpacing(8);
    layout->addLayout(content_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnConfirm_ = new QPushButton(confirmCaption, this);
    btnConfirm_->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm_->setAutoDefault(false);
    btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);
    buttons->addWidget(btnConfirm_);
    buttons->addWidget(btnCancel_);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    connect(btnConfirm_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int SettlementDialog::Open(const QString& parameterText) {
    setParameterText(parameterText);
    return ShowModal();
}

std::optional<qint64> SettlementDialog::contractNo() const {
    return params_.integer(QStringLiteral("l_contract_no"));
}

std::optional<qint64> SettlementDialog::serial() const {
    return params_.integer(QStringLiteral("L_SERIAL_MODIFY"));
}

QWidget* SettlementDialog::addGroup(const QString& objectName, const QString& caption, QGridLayout** rows) {
    QWidget* group = caption.isEmpty() ? new QWidget(this) : new QGroupBox(caption, this);
    group->setObjectName(objectName);
    auto* grid = new QGridLayout(group);
    if (caption.isEmpty()) grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(1, 260);
    content_->addWidget(group);
    *rows = grid;
    return group;
}

otc::controls::TKWEDIT* SettlementDialog::addField(QGridLayout* rows, const QString& caption,
                                                   const QString& objectName, bool editable) {
    const int row = rows->rowCount();
    auto* label = new QLabel(caption, rows->parentWidget());
    auto* edit = new otc::controls::TKWEDIT(rows->parentWidget());
    edit->setObjectName(objectName);
    edit->setReadOnly(!editable);
    if (!editable) edit->setFocusPolicy(Qt::ClickFocus);
    label->setBuddy(edit);
    rows->addWidget(label, row, 0);
    rows->addWidget(edit, row, 1);
    return edit;
}

void SettlementDialog::hideAndShrink(QWidget* part) {
    part->hide();
    adjustSize();
}

QStringList SettlementDialog::readRegisterRow(const QString& traceTag) const {
    QStringList fields;
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return fields;
    const auto read = otc::data::readRows(
        registerRowSql(*no, *version),
        [&fields](const otc::db::TKWQuery& q) {
            fields.clear();
            for (int i = 0; i < q.fieldCount(); ++i) fields << q.fieldAt(i).asString();
        },
        otc::data::ReadReport::box(traceTag, QString()));
    if (read.failed()) fields.clear();
    return fields;
}

int SettlementDialog::sendRegister(const QString& operType, const QString& traceTag,
                                   const std::function<RegisterAmounts(const QStringList& row)>& amounts,
                                   QString* errMsg) {
    otc::data::ServiceRequest request(QStringLiteral("svc_cwopt_registermgt"));
    const QStringList row = readRegisterRow(traceTag);
    if (!row.isEmpty()) {
        const RegisterAmounts values = amounts(row);
        TkwPackage& p = request.packet();
        p.SetValue(QStringLiteral("c_oper_type"), operType);
        p.SetValue(QStringLiteral("l_contract_no"), row.value(RowContractNo));
        p.SetValue(QStringLiteral("l_serial_modify"), row.value(RowSerial));
        p.SetValue(QStringLiteral("l_operator_no"), kwGetOperatorNo());
        p.SetValue(QStringLiteral("en_fee_balance"), values.feeBalance);
        p.SetValue(QStringLiteral("en_back_balance"), values.backBalance);
        p.SetValue(QStringLiteral("l_back_date"), values.backDate);
        request.addWorkstationFields(computerInfo_);
    }
    const int code = request.send(otc::data::ReplyTrace::Returned);
    if (errMsg) *errMsg = request.errMsg(request.replyText());
    return code;
}

std::optional<double> SettlementDialog::calculateFormula(int kind) const {
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return std::nullopt;
    otc::data::ServiceRequest request(QStringLiteral("xvc_cwopt_formulacal"));
    request.packet().SetInteger(QStringLiteral("l_contract_no"), *no);
    request.packet().SetInteger(QStringLiteral("l_serial_modify"), *version);
    request.packet().SetValue(QStringLiteral("c_cal_field_type"), otc::codes::formulaKindCode(kind));
    if (request.send(otc::data::ReplyTrace::CallReturned) != 0) return std::nullopt;
    double value = 0;
    if (!request.packet().GetFloat(QStringLiteral("en_value"), value)) return std::nullopt;
    return value;
}

QString SettlementDialog::amountText(const QString& value) {
    return FormatFloatEx(QStringLiteral("###,##0.00"), StrToFloatNE(value));
}

QString SettlementDialog::codeAndName(const QString& code, const QString& name) { return code + u' ' + name; }

void SettlementDialog::showEvent(QShowEvent* event) {
    TKWTopForm::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    load();
}

}  // namespace otc::intransit
