#pragma once
// The formula and parameter editor ("自定义参数设置"), in which every formula of
// the module is written: the formula of a new or an existing general custom
// parameter, or one formula of a template. Parameters come from the tree on
// the left, operators and functions from the buttons of
// totcoptionformulaoperator; the keyboard only adds digits and a few signs.
// On save the formula is checked and translated; a custom parameter is stored,
// a template formula is handed back to the caller.

#include <QList>
#include <QString>

#include "module/formula/FormulaTranslate.h"
#include "module/formula/ParamTree.h"
#include "module/frame/TKWForm.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace otc::formula {

class TfrmOtcoptionPapamset : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    enum class Mode { NewParameter, ModifyParameter, TemplateFormula };

    explicit TfrmOtcoptionPapamset(QWidget* parent = nullptr);

    // The three ways in. Each runs the dialog modally and answers whether the
    // user saved; a saved template formula replaces excel and oracle.
    static bool NewCustomParameter(QWidget* owner = nullptr);
    static bool ModifyCustomParameter(qint64 paramNo, QWidget* owner = nullptr);
    static bool EditTemplateFormula(qint64 typeNo, QString& excel, QString& oracle, int kind,
                                    QWidget* owner = nullptr);

    // The set-up of each mode, before the dialog is shown.
    void prepareNew();
    void prepareModify(qint64 paramNo);
    void prepareTemplate(qint64 typeNo, const QString& excel, int kind);

    Mode mode() const { return mode_; }
    // A saved template formula: the trimmed Excel form and its Oracle form.
    QString resultExcel() const { return resultExcel_; }
    QString resultOracle() const { return resultOracle_; }

    // What the translation knows: the loaded parameters.
    const QList<LoadedParam>& parameters() const { return params_; }
    const ParameterTable& parameterTable() const { return table_; }

    // Inserts a text at the caret, replacing the selection, as the operator
    // buttons and the tree do; nothing happens inside a reference.
    bool insertAtCaret(const QString& text);

    QLineEdit* numberEdit() const { return edtParamNo_; }
    QLineEdit* nameEdit() const { return edtParamName_; }
    QPlainTextEdit* formulaBox() const { return memFormula_; }
    QPlainTextEdit* remarkBox() const { return memRemark_; }
    QPlainTextEdit* descriptionBox() const { return memDescribe_; }
    QLineEdit* searchEdit() const { return edtSearch_; }
    QTreeWidget* paramTree() const { return tvParams_; }
    QWidget* topArea() const { return pnlTop_; }
    QWidget* operatorArea() const { return pnlOperators_; }
    QWidget* formulaArea() const { return pnlFormula_; }
    QWidget* remarkArea() const { return pnlRemark_; }
    QList<QPushButton*> operatorButtons() const { return operatorButtons_; }
    QPushButton* clearButton() const { return btnClear_; }
    QPushButton* trialButton() const { return btnTrial_; }
    QPushButton* saveButton() const { return btnSave_; }
    QPushButton* cancelButton() const { return btnCancel_; }
    QMenu* sumdayMenu() const { return pmSumday_; }

    // The four interval templates of the Sumday menu.
    static QStringList sumdayTemplates();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Operator {
        qint64 serial = 0;
        QString caption;
        QString text;
        QString description;
    };

    void buildLayout();
    void LoadBasePapam();
    void createOperatorButtons();
    void clearOperatorButtons();
    void applyTemplateLayout();
    void operatorClicked(int index);
    void insertOperatorText(const QString& text);
    void paramDoubleClicked(QTreeWidgetItem* item);
    void refilterTree();
    void clearFormula();
    void openTrial();
    void save();
    bool checkNumber();
    bool store(const QString& formula, const QString& oracle);
    bool formulaKeyPress(QKeyEvent* event);

    Mode mode_ = Mode::NewParameter;
    qint64 paramNo_ = -1;   // the parameter being modified
    QString loadedNumber_;  // its vc_param_no when it was loaded
    qint64 typeNo_ = -1;    // template formula mode
    int kind_ = 0;
    int operatorsHeight_ = 8;  // what the operator buttons and the description box need
    QString resultExcel_;
    QString resultOracle_;

    QList<LoadedParam> params_;
    ParameterTable table_;
    QList<Operator> operators_;

    QLineEdit* edtSearch_ = nullptr;
    QTreeWidget* tvParams_ = nullptr;
    QWidget* pnlRight_ = nullptr;
    QWidget* pnlTop_ = nullptr;
    QLabel* lblCaption_ = nullptr;
    QLineEdit* edtParamNo_ = nullptr;
    QLineEdit* edtParamName_ = nullptr;
    QWidget* pnlOperators_ = nullptr;
    QWidget* pnlFormula_ = nullptr;
    QPlainTextEdit* memFormula_ = nullptr;
    QWidget* pnlRemark_ = nullptr;
    QPlainTextEdit* memRemark_ = nullptr;
    QPlainTextEdit* memDescribe_ = nullptr;
    QList<QPushButton*> operatorButtons_;
    QPushButton* btnClear_ = nullptr;
    QPushButton* btnTrial_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QMenu* pmSumday_ = nullptr;
};

}  // namespace otc::formula
