// The idle wait of the window system in a GTK program: brings what GTK shows up to date, then
// iterates GLib's main context until GTK has given the window system input (a soft key, a
// function key, a close, a signal, another start's request) or the next timer falls due; GTK draws
// and takes the user's typing meanwhile. Also the modal message dialog, which keeps delivering
// timers and posted messages while it waits for its button, as the real box does.
#pragma once

#include <adwaita.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "frontends/gtk/windows.h"
#include "platform/host/host.h"
#include "platform/linux/event_source.h"
#include "platform/linux/minute_clock.h"

namespace gtk {

class EventLoop {
public:
    EventLoop(linux_services::MinuteClock& clock, Windows& windows);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // SIGINT, SIGTERM and SIGHUP close the main window, as closing it does.
    void Open();
    // A source of the Linux services (the rendezvous) served from the main context; it must
    // outlive the loop.
    void AddSource(linux_services::EventSource& source);

    // Input has been given to the window system: the wait ends, so that the loop takes it.
    void Delivered() { delivered_ = true; }

    // The idle wait: host::SetIdleWait hands it the clock time of the next timer.
    void Wait(host::Millis deadline);

    // Another copy asked for this one: the main window comes forward and is activated.
    void Activate();

    // OsMessageBox's presenter: a modal AdwMessageDialog over the owner's window.
    int PresentBox(const host::MessageBoxRecord& box);

    // The application is to end: the message box, if one is up, is answered, and the main window
    // is closed as its user closes it (WM_CLOSE).
    void RequestClose();

private:
    class SourceInContext;

    void CloseBox();
    static gboolean OnSignal(gpointer data);
    static void OnBoxResponse(AdwMessageDialog* dialog, const char* response, gpointer data);

    linux_services::MinuteClock& clock_;
    Windows& windows_;
    std::vector<guint> signalSources_;
    std::vector<SourceInContext*> sources_;
    bool delivered_ = false;
    std::u16string noteShown_;  // the power note as last shown
    GtkWidget* box_ = nullptr;
};

}  // namespace gtk
