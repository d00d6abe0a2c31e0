// The window system's clock: the monotonic clock, or a virtual one that moves only when a test or
// the idle wait advances it, so that a day of minute timers runs in milliseconds.
#include <chrono>
#include <limits>

#include "platform/host/window_system.h"

namespace host {

Millis MonotonicMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Millis Now() { return detail::State().virtualClock ? detail::State().virtualNow : MonotonicMillis(); }

void UseVirtualClock(Millis start) {
    detail::State().virtualClock = true;
    detail::State().virtualNow = start;
}

bool IsVirtualClock() { return detail::State().virtualClock; }

// The clock never runs backwards, and saturates rather than overflows.
void AdvanceClock(Millis by) {
    detail::Process& state = detail::State();
    if (!state.virtualClock || by <= 0) {
        return;
    }
    const Millis room = std::numeric_limits<Millis>::max() - state.virtualNow;
    state.virtualNow += by < room ? by : room;
}

}  // namespace host
