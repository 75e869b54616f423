/*
 * Runs the exchange between a settlement dialog and the back end. A derived dialog fills its
 * fields through readDialogRow, and its confirm can call sendRegister, which reads the register
 * row again, lets the dialog derive the amounts from it and sends the request. The resulting code
 * and message can then go to acceptUnlessRefused, which closes the dialog or keeps it open.
 * Contract number and version come from the parameters, so these must be set before any read.
 */
#include "module/intransit/SettlementDialog.h"

#include <QPushButton>

#include "codes/Codes.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/ServiceRequest.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

SettlementDialog::SettlementDialog(const QString& objectName, const QString& caption,
                                   const QString& confirmCaption, QWidget* parent)
    : ContractDialog(objectName, caption, parent) {
    btnConfirm_ = addButton(confirmCaption, QStringLiteral("btnConfirm"));
    btnCancel_ = addButton(QStringLiteral("取消"), QStringLiteral("btnCancel"));
    // confirm is resolved at the click, when the derived dialog is fully built, so its override
    // runs.
    connect(btnConfirm_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int SettlementDialog::Open(const QString& parameterText) {
    setParameterText(parameterText);
    return ShowModal();
}

bool SettlementDialog::readDialogRow(const QString& sql, const QString& traceTag,
                                     const std::function<void(const FieldText& text)>& fill) const {
    bool found = false;
    const auto read = otc::data::readRows(
        sql,
        [&](const otc::db::TKWQuery& q) {
            found = true;
            // The accessor refers to the query of the current callback, so fill must read its
            // fields at once and not keep it. With several rows fill runs for each, and the last
            // one wins.
            fill([&q](const char* field) { return q.fieldByName(QString::fromLatin1(field)).asString(); });
        },
        otc::data::ReadReport::box(traceTag, QString()));
    // A read can succeed without finding a row, hence the separate flag.
    return read.ok() && found;
}

QStringList SettlementDialog::readRegisterRow(const QString& traceTag) const {
    QStringList fields;
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return fields;
    const auto read = otc::data::readRows(
        registerRowSql(*no, *version),
        [&fields](const otc::db::TKWQuery& q) {
            // Clearing per row keeps the positions valid: two rows would otherwise be strung
            // together in one list.
            fields.clear();
            for (int i = 0; i < q.fieldCount(); ++i) fields << q.fieldAt(i).asString();
        },
        otc::data::ReadReport::box(traceTag, QString()));
    // A read that failed part way must not leave fields that look like a complete row.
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
        // Contract and version are taken from the row just read, not from the parameters, so they
        // belong to the same row as the amounts.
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

void SettlementDialog::acceptUnlessRefused(int code, const QString& errMsg) {
    if (code < 0) {
        // setResult only stores the value and does not close the dialog.
        setResult(0);
        AppMsgBox(errMsg);
        return;
    }
    accept();
}

std::optional<double> SettlementDialog::calculateFormula(int kind) const {
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return std::nullopt;
    otc::data::ServiceRequest request(QStringLiteral("xvc_cwopt_formulacal"));
    request.packet().SetInteger(QStringLiteral("l_contract_no"), *no);
    request.packet().SetInteger(QStringLiteral("l_serial_modify"), *version);
    request.packet().SetValue(QStringLiteral("c_cal_field_type"), otc::codes::formulaKindCode(kind));
    // Only 0 counts as success here, so a positive code also gives no value, whereas
    // acceptUnlessRefused accepts it.
    if (request.send(otc::data::ReplyTrace::CallReturned) != 0) return std::nullopt;
    double value = 0;
    if (!request.packet().GetFloat(QStringLiteral("en_value"), value)) return std::nullopt;
    return value;
}

}  // namespace otc::intransit
