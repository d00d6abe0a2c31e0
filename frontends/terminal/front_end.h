// The host window system in a Linux terminal: checks what must hold before anything shows (a
// terminal, the settings, the runtime folder), claims the user's instance, then hooks the
// terminal, the clock, the rendezvous and the message box into the window system.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontends/terminal/event_loop.h"
#include "platform/linux/one_copy.h"
#include "platform/linux/settings.h"

namespace terminal {

class FrontEnd {
public:
    FrontEnd();
    ~FrontEnd();

    // False, with one line saying why, when Tollwick cannot run here.
    bool Start(std::string* error);
    // Restores the terminal and leaves the rendezvous. Afterwards *error holds any failure that
    // came up while the program ran (the terminal could not be set up after all).
    bool Finish(std::string* error);

    // After a start that found another copy running: the line that tells the user where it is
    // and what became of it. After a run that stood down for another copy: the line that says so.
    // Empty when this copy ran and was closed.
    std::string Note() const;

private:
    void WindowCreated(OsWindow window);
    void WindowDestroyed(OsWindow window);
    void StandDown();

    linux_services::OneCopy oneCopy_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<linux_services::MinuteClock> clock_;
    std::unique_ptr<EventLoop> loop_;
    std::string lateError_;
    std::string lateNote_;
};

// The process entry's work: starts the front end, runs the application (after `beforeRun`, which
// a test program uses to inject a failure) and finishes. Returns the process's exit code; a
// failure to run here is one line on standard error and exit code 1.
int RunInTerminal(const std::function<void()>& beforeRun = {});

}  // namespace terminal
