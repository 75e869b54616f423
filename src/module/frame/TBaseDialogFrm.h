#pragma once
// The base dialog: a title area with the skin's title image, the dialog's own
// content, and OK (Alt+O) and Cancel (Alt+C) at the bottom; Esc closes it. Its
// grids follow the operator's grid font size.

#include <QPointer>

#include "module/frame/TKWForm.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace otc::frame {

class TMFontSizeConfig;

class TBaseDialogFrm : public TKWTopForm {
    Q_OBJECT

  public:
    explicit TBaseDialogFrm(QWidget* parent = nullptr);

    // Applies a grid font size to the dialog's grids (row height 16).
    void SetFontSize(int size);

    QWidget* body() const { return body_; }  // where a dialog puts its controls
    QLabel* titleImage() const { return imgHead_; }
    QPushButton* okButton() const { return btnOK_; }
    QPushButton* cancelButton() const { return btnCancel_; }

  protected:
    // What OK and Cancel do; by default accept and reject.
    virtual void okClicked();
    virtual void cancelClicked();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void applyCreationFontSize();
    void loadTitleImage();
    void closeByEscape();

    QLabel* imgHead_ = nullptr;
    QWidget* body_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPointer<TMFontSizeConfig> fontConfig_;
    bool creationFontApplied_ = false;
};

}  // namespace otc::frame
