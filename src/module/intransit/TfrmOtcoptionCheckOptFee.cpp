/*
 * Fills the option fee review in stages: first the fields of the listed row, then the
 * counterparty's account, then the formula and the fee under review from the database. Approving
 * and refusing are left to ReviewDialog.
 */
#include "module/intransit/TfrmOtcoptionCheckOptFee.h"

#include <QGridLayout>
#include <QPlainTextEdit>

#include "codes/Codes.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

TfrmOtcoptionCheckOptFee::TfrmOtcoptionCheckOptFee(QWidget* parent)
    : ReviewDialog(QStringLiteral("frmOtcoptionCheckOptFee"), QStringLiteral("期权费支付复核"),
                   {QString(otc::codes::ReviewBusiness::FeePayment), QStringLiteral("期权费"), true},
                   parent) {
    // Called in the body because FeeRows is a base constructed after ReviewDialog. The reason row
    // goes into the layout that addFeeRows returns, below the fee fields.
    addReasonRow(addFeeRows(*this, false));
}

void TfrmOtcoptionCheckOptFee::load() {
    const ParameterList& row = params();
    fillFeeRows(rowText());
    // The counterparty's account, as the payment showed it to the payer.
    if (const auto rival = row.integer(QStringLiteral("l_rival_id"))) {
        // The account is set only when the read succeeded with a value; otherwise the field stays
        // as it was.
        const auto account = otc::data::readValue(bankAccountSql(*rival), QStringLiteral("VC_ACCOUNT"));
        if (account.ok() && account.value().isValid()) accountEdit()->setText(account.value().toString());
    }
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    // The formula and the fee come from one statement, so both stay untouched when it finds no
    // row.
    const auto read = otc::data::readRows(
        reviewFormulaSql(*no, *version, otc::codes::FormulaOptionFee),
        [this](const otc::db::TKWQuery& q) {
            formulaMemo()->setPlainText(q.fieldByName(QStringLiteral("VC_FORMULA_EXCEL")).asString());
            feeEdit()->setText(amountText(q.fieldByName(QStringLiteral("EN_CHECK_FEE")).asString()));
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionCheckOptFee.FormShow:"), QString()));
    (void)read;  // reported; the review can go ahead on the listed row
}

}  // namespace otc::intransit
