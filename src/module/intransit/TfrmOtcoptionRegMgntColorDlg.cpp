/*
 * Supplies the captions, setting keys and default colours for the in-transit page's colour dialog
 * and leaves the editing to StatusColourDialog. The constructor passes the table to the base class
 * and then sets only the object name and title.
 */
#include "module/intransit/TfrmOtcoptionRegMgntColorDlg.h"

#include "module/frame/Settings.h"

namespace otc::intransit {

namespace {

// Two rows are numbered "5." as the design has them.
QList<otc::query::ColourRow> rows() {
    // Each key is also given to a status box in TfrmOtcoptionRegmgt, so renaming one here alone
    // would separate the chosen colour from its box.
    return {
        {QStringLiteral("1.已修改的指令"), QStringLiteral("QueryModifyColor"), 16711680},
        {QStringLiteral("2.已注销的指令"), QStringLiteral("QueryCancelColor"), 255},
        {QStringLiteral("3.待行权的指令"), QStringLiteral("QueryNoExerciseColor"), 8421376},
        {QStringLiteral("4.已行权的指令"), QStringLiteral("QueryExercisedColor"), 128},
        {QStringLiteral("5.期权费已支付指令"), QStringLiteral("QueryOptFeePayedColor"), 32768},
        {QStringLiteral("5.已完成的指令"), QStringLiteral("QueryFinishColor"), 32896},
        {QStringLiteral("6.回款未复核指令"), QStringLiteral("QueryNotReviewedColor"), 16711935},
    };
}

}  // namespace

TfrmOtcoptionRegMgntColorDlg::TfrmOtcoptionRegMgntColorDlg(QWidget* parent)
    : StatusColourDialog(QString::fromLatin1(otc::frame::settings::kSectionRegisterMgt), rows(), parent) {
    setObjectName(QStringLiteral("frmOtcoptionRegMgntColorDlg"));
    setWindowTitle(QStringLiteral("场外在途管理颜色设置"));
}

}  // namespace otc::intransit
