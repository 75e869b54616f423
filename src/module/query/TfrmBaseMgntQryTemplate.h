#pragma once
// The base of every query dialog of the list pages. A descendant places its
// condition controls in conditionArea(), gives each a condition key, and may
// set defaults; the base turns the filled controls into the condition text,
// restores them from a text, keeps the operator's named condition sets, and
// hands the text back to the page through the descendant's opening function.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "module/frame/TKWForm.h"
#include "module/query/ConditionBuilder.h"
#include "module/query/SavedConditionSets.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace otc::controls {
class TCOMBICOMBOX;
class TFUNDCOMBOX;
class TKWDATETIMEPICKER;
class TKWEDIT;
class TPanel;
class Tkwcheckcombo;
}  // namespace otc::controls

namespace otc::query {

// The opening values a page hands its query dialog (besides its condition text).
struct QueryOptions {
    int mode = 0;            // 0 plain; 3 with the review-state area
    QString caption;         // the page's query caption, for the detail line
    QString ownerKey;        // the page's component name; keys the saved sets
    QueryColumns columns{};  // for some tables their columns; this module's pages pass none
    QString firstTable{};    // the table of the column list (mode 3 reads its check table)
};

class TfrmBaseMgntQryTemplate : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    explicit TfrmBaseMgntQryTemplate(QWidget* parent = nullptr);
    ~TfrmBaseMgntQryTemplate() override;

    // Creates the dialog, hands it the opening values and the page's text,
    // shows it modally and frees it. On OK: 1 and the new text; otherwise 0 and
    // the text unchanged. prepare runs before showing (the dialog's own values).
    template <class Dialog>
    static int open(QWidget* owner, QString& conditionText, const QueryOptions& options,
                    const std::function<void(Dialog&)>& prepare = {}) {
        Dialog dialog(owner);
        dialog.setOpeningValues(options, conditionText);
        if (prepare) prepare(dialog);
        if (dialog.ShowModal() != QDialog::Accepted) return 0;
        conditionText = dialog.conditionText();
        return 1;
    }

    void setOpeningValues(const QueryOptions& options, const QString& conditionText);
    const QueryOptions& options() const { return options_; }
    // The previous text before OK, the new one after.
    QString conditionText() const { return conditionText_; }
    // "1" in mode 0, "2" in mode 3.
    QString keyType() const { return options_.mode == 3 ? QStringLiteral("2") : QStringLiteral("1"); }

    // The text of the controls: the condition area (mode 0) or the whole
    // client area with the review-state area (mode 3).
    QString buildConditionText() const;
    void restoreConditions(const QString& text);
    // Ctrl+Z: every control cleared, the save tick and the chosen set dropped.
    void clearConditions();

    // ---- pieces ---------------------------------------------------------------------------------
    otc::controls::TPanel* conditionArea() const { return pnlCondition_; }
    QGridLayout* conditionGrid() const { return conditionGrid_; }
    otc::controls::TPanel* checkArea() const { return pnlCheck_; }
    QList<otc::controls::Tkwcheckcombo*> checkLists() const;
    QLabel* titleLabel() const { return lblTitle_; }
    QLabel* detailLabel() const { return lblDetail_; }
    QWidget* savedArea() const { return pnlSaved_; }
    QComboBox* setNameBox() const { return cbName_; }
    QPushButton* defaultButton() const { return btnDefault_; }
    QPushButton* deleteButton() const { return btnDelete_; }
    QCheckBox* saveBox() const { return chkSave_; }
    QPushButton* customButton() const { return btnCustom_; }
    QPushButton* okButton() const { return btnOK_; }
    QPushButton* cancelButton() const { return btnCancel_; }
    const SavedConditionSets& savedSets() const { return sets_; }

    // A caption and control in the next row of the condition grid (or beside the previous one).
    void addCondition(const QString& caption, QWidget* control, int row, int column = 0);
    // Fills a list the first time it takes the focus, and before a text is
    // restored into it, only while it is empty.
    void fillOnFirstUse(otc::controls::Tkwcheckcombo* list, std::function<QStringList()> items);
    // Ticking or unticking one picker by hand gives the other the same tick.
    static void tieTicks(otc::controls::TKWDATETIMEPICKER* a, otc::controls::TKWDATETIMEPICKER* b);

  protected:
    // ---- the conditions the pages' dialogs share ----------------------------------------------
    // Each adds its caption and control at (row, column) of the condition grid.
    otc::controls::TFUNDCOMBOX* addFundSelector(const QString& key, int row, int column = 0);
    otc::controls::TCOMBICOMBOX* addCombiSelector(const QString& key, int row, int column = 0);
    otc::controls::TKWEDIT* addTextCondition(const QString& caption, const QString& key, int row,
                                             int column = 0);
    // A tick list of fixed items or of a host dictionary, filled the first time
    // it takes the focus; codes (when given) names the codes it offers then.
    otc::controls::Tkwcheckcombo* addItemList(const QString& caption, const QString& key,
                                              const QStringList& items, int row, int column = 0);
    otc::controls::Tkwcheckcombo* addDictionaryList(const QString& caption, const QString& key,
                                                    const QString& dictionaryNo,
                                                    std::function<QStringList()> codes, int row,
                                                    int column = 0);
    // 支付状态: "0|未支付", "1|已支付未复核", "2|已支付" under "a.c_pay_status|IN|1".
    otc::controls::Tkwcheckcombo* addPayStatusList(int row, int column = 0);
    // Two pickers with ticks on one row (caption, then "到:"), their ticks tied.
    std::pair<otc::controls::TKWDATETIMEPICKER*, otc::controls::TKWDATETIMEPICKER*> addDateRange(
        const QString& caption, const QString& fromKey, const QString& toKey, int row);
    // Every picker of the ranges set to the business date and unticked.
    void resetDateRanges();
    // The rows of a two-column statement as "code|name" items; a failed read is
    // traced under the tag and gives none.
    static QStringList readItems(const QString& sql, const QString& tag);

    // The defaults step, run first when the dialog is shown; the base's is empty.
    virtual void setDefaults() {}
    // Run at the end of showing in mode 0 and in mode 3.
    virtual void afterShowPlain() {}
    virtual void afterShowWithChecks() {}
    // The base's OK: builds the text, refuses "TooLarge", saves the set when
    // asked. True when the dialog may close with OK.
    bool acceptConditions();
    // What 确定 does: a descendant adding checks runs acceptConditions() first.
    virtual void okClicked();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUi();
    void buildCheckArea();
    void prepareShowing();
    void loadCheckOperators();
    void loadSavedSets();
    void refillNameBox(int chosen);
    void chooseSet(int index);
    void chooseTypedSet();
    void deleteSet();
    void toggleDefault();
    void toggleSavedArea();
    void focusNameBox();
    QWidget* restoreArea() const;
    ConditionBuilder builder() const;
    void fillIfEmpty(QWidget* control) const;

    QueryOptions options_;
    QString conditionText_;
    SavedConditionSets sets_;
    bool prepared_ = false;
    QHash<const QWidget*, std::function<QStringList()>> fillers_;
    QList<otc::controls::TKWDATETIMEPICKER*> rangePickers_;

    QLabel* lblTitle_ = nullptr;
    QLabel* lblDetail_ = nullptr;
    otc::controls::TPanel* pnlClient_ = nullptr;
    otc::controls::TPanel* pnlCondition_ = nullptr;
    QGridLayout* conditionGrid_ = nullptr;
    otc::controls::TPanel* pnlCheck_ = nullptr;
    otc::controls::Tkwcheckcombo* cbCheckFlag_ = nullptr;
    otc::controls::Tkwcheckcombo* cbInputFlag_ = nullptr;
    otc::controls::Tkwcheckcombo* cbInputOperator_ = nullptr;
    otc::controls::Tkwcheckcombo* cbCheckOperator_ = nullptr;
    QWidget* pnlSaved_ = nullptr;
    QComboBox* cbName_ = nullptr;
    QPushButton* btnDefault_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QCheckBox* chkSave_ = nullptr;
    QPushButton* btnCustom_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace otc::query
