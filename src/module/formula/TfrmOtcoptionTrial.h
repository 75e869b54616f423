#pragma once
// The trial calculation dialog: asks a value for every parameter and Sumday
// term of a formula, substitutes them and shows the reduced result.

#include <QList>

#include "module/formula/TrialCalc.h"
#include "module/frame/TKWForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace otc::formula {

class TfrmOtcoptionTrial : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionTrial(QWidget* parent = nullptr);

    // Shows the formula, builds its input fields and runs the dialog modally.
    int Open(const QString& formula);
    // The same set-up without showing (the dialog's owner shows it).
    void setFormula(const QString& formula);

    const QList<TrialItem>& items() const { return items_; }
    const QList<QLineEdit*>& inputs() const { return inputs_; }
    QPushButton* calcButton() const { return btnCalc_; }
    QPushButton* closeButton() const { return btnClose_; }
    QPlainTextEdit* formulaBox() const { return memFormula_; }
    QPlainTextEdit* processBox() const { return memProcess_; }
    QPlainTextEdit* resultBox() const { return memResult_; }
    QWidget* paramArea() const { return paramContent_; }

    // The key filter of the input fields: digits, Backspace and Enter, and a "."
    // unless the field is empty or already holds one.
    static bool acceptsKey(const QString& fieldText, int key, const QString& typed);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildInputs();
    void calculate();

    QString formula_;
    QList<TrialItem> items_;
    QList<QLabel*> labels_;
    QList<QLineEdit*> inputs_;
    QPlainTextEdit* memFormula_ = nullptr;
    QScrollArea* sbParams_ = nullptr;
    QWidget* paramContent_ = nullptr;
    QPlainTextEdit* memProcess_ = nullptr;
    QPlainTextEdit* memResult_ = nullptr;
    QPushButton* btnCalc_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    bool centred_ = false;
};

}  // namespace otc::formula
