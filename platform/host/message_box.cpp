// The message box: modal, shown through the presenter (a front end's, or for tests one that
// answers at once). The owner's top-level window takes no input while the box is up; the
// presenter's modal loop keeps delivering posted messages and timer ticks meanwhile.
#include "platform/host/window_system.h"

namespace host {
namespace {

// Posted to the thread to end the modal loop's wait once the box is answered; dispatched, it goes
// nowhere.
constexpr std::uint32_t WM_NULL = 0x0000;

}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { detail::State().presenter = std::move(presenter); }

void RunModalLoop(const std::function<bool()>& answered) {
    OsMsg msg{};
    while (!answered()) {
        const int got = OsGetMessage(&msg);
        if (got <= 0) {
            if (got == 0) {
                OsPostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends on it
            }
            return;
        }
        OsTranslateMessage(&msg);
        OsDispatchMessage(&msg);
    }
}

void WakeModalLoop() { OsPostMessage(nullptr, WM_NULL, 0, 0); }

}  // namespace host

// A null caption reads "Error" and a null text is empty, as on the platform. An owner that does not
// exist fails the call (0).
int OsMessageBox(OsWindow owner, const char16_t* text, const char16_t* caption, std::uint32_t type) {
    using namespace host;
    if (owner != nullptr && !detail::IsLive(owner)) {
        return 0;
    }
    const MessageBoxRecord box{owner, text != nullptr ? text : u"", caption != nullptr ? caption : u"Error", type};
    detail::State().boxesShown.push_back(box);
    const OsWindow disabled = detail::TopLevelOf(owner);
    const bool wasEnabled = detail::IsEnabled(disabled);
    detail::SetEnabled(disabled, false);
    RequestRepaint();
    const MessageBoxPresenter presenter = detail::State().presenter;  // a copy: the presenter may replace itself
    const int answer = presenter ? presenter(box) : IDOK;
    detail::SetEnabled(disabled, wasEnabled);
    RequestRepaint();
    return answer;
}
