// The thread's message queue: posted messages in order, the quit message, and the idle wait that
// OsGetMessage falls back on when nothing is due. Priority as on the real platform: posted
// messages, then the quit message, then timer ticks.
#include <chrono>
#include <thread>

#include "platform/host/window_system.h"

namespace host {
namespace {

std::uint32_t MessageTime() { return static_cast<std::uint32_t>(Now()); }

// With no deadline nothing can ever arrive on this thread, so the loop is told to end.
void DefaultIdleWait(Millis deadline) {
    if (deadline == NO_DEADLINE) {
        OsPostQuitMessage(0);
        return;
    }
    const Millis now = Now();
    if (deadline <= now) {
        return;
    }
    if (IsVirtualClock()) {
        AdvanceClock(deadline - now);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(deadline - now));
    }
}

void Wait(Millis deadline) {
    // A copy: the wait may replace itself (or Reset everything) while it runs.
    const IdleWait wait = detail::State().idleWait;
    if (wait) {
        wait(deadline);
    } else {
        DefaultIdleWait(deadline);
    }
}

// A key that makes a character when translated, without shift: the character, else 0.
char16_t CharacterOfKey(OsWParam virtualKey) {
    if (virtualKey == VK_BACK || virtualKey == VK_RETURN || virtualKey == u' ' ||
        (virtualKey >= u'0' && virtualKey <= u'9')) {
        return static_cast<char16_t>(virtualKey);
    }
    if (virtualKey >= u'A' && virtualKey <= u'Z') {
        return static_cast<char16_t>(virtualKey - u'A' + u'a');
    }
    return 0;
}

}  // namespace

namespace detail {

Next PeekNext() {
    const Process& state = State();
    if (!state.posted.Empty()) {
        return state.posted.Front().message == WM_QUIT ? Next::Quit : Next::Posted;
    }
    if (state.quitPosted) {
        return Next::Quit;
    }
    const Millis due = NextTimerDeadline();
    return due != NO_DEADLINE && due <= Now() ? Next::Timer : Next::Nothing;
}

Next TakeNext(OsMsg* msg) {
    Process& state = State();
    const Next next = PeekNext();
    switch (next) {
        case Next::Posted:
            *msg = state.posted.Front();
            state.posted.PopFront();
            break;
        case Next::Quit:
            if (!state.posted.Empty()) {  // a WM_QUIT posted as a message, in its place in the queue
                *msg = state.posted.Front();
                state.posted.PopFront();
            } else {
                state.quitPosted = false;
                *msg = OsMsg{nullptr, WM_QUIT, static_cast<OsWParam>(state.quitCode), 0, MessageTime()};
            }
            break;
        case Next::Timer:
            TakeDueTimer(Now(), msg);
            msg->time = MessageTime();
            break;
        case Next::Nothing: break;
    }
    return next;
}

void DropMessagesFor(OsWindow window) {
    State().posted.DropIf([window](const OsMsg& msg) { return msg.hwnd == window; });
}

}  // namespace detail

void SetIdleWait(IdleWait wait) { detail::State().idleWait = std::move(wait); }

std::size_t PostedMessageRoom() { return POSTED_MESSAGE_LIMIT - detail::State().posted.Size(); }

}  // namespace host

// A message for no window (nullptr) is the thread's own; a window must exist, and the queue have
// room.
int OsPostMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    if (window != nullptr && !host::detail::IsLive(window)) {
        return 0;
    }
    return host::detail::State().posted.PushBack(OsMsg{window, message, wParam, lParam, host::MessageTime()}) ? 1 : 0;
}

void OsPostQuitMessage(int exitCode) {
    host::detail::State().quitPosted = true;
    host::detail::State().quitCode = exitCode;
}

// 1 for a message, 0 for the quit message, -1 when there is nowhere to put it.
int OsGetMessage(OsMsg* msg) {
    if (msg == nullptr) {
        return -1;
    }
    for (;;) {
        switch (host::detail::TakeNext(msg)) {
            case host::detail::Next::Posted:
            case host::detail::Next::Timer: return 1;
            case host::detail::Next::Quit: return 0;
            case host::detail::Next::Nothing: break;
        }
        host::Wait(host::detail::NextTimerDeadline());
    }
}

// The character goes to the front of the queue, so it comes next, before any later input; like
// any posted message, only while the queue has room.
int OsTranslateMessage(const OsMsg* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN) {
        return 0;
    }
    const char16_t character = host::CharacterOfKey(msg->wParam);
    if (character == 0) {
        return 0;
    }
    return host::detail::State().posted.PushFront(
               OsMsg{msg->hwnd, WM_CHAR, character, msg->lParam, host::MessageTime()})
               ? 1
               : 0;
}

// Messages for the thread itself or for a window that is gone go nowhere.
OsResult OsDispatchMessage(const OsMsg* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    const OsWndProc procedure = host::detail::ProcedureOf(msg->hwnd);
    return procedure != nullptr ? procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}
