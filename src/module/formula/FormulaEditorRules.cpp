/*
 * Decides from the text and the caret positions what a key press may do, so that references are
 * edited as units. formulaKeyAction only names the action; for the two Remove results the range to
 * delete comes from referenceBeforeCaret or referenceAfterCaret, called with the same text and
 * caret.
 */
#include "module/formula/FormulaEditorRules.h"

namespace otc::formula {

bool caretInsideReference(const QString& text, int caret) {
    // A caret out of range counts as the nearest end. In "{a}+{b}" a caret at 5 has two "{" and
    // one "}" to its left, so it is inside.
    const QStringView left = QStringView(text).left(qBound(0, caret, int(text.size())));
    return left.count(u'{') > left.count(u'}');
}

int caretAfterInsert(const QString& inserted, int at) {
    QString compact = inserted;
    compact.remove(u' ');
    // The spaces still count for the position: " + " inserted at 4 puts the caret at 7.
    if (compact.size() == 1) return at + int(inserted.size());
    for (qsizetype i = 0; i + 1 < inserted.size(); ++i) {
        // "if(,,)" inserted at 10 gives 13, between "(" and the first comma. A "(" followed by a
        // space does not match.
        if (inserted[i] == u'(' && (inserted[i + 1] == u',' || inserted[i + 1] == u')'))
            return at + int(i) + 1;
    }
    return at;
}

namespace {

bool isCaretMove(int key) {
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

bool isAllowedCharacter(const QString& typed) {
    if (typed.size() != 1) return false;
    const QChar c = typed[0];
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.';
}

}  // namespace

FormulaKey formulaKeyAction(const QString& text, int caret, int selStart, int selEnd,
                            const FormulaKeyInput& input) {
    // Tested before the reference check, so the caret can still be moved out of a reference.
    if (isCaretMove(input.key)) return FormulaKey::Pass;
    // Tab moves the focus; it never reaches the text.
    if (input.key == Qt::Key_Tab || input.key == Qt::Key_Backtab) return FormulaKey::Pass;
    if (caretInsideReference(text, caret) || caretInsideReference(text, selStart) ||
        caretInsideReference(text, selEnd))
        return FormulaKey::Drop;
    // Copying and selecting all change nothing; every other shortcut (paste,
    // cut, undo) could bring in text the rules do not allow.
    if (input.withControl) {
        return input.key == Qt::Key_C || input.key == Qt::Key_A || input.key == Qt::Key_Insert
                   ? FormulaKey::Pass
                   : FormulaKey::Drop;
    }
    const bool selection = selStart != selEnd;
    switch (input.key) {
        case Qt::Key_Backspace:
            // Both ends of a selection are known to lie outside references here, so with paired
            // braces the box's own deletion takes whole references.
            if (!selection && !referenceBeforeCaret(text, caret).isEmpty()) return FormulaKey::RemoveBackward;
            return FormulaKey::Pass;
        case Qt::Key_Delete:
            if (!selection && !referenceAfterCaret(text, caret).isEmpty()) return FormulaKey::RemoveForward;
            return FormulaKey::Pass;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return FormulaKey::Drop;  // a single line: Enter inserts nothing
        default:
            break;
    }
    return isAllowedCharacter(input.typed) ? FormulaKey::Pass : FormulaKey::Drop;
}

TextRange referenceBeforeCaret(const QString& text, int caret) {
    if (caret <= 0 || caret > text.size() || text[caret - 1] != u'}') return {};
    const qsizetype open = text.lastIndexOf(u'{', caret - 1);
    if (open < 0) return {};
    // For "1+{ab}" with the caret at 6 the range is [2, 6).
    return {int(open), caret};
}

TextRange referenceAfterCaret(const QString& text, int caret) {
    if (caret < 0 || caret >= text.size() || text[caret] != u'{') return {};
    const qsizetype close = text.indexOf(u'}', caret);
    // An unclosed "{" gives the empty range, so formulaKeyAction lets Delete act as on an ordinary
    // character.
    if (close < 0) return {};
    return {caret, int(close) + 1};
}

}  // namespace otc::formula
