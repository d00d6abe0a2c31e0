/*
 * Runs the host's virtual clock at a chosen pace, so that one clock minute lasts a set number of
 * real milliseconds. Start ties a real time to a clock time and must come first; CatchUp then
 * moves the clock to where real time puts it, and RealWaitUntil turns a clock deadline into a real
 * wait.
 */
#include "platform/host/terminal/minute_clock.h"

#include <charconv>
#include <cstring>

namespace terminal {

bool ParseMinuteLength(const char* text, host::Millis* minuteMs, std::string* error) {
    if (text == nullptr || text[0] == '\0') {
        *minuteMs = REAL_MINUTE_MS;
        return true;
    }
    const char* end = text + std::strlen(text);
    host::Millis value = 0;
    const auto [stop, problem] = std::from_chars(text, end, value);
    // Checking stop against end refuses a number with text after it, such as "500ms".
    if (problem != std::errc() || stop != end || value < 1 || value > LONGEST_MINUTE_MS) {
        *error = std::string("TOLLWICK_MINUTE_MS is \"") + text +
                 "\"; it must be a whole number of milliseconds from 1 to " + std::to_string(LONGEST_MINUTE_MS);
        return false;
    }
    *minuteMs = value;
    return true;
}

std::int64_t RealSpan(host::Millis span, host::Millis minuteMs) {
    if (span <= 0) {
        return 0;
    }
    // Rounded up, while ClockSpan rounds down: a shorter wait could end before CatchUp can reach
    // the deadline.
    return (span * minuteMs + REAL_MINUTE_MS - 1) / REAL_MINUTE_MS;
}

host::Millis ClockSpan(std::int64_t realSpan, host::Millis minuteMs) {
    return realSpan <= 0 ? 0 : realSpan * REAL_MINUTE_MS / minuteMs;
}

void MinuteClock::Start(std::int64_t realNowMs) {
    host::UseVirtualClock(0);
    realStart_ = realNowMs;
    clockStart_ = host::Now();
}

std::int64_t MinuteClock::RealWaitUntil(host::Millis deadline) const {
    if (deadline == host::NO_DEADLINE) {
        return -1;
    }
    return RealSpan(deadline - host::Now(), minuteMs_);
}

void MinuteClock::CatchUp(std::int64_t realNowMs) {
    // Measured from Start rather than from the last call, so rounding losses do not add up.
    const host::Millis target = clockStart_ + ClockSpan(realNowMs - realStart_, minuteMs_);
    if (target > host::Now()) {
        host::AdvanceClock(target - host::Now());
    }
}

void MinuteClock::Reach(host::Millis deadline) {
    if (deadline != host::NO_DEADLINE && deadline > host::Now()) {
        host::AdvanceClock(deadline - host::Now());
    }
}

}  // namespace terminal
