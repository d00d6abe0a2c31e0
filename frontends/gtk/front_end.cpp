#include "frontends/gtk/front_end.h"

#include <signal.h>
#include <unistd.h>

#include <adwaita.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "frontends/gtk/display.h"
#include "frontends/gtk/text_view.h"
#include "platform/linux/printable.h"

namespace gtk {
namespace {

std::string Described(const char* variable) {
    const char* value = std::getenv(variable);
    return std::string(variable) +
           (value != nullptr ? " is \"" + linux_services::Printable(value) + "\"" : std::string(" is not set"));
}

std::string DisplaysDescribed() { return Described("WAYLAND_DISPLAY") + ", " + Described("DISPLAY"); }

std::string g_noAnswerLine;  // made before the watchdog is set, written by it

void DisplayDidNotAnswer(int /*signal*/) {
    const ssize_t written = write(STDERR_FILENO, g_noAnswerLine.data(), g_noAnswerLine.size());
    (void)written;
    _exit(1);
}

// GTK waits for a display's answer without end: a watchdog ends the program when it does not come.
bool OpenDisplay(std::string* error) {
    g_noAnswerLine = std::string(PROGRAM) + ": the display did not answer within " +
                     std::to_string(DISPLAY_ANSWER_SECONDS) + " seconds (" + DisplaysDescribed() + ")\n";
    struct sigaction watchdog {};
    struct sigaction before {};
    watchdog.sa_handler = DisplayDidNotAnswer;
    sigaction(SIGALRM, &watchdog, &before);
    alarm(DISPLAY_ANSWER_SECONDS);
    const bool opened = gtk_init_check();
    alarm(0);
    sigaction(SIGALRM, &before, nullptr);
    if (!opened) {
        *error = "cannot open a display (" + DisplaysDescribed() + "): start tollwick-gtk in a desktop session";
        return false;
    }
    SayWhenDisplayLost(gdk_display_get_default(),
                       std::string(PROGRAM) + ": the display closed the connection (" + DisplaysDescribed() + ")\n");
    return true;
}

// g_application_register within `timeoutMs`: a running copy that is stopped would otherwise hold a
// second start for as long as D-Bus waits for its answer (25 seconds).
bool RegisterWithin(GApplication* application, int timeoutMs, GError** error) {
    GCancellable* cancel = g_cancellable_new();
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done; })) {
            g_cancellable_cancel(cancel);
        }
    });
    const bool registered = g_application_register(application, cancel, error) != FALSE;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    g_object_unref(cancel);
    return registered;
}

// Whether a process holds the application's name on the session bus.
bool NameHasOwner(GDBusConnection* bus) {
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", APPLICATION_ID), G_VARIANT_TYPE("(b)"),
                                    G_DBUS_CALL_FLAGS_NONE, linux_services::ACTIVATE_TIMEOUT_MS, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned != FALSE;
}

// The process that holds the application's name on the session bus; 0 when the bus does not say.
pid_t NameOwnersProcess(GDBusConnection* bus) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
        g_variant_new("(s)", APPLICATION_ID), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        linux_services::ACTIVATE_TIMEOUT_MS, nullptr, nullptr);
    guint32 pid = 0;
    if (reply != nullptr) {
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
    }
    return static_cast<pid_t>(pid);
}

// The running copy's Activate, as GApplication sends it (with the start-up notification that lets
// the window come forward), but waiting, at most a while, for the answer: so this start knows
// whether the running copy heard it.
bool ActivateRunningCopy(GApplication* application) {
    GVariantBuilder platformData;
    g_variant_builder_init(&platformData, G_VARIANT_TYPE_VARDICT);
    G_APPLICATION_GET_CLASS(application)->add_platform_data(application, &platformData);
    GVariant* reply = g_dbus_connection_call_sync(
        g_application_get_dbus_connection(application), APPLICATION_ID, g_application_get_dbus_object_path(application),
        "org.freedesktop.Application", "Activate", g_variant_new("(a{sv})", &platformData), nullptr,
        G_DBUS_CALL_FLAGS_NONE, linux_services::ACTIVATE_TIMEOUT_MS, nullptr, nullptr);
    if (reply != nullptr) {
        g_variant_unref(reply);
    }
    return reply != nullptr;
}

// Off the session bus GTK still looks there for the accessibility bus, and warns that it cannot
// reach it. Without AT_SPI_BUS_ADDRESS no screen reader can reach the program anyway (GTK's other
// way, the X root window's AT_SPI_BUS, is one that Debian's accessibility bus does not set), so
// GTK's accessibility is left off instead.
void LeaveAccessibilityOffWithoutBus() {
    const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') {
        setenv("GTK_A11Y", "none", 1);
    }
}

}  // namespace

FrontEnd::FrontEnd() = default;
FrontEnd::~FrontEnd() = default;

bool FrontEnd::Start(std::string* error) {
    linux_services::Settings settings;
    if (!linux_services::ReadSettings(&settings, error) || !oneCopy_.OpenFolder(settings.runtimeDir, error)) {
        return false;
    }
    g_set_prgname(PROGRAM);
    g_set_application_name("Tollwick");
    if (!OpenDisplay(error) || !Register(settings, error)) {
        return false;
    }
    if (!onSessionBus_) {
        LeaveAccessibilityOffWithoutBus();
    }
    actions_ = std::make_unique<Actions>(
        application_, [this] { loop_->RequestClose(); },
        [this] { ShowAbout(windows_->GtkWindowOf(windows_->MainWindow())); });
    if (onSessionBus_) {
        actions_->SetApplicationKeys();
        WatchSessionBus();
    }
    clock_ = std::make_unique<linux_services::MinuteClock>(settings.minuteMs);
    windows_ = std::make_unique<Windows>(application_, onSessionBus_, *actions_, [this] { loop_->Delivered(); });
    loop_ = std::make_unique<EventLoop>(*clock_, *windows_);
    loop_->Open();
    if (!onSessionBus_) {
        linux_services::Rendezvous& meeting = oneCopy_.Meeting();
        loop_->AddSource(meeting);
        meeting.onActivate = [this] { loop_->Activate(); };
        meeting.onClaimLost = [this] { StandDown(); };
    }
    clock_->Start(host::MonotonicMillis());
    host::SetPowerSupplyDir(settings.powerSupplyDir);

    RealiseEditClass([this](OsWindow view) { return windows_->ClientArea(view); });
    host::SetIdleWait([this](host::Millis deadline) { loop_->Wait(deadline); });
    host::SetMessageBoxPresenter([this](const host::MessageBoxRecord& box) { return loop_->PresentBox(box); });
    host::SetRemoteWindows({
        [this](std::u16string_view className, std::u16string_view title) { return FindOtherCopy(className, title); },
        [this](OsWindow window) { return ActivateOtherCopy(window); },
    });
    host::SetTopLevelObserver({
        [this](OsWindow window, std::u16string_view /*className*/, std::u16string_view title) {
            WindowCreated(window, title);
        },
        [this](OsWindow window) { WindowDestroyed(window); },
    });
    return true;
}

// Registered first of all, so that two starts at once cannot both go on to make a window: the
// session bus gives the application's name to one of them.
bool FrontEnd::Register(const linux_services::Settings& settings, std::string* error) {
    application_ = GTK_APPLICATION(adw_application_new(APPLICATION_ID, G_APPLICATION_DEFAULT_FLAGS));
    // The windows' icon, looked up in the icon theme: the one installed under the application's id.
    gtk_window_set_default_icon_name(APPLICATION_ID);
    g_signal_connect(application_, "activate", G_CALLBACK(OnActivate), this);
    GApplication* application = G_APPLICATION(application_);
    GError* failure = nullptr;
    if (RegisterWithin(application, linux_services::ACTIVATE_TIMEOUT_MS, &failure)) {
        GDBusConnection* bus = g_application_get_dbus_connection(application);
        onSessionBus_ = bus != nullptr;
        otherCopyRuns_ = otherCopyAnswers_ = g_application_get_is_remote(application) != FALSE;
        otherCopy_.pid = otherCopyRuns_ ? NameOwnersProcess(bus) : 0;
    } else if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        // The registration went unanswered: by a running copy that is stopped, or by the bus.
        onSessionBus_ = otherCopyRuns_ = NameHasOwner(bus);
        otherCopy_.pid = otherCopyRuns_ ? NameOwnersProcess(bus) : 0;
        g_object_unref(bus);
        if (!onSessionBus_) {
            *error = std::string("cannot register with the session bus: ") + failure->message;
        }
    } else {
        *error = std::string("cannot register the application: ") + failure->message;
    }
    g_clear_error(&failure);
    if (!error->empty()) {
        return false;
    }
    if (onSessionBus_) {
        return true;
    }
    std::fprintf(stderr, "%s: no session bus; one copy is kept through the runtime folder %s instead\n", PROGRAM,
                 linux_services::Printable(settings.runtimeDir.dir).c_str());
    // Off the bus the application has no path there, which GTK would name its accessible objects
    // after: it stops being the process's application.
    g_application_set_default(nullptr);
    return oneCopy_.TakeClaim(error);
}

OsWindow FrontEnd::FindOtherCopy(std::u16string_view className, std::u16string_view title) {
    if (!onSessionBus_) {
        return oneCopy_.Find(className, title);
    }
    if (!otherCopyRuns_) {
        return nullptr;
    }
    otherCopy_.state = linux_services::RunningCopy::State::Silent;
    return linux_services::RemoteWindowToken(&remoteWindowToken_);
}

bool FrontEnd::ActivateOtherCopy(OsWindow window) {
    if (!onSessionBus_) {
        return oneCopy_.Activate(window);
    }
    if (!linux_services::IsRemoteWindowToken(window, &remoteWindowToken_)) {
        return false;
    }
    const bool answered = otherCopyAnswers_ && ActivateRunningCopy(G_APPLICATION(application_));
    otherCopy_.state =
        answered ? linux_services::RunningCopy::State::Answered : linux_services::RunningCopy::State::Silent;
    return answered;
}

// GLib ends the program with SIGTERM when the session bus goes away, which closes the window as
// the session's end does; this says why first.
void FrontEnd::WatchSessionBus() {
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application_));
    if (bus != nullptr) {
        g_signal_connect(bus, "closed", G_CALLBACK(OnBusClosed), this);
    }
}

void FrontEnd::OnBusClosed(GDBusConnection* /*bus*/, gboolean /*remotePeerVanished*/, GError* /*error*/,
                           gpointer /*data*/) {
    std::fprintf(stderr, "%s: the session bus closed the connection; Tollwick closes with it\n", PROGRAM);
}

void FrontEnd::OnActivate(GApplication* /*application*/, gpointer data) {
    auto& self = *static_cast<FrontEnd*>(data);
    if (self.loop_ != nullptr) {
        self.loop_->Activate();
    }
}

void FrontEnd::WindowCreated(OsWindow window, std::u16string_view title) { windows_->Created(window, title); }

// Without a session bus: another copy took the claim after this copy's lock was lost.
void FrontEnd::StandDown() { lateNote_ = oneCopy_.StandDown(windows_->MainWindow()); }

void FrontEnd::WindowDestroyed(OsWindow window) {
    if (window == windows_->MainWindow() && !onSessionBus_) {
        oneCopy_.MainWindowDestroyed();
    }
    windows_->Destroyed(window);
}

// The application stays until the process ends, which gives its name back to the bus: GLib
// takes finalizing a registered application outside g_application_run for a mistake.
void FrontEnd::Finish() {
    oneCopy_.MainWindowDestroyed();
    loop_.reset();
    windows_.reset();
}

std::string FrontEnd::Note() const {
    if (!lateNote_.empty()) {
        return lateNote_;
    }
    return linux_services::SecondStartNote(onSessionBus_ ? otherCopy_ : oneCopy_.Found());
}

int RunInWindow(const std::function<void()>& beforeRun) {
    FrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Start(&error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, error.c_str());
        return 1;
    }
    if (beforeRun) {
        beforeRun();
    }
    const int exitCode = ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT);
    frontEnd.Finish();
    if (const std::string note = frontEnd.Note(); !note.empty()) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, note.c_str());
    }
    return exitCode;
}

}  // namespace gtk
