#pragma once
// The template editor ("自定义模板"): adds a type, copies one as a new sibling,
// or modifies one. It edits the code and name, the property set and, through
// the embedded formula panel, the formulas. In add and copy mode the new type's
// parameter links and formulas are created when the dialog is shown, so that
// the panel and the parameter dialog can work on them, and removed again when
// the dialog ends without being confirmed.

#include <QMap>
#include <QString>

#include "module/frame/TKWForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace otc::controls {
class TKWEDIT;
}
namespace otc::formula {
class TfrmOtcoptionFormula;
}

namespace otc::templates {

class TfrmOtcoptionAddTemplate : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionAddTemplate(QWidget* parent = nullptr);
    ~TfrmOtcoptionAddTemplate() override;

    // Mode "0" add under the parent (-1: a top-level type), "1" copy the given
    // type, "2" modify it. True when the dialog ended with OK.
    static bool Open(QWidget* owner, qint64 parentNo, const QString& typeNo, const QString& code,
                     const QString& mode, const QString& name);

    // The set-up before showing: draws the new type number in modes "0" and "1"
    // and tells the formula panel which type it shows.
    void prepare(qint64 parentNo, const QString& typeNo, const QString& code, const QString& mode,
                 const QString& name);

    // The dialog's height for the optional formula rows shown.
    void AdjustHeight();

    QString mode() const { return mode_; }
    qint64 parentNo() const { return parentNo_; }
    // The number the dialog saves (the new one in modes "0" and "1"); -1 when none.
    qint64 savedTypeNo() const;
    qint64 newTypeNo() const { return newNo_; }
    const QMap<int, qint64>& formulaNumbers() const { return formulaNos_; }

    otc::controls::TKWEDIT* codeEdit() const { return edtOptionNo_; }
    otc::controls::TKWEDIT* nameEdit() const { return edtOptionType_; }
    // The property box of a digit (1, 2, 4, 5, 7, 8, 9).
    QCheckBox* propertyBox(int digit) const;
    otc::formula::TfrmOtcoptionFormula* formulaPanel() const { return frmFormula_; }
    QPushButton* confirmButton() const { return btnOK_; }
    QPushButton* cancelButton() const { return btnCancel_; }
    QPushButton* paramButton() const { return btnParam_; }

    void confirm();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildUi();
    void onShown();
    void drawFormulaNumbers();
    void readProperties(qint64 typeNo);
    void loadFormulas(qint64 typeNo);
    void copyFromSource(qint64 sourceNo);
    void createDefaults();
    void exerciseWatchClicked();
    void multiSegmentClicked();
    // The uniqueness checks of modes "0" and "1"; true when the text is new.
    bool codeIsNew();
    // A required field holds something besides blanks; else the message and the focus there.
    bool filledIn(QLineEdit* field, const QString& message);
    bool nameIsNew();
    bool isNew(const QString& column, const QString& value, const QString& tag, const QString& exists,
               const QString& failed, QWidget* field);
    bool readLinkedFormulas(QMap<int, qint64>& linked);
    bool adding() const;
    // Removes what was created for an unconfirmed new type (once).
    void removeUnconfirmed();

    qint64 parentNo_ = -1;
    QString typeNo_;
    QString code_;
    QString mode_;
    QString name_;
    qint64 newNo_ = -1;  // -1: not drawn
    QMap<int, qint64> formulaNos_;
    bool shown_ = false;  // the show-time set-up has run
    bool cleaned_ = false;
    bool confirmed_ = false;

    otc::controls::TKWEDIT* edtOptionNo_ = nullptr;
    otc::controls::TKWEDIT* edtOptionType_ = nullptr;
    QMap<int, QCheckBox*> boxes_;
    QWidget* pnlFormula_ = nullptr;
    otc::formula::TfrmOtcoptionFormula* frmFormula_ = nullptr;
    QPushButton* btnParam_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace otc::templates
