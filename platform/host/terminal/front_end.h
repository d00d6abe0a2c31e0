// The host window system in a Linux terminal: checks what must hold before anything shows (a
// terminal, the settings, the runtime folder), claims the user's instance, then hooks the
// terminal, the clock, the rendezvous and the message box into the window system.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host/terminal/event_loop.h"
#include "platform/linux/instance_claim.h"
#include "platform/linux/rendezvous.h"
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

    // After a start that found another copy running: the line that tells the user what became
    // of it; empty when this copy ran itself.
    std::string SecondStartNote() const;

private:
    OsWindow FindOtherCopy(std::u16string_view className, std::u16string_view title);
    bool ActivateOtherCopy(OsWindow window);
    void WindowCreated(OsWindow window, std::u16string_view className, std::u16string_view title);
    void WindowDestroyed(OsWindow window);

    enum class OtherCopy { None, Answered, Silent };

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<services::Rendezvous> rendezvous_;
    std::unique_ptr<services::MinuteClock> clock_;
    std::unique_ptr<EventLoop> loop_;
    services::InstanceClaim claim_;
    OtherCopy otherCopy_ = OtherCopy::None;
    std::string lateError_;
    alignas(8) char remoteWindowToken_ = 0;  // stands for the other copy's main window
};

// The process entry's work: starts the front end, runs the application (after `beforeRun`, which
// a test program uses to inject a failure) and finishes. Returns the process's exit code; a
// failure to run here is one line on standard error and exit code 1.
int RunInTerminal(const std::function<void()>& beforeRun = {});

}  // namespace terminal
