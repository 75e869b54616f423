#pragma once
// The editing rules of the formula box, apart from the widgets: references
// ("{name}") are inserted and removed only as a whole, the keyboard adds only
// digits and a few signs, and an inserted operator text leaves the caret where
// the user types next.

#include <QString>

namespace otc::formula {

// The caret is inside a reference when the text to its left holds more "{"
// than "}".
bool caretInsideReference(const QString& text, int caret);

// Where the caret goes after text was inserted at position at: after a text
// that is one character long without its spaces; directly after the first "("
// that is followed by "," or ")" (the first argument slot); otherwise at the
// start of the inserted text.
int caretAfterInsert(const QString& inserted, int at);

// What a key pressed in the formula box does.
enum class FormulaKey {
    Pass,            // the box handles it (allowed character, Delete, Backspace, caret moves)
    Drop,            // nothing happens
    RemoveBackward,  // Backspace after "}": the whole reference goes
    RemoveForward,   // Delete before "{": the whole reference goes
};

struct FormulaKeyInput {
    int key = 0;               // Qt::Key
    QString typed;             // the key's text
    bool withControl = false;  // Ctrl or Meta held (shortcuts)
};

// The decision for a key with the caret at caret and the selection between
// selStart and selEnd (equal without a selection). A selection that begins or
// ends inside a reference counts as a caret inside it.
FormulaKey formulaKeyAction(const QString& text, int caret, int selStart, int selEnd,
                            const FormulaKeyInput& input);

// The range [from, to) that a whole-reference removal takes away, or an empty
// range (from == to) when the character next to the caret is no reference end.
struct TextRange {
    int from = 0;
    int to = 0;
    bool isEmpty() const { return from >= to; }
};
TextRange referenceBeforeCaret(const QString& text, int caret);  // text[caret-1] == '}'
TextRange referenceAfterCaret(const QString& text, int caret);   // text[caret] == '{'

}  // namespace otc::formula
