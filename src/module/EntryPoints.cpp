// The five entry points of the module. Each is exported here once its
// workspace's pages exist:
//   OtcoptionTrade        -> TfrmOtcoptionTradeMain
//   OtcoptionRegisterMgt  -> TfrmOtcoptionRegMgtMain
//   OtcoptionTypeset      -> TfrmOtcoptionTypeMain
//   OtcoptionPapamset     -> TfrmOtcoptionPPMain
//   OtcoptionReport       -> TfrmOtcoptionReportMain
// e.g.  OTC_ENTRY_POINT(OtcoptionTrade, otc::contracts::TfrmOtcoptionTradeMain)
#include "module/EntryPoints.h"

#include "module/templates/OtcoptionTypeMain.h"
OTC_ENTRY_POINT(OtcoptionTypeset, otc::templates::TfrmOtcoptionTypeMain)

#include "module/formula/params/TfrmOtcoptionPPMain.h"
OTC_ENTRY_POINT(OtcoptionPapamset, otc::formula::TfrmOtcoptionPPMain)

#include "module/intransit/TfrmOtcoptionRegMgtMain.h"
OTC_ENTRY_POINT(OtcoptionRegisterMgt, otc::intransit::TfrmOtcoptionRegMgtMain)

#include "module/report/TfrmOtcoptionReportMain.h"
OTC_ENTRY_POINT(OtcoptionReport, otc::report::TfrmOtcoptionReportMain)

#include "module/contracts/TfrmOtcoptionTradeMain.h"
OTC_ENTRY_POINT(OtcoptionTrade, otc::contracts::TfrmOtcoptionTradeMain)

// The entry page opens the exercise dialog of the in-transit subsystem, which
// builds on the contract subsystem and so cannot be reached from it directly.
#include "module/contracts/ExerciseDialog.h"
#include "module/intransit/TfrmOtcoptionExercise.h"
namespace {
const bool exerciseOpenerInstalled = [] {
    otc::contracts::setExerciseOpener([](QWidget* owner, const QString& parameters) {
        return otc::intransit::TfrmOtcoptionExercise::Execute(parameters, owner);
    });
    return true;
}();
}  // namespace
