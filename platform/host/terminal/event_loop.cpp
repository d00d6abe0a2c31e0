/*
 * Turns what happens at the terminal into window messages while the program is idle. Wait paints
 * if something changed, sleeps in poll() and then handles signals, input and the rendezvous in
 * turn. Signal handlers write one byte to a pipe and leave the work to HandleSignals, which runs
 * in ordinary code. PresentBox runs a nested message loop whose idle waits come back into Wait,
 * where Return or a close request ends the box by clearing boxOpen_. Open has to succeed before
 * the first Wait, which polls the pipe.
 */
#include "platform/host/terminal/event_loop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/host/terminal/input.h"
#include "platform/host/terminal/snapshot.h"

namespace terminal {
namespace {

// Posted to the box's owner to end the nested loop's wait once the box is answered.
constexpr std::uint32_t WM_NULL = 0x0000;

// Global because a signal handler is given no object. Wait polls [0], OnSignal writes to [1], and
// -1 marks a pipe not made yet.
int g_signalPipe[2] = {-1, -1};

// Calls nothing but write(), which is allowed in a signal handler. The interrupted code may be
// about to look at errno, so it is put back.
void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (write(g_signalPipe[1], &byte, 1) < 0) {
        // the pipe is full: a wake-up is already waiting
    }
    errno = savedErrno;
}

}  // namespace

bool EventLoop::Open(std::string* error) {
    // A pipe from an earlier Open is kept. Non-blocking ends matter twice: a full pipe cannot
    // stall OnSignal, and an empty one ends the read loop in HandleSignals.
    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        *error = std::string("cannot make the signal pipe: ") + std::strerror(errno);
        return false;
    }
    struct sigaction action{};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) {
        sigaction(signalNumber, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);  // a peer that hangs up must not end the program
    return true;
}

void EventLoop::Wait(host::Millis deadline) {
    clock_.CatchUp(MonotonicMillis());
    // The request is taken first, even when paintPending_ is already set, so that one Paint
    // answers both.
    if (host::TakeRepaintRequest() || paintPending_) {
        Paint();
    }
    fds_.clear();
    fds_.push_back({g_signalPipe[0], POLLIN, 0});
    // Standard input goes in second or not at all, as fds_[1] below relies on. Once hung up it is
    // left out, or poll() would return at once each time.
    const bool pollInput = screen_.Started() && !inputClosed_;
    if (pollInput) {
        fds_.push_back({STDIN_FILENO, POLLIN, 0});
    }
    rendezvous_.AddPollFds(&fds_);

    std::int64_t now = MonotonicMillis();
    std::int64_t timeout = clock_.RealWaitUntil(deadline);
    bool untilTimer = timeout >= 0;
    if (const std::int64_t peerDeadline = rendezvous_.NextDeadline(); peerDeadline >= 0) {
        // A peer deadline already past gives 0, since a negative timeout would make poll() sleep
        // without limit. With a timer 5000 ms off and a peer deadline 300 ms off, timeout becomes
        // 300 and untilTimer false, so running out of time does not move the clock to the timer.
        const std::int64_t left = std::max<std::int64_t>(0, peerDeadline - now);
        if (timeout < 0 || left < timeout) {
            timeout = left;
            untilTimer = false;
        }
    }
    const int ready = poll(fds_.data(), fds_.size(), static_cast<int>(std::min<std::int64_t>(timeout, INT_MAX)));

    now = MonotonicMillis();
    clock_.CatchUp(now);
    if (ready == 0 && untilTimer) {
        clock_.Reach(deadline);
    }
    // Done whatever poll() returned: a signal that interrupts it makes it return -1, but the
    // signal's byte is in the pipe.
    HandleSignals();
    if (pollInput && ready > 0) {
        const short events = fds_[1].revents;
        if ((events & POLLIN) != 0) {
            HandleInput();
        }
        // Looked at after POLLIN, so that keys typed before the hang-up are still delivered.
        if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            inputClosed_ = true;  // the terminal is gone: as good as a hang-up
            RequestClose();
        }
    }
    rendezvous_.Serve(fds_, now);
}

void EventLoop::Paint() {
    paintPending_ = false;
    if (!screen_.Started()) {
        return;
    }
    ScreenModel model = SnapshotWindows(main_);
    model.noBattery = NoBatteryFound();
    if (boxOpen_) {
        model.box = {true, box_.caption, box_.text};
    }
    grid_ = ComposeScreen(model, screen_.Columns(), screen_.Rows());
    screen_.Paint(grid_);
}

void EventLoop::HandleSignals() {
    unsigned char signals[64];
    ssize_t count;
    while ((count = read(g_signalPipe[0], signals, sizeof signals)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (signals[i] == SIGWINCH) {
                Resize();
            } else {
                RequestClose();
            }
        }
    }
}

void EventLoop::HandleInput() {
    InputAction action;
    while (NextInput(&action)) {
        if (action.kind == InputAction::Kind::Resize) {
            Resize();
        } else if (boxOpen_) {
            // The owner is disabled while the box is up: only its button answers.
            if (action.kind == InputAction::Kind::Key && action.value == VK_RETURN) {
                CloseBox();
            }
        } else {
            Deliver(action, grid_);
        }
    }
}

void EventLoop::Resize() {
    screen_.UpdateSize();
    // The view keeps the size it was made with; the window system learns the new screen size.
    ShareScreenSize(screen_.Columns(), screen_.Rows());
    paintPending_ = true;
}

void EventLoop::Activate() {
    if (main_ != nullptr && host::IsWindow(main_)) {
        host::ActivateWindow(main_);
    }
    screen_.RedrawAll();
    paintPending_ = true;
}

void EventLoop::RequestClose() {
    if (boxOpen_) {
        CloseBox();
    }
    if (main_ != nullptr && host::IsWindow(main_)) {
        OsPostMessage(main_, WM_CLOSE, 0, 0);
    } else {
        OsPostQuitMessage(0);
    }
}

void EventLoop::CloseBox() {
    boxOpen_ = false;
    paintPending_ = true;
    // Clearing boxOpen_ does not wake OsGetMessage, in which PresentBox may be waiting; a message
    // does. Without a target, PresentBox is in Wait itself and tests boxOpen_ as soon as that
    // returns.
    if (boxWakeTarget_ != nullptr) {
        OsPostMessage(boxWakeTarget_, WM_NULL, 0, 0);
    }
}

int EventLoop::PresentBox(const host::MessageBoxRecord& box) {
    if (!screen_.Start()) {
        return IDOK;  // nowhere to show it: answered as Return would
    }
    box_ = box;
    boxOpen_ = true;
    paintPending_ = true;
    boxWakeTarget_ = box.owner != nullptr ? box.owner : main_;
    while (boxOpen_) {
        // A message dispatched below may destroy the window. The target is then cleared, so that
        // CloseBox does not post to a dead handle.
        if (boxWakeTarget_ == nullptr || !host::IsWindow(boxWakeTarget_)) {
            boxWakeTarget_ = nullptr;
            Wait(host::NO_DEADLINE);  // no window, so no timer or message to deliver meanwhile
            continue;
        }
        OsMsg msg{};
        const int got = OsGetMessage(&msg);
        if (got <= 0) {
            if (got == 0) {
                OsPostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends on it
            }
            break;
        }
        // It has done its work by ending the wait, so it is not dispatched; the loop goes back to
        // test boxOpen_.
        if (msg.message == WM_NULL && msg.hwnd == boxWakeTarget_) {
            continue;
        }
        OsTranslateMessage(&msg);
        OsDispatchMessage(&msg);
    }
    boxOpen_ = false;
    boxWakeTarget_ = nullptr;
    paintPending_ = true;
    return IDOK;
}

}  // namespace terminal
