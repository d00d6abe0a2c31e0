// The failures a test can make the window system give, one switch per kind.
#include "platform/host/window_system.h"

namespace host::detail {

bool* FailureSwitch(Failure failure) {
    const auto kind = static_cast<std::size_t>(failure);
    return kind < FAILURE_KINDS ? &State().injected[kind] : nullptr;
}

bool FailureInjected(Failure failure) {
    const bool* injected = FailureSwitch(failure);
    return injected != nullptr && *injected;
}

}  // namespace host::detail
