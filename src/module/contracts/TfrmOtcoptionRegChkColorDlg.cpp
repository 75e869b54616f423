/*
 * Builds a status colour dialog by handing its base class a settings section and a fixed list of
 * rows. The constructor then names and titles the dialog and hides the last two rows.
 */
#include "module/contracts/TfrmOtcoptionRegChkColorDlg.h"

#include "module/frame/Settings.h"

namespace otc::contracts {

namespace {

// Row positions matter: the constructor hides rows by index.
QList<otc::query::ColourRow> rows() {
    return {
        {QStringLiteral("1.支付待复核的指令"), QStringLiteral("QueryModifyColor"), 16711680},
        {QStringLiteral("2.回款待复核的指令"), QStringLiteral("QueryCancelColor"), 255},
        {QStringLiteral("3.已复核的指令"), QStringLiteral("QueryNoExerciseColor"), 8421376},
        {QStringLiteral("4.复核拒绝的指令"), QStringLiteral("QueryExercisedColor"), 128},
        {QStringLiteral("5.期权费已支付指令"), QStringLiteral("QueryOptFeePayedColor"), 32768},
        {QStringLiteral("6.已完成的指令"), QStringLiteral("QueryFinishColor"), 32896},
    };
}

}  // namespace

TfrmOtcoptionRegChkColorDlg::TfrmOtcoptionRegChkColorDlg(QWidget* parent)
    : StatusColourDialog(QString::fromLatin1(otc::frame::settings::kSectionRegisterCheck), rows(), parent) {
    setObjectName(QStringLiteral("frmOtcoptionRegChkColorDlg"));
    setWindowTitle(QStringLiteral("场外在途管理颜色设置"));
    // Indexes count from 0, so 4 and 5 are the rows labelled 5 and 6.
    setRowVisible(4, false);
    setRowVisible(5, false);
}

}  // namespace otc::contracts
