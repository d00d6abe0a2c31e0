// The thread's message queue: posted messages in order, the quit message, and the idle wait that
// OsGetMessage falls back on when nothing is due. Priority as on the real platform: posted
// messages, then the quit message, then timer ticks.
#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/host/window_core.h"

namespace host {
namespace {

std::deque<OsMsg> g_posted;
bool g_quitPosted = false;
int g_quitCode = 0;
IdleWait g_idleWait;  // empty: the default wait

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
    const IdleWait wait = g_idleWait;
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

enum class Taken { Nothing, Message, Quit };

// Takes the next message that is due without waiting.
Taken TakeNext(OsMsg* msg) {
    if (!g_posted.empty()) {
        *msg = g_posted.front();
        g_posted.pop_front();
        return msg->message == WM_QUIT ? Taken::Quit : Taken::Message;
    }
    if (g_quitPosted) {
        g_quitPosted = false;
        *msg = OsMsg{nullptr, WM_QUIT, static_cast<OsWParam>(g_quitCode), 0, MessageTime()};
        return Taken::Quit;
    }
    if (detail::TakeDueTimer(Now(), msg)) {
        msg->time = MessageTime();
        return Taken::Message;
    }
    return Taken::Nothing;
}

}  // namespace

void SetIdleWait(IdleWait wait) { g_idleWait = std::move(wait); }

int PumpPending() {
    int delivered = 0;
    for (;;) {
        OsMsg msg{};
        if (!g_posted.empty()) {
            if (g_posted.front().message == WM_QUIT) {
                break;
            }
            msg = g_posted.front();
            g_posted.pop_front();
        } else if (g_quitPosted || !detail::TakeDueTimer(Now(), &msg)) {
            break;
        } else {
            msg.time = MessageTime();
        }
        OsTranslateMessage(&msg);
        OsDispatchMessage(&msg);
        ++delivered;
    }
    return delivered;
}

bool QuitPosted(int* exitCode) {
    if (g_quitPosted && exitCode != nullptr) {
        *exitCode = g_quitCode;
    }
    return g_quitPosted;
}

namespace detail {

void DropMessagesFor(OsWindow window) {
    std::erase_if(g_posted, [window](const OsMsg& msg) { return msg.hwnd == window; });
}

void ResetQueue() {
    g_posted.clear();
    g_quitPosted = false;
    g_quitCode = 0;
    g_idleWait = nullptr;
}

}  // namespace detail
}  // namespace host

// A message for no window (nullptr) is the thread's own; a window must exist.
int OsPostMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    if (window != nullptr && !host::detail::IsLive(window)) {
        return 0;
    }
    host::g_posted.push_back(OsMsg{window, message, wParam, lParam, host::MessageTime()});
    return 1;
}

void OsPostQuitMessage(int exitCode) {
    host::g_quitPosted = true;
    host::g_quitCode = exitCode;
}

// 1 for a message, 0 for the quit message, -1 when there is nowhere to put it.
int OsGetMessage(OsMsg* msg) {
    if (msg == nullptr) {
        return -1;
    }
    for (;;) {
        switch (host::TakeNext(msg)) {
        case host::Taken::Message:
            return 1;
        case host::Taken::Quit:
            return 0;
        case host::Taken::Nothing:
            break;
        }
        host::Wait(host::detail::NextTimerDeadline());
    }
}

// The character goes to the front of the queue, so it comes next, before any later input.
int OsTranslateMessage(const OsMsg* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN) {
        return 0;
    }
    const char16_t character = host::CharacterOfKey(msg->wParam);
    if (character == 0) {
        return 0;
    }
    host::g_posted.push_front(OsMsg{msg->hwnd, WM_CHAR, character, msg->lParam, host::MessageTime()});
    return 1;
}

// Messages for the thread itself or for a window that is gone go nowhere.
OsResult OsDispatchMessage(const OsMsg* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    const OsWndProc procedure = host::detail::ProcedureOf(msg->hwnd);
    return procedure != nullptr ? procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}
