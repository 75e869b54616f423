#pragma once
// The exercise dialog (行权确认): shows the contract with its exercise monitoring
// formula and the current values of the parameters that formula names, takes
// the return date and sends the exercise confirmation. The in-transit page and
// the contract entry page open it with the settlement parameter text
// ("l_contract_no=..|L_SERIAL_MODIFY=..|...", names in any case).

#include <QList>

#include "module/intransit/SettlementDialog.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace otc::controls {
class TKWDATETIMEPICKER;
}

namespace otc::intransit {

class TfrmOtcoptionExercise : public SettlementDialog, public ContractRows {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionExercise(QWidget* parent = nullptr);

    // Creates the dialog, shows it modally, frees it and returns its modal result:
    // 1 when the exercise was confirmed, otherwise not 1 (a refused exercise closes it too).
    static int Execute(const QString& parameterText, QWidget* owner = nullptr);

    otc::controls::TKWDATETIMEPICKER* backDatePicker() const { return dtpBackDate_; }
    QGroupBox* formulaGroup() const { return gbFormula_; }
    QPlainTextEdit* formulaMemo() const { return memFormula_; }
    // The parameter rows: caption "name:" and the value shown.
    QList<QLabel*> parameterLabels() const { return paramLabels_; }
    QList<otc::controls::TKWEDIT*> parameterEdits() const { return paramEdits_; }

  protected:
    void load() override;
    void confirm() override;

  private:
    void addParameterRow(const QString& name, const QString& value);

    otc::controls::TKWDATETIMEPICKER* dtpBackDate_ = nullptr;
    QGroupBox* gbFormula_ = nullptr;
    QPlainTextEdit* memFormula_ = nullptr;
    QGridLayout* paramRows_ = nullptr;
    QList<QLabel*> paramLabels_;
    QList<otc::controls::TKWEDIT*> paramEdits_;
};

}  // namespace otc::intransit
