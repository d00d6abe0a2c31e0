// The idle wait of the window system in a terminal: paints what changed, then sleeps in poll() on
// every registered event source (signals, the terminal's input and output, the rendezvous) until
// one of them is ready, a source's deadline comes or the next timer falls due; nothing wakes it in
// between. Also the modal message box, which keeps delivering timers and posted messages while it
// waits for Return, as the real one does.
#pragma once

#include <poll.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/input.h"
#include "frontends/terminal/screen.h"
#include "frontends/terminal/signal_source.h"
#include "frontends/terminal/snapshot.h"
#include "platform/host/host.h"
#include "platform/linux/event_source.h"
#include "platform/linux/minute_clock.h"

namespace terminal {

class EventLoop {
public:
    EventLoop(Screen& screen, linux_services::MinuteClock& clock);

    // The signal handlers: SIGINT, SIGTERM and SIGHUP close the main window, SIGWINCH redraws,
    // SIGTSTP, SIGTTIN and SIGTTOU stop with the terminal put back. Must come before the screen
    // opens, so that ncurses keeps to its own signals.
    bool Open(std::string* error);
    // What curses reads the terminal's key sequences from, once the loop is open.
    FILE* CursesInput() const { return input_.CursesInput(); }

    // Adds a source to wait on; it must outlive the loop's use of it.
    void AddSource(linux_services::EventSource& source) { sources_.push_back(&source); }

    void SetMainWindow(OsWindow window) { main_ = window; }
    OsWindow MainWindow() const { return main_; }

    // The idle wait: host::SetIdleWait hands it the clock time of the next timer.
    void Wait(host::Millis deadline);

    // Another copy asked for this one: the main window is activated and the screen redrawn whole.
    void Activate();
    // Asked to close (by a signal or the terminal's end): the window is on its way out.
    bool Closing() const { return closing_; }

    // OsMessageBox's presenter: shows the box until Return, with a nested message loop.
    int PresentBox(const host::MessageBoxRecord& box);

private:
    void Paint();
    void OnSignal(int signalNumber);
    void OnInput(const InputAction& action);
    void Resize();
    void RequestClose();
    void CloseBox();

    Screen& screen_;
    linux_services::MinuteClock& clock_;
    SignalSource signals_;
    TerminalInput input_;
    std::vector<linux_services::EventSource*> sources_;
    std::vector<pollfd> fds_;
    std::vector<std::size_t> sourceEnds_;  // where each source's entries end in fds_

    OsWindow main_ = nullptr;
    bool paintPending_ = true;
    bool closing_ = false;
    std::u16string paintedNote_;  // the title note as last painted
    WindowSnapshot snapshot_;     // kept, so that a paint allocates nothing

    bool boxOpen_ = false;
    host::MessageBoxRecord box_{};
};

}  // namespace terminal
