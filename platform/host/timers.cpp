// Window timers as the real platform runs them: each on a fixed grid from the moment it was set
// (start + k * period); a tick is taken only when the queue has nothing posted, and after a stall
// exactly one tick comes, the next one back on the grid.
#include <algorithm>
#include <vector>

#include "platform/host/window_system.h"

namespace host {
namespace {

// The platform's bounds on a period.
constexpr Millis SHORTEST_PERIOD = 10;
constexpr Millis LONGEST_PERIOD = 0x7FFFFFFF;

using detail::Timer;

}  // namespace

namespace detail {

Millis NextTimerDeadline() {
    Millis next = NO_DEADLINE;
    for (const Timer& timer : State().timers) {
        if (next == NO_DEADLINE || timer.due < next) {
            next = timer.due;
        }
    }
    return next;
}

bool TakeDueTimer(Millis now, OsMsg* msg) {
    std::vector<Timer>& timers = State().timers;
    auto earliest =
        std::min_element(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    if (earliest == timers.end() || earliest->due > now) {
        return false;
    }
    *msg = OsMsg{earliest->window, WM_TIMER, earliest->id, 0, 0};
    // Missed periods are not owed: the next tick is the first grid point after now.
    earliest->due = earliest->start + ((now - earliest->start) / earliest->period + 1) * earliest->period;
    return true;
}

void StopTimers(OsWindow window) {
    std::erase_if(State().timers, [window](const Timer& timer) { return timer.window == window; });
}

}  // namespace detail
}  // namespace host

// Setting a timer again under the same identifier replaces it and restarts its count, dropping a
// tick not yet taken. Returns the identifier (1 for identifier 0), or 0 without a window.
std::uintptr_t OsSetTimer(OsWindow window, std::uintptr_t id, std::uint32_t periodMs) {
    using namespace host;
    if (!detail::IsLive(window)) {
        return 0;
    }
    const Millis period = std::clamp<Millis>(periodMs, SHORTEST_PERIOD, LONGEST_PERIOD);
    const Millis now = Now();
    const Timer timer{window, id, now, period, now + period};
    std::vector<Timer>& timers = detail::State().timers;
    auto same =
        std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (same != timers.end()) {
        *same = timer;
    } else {
        timers.push_back(timer);
    }
    return id != 0 ? id : 1;
}
