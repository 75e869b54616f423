#pragma once
// What the settlement and review dialogs share: the name=value list they are
// opened with, the contract version it names, rows of caption and read-only
// edit in groups, a row of buttons at the bottom, the workstation information
// read once at creation, and the dialog's own fields filled once when it is
// first shown.

#include <QString>
#include <optional>

#include "host/core/HostFunctions.h"
#include "module/frame/TKWForm.h"
#include "module/intransit/ParameterList.h"

class QGridLayout;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace otc::controls {
class TKWEDIT;
}

namespace otc::intransit {

class ContractDialog : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    void setParameters(const ParameterList& params) { params_ = params; }
    const ParameterList& params() const { return params_; }
    // The contract version of the list (nothing when it names none).
    std::optional<qint64> contractNo() const;
    std::optional<qint64> serial() const;

    // The row builders, also used by the field sets of DialogRows.h.
    // A group of field rows in the content column (a plain panel when caption is empty).
    QWidget* addGroup(const QString& objectName, const QString& caption, QGridLayout** rows);
    // A caption and an edit in the next row of the group; read-only unless editable.
    otc::controls::TKWEDIT* addField(QGridLayout* rows, const QString& caption, const QString& objectName,
                                     bool editable = false);
    // An editable amount field ("###,##0.00" shown, the plain number edited).
    otc::controls::TKWEDIT* addAmountField(QGridLayout* rows, const QString& caption,
                                           const QString& objectName);
    // A read-only formula text under its caption in the next row.
    QPlainTextEdit* addFormula(QGridLayout* rows, const QString& caption, const QString& objectName);
    // "###,##0.00" of a value read as text (not a number counts as 0).
    static QString amountText(const QString& value);
    // Number (or code) and name joined by a blank, as the dialogs show funds and combinations.
    static QString codeAndName(const QString& code, const QString& name);

  protected:
    ContractDialog(const QString& objectName, const QString& caption, QWidget* parent);

    // Fills the fields; runs once, when the dialog is first shown.
    virtual void load() = 0;

    // A button at the right of the bottom row.
    QPushButton* addButton(const QString& caption, const QString& objectName);
    // Hides a panel or group and gives its height back.
    void hideAndShrink(QWidget* part);

    void showEvent(QShowEvent* event) override;

    ComputerInfo computerInfo_;

  private:
    ParameterList params_;
    QVBoxLayout* content_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    bool loaded_ = false;
};

}  // namespace otc::intransit
