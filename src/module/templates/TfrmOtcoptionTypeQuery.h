#pragma once
// The type query dialog: top-level types, properties and templates to filter
// the template list by, remembered per operator.

#include <QString>

#include "module/frame/TBaseDialogFrm.h"

namespace otc::controls {
class Tkwcheckcombo;
}

namespace otc::templates {

class TfrmOtcoptionTypeQuery : public otc::frame::TBaseDialogFrm {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionTypeQuery(QWidget* parent = nullptr);

    // Shows the dialog modally. On 确定: true, the ticked top-level codes and
    // template codes as quoted literals joined by "," and the ticked property
    // digits ("1,2,4"); on 取消: false and three empty texts.
    static bool Open(QWidget* owner, QString& parentCodes, QString& propertyDigits, QString& templateCodes);

    // The results after 确定.
    QString parentCodes() const { return parentCodes_; }
    QString propertyDigits() const { return propertyDigits_; }
    QString templateCodes() const { return templateCodes_; }

    otc::controls::Tkwcheckcombo* typeList() const { return cbType_; }
    otc::controls::Tkwcheckcombo* propertyListBox() const { return cbProperty_; }
    otc::controls::Tkwcheckcombo* templateList() const { return cbTemplate_; }

  protected:
    void okClicked() override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildUi();
    void prepare();
    void fillTemplates();
    // Fills the list from the statement; a failed read is logged and leaves it empty.
    void fillList(otc::controls::Tkwcheckcombo* list, const QString& tag, const QString& sql);

    otc::controls::Tkwcheckcombo* cbType_ = nullptr;
    otc::controls::Tkwcheckcombo* cbProperty_ = nullptr;
    otc::controls::Tkwcheckcombo* cbTemplate_ = nullptr;
    bool prepared_ = false;
    QString parentCodes_;
    QString propertyDigits_;
    QString templateCodes_;
};

}  // namespace otc::templates
