// The window system's clock in the terminal: virtual, moved on by the idle wait to follow the
// monotonic clock, at a pace where one minute lasts `minuteMs` real milliseconds (60000 unless
// TOLLWICK_MINUTE_MS shortens it for demonstrations and tests).
#pragma once

#include <cstdint>

#include "platform/host/host.h"

namespace linux_services {

inline constexpr host::Millis REAL_MINUTE_MS = 60000;
inline constexpr host::Millis LONGEST_MINUTE_MS = 3600000;

// Real milliseconds that `span` of clock time lasts (rounded up, so a wait never ends early), and
// clock time that `realSpan` real milliseconds make (rounded down).
std::int64_t RealSpan(host::Millis span, host::Millis minuteMs);
host::Millis ClockSpan(std::int64_t realSpan, host::Millis minuteMs);

class MinuteClock {
public:
    explicit MinuteClock(host::Millis minuteMs) : minuteMs_(minuteMs) {}

    // Switches the window system to its virtual clock, starting now.
    void Start(std::int64_t realNowMs);
    // Real milliseconds to wait for the clock to reach `deadline`; -1 for host::NO_DEADLINE.
    std::int64_t RealWaitUntil(host::Millis deadline) const;
    // Moves the clock on to match the real time that has passed.
    void CatchUp(std::int64_t realNowMs);
    // After a wait that lasted until its deadline: the clock is there, whatever the rounding.
    void Reach(host::Millis deadline);

private:
    host::Millis minuteMs_;
    std::int64_t realStart_ = 0;
    host::Millis clockStart_ = 0;
};

}  // namespace linux_services
