#include "frontends/terminal/event_loop.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "frontends/terminal/snapshot.h"

namespace terminal {

EventLoop::EventLoop(Screen& screen, linux_services::MinuteClock& clock)
    : screen_(screen),
      clock_(clock),
      input_([this] { return screen_.Held(); }, [this](const InputAction& action) { OnInput(action); },
             [this] { RequestClose(); }) {
    input_.SetDescriptor(STDIN_FILENO);
    signals_.onSignal = [this](int signalNumber) { OnSignal(signalNumber); };
    sources_ = {&signals_, &input_, &screen_.Output()};
}

bool EventLoop::Open(std::string* error) { return signals_.Open(error) && input_.Open(error); }

void EventLoop::Wait(host::Millis deadline) {
    clock_.CatchUp(host::MonotonicMillis());
    if (host::TakeRepaintRequest() || host::LastPowerNote() != paintedNote_) {
        paintPending_ = true;
    }
    // An update the terminal has not taken yet holds back the next one, never the loop.
    if (paintPending_ && !screen_.Output().Pending()) {
        Paint();
    }
    fds_.clear();
    sourceEnds_.clear();
    std::int64_t now = host::MonotonicMillis();
    std::int64_t timeout = clock_.RealWaitUntil(deadline);
    bool untilTimer = timeout >= 0;
    for (const linux_services::EventSource* source : sources_) {
        source->AddPollFds(&fds_);
        sourceEnds_.push_back(fds_.size());
        if (const std::int64_t due = source->NextDeadline(); due >= 0) {
            const std::int64_t left = std::max<std::int64_t>(0, due - now);
            if (timeout < 0 || left < timeout) {
                timeout = left;
                untilTimer = false;
            }
        }
    }
    const int ready = poll(fds_.data(), fds_.size(), static_cast<int>(std::min<std::int64_t>(timeout, INT_MAX)));

    now = host::MonotonicMillis();
    clock_.CatchUp(now);
    if (ready == 0 && untilTimer) {
        clock_.Reach(deadline);
    }
    // Sources added while serving wait for the next round.
    const std::size_t served = sourceEnds_.size();
    for (std::size_t index = 0, begin = 0; index < served; begin = sourceEnds_[index++]) {
        sources_[index]->Serve(std::span<const pollfd>(fds_.data() + begin, sourceEnds_[index] - begin), now);
    }
}

void EventLoop::Paint() {
    paintPending_ = false;
    if (!screen_.Started()) {
        return;
    }
    ScreenModel& model = snapshot_.Take(main_);
    paintedNote_.assign(host::LastPowerNote());
    model.powerNote.assign(paintedNote_);
    if (boxOpen_) {
        model.box.present = true;
        model.box.caption.assign(box_.caption);
        model.box.text.assign(box_.text);
    }
    screen_.Show(model);
}

void EventLoop::OnSignal(int signalNumber) {
    switch (signalNumber) {
        case SIGWINCH: Resize(); break;
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
            screen_.Suspend();
            StopThisProcess(signalNumber);
            // Back here once continued, or at once when never stopped (a process group without a
            // shell to continue it is not stopped by the kernel). A SIGCONT after it changes
            // nothing more.
            [[fallthrough]];
        case SIGCONT:  // after a stop of anyone's making: the shell may have changed the terminal
            screen_.Resume();
            // A resize while stopped went to the shell: the window takes the size as it is now.
            Resize();
            break;
        default: RequestClose(); break;
    }
}

void EventLoop::OnInput(const InputAction& action) {
    if (action.kind == InputAction::Kind::Resize) {
        Resize();
    } else if (boxOpen_) {
        // The owner is disabled while the box is up: only its button answers.
        if (action.kind == InputAction::Kind::Key && action.value == VK_RETURN) {
            CloseBox();
        }
    } else if (action.kind == InputAction::Kind::Click || action.kind == InputAction::Kind::Wheel) {
        PostInput(action, screen_.Shown(), ReportView(main_));
    } else {
        // No view to look up for a key: that copies its title, and a paste brings thousands.
        PostInput(action, screen_.Shown());
    }
}

void EventLoop::Resize() {
    screen_.UpdateSize();
    // The window system learns the new screen size, and the main window follows it.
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
    closing_ = true;
    if (boxOpen_) {
        CloseBox();
    }
    // A queue too full to take the close still ends the loop.
    if (main_ == nullptr || !host::IsWindow(main_) || OsPostMessage(main_, WM_CLOSE, 0, 0) == 0) {
        OsPostQuitMessage(0);
    }
}

void EventLoop::CloseBox() {
    boxOpen_ = false;
    paintPending_ = true;
    host::WakeModalLoop();
}

int EventLoop::PresentBox(const host::MessageBoxRecord& box) {
    if (!screen_.Start()) {
        return IDOK;  // nowhere to show it: answered as Return would
    }
    box_ = box;
    boxOpen_ = true;
    paintPending_ = true;
    host::RunModalLoop([this] { return !boxOpen_; });
    boxOpen_ = false;
    paintPending_ = true;
    return IDOK;
}

}  // namespace terminal
