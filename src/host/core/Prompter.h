#pragma once
// Every message box, input box, file, colour and print dialog of the host goes
// through the prompter. The application uses real Qt dialogs; tests install a
// scripted prompter that records each prompt and answers from a queue.

#include <QColor>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace otc::host {

enum class PromptKind {
    Information,  // AppMsgBox
    Warning,      // AppMsgWarn
    Stop,         // AppMsgStop
    YesNo,        // AppMsgYesNo
    YesNoCancel,  // AppMsgYesNoCancel
    OkCancel,
    Input,  // kwInputBox
    OpenFile,
    SaveFile,
    Colour,
    Print,
};

// Answers of the yes/no boxes: yes 1, no 2, cancel 3 (the host's three-way box gives yes 1, no 2).
enum PromptButton { ButtonOk = 0, ButtonYes = 1, ButtonNo = 2, ButtonCancel = 3 };

// The icon of a box whose caller chooses one (the OK/cancel box); Default is the kind's own.
enum class PromptIcon : int { Default, Information, Warning, Stop, Question };

struct Prompt {
    PromptKind kind = PromptKind::Information;
    QString caption;
    QString text;                 // message, input prompt, or file dialog filter
    QString defaultText;          // input box default, file dialog start path
    QColor colour;                // colour dialog start colour
    QPrinter* printer = nullptr;  // print dialog: the printer the caller prints on (settings go there)
    PromptIcon icon = PromptIcon::Default;
    // The button Enter presses in a yes/no box: yes, unless the question destroys something
    // (deleting, withdrawing, rolling back, refusing), where it is no. An OK/cancel box
    // answers cancel when this is ButtonCancel, else OK.
    int defaultButton = ButtonYes;
};

struct PromptAnswer {
    int button = ButtonOk;  // PromptButton
    bool accepted = true;   // input/file/colour/print confirmed
    QString text;           // typed text or chosen path
    QColor colour;
};

class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual PromptAnswer ask(const Prompt& prompt, QWidget* owner) = 0;
};

// The process-wide prompter; the Qt one unless a test installed another.
Prompter& prompter();
// Installs a prompter (not owned); nullptr restores the Qt one.
void setPrompter(Prompter* p);

// Shorthands over prompter().ask for the file, colour and print dialogs.
// A file dialog gives the chosen path, empty when cancelled.
QString chooseOpenFile(const QString& caption, const QString& filter, const QString& start = QString(),
                       QWidget* owner = nullptr);
QString chooseSaveFile(const QString& caption, const QString& filter, const QString& start = QString(),
                       QWidget* owner = nullptr);
// The colour holds the start colour and, when confirmed, the chosen one.
bool chooseColour(QColor& colour, const QString& caption = QString(), QWidget* owner = nullptr);
// Lets the user set up the printer; false when cancelled.
bool confirmPrint(QPrinter* printer, const QString& caption = QString(), QWidget* owner = nullptr);

}  // namespace otc::host
