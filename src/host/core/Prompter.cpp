/*
 * Turns a Prompt into a Qt dialog and the user's reaction into a PromptAnswer. The shorthands at
 * the end fill a Prompt, pass it to prompter().ask and unpack the answer; prompter() picks the
 * installed prompter or the static Qt one. QtPrompter::ask chooses the dialog by kind, with
 * messageBox() serving the boxes that consist of text and buttons. Some Prompt fields change
 * meaning with the kind, so the code that fills them and the code that reads them must agree.
 */
#include "host/core/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "host/core/HostContext.h"

namespace otc::host {

namespace {

// Without a caption of its own, a dialog carries the application title.
QString captionOf(const Prompt& p) { return p.caption.isEmpty() ? applicationTitle() : p.caption; }

// kindIcon is the fallback the caller passes for its kind of box; it is returned for
// PromptIcon::Default.
QMessageBox::Icon iconOf(PromptIcon icon, QMessageBox::Icon kindIcon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Stop:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::Default:
            break;
    }
    return kindIcon;
}

// Runs one box and translates Qt's standard button values into PromptButton numbers, so callers do
// not depend on Qt's values.
int messageBox(QMessageBox::Icon icon, const Prompt& p, QMessageBox::StandardButtons buttons,
               QMessageBox::StandardButton defaultButton, QWidget* owner) {
    QMessageBox box(icon, captionOf(p), p.text, buttons, owner);
    box.setDefaultButton(defaultButton);
    // Yes/no boxes in the host are Chinese; the buttons carry the host's words.
    if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("是(&Y)"));
    // button() gives null for a button the box was not built with, hence the test on each. That
    // lets one routine serve boxes with one, two or three buttons.
    if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("否(&N)"));
    if (auto* b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("确定"));
    if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("取消"));
    const int r = box.exec();
    switch (r) {
        case QMessageBox::Yes:
            return ButtonYes;
        case QMessageBox::No:
            return ButtonNo;
        case QMessageBox::Ok:
            return ButtonOk;
        // A result other than the three above counts as cancel, the answer that confirms nothing.
        default:
            return ButtonCancel;
    }
}

// The application's prompter: real Qt dialogs.
class QtPrompter : public Prompter {
  public:
    // For the message boxes only button is filled in and accepted keeps its initial true, so their
    // callers must read button. For input, file, colour and print dialogs accepted carries the
    // answer, and button repeats it as ButtonOk or ButtonCancel.
    PromptAnswer ask(const Prompt& p, QWidget* owner) override {
        // Without an owner the dialog would not be tied to the window the user is working in.
        // activeWindow() may be null too, and then the dialog has no parent.
        if (!owner) owner = QApplication::activeWindow();
        PromptAnswer a;
        switch (p.kind) {
            case PromptKind::Information:
                a.button = messageBox(QMessageBox::Information, p, QMessageBox::Ok, QMessageBox::Ok, owner);
                break;
            case PromptKind::Warning:
                a.button = messageBox(QMessageBox::Warning, p, QMessageBox::Ok, QMessageBox::Ok, owner);
                break;
            case PromptKind::Stop:
                a.button = messageBox(QMessageBox::Critical, p, QMessageBox::Ok, QMessageBox::Ok, owner);
                break;
            case PromptKind::YesNo:
                // Yes is the button for Enter unless the prompt names ButtonNo.
                a.button =
                    messageBox(QMessageBox::Question, p, QMessageBox::Yes | QMessageBox::No,
                               p.defaultButton == ButtonNo ? QMessageBox::No : QMessageBox::Yes, owner);
                // Closing a yes/no box counts as no.
                if (a.button == ButtonCancel) a.button = ButtonNo;
                break;
            case PromptKind::YesNoCancel:
                // Cancel stays an answer of its own here, so closing the box gives 3 and not the 2
                // of the two-button box.
                a.button = messageBox(
                    QMessageBox::Question, p, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    p.defaultButton == ButtonNo ? QMessageBox::No : QMessageBox::Yes, owner);
                break;
            case PromptKind::OkCancel:
                // The one kind that looks at p.icon; with PromptIcon::Default it shows the
                // question icon.
                a.button = messageBox(
                    iconOf(p.icon, QMessageBox::Question), p, QMessageBox::Ok | QMessageBox::Cancel,
                    p.defaultButton == ButtonCancel ? QMessageBox::Cancel : QMessageBox::Ok, owner);
                break;
            case PromptKind::Input: {
                // The flag is needed because an empty text can be a confirmed answer; the text
                // alone would not tell it from cancelling.
                bool ok = false;
                a.text =
                    QInputDialog::getText(owner, captionOf(p), p.text, QLineEdit::Normal, p.defaultText, &ok);
                a.accepted = ok;
                a.button = ok ? ButtonOk : ButtonCancel;
                break;
            }
            case PromptKind::OpenFile:
                // For file dialogs p.text holds the filter and p.defaultText the start path. Qt
                // returns an empty string on cancel, so emptiness decides accepted.
                a.text = QFileDialog::getOpenFileName(owner, captionOf(p), p.defaultText, p.text);
                a.accepted = !a.text.isEmpty();
                a.button = a.accepted ? ButtonOk : ButtonCancel;
                break;
            case PromptKind::SaveFile:
                a.text = QFileDialog::getSaveFileName(owner, captionOf(p), p.defaultText, p.text);
                a.accepted = !a.text.isEmpty();
                a.button = a.accepted ? ButtonOk : ButtonCancel;
                break;
            case PromptKind::Colour: {
                // Qt reports a cancelled colour dialog by an invalid colour. The answer then
                // repeats the start colour with accepted false.
                const QColor c = QColorDialog::getColor(p.colour, owner, captionOf(p));
                a.accepted = c.isValid();
                a.colour = a.accepted ? c : p.colour;
                a.button = a.accepted ? ButtonOk : ButtonCancel;
                break;
            }
            case PromptKind::Print: {
                // The caller prints on the default printer with the settings confirmed here.
                QPrinter local;
                // Settings confirmed in the dialog go into the caller's printer when there is one.
                // Otherwise they go into the local object and vanish with it, and only the printer
                // name survives in a.text.
                QPrinter* printer = p.printer ? p.printer : &local;
                QPrintDialog dialog(printer, owner);
                dialog.setWindowTitle(captionOf(p));
                a.accepted = dialog.exec() == QDialog::Accepted;
                a.text = printer->printerName();
                a.button = a.accepted ? ButtonOk : ButtonCancel;
                break;
            }
        }
        return a;
    }
};

QtPrompter& qtPrompter() {
    static QtPrompter instance;
    return instance;
}

// Null stands for the Qt prompter. The pointer is looked up on each prompter() call, so a change
// takes effect with the next prompt, and an installed object must live until it is replaced.
Prompter* current = nullptr;

}  // namespace

Prompter& prompter() { return current ? *current : qtPrompter(); }

void setPrompter(Prompter* p) { current = p; }

namespace {
// Packs the filter into text and the start path into defaultText, the places where QtPrompter::ask
// looks for them. A path in an answer that was not accepted is dropped.
QString chooseFile(PromptKind kind, const QString& caption, const QString& filter, const QString& start,
                   QWidget* owner) {
    Prompt p;
    p.kind = kind;
    p.caption = caption;
    p.text = filter;
    p.defaultText = start;
    const PromptAnswer a = prompter().ask(p, owner);
    return a.accepted ? a.text : QString();
}
}  // namespace

QString chooseOpenFile(const QString& caption, const QString& filter, const QString& start, QWidget* owner) {
    return chooseFile(PromptKind::OpenFile, caption, filter, start, owner);
}

QString chooseSaveFile(const QString& caption, const QString& filter, const QString& start, QWidget* owner) {
    return chooseFile(PromptKind::SaveFile, caption, filter, start, owner);
}

bool chooseColour(QColor& colour, const QString& caption, QWidget* owner) {
    Prompt p;
    p.kind = PromptKind::Colour;
    p.caption = caption;
    p.colour = colour;
    const PromptAnswer a = prompter().ask(p, owner);
    // Validity is tested as well because a fresh PromptAnswer has accepted true but no valid
    // colour. On false the caller's colour keeps its value.
    if (!a.accepted || !a.colour.isValid()) return false;
    colour = a.colour;
    return true;
}

// The prompt carries the pointer itself, so confirmed settings reach the caller's printer without
// being copied back.
bool confirmPrint(QPrinter* printer, const QString& caption, QWidget* owner) {
    Prompt p;
    p.kind = PromptKind::Print;
    p.caption = caption;
    p.printer = printer;
    return prompter().ask(p, owner).accepted;
}

}  // namespace otc::host
