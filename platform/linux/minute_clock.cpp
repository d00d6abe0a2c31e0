/*
 * Converts between real and clock time and moves the virtual clock forward, never back. Start
 * fixes the two origins the later calls count from.
 */
#include "platform/linux/minute_clock.h"

namespace linux_services {

std::int64_t RealSpan(host::Millis span, host::Millis minuteMs) {
    if (span <= 0) {
        return 0;
    }
    // With minuteMs 1000, a span of 100 gives 159999 / 60000 = 2 real milliseconds.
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
    // Counted from the start, not from the last call, so rounding losses don't add up.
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

}  // namespace linux_services
