/*
 * Joins the claim and the rendezvous into the answers a starting copy needs. The folder is opened
 * first, then the claim taken, which also creates the rendezvous that Find uses; Activate reports
 * on what Find stored.
 */
#include "platform/linux/one_copy.h"

#include <cstdint>

namespace linux_services {

bool OneCopy::OpenFolder(const RuntimeDirChoice& choice, std::string* error) {
    if (std::string problem = dir_.Open(choice); !problem.empty()) {
        *error = problem;
        return false;
    }
    return true;
}

bool OneCopy::TakeClaim(std::string* error) {
    // HeldByAnother passes as success here; Find then asks the holder.
    if (claim_.Take(dir_, error) == InstanceClaim::Result::Failed) {
        return false;
    }
    rendezvous_ = std::make_unique<Rendezvous>(dir_, claim_);
    return true;
}

OsWindow OneCopy::Find(std::u16string_view className, std::u16string_view title) {
    if (!claim_.Held()) {
        found_ = rendezvous_->AskRunningCopy(className, title, ACTIVATE_TIMEOUT_MS);
        if (found_.state != RunningCopy::State::None) {
            // The handle is the address of a member, so it is good only while this object lives.
            return RemoteWindowToken(&remoteWindowToken_);
        }
    }
    // This copy holds the claim. A socket it cannot make now it keeps trying to make; meanwhile
    // it runs unreachable, and a second start says it did not answer.
    rendezvous_->Listen(className, title);
    return nullptr;
}

bool OneCopy::Activate(OsWindow window) const {
    return IsRemoteWindowToken(window, &remoteWindowToken_) && found_.state == RunningCopy::State::Answered;
}

std::string OneCopy::StandDown(OsWindow mainWindow) const {
    // Both branches only post, so the closing happens once the message loop gets there.
    if (mainWindow != nullptr) {
        OsPostMessage(mainWindow, WM_CLOSE, 0, 0);
    } else {
        OsPostQuitMessage(0);
    }
    return StoodDownNote(dir_);
}

void OneCopy::MainWindowDestroyed() {
    if (rendezvous_ != nullptr) {
        rendezvous_->StopListening();
    }
}

OsWindow RemoteWindowToken(const char* token) { return reinterpret_cast<OsWindow>(const_cast<char*>(token)); }

bool IsRemoteWindowToken(OsWindow window, const char* token) {
    // The token's alignment keeps its lowest bit clear, so clearing that bit in the handle loses
    // nothing: 0x1001 and 0x1000 both match a token at 0x1000.
    const auto bare = reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1};
    return bare == reinterpret_cast<std::uintptr_t>(token);
}

}  // namespace linux_services
