/*
 * Starts the program in a terminal, connects the window system to it through hooks, and reports
 * how the run ended. RunInTerminal calls Start, then the application, then Finish; the hooks set
 * by Start lead back into this object while the application runs. The claim decides the path: its
 * holder listens for other starts, while any other copy offers a token in place of the running
 * copy's window and tries to activate it. What goes wrong after Start is kept in lateError_ and
 * otherCopy_ until the terminal is restored and can show it.
 */
#include "platform/host/terminal/front_end.h"

#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>

namespace terminal {
namespace {

// How long a second start waits for the running copy to listen, and then to answer.
constexpr int ACTIVATE_TIMEOUT_MS = 1000;

}  // namespace

FrontEnd::FrontEnd() = default;
// Members are destroyed in reverse order of declaration, so loop_ goes before the screen and clock
// it refers to.
FrontEnd::~FrontEnd() = default;

bool FrontEnd::Start(std::string* error) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        *error = "standard input and output must be a terminal: start Tollwick in a terminal window";
        return false;
    }
    // ncurses takes its character encoding from the locale, so this comes before the screen is
    // opened.
    std::setlocale(LC_ALL, "");
    host::SetCellWidth(TerminalCellWidth);
    services::Settings settings;
    if (!services::ReadSettings(&settings, error)) {
        return false;
    }
    const services::RuntimeDirChoice& runtime = settings.runtimeDir;
    if (std::string problem = services::PrepareRuntimeDir(runtime.dir, runtime.origin); !problem.empty()) {
        *error = problem;
        return false;
    }
    // First of all, so that two starts at once cannot both go on to make a window.
    if (claim_.Take(runtime.dir, error) == services::InstanceClaim::Result::Failed) {
        // Only Failed ends the start. A copy that does not hold the claim goes on, so that
        // FindOtherCopy can lead it to the running one.
        return false;
    }
    screen_ = std::make_unique<Screen>();
    rendezvous_ = std::make_unique<services::Rendezvous>(runtime.dir);
    clock_ = std::make_unique<services::MinuteClock>(settings.minuteMs);
    loop_ = std::make_unique<EventLoop>(*screen_, *clock_);
    // The order counts: the screen is opened with the input that the loop supplies, and || skips
    // it when the loop fails to open.
    if (!loop_->Open(error) || !screen_->Open(loop_->CursesInput(), error)) {
        return false;
    }
    loop_->AddSource(*rendezvous_);
    clock_->Start(host::MonotonicMillis());
    host::SetPowerSupplyDir(settings.powerSupplyDir);
    int columns = 0, rows = 0;
    Screen::QuerySize(&columns, &rows);
    ShareScreenSize(columns, rows);

    // This hook and those below capture this, so the object must stay in place while the window
    // system can call them. RunInTerminal keeps it on its stack throughout ApplicationMain.
    host::SetIdleWait([this](host::Millis deadline) { loop_->Wait(deadline); });
    host::SetMessageBoxPresenter([this](const host::MessageBoxRecord& box) { return loop_->PresentBox(box); });
    rendezvous_->onActivate = [this] { loop_->Activate(); };
    host::SetRemoteWindows({
        [this](std::u16string_view className, std::u16string_view title) { return FindOtherCopy(className, title); },
        [this](OsWindow window) { return ActivateOtherCopy(window); },
    });
    host::SetTopLevelObserver({
        [this](OsWindow window, std::u16string_view className, std::u16string_view title) {
            WindowCreated(window, className, title);
        },
        [this](OsWindow window) { WindowDestroyed(window); },
    });
    return true;
}

// The holder of the claim is the running copy: it listens at once, before its window is made, and
// finds no other. Any other start has found the running copy, reachable or not.
OsWindow FrontEnd::FindOtherCopy(std::u16string_view className, std::u16string_view title) {
    if (claim_.Held()) {
        // Without a rendezvous this copy still runs; a second start will say it did not answer.
        rendezvous_->Listen(className, title);
        return nullptr;
    }
    // Silent is assumed until ActivateOtherCopy gets an answer, so a run that never gets that far
    // still reports a copy that did not answer.
    otherCopy_ = OtherCopy::Silent;
    rendezvous_->ReachPeer(className, title, ACTIVATE_TIMEOUT_MS);
    return reinterpret_cast<OsWindow>(&remoteWindowToken_);
}

bool FrontEnd::ActivateOtherCopy(OsWindow window) {
    // The smartphone's convention may have set the lowest bit.
    const auto bare = reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1};
    // The token is aligned to 8 bytes, so its own lowest bit is 0 and clearing that bit restores
    // the address: one ending in 9 goes back to 8. Any other handle is refused.
    if (bare != reinterpret_cast<std::uintptr_t>(&remoteWindowToken_)) {
        return false;
    }
    const bool answered = rendezvous_->ActivatePeer(ACTIVATE_TIMEOUT_MS);
    otherCopy_ = answered ? OtherCopy::Answered : OtherCopy::Silent;
    return answered;
}

void FrontEnd::WindowCreated(OsWindow window, std::u16string_view className, std::u16string_view title) {
    // The first top-level window becomes the main one; later ones change nothing while it exists.
    if (loop_->MainWindow() != nullptr) {
        return;
    }
    loop_->SetMainWindow(window);
    if (!screen_->Start()) {
        // Start has already returned true, so the failure waits here for Finish to report. The
        // window is closed by a posted message, which leaves its creation to complete first.
        lateError_ = "cannot set up the terminal";
        OsPostMessage(window, WM_CLOSE, 0, 0);
        return;
    }
    // Covers a claim holder that is not listening yet, either because no search for another copy
    // came first or because listening failed then.
    if (claim_.Held() && !rendezvous_->Listening()) {
        rendezvous_->Listen(className, title);
    }
}

void FrontEnd::WindowDestroyed(OsWindow window) {
    if (window == loop_->MainWindow()) {
        rendezvous_->StopListening();
        // With no main window, EventLoop::RequestClose posts a quit message instead of WM_CLOSE.
        loop_->SetMainWindow(nullptr);
    }
}

bool FrontEnd::Finish(std::string* error) {
    // The pointers are null if Start returned before making the objects.
    if (screen_ != nullptr) {
        screen_->Stop();
    }
    if (rendezvous_ != nullptr) {
        rendezvous_->StopListening();
    }
    *error = lateError_;
    return lateError_.empty();
}

std::string FrontEnd::SecondStartNote() const {
    switch (otherCopy_) {
        case OtherCopy::Answered: return "Tollwick is already running; it has been brought forward";
        case OtherCopy::Silent:
            return "Tollwick is already running but did not answer; if it is stopped, bring it back with fg "
                   "in its terminal, or end it";
        case OtherCopy::None: break;
    }
    return "";
}

int RunInTerminal(const std::function<void()>& beforeRun) {
    FrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Start(&error)) {
        std::fprintf(stderr, "tollwick: %s\n", error.c_str());
        return 1;
    }
    if (beforeRun) {
        beforeRun();
    }
    const int exitCode = ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT);
    // Finish comes before anything is printed, so that the line lands on the restored terminal. A
    // late failure replaces the application's exit code with 1; the note about a second start
    // leaves it as it is.
    if (!frontEnd.Finish(&error)) {
        std::fprintf(stderr, "tollwick: %s\n", error.c_str());
        return 1;
    }
    if (const std::string note = frontEnd.SecondStartNote(); !note.empty()) {
        std::fprintf(stderr, "tollwick: %s\n", note.c_str());
    }
    return exitCode;
}

}  // namespace terminal
