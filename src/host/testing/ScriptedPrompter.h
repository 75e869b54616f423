#pragma once
// A prompter for tests: records every prompt and answers from a queue of
// expected prompts. A prompt that was not expected (or does not match the next
// expectation) is reported through the failure handler with the prompt's text;
// the test support installs a handler that fails the current test.

#include <QList>
#include <deque>
#include <functional>

#include "host/core/Prompter.h"

namespace otc::host::testing {

using FailureHandler = std::function<void(const QString& message)>;

class ScriptedPrompter : public Prompter {
  public:
    enum class Match { Exact, Contains, Any };

    struct Expectation {
        PromptKind kind = PromptKind::Information;
        QString text;
        Match match = Match::Exact;
        PromptAnswer answer;
    };

    ScriptedPrompter() = default;
    explicit ScriptedPrompter(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

    // Queues an expected prompt with its exact text (empty text: any text) and the answer to give.
    ScriptedPrompter& expect(PromptKind kind, const QString& text = QString(), PromptAnswer answer = {});
    ScriptedPrompter& expectContaining(PromptKind kind, const QString& fragment, PromptAnswer answer = {});
    // Shorthands for the usual answers.
    ScriptedPrompter& expectYes(PromptKind kind, const QString& text) {
        return expect(kind, text, button(ButtonYes));
    }
    ScriptedPrompter& expectNo(PromptKind kind, const QString& text) {
        return expect(kind, text, button(ButtonNo));
    }
    ScriptedPrompter& expectInput(const QString& prompt, const QString& typed, bool confirmed = true);

    static PromptAnswer button(int b);
    static PromptAnswer chosen(const QString& text);  // input text or file path, confirmed
    static PromptAnswer cancelled();
    static PromptAnswer colour(const QColor& c);  // colour dialog confirmed with c

    PromptAnswer ask(const Prompt& prompt, QWidget* owner) override;

    const QList<Prompt>& prompts() const { return prompts_; }  // every prompt asked, in order
    QStringList texts() const;
    int pending() const { return int(queue_.size()); }
    // Reports every expectation that was never asked, and drops them.
    void verifyAllAsked();
    void clear();

    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

    static QString kindName(PromptKind kind);

  private:
    void fail(const QString& message);

    std::deque<Expectation> queue_;
    QList<Prompt> prompts_;
    FailureHandler onFailure_;
};

}  // namespace otc::host::testing
