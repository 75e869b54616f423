#pragma once
// Failed log-ins slow down the next tries for the same operator, whichever
// connection they come from: after the n-th failure in a row the operator's
// next try is taken no earlier than base * 2^(n-1) later (up to a limit), and
// while one try of an operator with failures is being checked, no other is
// taken. A successful log-in clears the count.

#include <QHash>
#include <chrono>

namespace otc::backend::server {

class LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    LoginThrottle(std::chrono::milliseconds base, std::chrono::milliseconds limit)
        : base_(base), limit_(limit) {}

    // Zero when a try of the operator may be checked now (it is then counted as
    // in progress until finished()); otherwise the time left to wait.
    std::chrono::milliseconds admit(int operatorNo, Clock::time_point now = Clock::now());
    // The end of a try. Failures are counted for operators that exist only (the
    // others have no account to guard, and would fill the table).
    void finished(int operatorNo, bool succeeded, bool operatorExists, Clock::time_point now = Clock::now());

    // Forgets operators whose last failure lies a quarter of an hour back.
    void prune(Clock::time_point now = Clock::now());

  private:
    struct State {
        int failures = 0;
        bool checking = false;
        Clock::time_point notBefore;
    };
    std::chrono::milliseconds delayAfter(int failures) const;

    std::chrono::milliseconds base_;
    std::chrono::milliseconds limit_;
    QHash<int, State> states_;
};

}  // namespace otc::backend::server
