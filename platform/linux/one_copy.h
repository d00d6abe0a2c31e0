// The user's one running copy without a desktop's help: the instance claim settles which copy runs
// (taken before anything else), and the rendezvous lets a later start find that copy and ask it to
// come forward. Answers the window system's questions about other processes, and says what became
// of a start that found a copy running.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/instance_claim.h"
#include "platform/linux/rendezvous.h"
#include "platform/platform.h"

namespace services {

// How long a second start waits for the running copy to listen, and then to answer.
inline constexpr int ACTIVATE_TIMEOUT_MS = 1000;

// What a start found of another copy.
enum class OtherCopy { None, Answered, Silent };

// The line that tells the user of a start that found another copy what became of it; empty for
// OtherCopy::None.
std::string SecondStartNote(OtherCopy otherCopy);

class OneCopy {
public:
    // Takes the claim in `dir`, which must have passed PrepareRuntimeDir; false with the reason
    // when it cannot be taken (it is not false when another copy holds it).
    bool Start(const std::string& dir, std::string* error);

    // host::SetRemoteWindows's finder: the holder of the claim finds no other copy and listens at
    // once; any other start has found the running copy, reachable or not.
    OsWindow Find(std::u16string_view className, std::u16string_view title);
    // ... and its activation of what Find returned.
    bool Activate(OsWindow window);

    // The running copy's main window made and gone: it listens for later starts while it is there.
    void MainWindowCreated(std::u16string_view className, std::u16string_view title);
    void MainWindowDestroyed();

    // What the front end waits on and is told through (onActivate); there once Start succeeded.
    Rendezvous& Meeting() { return *rendezvous_; }
    OtherCopy Found() const { return otherCopy_; }

private:
    InstanceClaim claim_;
    std::unique_ptr<Rendezvous> rendezvous_;
    OtherCopy otherCopy_ = OtherCopy::None;
    alignas(8) char remoteWindowToken_ = 0;  // stands for the other copy's main window
};

}  // namespace services
