// The test controls of testing.h, on the window system's state; built apart from the backend, into
// tollwick_host_testing, so that the program holds none of them.
#include "platform/host/testing.h"

#include <utility>

#include "platform/host/window_system.h"

namespace host {

// The old state is taken out whole before it is freed, so that anything its windows' data or hooks
// do while they go already sees the fresh process. No procedure is called.
void Reset() { detail::Process old = std::exchange(detail::State(), detail::Process{}); }

// The quit message stays for the loop.
int PumpPending() {
    int delivered = 0;
    for (detail::Next next = detail::PeekNext(); next == detail::Next::Posted || next == detail::Next::Timer;
         next = detail::PeekNext()) {
        OsMsg msg{};
        detail::TakeNext(&msg);
        OsTranslateMessage(&msg);
        OsDispatchMessage(&msg);
        ++delivered;
    }
    return delivered;
}

bool QuitPosted(int* exitCode) {
    const detail::Process& state = detail::State();
    if (state.quitPosted && exitCode != nullptr) {
        *exitCode = state.quitCode;
    }
    return state.quitPosted;
}

int ScreenColumns() { return detail::State().columns; }
int ScreenRows() { return detail::State().rows; }

std::u16string WindowText(OsWindow window) {
    std::u16string text;
    GetWindowText(window, &text);
    return text;
}

std::vector<MessageBoxRecord> MessageBoxesShown() { return detail::State().boxesShown; }

void InjectFailure(Failure failure, bool on) {
    if (bool* injected = detail::FailureSwitch(failure)) {
        *injected = on;
    }
}

void SetPowerStatusOverride(const OsPowerStatus* status, std::uint32_t secondsToFull) {
    detail::Process& state = detail::State();
    state.powerOverridden = status != nullptr;
    if (status != nullptr) {
        state.powerOverride = *status;
        state.powerOverrideToFull = secondsToFull;
    }
}

}  // namespace host
