// Failures that tests inject into the window system, one switch per kind.
#include "platform/host/window_system.h"

namespace host {
namespace {

// A value outside the enumeration names no failure.
bool IsKnown(Failure failure) { return static_cast<std::size_t>(failure) < detail::FAILURE_KINDS; }

}  // namespace

void InjectFailure(Failure failure, bool on) {
    if (IsKnown(failure)) {
        detail::State().injected[static_cast<std::size_t>(failure)] = on;
    }
}

namespace detail {

bool FailureInjected(Failure failure) {
    return IsKnown(failure) && State().injected[static_cast<std::size_t>(failure)];
}

}  // namespace detail
}  // namespace host
