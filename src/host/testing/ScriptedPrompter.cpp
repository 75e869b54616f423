/*
 * Plays the user's part at prompts from a script. The expect methods append to a queue, ask
 * records the prompt and consumes the front entry, and verifyAllAsked reports what is left over at
 * the end. Order matters, since a prompt is compared with the next expectation only, not searched
 * for in the queue. Mismatches go to the failure handler and the caller gets a cancelled answer.
 */
#include "host/testing/ScriptedPrompter.h"

#include <QtDebug>

namespace otc::host::testing {

ScriptedPrompter& ScriptedPrompter::expect(PromptKind kind, const QString& text, PromptAnswer answer) {
    // An empty text turns the entry into a match on kind alone.
    queue_.push_back({kind, text, text.isEmpty() ? Match::Any : Match::Exact, std::move(answer)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectContaining(PromptKind kind, const QString& fragment,
                                                     PromptAnswer answer) {
    queue_.push_back({kind, fragment, Match::Contains, std::move(answer)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectInput(const QString& prompt, const QString& typed, bool confirmed) {
    return expect(PromptKind::Input, prompt, confirmed ? chosen(typed) : cancelled());
}

PromptAnswer ScriptedPrompter::button(int b) {
    PromptAnswer a;
    a.button = b;
    // Any button other than Cancel counts as accepted, so answering No is still an accepted
    // answer.
    a.accepted = b != ButtonCancel;
    return a;
}

PromptAnswer ScriptedPrompter::chosen(const QString& text) {
    PromptAnswer a;
    // The button and the accepted flag keep the defaults of PromptAnswer.
    a.text = text;
    return a;
}

PromptAnswer ScriptedPrompter::cancelled() {
    PromptAnswer a;
    a.button = ButtonCancel;
    a.accepted = false;
    return a;
}

PromptAnswer ScriptedPrompter::colour(const QColor& c) {
    PromptAnswer a;
    a.colour = c;
    return a;
}

QString ScriptedPrompter::kindName(PromptKind kind) {
    switch (kind) {
        case PromptKind::Information:
            return QStringLiteral("Information");
        case PromptKind::Warning:
            return QStringLiteral("Warning");
        case PromptKind::Stop:
            return QStringLiteral("Stop");
        case PromptKind::YesNo:
            return QStringLiteral("YesNo");
        case PromptKind::YesNoCancel:
            return QStringLiteral("YesNoCancel");
        case PromptKind::OkCancel:
            return QStringLiteral("OkCancel");
        case PromptKind::Input:
            return QStringLiteral("Input");
        case PromptKind::OpenFile:
            return QStringLiteral("OpenFile");
        case PromptKind::SaveFile:
            return QStringLiteral("SaveFile");
        case PromptKind::Colour:
            return QStringLiteral("Colour");
        case PromptKind::Print:
            return QStringLiteral("Print");
    }
    // Reached only by a value outside the listed kinds; with no default label, the compiler can
    // warn about a kind added later.
    return QStringLiteral("?");
}

PromptAnswer ScriptedPrompter::ask(const Prompt& prompt, QWidget*) {
    // Recorded first, so prompts() also holds the ones that fail below.
    prompts_ << prompt;
    const QString shown = QStringLiteral("%1 \"%2\"").arg(kindName(prompt.kind), prompt.text);
    if (queue_.empty()) {
        fail(QStringLiteral("Unexpected prompt: %1").arg(shown));
        return cancelled();
    }
    Expectation e = queue_.front();
    // The expectation is used up even if it does not match, so the next prompt is compared with
    // the one after it.
    queue_.pop_front();
    bool matches = e.kind == prompt.kind;
    if (matches && e.match == Match::Exact) matches = prompt.text == e.text;
    // The kind must agree in every mode; for Match::Any neither text test applies.
    if (matches && e.match == Match::Contains) matches = prompt.text.contains(e.text);
    if (!matches) {
        fail(
            QStringLiteral("Unexpected prompt: %1; expected %2 \"%3\"").arg(shown, kindName(e.kind), e.text));
        return cancelled();
    }
    return e.answer;
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const auto& p : prompts_) out << p.text;
    return out;
}

void ScriptedPrompter::verifyAllAsked() {
    // Emptying the queue as it reports means a second call does not repeat the failures.
    while (!queue_.empty()) {
        const auto e = queue_.front();
        queue_.pop_front();
        fail(QStringLiteral("Expected prompt never shown: %1 \"%2\"").arg(kindName(e.kind), e.text));
    }
}

void ScriptedPrompter::clear() {
    // Drops pending expectations without reporting them; the failure handler stays installed.
    queue_.clear();
    prompts_.clear();
}

void ScriptedPrompter::fail(const QString& message) {
    // With no handler installed a failure is only logged, and the run goes on.
    if (onFailure_)
        onFailure_(message);
    else
        qCritical().noquote() << message;
}

}  // namespace otc::host::testing
