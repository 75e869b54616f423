/*
 * Keeps a count of failures per operator in one hash and turns it into a waiting time. A caller
 * asks admit() first and, after a zero answer, must report the outcome through finished(), or an
 * operator with failures stays marked as being checked.
 */
#include "backend/server/LoginThrottle.h"

#include <algorithm>

namespace otc::backend::server {

using std::chrono::milliseconds;

milliseconds LoginThrottle::delayAfter(int failures) const {
    if (failures <= 0) return milliseconds(0);
    milliseconds d = base_;
    // With a base of 1000 ms and a limit of 60000 ms, the seventh failure reaches 64000, which is
    // cut to 60000.
    for (int i = 1; i < failures && d < limit_; ++i) d *= 2;
    return std::min(d, limit_);
}

milliseconds LoginThrottle::admit(int operatorNo, Clock::time_point now) {
    auto it = states_.find(operatorNo);
    if (it == states_.end()) return milliseconds(0);  // no failures: nothing to wait for
    State& s = it.value();
    // At least 1 ms, because zero would mean admitted.
    if (s.checking) return std::max(milliseconds(1), delayAfter(s.failures));
    if (now < s.notBefore)
        return std::max(milliseconds(1), std::chrono::ceil<milliseconds>(s.notBefore - now));
    s.checking = true;
    return milliseconds(0);
}

void LoginThrottle::finished(int operatorNo, bool succeeded, bool operatorExists, Clock::time_point now) {
    if (succeeded || !operatorExists) {
        states_.remove(operatorNo);
        return;
    }
    State& s = states_[operatorNo];
    s.checking = false;
    ++s.failures;
    s.notBefore = now + delayAfter(s.failures);
}

void LoginThrottle::prune(Clock::time_point now) {
    for (auto it = states_.begin(); it != states_.end();) {
        if (!it->checking && now - it->notBefore > std::chrono::minutes(15))
            it = states_.erase(it);
        else
            ++it;
    }
}

}  // namespace otc::backend::server
