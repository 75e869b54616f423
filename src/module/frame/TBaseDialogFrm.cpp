#include "module/frame/TBaseDialogFrm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

#include "host/core/HostFunctions.h"
#include "module/frame/Skin.h"
#include "module/frame/TMFontSizeConfig.h"

namespace otc::frame {

TBaseDialogFrm::TBaseDialogFrm(QWidget* parent) : TKWTopForm(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    imgHead_ = new QLabel(this);
    imgHead_->setObjectName(QStringLiteral("ImgHead"));
    layout->addWidget(imgHead_);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("pnlBody"));
    layout->addWidget(body_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 0);
    buttons->addStretch(1);
    btnOK_ = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOK_, btnCancel_}) b->setAutoDefault(false);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);

    connect(btnOK_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { cancelClicked(); });

    fontConfig_ = new TMFontSizeConfig(this);
    loadTitleImage();
}

void TBaseDialogFrm::loadTitleImage() {
    try {
        QPixmap image;
        if (loadSkinImage(QStringLiteral("ImgHead"), image)) imgHead_->setPixmap(image);
    } catch (const std::exception& e) {
        // A faulty skin library: the dialog still works, without its title image.
        AppMsgStop(QString::fromStdString(e.what()));
    }
    imgHead_->setVisible(!imgHead_->pixmap().isNull());
}

// The operator's size is applied once the dialog's own grids exist: at the first
// showing, or before the first explicit size.
void TBaseDialogFrm::applyCreationFontSize() {
    if (creationFontApplied_) return;
    creationFontApplied_ = true;
    if (!fontConfig_) fontConfig_ = new TMFontSizeConfig(this);
    fontConfig_->applyFromPreferences();
}

void TBaseDialogFrm::SetFontSize(int size) {
    applyCreationFontSize();
    if (!fontConfig_) fontConfig_ = new TMFontSizeConfig(this);
    fontConfig_->applySize(size);
}

void TBaseDialogFrm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) applyCreationFontSize();
    TKWTopForm::showEvent(event);
}

void TBaseDialogFrm::okClicked() { accept(); }

void TBaseDialogFrm::cancelClicked() { reject(); }

// Esc reaches the dialog from any of its controls that does not take it itself; an open
// drop-down (a list, a calendar) is a window of its own and closes alone, so the dialog keeps
// what the user has chosen so far. (A window-wide shortcut would also fire for the key that
// closed the drop-down.)
void TBaseDialogFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeByEscape();
        return;
    }
    TKWTopForm::keyPressEvent(event);
}

void TBaseDialogFrm::closeByEscape() {
    delete fontConfig_.data();
    reject();
}

}  // namespace otc::frame
