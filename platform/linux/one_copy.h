// The user's one running copy, of either program, in a terminal or in a window: the instance claim
// in the runtime folder settles which copy runs (taken before anything else), and the rendezvous
// lets a later start of either program find that copy and ask it to come forward. Answers the window system's questions
// about other processes (host::SetRemoteWindows), and says what became of a start that found a copy running, or of a
// running copy that stood down for another.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/instance_claim.h"
#include "platform/linux/rendezvous.h"
#include "platform/linux/runtime_dir.h"
#include "platform/platform.h"

namespace linux_services {

// How long a second start waits for the running copy to listen, and then to answer.
inline constexpr int ACTIVATE_TIMEOUT_MS = 1000;

class OneCopy {
public:
    // Opens the runtime folder `choice` names and takes the claim in it. False, with one line
    // saying why, when either cannot be done; another copy holding the claim is no failure.
    bool Start(const RuntimeDirChoice& choice, std::string* error) {
        return OpenFolder(choice, error) && TakeClaim(error);
    }
    // The two steps, for a program that checks the folder first and needs the claim only later.
    bool OpenFolder(const RuntimeDirChoice& choice, std::string* error);
    bool TakeClaim(std::string* error);
    // Whether this copy is the running one: it took the claim, or its holder went meanwhile.
    bool HoldsClaim() const { return claim_.Held(); }

    // host::SetRemoteWindows's finder: the holder of the claim finds no other copy and listens at
    // once; any other start asks the holder to come forward here, when the window is looked for,
    // so that a start whose holder turns out to be closing can go on to be the running copy.
    OsWindow Find(std::u16string_view className, std::u16string_view title);
    // ... and its activation of what Find returned: true when the running copy came forward.
    bool Activate(OsWindow window) const;

    // The running copy's main window is gone: later starts find nobody.
    void MainWindowDestroyed();

    // What the front end waits on, and is told through (onActivate, closing, onClaimLost); there
    // once Start succeeded.
    Rendezvous& Meeting() { return *rendezvous_; }
    // What a start learnt of the running copy (State::None when this copy runs).
    const RunningCopy& Found() const { return found_; }
    // Another copy took the claim from this one: closes `mainWindow` (or ends the message loop
    // when there is none yet) and gives the line that says why this copy ended.
    std::string StandDown(OsWindow mainWindow) const;

private:
    RuntimeDir dir_;
    InstanceClaim claim_;
    std::unique_ptr<Rendezvous> rendezvous_;
    RunningCopy found_;
    alignas(8) char remoteWindowToken_ = 0;  // stands for the other copy's main window
};

// The token a finder hands out for another copy's window, and whether `window` is it: the
// smartphone's convention may have set the lowest bit of a handle to bring forward.
OsWindow RemoteWindowToken(const char* token);
bool IsRemoteWindowToken(OsWindow window, const char* token);

}  // namespace linux_services
