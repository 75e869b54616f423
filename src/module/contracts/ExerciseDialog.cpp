/*
 * Keeps one opener for the whole program in a function-local static, built on first use;
 * installing again replaces the previous one, and an empty opener counts as none.
 */
#include "module/contracts/ExerciseDialog.h"

namespace otc::contracts {

namespace {
ExerciseOpener& installedOpener() {
    static ExerciseOpener opener;
    return opener;
}
}  // namespace

void setExerciseOpener(ExerciseOpener opener) { installedOpener() = std::move(opener); }

bool hasExerciseOpener() { return static_cast<bool>(installedOpener()); }

int openExerciseDialog(QWidget* owner, const QString& parameters) {
    return installedOpener() ? installedOpener()(owner, parameters) : 0;
}

}  // namespace otc::contracts
