// The idle wait of the window system in a terminal: paints what changed, then sleeps in poll()
// on the terminal, a self-pipe for signals and the rendezvous, until input comes or the next timer
// falls due; nothing wakes it in between. Also the modal message box, which keeps delivering
// timers and posted messages while it waits for Return, as the real one does.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/terminal/minute_clock.h"
#include "platform/host/terminal/rendezvous.h"
#include "platform/host/terminal/screen.h"

namespace terminal {

class EventLoop {
public:
    EventLoop(Screen& screen, Rendezvous& rendezvous, MinuteClock& clock)
        : screen_(screen), rendezvous_(rendezvous), clock_(clock) {}

    // The self-pipe and the handlers: SIGINT, SIGTERM and SIGHUP close the main window, SIGWINCH
    // redraws. Must come before the screen starts, so that ncurses keeps to its own signals.
    bool Open(std::string* error);

    void SetMainWindow(OsWindow window) { main_ = window; }
    OsWindow MainWindow() const { return main_; }

    // The idle wait: host::SetIdleWait hands it the clock time of the next timer.
    void Wait(host::Millis deadline);

    // Another copy asked for this one: the main window is activated and the screen redrawn whole.
    void Activate();

    // OsMessageBox's presenter: shows the box until Return, with a nested message loop.
    int PresentBox(const host::MessageBoxRecord& box);

private:
    void Paint();
    void HandleSignals();
    void HandleInput();
    void Resize();
    void RequestClose();
    void CloseBox();

    Screen& screen_;
    Rendezvous& rendezvous_;
    MinuteClock& clock_;
    OsWindow main_ = nullptr;
    bool paintPending_ = true;
    bool inputClosed_ = false;
    Grid grid_{0, 0};  // as last painted: where the soft-key labels are
    std::vector<pollfd> fds_;

    bool boxOpen_ = false;
    host::MessageBoxRecord box_{};
    OsWindow boxWakeTarget_ = nullptr;
};

}  // namespace terminal
