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
    struct sigaction watchdog = {};
    struct sigaction before = {};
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

// The bus's own answer about the application's name (`method` of org.freedesktop.DBus, taking the
// name), within the time a second start waits; nullptr when it gave none.
GVariant* AskBusAboutName(GDBusConnection* bus, const char* method, const char* replyType) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, g_variant_new("(s)", APPLICATION_ID), G_VARIANT_TYPE(replyType),
                                       G_DBUS_CALL_FLAGS_NONE, linux_services::ACTIVATE_TIMEOUT_MS, nullptr, nullptr);
}

// Whether a process holds the application's name on the session bus.
bool NameHasOwner(GDBusConnection* bus) {
    gboolean owned = FALSE;
    if (GVariant* reply = AskBusAboutName(bus, "NameHasOwner", "(b)"); reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned != FALSE;
}

// The process that holds the application's name on the session bus; 0 when the bus does not say.
pid_t NameOwnersProcess(GDBusConnection* bus) {
    guint32 pid = 0;
    if (GVariant* reply = AskBusAboutName(bus, "GetConnectionUnixProcessID", "(u)"); reply != nullptr) {
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
    }
    return static_cast<pid_t>(pid);
}

// The program that holds the application's name, as a line names it: its process and the
// command it runs under (/proc/PID/comm, which that process may set to anything).
std::string NameOwner(GDBusConnection* bus) {
    const pid_t pid = NameOwnersProcess(bus);
    if (pid <= 0) {
        return "";
    }
    std::string command;
    if (std::FILE* comm = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "re")) {
        char buffer[64];
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, comm);
        std::fclose(comm);
        command.assign(buffer, got);
        if (command.ends_with('\n')) {
            command.pop_back();
        }
    }
    return " (process " + std::to_string(pid) + (command.empty() ? "" : ", " + linux_services::Printable(command)) +
           ")";
}

// Without a session bus GTK still looks there for the accessibility bus, and warns that it cannot
// reach it. Without AT_SPI_BUS_ADDRESS no screen reader can reach the program anyway (GTK's other
// way, the X root window's AT_SPI_BUS, is one that Debian's accessibility bus does not set), so
// GTK's accessibility is left off instead.
void LeaveAccessibilityOffWithoutBus() {
    const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return;
    }
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_object_unref(bus);
        return;
    }
    setenv("GTK_A11Y", "none", 1);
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
    // The claim first of all, so that two starts at once, of this program or the terminal's, cannot
    // both go on to make a window.
    if (!OpenDisplay(error) || !oneCopy_.TakeClaim(error)) {
        return false;
    }
    oneCopy_.Meeting().SetInWindow();
    clock_ = std::make_unique<linux_services::MinuteClock>(settings.minuteMs);
    host::SetPowerSupplyDir(settings.powerSupplyDir);
    if (oneCopy_.HoldsClaim()) {
        BecomeRunningCopy();
    }

    RealiseEditClass([this](OsWindow view) { return windows_->ClientArea(view); });
    host::SetIdleWait([this](host::Millis deadline) { loop_->Wait(deadline); });
    host::SetMessageBoxPresenter([this](const host::MessageBoxRecord& box) { return loop_->PresentBox(box); });
    host::SetRemoteWindows({
        [this](std::u16string_view className, std::u16string_view title) { return FindOtherCopy(className, title); },
        [this](OsWindow window) { return oneCopy_.Activate(window); },
    });
    host::SetTopLevelObserver({
        [this](OsWindow window, std::u16string_view /*className*/, std::u16string_view title) {
            WindowCreated(window, title);
        },
        [this](OsWindow window) { WindowDestroyed(window); },
    });
    return true;
}

// This copy runs: it takes the application's name on the session bus, where it can, makes the
// windows' side and serves later starts.
void FrontEnd::BecomeRunningCopy() {
    Register();
    // The application's start-up sets libadwaita up where it took the name; off the bus, or with
    // the name held by another program, this does.
    adw_init();
    LeaveAccessibilityOffWithoutBus();
    actions_ = std::make_unique<Actions>(
        application_, [this] { loop_->RequestClose(); },
        [this] { ShowAbout(windows_->GtkWindowOf(windows_->MainWindow())); });
    if (onSessionBus_) {
        actions_->InstallInApplication();
        WatchSessionBus();
    }
    windows_ = std::make_unique<Windows>(application_, onSessionBus_, *actions_, [this] { loop_->Delivered(); });
    loop_ = std::make_unique<EventLoop>(*clock_, *windows_);
    loop_->Open();
    linux_services::Rendezvous& meeting = oneCopy_.Meeting();
    loop_->AddSource(meeting);
    meeting.onActivate = [this] { loop_->Activate(); };
    meeting.onClaimLost = [this] { StandDown(); };
    clock_->Start(host::MonotonicMillis());
}

// The session bus only lets the desktop bring the window forward and names its accessible objects:
// the claim has settled that this copy runs, so a name held by another program, or a bus that
// does not answer, is said in one line and the window runs off the bus.
void FrontEnd::Register() {
    application_ = GTK_APPLICATION(adw_application_new(APPLICATION_ID, G_APPLICATION_DEFAULT_FLAGS));
    // The windows' icon, looked up in the icon theme: the one installed under the application's id.
    gtk_window_set_default_icon_name(APPLICATION_ID);
    g_signal_connect(application_, "activate", G_CALLBACK(OnActivate), this);
    GApplication* application = G_APPLICATION(application_);
    GError* failure = nullptr;
    const std::string heldBy = std::string("another program holds the name ") + APPLICATION_ID + " on the session bus";
    std::string note;
    if (RegisterWithin(application, linux_services::ACTIVATE_TIMEOUT_MS, &failure)) {
        GDBusConnection* bus = g_application_get_dbus_connection(application);
        if (bus != nullptr && g_application_get_is_remote(application) != FALSE) {
            note = heldBy + NameOwner(bus);
        } else {
            onSessionBus_ = bus != nullptr;
        }
    } else if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        // The registration went unanswered: by the name's holder, which is stopped, or by the bus.
        note = NameHasOwner(bus) ? heldBy + NameOwner(bus)
                                 : std::string("cannot register with the session bus: ") + failure->message;
        g_object_unref(bus);
    }
    g_clear_error(&failure);
    if (!note.empty()) {
        std::fprintf(stderr, "%s: %s; Tollwick runs without it\n", PROGRAM, note.c_str());
    }
    if (!onSessionBus_) {
        // Off the bus the application has no path there, which GTK would name its accessible
        // objects after: it stops being the process's application.
        g_application_set_default(nullptr);
    }
}

// A start that found the claim held asks its holder here; when the holder turns out to have gone
// meanwhile, this start is the running copy now.
OsWindow FrontEnd::FindOtherCopy(std::u16string_view className, std::u16string_view title) {
    OsWindow found = oneCopy_.Find(className, title);
    if (found == nullptr && loop_ == nullptr) {
        BecomeRunningCopy();
    }
    return found;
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

// Another copy took the claim after this copy's lock was lost.
void FrontEnd::StandDown() { lateNote_ = oneCopy_.StandDown(windows_->MainWindow()); }

void FrontEnd::WindowDestroyed(OsWindow window) {
    if (window == windows_->MainWindow()) {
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
    return linux_services::SecondStartNote(oneCopy_.Found());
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
