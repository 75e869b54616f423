#pragma once
// The formula panel ("公式编辑"): the formulas a template or a contract carries,
// one row per kind (c_cal_field_type). Its owner places it borderless into a
// panel of its own form, sets the type, contract and serial numbers, and reads
// the Excel and Oracle texts when it saves; the panel itself never writes to
// the database. Each row's 编辑 button opens the formula and parameter editor
// for the template.
//
// Rows, top to bottom: kind 2 (option fee), 3 (annualised yield, segment 1 in
// multi-segment mode), 5 and 6 (segments 2 and 3), 1 (exercise monitoring) and
// 4 (return amount, filling the rest of the panel). Kinds 5, 6 and 1 are shown
// only when switched on; hidden rows take no space.

#include <QString>
#include <array>
#include <functional>

#include "module/frame/TKWForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace otc::formula {

class TfrmOtcoptionFormula : public otc::frame::TKWForm {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionFormula(QWidget* parent = nullptr);

    // What the panel shows; set by the owner before the panel is first shown
    // (-1 contract number and serial for a template). The text form gives -1
    // when it is not a number.
    void setTypeNo(qint64 typeNo) { typeNo_ = typeNo; }
    void setTypeNo(const QString& typeNo);
    void setContractNo(qint64 contractNo) { contractNo_ = contractNo; }
    void setSerialModify(qint64 serial) { serialModify_ = serial; }
    qint64 typeNo() const { return typeNo_; }
    qint64 contractNo() const { return contractNo_; }
    qint64 serialModify() const { return serialModify_; }

    // Loads the linked formulas and the type's properties and fills in the
    // default option fee and return amount formulas. A row that already shows a
    // formula keeps it. Runs by itself when the panel is first shown.
    void GetDefaultFormula(qint64 typeNo, qint64 contractNo, qint64 serialModify);

    // 0/1/2 hide the kind 5/6/1 row, 3/4/5 show it; then lays the rows out.
    void ShowRow(int code);
    // On: "+" and "-" and the segment 1 captions; off: neither, and the kind 5
    // and 6 rows hidden.
    void SetMultiSegment(bool on);
    bool multiSegment() const { return multiSegment_; }

    // True when kinds 2, 3 and 4 each have both texts; otherwise tells the user
    // which one is missing first and answers false.
    bool RequiredConfigured();

    // The texts of a kind (1 to 6); empty for a kind outside that range.
    QString excelText(int kind) const;
    QString oracleText(int kind) const;
    // Whether the row of the kind shows a formula, and whether it is visible.
    bool showsFormula(int kind) const;
    bool isRowShown(int kind) const;
    // Gives a row its texts and shows the Excel form (what an 编辑 does).
    void setFormula(int kind, const QString& excel, const QString& oracle);

    // Called whenever "+" or "-" changes the rows (the template editor passes
    // its height adjustment); the signal rowsChanged() fires at the same time.
    void setRowsChangedHandler(std::function<void()> handler) { onRowsChanged_ = std::move(handler); }

    // The row's controls (tests, owners that restyle the panel).
    QPushButton* editButton(int kind) const;
    QLabel* rowHeading(int kind) const;
    QLabel* rowLabel(int kind) const;
    QLineEdit* formulaBox(int kind) const;
    QWidget* rowWidget(int kind) const;
    QToolButton* plusButton() const { return btnAdd_; }
    QToolButton* minusButton() const { return btnSub_; }

    static constexpr int kRowHeight = 60;

  signals:
    void rowsChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Row {
        QWidget* panel = nullptr;
        QLabel* heading = nullptr;
        QLabel* label = nullptr;
        QLineEdit* box = nullptr;
        QPushButton* edit = nullptr;
        QString excel;
        QString oracle;
        bool hasFormula = false;
        bool shown = false;
    };
    Row* row(int kind);
    const Row* row(int kind) const;
    void setRowShown(int kind, bool shown);
    void layoutRows();
    void editRow(int kind);
    void addSegment();
    void removeSegment();
    void notifyRowsChanged();
    bool loadLinkedFormulas(qint64 typeNo, qint64 contractNo, qint64 serialModify);
    void fillDefaults();
    void applyTypeProperties(qint64 typeNo);

    std::array<Row, 6> rows_;  // index kind - 1
    QToolButton* btnAdd_ = nullptr;
    QToolButton* btnSub_ = nullptr;
    bool multiSegment_ = false;
    bool loaded_ = false;
    qint64 typeNo_ = -1;
    qint64 contractNo_ = -1;
    qint64 serialModify_ = -1;
    std::function<void()> onRowsChanged_;
};

}  // namespace otc::formula
