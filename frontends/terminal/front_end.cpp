/*
 * Brings the terminal program up, runs the application and takes it down again. Start claims the
 * instance, builds the screen, clock and loop, and installs callbacks that lead the window system
 * back here. The terminal itself is switched over later, when the first top-level window appears,
 * so trouble at that point is kept in lateError_ and reported by Finish. RunInTerminal ties the
 * steps together and turns their outcome into the exit code.
 */
#include "frontends/terminal/front_end.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>

namespace terminal {

FrontEnd::FrontEnd() = default;
// Members are destroyed in reverse order of declaration, so loop_ goes before the clock and screen
// it was given.
FrontEnd::~FrontEnd() = default;

bool FrontEnd::Start(std::string* error) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        *error = "standard input and output must be a terminal: start Tollwick in a terminal window";
        return false;
    }
    // The user's character set alone: what ncursesw writes and how wide each character is. The
    // program's texts are its own, so no other category is loaded (each is files to open).
    std::setlocale(LC_CTYPE, "");
    // TerminalCellWidth asks wcwidth, which answers by LC_CTYPE, so the locale has to be set
    // before any width is measured.
    host::SetCellWidth(TerminalCellWidth);
    linux_services::Settings settings;
    if (!linux_services::ReadSettings(&settings, error)) {
        return false;
    }
    // First of all, so that two starts at once cannot both go on to make a window.
    if (!oneCopy_.Start(settings.runtimeDir, error)) {
        return false;
    }
    screen_ = std::make_unique<Screen>();
    linux_services::Rendezvous& meeting = oneCopy_.Meeting();
    if (const char* terminal = ttyname(STDIN_FILENO); terminal != nullptr) {
        meeting.SetTerminal(terminal);
    }
    clock_ = std::make_unique<linux_services::MinuteClock>(settings.minuteMs);
    loop_ = std::make_unique<EventLoop>(*screen_, *clock_);
    // The loop opens first because its CursesInput() is the stream the screen hands to curses for
    // reading keys.
    if (!loop_->Open(error) || !screen_->Open(loop_->CursesInput(), error)) {
        return false;
    }
    loop_->AddSource(meeting);
    clock_->Start(host::MonotonicMillis());
    host::SetPowerSupplyDir(settings.powerSupplyDir);
    int columns = 0, rows = 0;
    Screen::QuerySize(&columns, &rows);
    ShareScreenSize(columns, rows);

    // These callbacks capture this, so the FrontEnd must stay alive and in place while the window
    // system can call them.
    host::SetIdleWait([this](host::Millis deadline) { loop_->Wait(deadline); });
    host::SetMessageBoxPresenter([this](const host::MessageBoxRecord& box) { return loop_->PresentBox(box); });
    meeting.onActivate = [this] { loop_->Activate(); };
    meeting.closing = [this] { return loop_->Closing(); };
    meeting.onClaimLost = [this] { StandDown(); };
    host::SetRemoteWindows({
        [this](std::u16string_view className, std::u16string_view title) { return oneCopy_.Find(className, title); },
        [this](OsWindow window) { return oneCopy_.Activate(window); },
    });
    host::SetTopLevelObserver({
        [this](OsWindow window, std::u16string_view /*className*/, std::u16string_view /*title*/) {
            WindowCreated(window);
        },
        [this](OsWindow window) { WindowDestroyed(window); },
    });
    return true;
}

void FrontEnd::WindowCreated(OsWindow window) {
    // A window created while there is a main one, such as a second top-level window, changes
    // nothing here.
    if (loop_->MainWindow() != nullptr) {
        return;
    }
    loop_->SetMainWindow(window);
    if (!screen_->Start()) {
        lateError_ = "cannot set up the terminal";
        // Posted, so the close comes through the message queue; Finish then returns false and the
        // process exits with 1.
        OsPostMessage(window, WM_CLOSE, 0, 0);
    }
}

void FrontEnd::StandDown() { lateNote_ = oneCopy_.StandDown(loop_->MainWindow()); }

void FrontEnd::WindowDestroyed(OsWindow window) {
    if (window == loop_->MainWindow()) {
        oneCopy_.MainWindowDestroyed();
        loop_->SetMainWindow(nullptr);
    }
}

bool FrontEnd::Finish(std::string* error) {
    if (screen_ != nullptr) {
        // Stopping first puts the shell's screen back before RunInTerminal prints an error or
        // note.
        screen_->Stop();
    }
    oneCopy_.MainWindowDestroyed();
    *error = lateError_;
    return lateError_.empty();
}

std::string FrontEnd::Note() const {
    // A stand-down note wins over the one about a copy found at the start.
    return lateNote_.empty() ? linux_services::SecondStartNote(oneCopy_.Found()) : lateNote_;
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
    // A late error outranks the application's result: even an exitCode of 0 becomes 1.
    if (!frontEnd.Finish(&error)) {
        std::fprintf(stderr, "tollwick: %s\n", error.c_str());
        return 1;
    }
    if (const std::string note = frontEnd.Note(); !note.empty()) {
        std::fprintf(stderr, "tollwick: %s\n", note.c_str());
    }
    return exitCode;
}

}  // namespace terminal
