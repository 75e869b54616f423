#pragma once
// The exercise dialog the entry page opens with a parameter text
// ("l_contract_no=..|c_status=..|l_serial_modify=.."). It belongs to the
// in-transit subsystem, which builds on this one, so that subsystem installs
// its opener here when the module is loaded.

#include <QString>
#include <functional>

class QWidget;

namespace otc::contracts {

// Shows the dialog modally and answers its modal result (1 for OK).
using ExerciseOpener = std::function<int(QWidget* owner, const QString& parameters)>;
void setExerciseOpener(ExerciseOpener opener);
bool hasExerciseOpener();
// Opens the installed dialog; 0 when none is installed.
int openExerciseDialog(QWidget* owner, const QString& parameters);

}  // namespace otc::contracts
