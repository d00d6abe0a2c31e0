// The host window system as a GTK program: checks what must hold before anything shows (the
// settings, the runtime folder, a display that answers), takes the Linux services' claim, which
// keeps one copy per user of this program and the terminal's together, registers the
// GtkApplication once this copy runs (so that the desktop can bring its window forward), then
// hooks GTK's windows, the clock, the message dialog and the other copies into the window system.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "frontends/gtk/actions.h"
#include "frontends/gtk/event_loop.h"
#include "frontends/gtk/windows.h"
#include "platform/linux/minute_clock.h"
#include "platform/linux/one_copy.h"
#include "platform/linux/settings.h"

namespace gtk {

inline constexpr char PROGRAM[] = "tollwick-gtk";
// The desktop's name for the program (TOLLWICK_APPLICATION_ID, from the build): its session bus
// name, its windows' application id, and the name of its .desktop file.
inline constexpr char APPLICATION_ID[] = TOLLWICK_APPLICATION_ID;
// A display that takes the connection and never answers is given up on after this long.
inline constexpr unsigned DISPLAY_ANSWER_SECONDS = 10;

class FrontEnd {
public:
    FrontEnd();
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // False, with one line saying why, when Tollwick cannot run here.
    bool Start(std::string* error);
    // Closes what is still shown and leaves the session.
    void Finish();

    // After a start that found another copy running: the line that tells the user where it is
    // and what became of it. After a run that stood down for another copy: the line that says so.
    // Empty when this copy ran and was closed.
    std::string Note() const;

private:
    void BecomeRunningCopy();
    void Register();
    OsWindow FindOtherCopy(std::u16string_view className, std::u16string_view title);
    void WindowCreated(OsWindow window, std::u16string_view title);
    void StandDown();
    void WindowDestroyed(OsWindow window);
    void WatchSessionBus();
    static void OnActivate(GApplication* application, gpointer data);
    static void OnBusClosed(GDBusConnection* bus, gboolean remotePeerVanished, GError* error, gpointer data);

    GtkApplication* application_ = nullptr;
    bool onSessionBus_ = false;  // the running copy holds the application's name there
    linux_services::OneCopy oneCopy_;
    std::string lateNote_;
    std::unique_ptr<Actions> actions_;
    std::unique_ptr<linux_services::MinuteClock> clock_;
    std::unique_ptr<Windows> windows_;
    std::unique_ptr<EventLoop> loop_;  // with the windows, once this copy runs
};

// The process entry's work: starts the front end, runs the application (after `beforeRun`, which
// a test program uses to inject a failure) and finishes. Returns the process's exit code; a
// failure to run here is one line on standard error and exit code 1.
int RunInWindow(const std::function<void()>& beforeRun = {});

}  // namespace gtk
