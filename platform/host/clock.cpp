// The window system's clock: the monotonic clock, or a virtual one that moves only when a test or
// the idle wait advances it, so that a day of minute timers runs in milliseconds.
#include <chrono>
#include <limits>

#include "platform/host/host.h"

namespace host {
namespace {

bool g_virtual = false;
Millis g_virtualNow = 0;

}  // namespace

Millis MonotonicMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Millis Now() { return g_virtual ? g_virtualNow : MonotonicMillis(); }

void UseVirtualClock(Millis start) {
    g_virtual = true;
    g_virtualNow = start;
}

void UseRealClock() {
    g_virtual = false;
    g_virtualNow = 0;
}

bool IsVirtualClock() { return g_virtual; }

// The clock never runs backwards, and saturates rather than overflows.
void AdvanceClock(Millis by) {
    if (!g_virtual || by <= 0) {
        return;
    }
    const Millis room = std::numeric_limits<Millis>::max() - g_virtualNow;
    g_virtualNow += by < room ? by : room;
}

}  // namespace host
