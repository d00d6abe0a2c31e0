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
FrontEnd::~FrontEnd() = default;

bool FrontEnd::Start(std::string* error) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        *error = "standard input and output must be a terminal: start Tollwick in a terminal window";
        return false;
    }
    // The user's character set alone: what ncursesw writes and how wide each character is. The
    // program's texts are its own, so no other category is loaded (each is files to open).
    std::setlocale(LC_CTYPE, "");
    services::Settings settings;
    if (!services::ReadSettings(&settings, error)) {
        return false;
    }
    if (std::string problem = dir_.Open(settings.runtimeDir); !problem.empty()) {
        *error = problem;
        return false;
    }
    // First of all, so that two starts at once cannot both go on to make a window.
    if (claim_.Take(dir_, error) == services::InstanceClaim::Result::Failed) {
        return false;
    }
    screen_ = std::make_unique<Screen>();
    rendezvous_ = std::make_unique<services::Rendezvous>(dir_, claim_);
    if (const char* terminal = ttyname(STDIN_FILENO); terminal != nullptr) {
        rendezvous_->SetTerminal(terminal);
    }
    clock_ = std::make_unique<services::MinuteClock>(settings.minuteMs);
    loop_ = std::make_unique<EventLoop>(*screen_, *clock_);
    if (!loop_->Open(error) || !screen_->Open(error)) {
        return false;
    }
    loop_->AddSource(*rendezvous_);
    clock_->Start(host::MonotonicMillis());
    host::SetPowerSupplyDir(settings.powerSupplyDir);
    int columns = 0, rows = 0;
    Screen::QuerySize(&columns, &rows);
    ShareScreenSize(columns, rows);

    host::SetIdleWait([this](host::Millis deadline) { loop_->Wait(deadline); });
    host::SetMessageBoxPresenter([this](const host::MessageBoxRecord& box) { return loop_->PresentBox(box); });
    rendezvous_->onActivate = [this] { loop_->Activate(); };
    rendezvous_->closing = [this] { return loop_->Closing(); };
    rendezvous_->onClaimLost = [this] { StandDown(); };
    host::SetRemoteWindows({
        [this](std::u16string_view className, std::u16string_view title) { return FindOtherCopy(className, title); },
        [this](OsWindow window) { return ActivateOtherCopy(window); },
    });
    host::SetTopLevelObserver({
        [this](OsWindow window, std::u16string_view /*className*/, std::u16string_view /*title*/) {
            WindowCreated(window);
        },
        [this](OsWindow window) { WindowDestroyed(window); },
    });
    return true;
}

// The holder of the claim is the running copy: it listens at once, before its window is made, and
// finds no other. Any other start asks the holder to come forward here, when the window is looked
// for, so that a start whose holder turns out to be closing can go on to be the running copy.
OsWindow FrontEnd::FindOtherCopy(std::u16string_view className, std::u16string_view title) {
    if (!claim_.Held()) {
        otherCopy_ = rendezvous_->AskRunningCopy(className, title, ACTIVATE_TIMEOUT_MS);
        if (otherCopy_.state != services::RunningCopy::State::None) {
            return reinterpret_cast<OsWindow>(&remoteWindowToken_);
        }
    }
    // This copy holds the claim. A socket it cannot make now it keeps trying to make; meanwhile
    // it runs unreachable, and a second start says it did not answer.
    rendezvous_->Listen(className, title);
    return nullptr;
}

bool FrontEnd::ActivateOtherCopy(OsWindow window) {
    // The smartphone's convention may have set the lowest bit.
    const auto bare = reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1};
    return bare == reinterpret_cast<std::uintptr_t>(&remoteWindowToken_) &&
           otherCopy_.state == services::RunningCopy::State::Answered;
}

void FrontEnd::WindowCreated(OsWindow window) {
    if (loop_->MainWindow() != nullptr) {
        return;
    }
    loop_->SetMainWindow(window);
    if (!screen_->Start()) {
        lateError_ = "cannot set up the terminal";
        OsPostMessage(window, WM_CLOSE, 0, 0);
    }
}

void FrontEnd::StandDown() {
    lateNote_ = services::StoodDownNote(dir_);
    if (OsWindow main = loop_->MainWindow(); main != nullptr) {
        OsPostMessage(main, WM_CLOSE, 0, 0);
    } else {
        OsPostQuitMessage(0);
    }
}

void FrontEnd::WindowDestroyed(OsWindow window) {
    if (window == loop_->MainWindow()) {
        rendezvous_->StopListening();
        loop_->SetMainWindow(nullptr);
    }
}

bool FrontEnd::Finish(std::string* error) {
    if (screen_ != nullptr) {
        screen_->Stop();
    }
    if (rendezvous_ != nullptr) {
        rendezvous_->StopListening();
    }
    *error = lateError_;
    return lateError_.empty();
}

std::string FrontEnd::Note() const { return lateNote_.empty() ? services::SecondStartNote(otherCopy_) : lateNote_; }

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
