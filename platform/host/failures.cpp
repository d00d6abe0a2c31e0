// Failures that tests inject into the window system, one switch per kind.
#include <array>

#include "platform/host/window_core.h"

namespace host {
namespace {

constexpr std::size_t FAILURE_KINDS = 4;
std::array<bool, FAILURE_KINDS> g_injected{};

// A value outside the enumeration names no failure.
bool IsKnown(Failure failure) { return static_cast<std::size_t>(failure) < FAILURE_KINDS; }

}  // namespace

void InjectFailure(Failure failure, bool on) {
    if (IsKnown(failure)) {
        g_injected[static_cast<std::size_t>(failure)] = on;
    }
}

namespace detail {

bool FailureInjected(Failure failure) { return IsKnown(failure) && g_injected[static_cast<std::size_t>(failure)]; }

void ResetFailures() { g_injected = {}; }

}  // namespace detail
}  // namespace host
