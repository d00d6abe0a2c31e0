#include "platform/host/terminal/front_end.h"

#include <unistd.h>

#include <cstdio>
#include <clocale>
#include <cstdint>
#include <cstdlib>

namespace terminal {
namespace {

// How long a second start waits for the running copy to answer.
constexpr int ACTIVATE_TIMEOUT_MS = 1000;

}  // namespace

FrontEnd::FrontEnd() = default;
FrontEnd::~FrontEnd() = default;

bool FrontEnd::Start(std::string* error) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        *error = "standard input and output must be a terminal: start Tollwick in a terminal window";
        return false;
    }
    std::setlocale(LC_ALL, "");
    if (!ParseMinuteLength(std::getenv("TOLLWICK_MINUTE_MS"), &minuteMs_, error) ||
        !Screen::CheckTerminal(error)) {
        return false;
    }
    const std::string dir = DefaultRuntimeDir();
    if (std::string problem = PrepareRuntimeDir(dir); !problem.empty()) {
        *error = problem;
        return false;
    }
    screen_ = std::make_unique<Screen>();
    rendezvous_ = std::make_unique<Rendezvous>(dir);
    clock_ = std::make_unique<MinuteClock>(minuteMs_);
    loop_ = std::make_unique<EventLoop>(*screen_, *rendezvous_, *clock_);
    if (!loop_->Open(error)) {
        return false;
    }
    clock_->Start(MonotonicMillis());
    int columns = 0, rows = 0;
    Screen::QuerySize(&columns, &rows);
    ShareScreenSize(columns, rows);

    host::SetIdleWait([this](host::Millis deadline) { loop_->Wait(deadline); });
    host::SetMessageBoxPresenter([this](const host::MessageBoxRecord& box) { return loop_->PresentBox(box); });
    rendezvous_->onActivate = [this] { loop_->Activate(); };

    const auto token = reinterpret_cast<OsWindow>(&remoteWindowToken_);
    host::SetRemoteWindows({
        [this, token](std::u16string_view className, std::u16string_view title) {
            return rendezvous_->FindPeer(className, title) ? token : nullptr;
        },
        [this, token](OsWindow window) {
            // The smartphone's convention may have set the lowest bit.
            const auto bare = reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1};
            return bare == reinterpret_cast<std::uintptr_t>(token) && rendezvous_->ActivatePeer(ACTIVATE_TIMEOUT_MS);
        },
    });
    host::SetTopLevelObserver({
        [this](OsWindow window, std::u16string_view className, std::u16string_view title) {
            WindowCreated(window, className, title);
        },
        [this](OsWindow window) { WindowDestroyed(window); },
    });
    return true;
}

void FrontEnd::WindowCreated(OsWindow window, std::u16string_view className, std::u16string_view title) {
    if (loop_->MainWindow() != nullptr) {
        return;
    }
    loop_->SetMainWindow(window);
    if (!screen_->Start()) {
        lateError_ = "cannot set up the terminal";
        OsPostMessage(window, WM_CLOSE, 0, 0);
        return;
    }
    // Without a rendezvous this copy still runs; a second start just will not find it.
    rendezvous_->Listen(className, title);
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
    return exitCode;
}

}  // namespace terminal
