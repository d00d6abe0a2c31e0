#include "platform/linux/one_copy.h"

#include <cstdint>

namespace services {

std::string SecondStartNote(OtherCopy otherCopy) {
    switch (otherCopy) {
        case OtherCopy::Answered: return "Tollwick is already running; it has been brought forward";
        case OtherCopy::Silent:
            return "Tollwick is already running but did not answer; if it is stopped, bring it back with fg "
                   "in its terminal, or end it";
        case OtherCopy::None: break;
    }
    return "";
}

bool OneCopy::Start(const std::string& dir, std::string* error) {
    if (claim_.Take(dir, error) == InstanceClaim::Result::Failed) {
        return false;
    }
    rendezvous_ = std::make_unique<Rendezvous>(dir);
    return true;
}

OsWindow OneCopy::Find(std::u16string_view className, std::u16string_view title) {
    if (claim_.Held()) {
        // Without a rendezvous this copy still runs; a second start will say it did not answer.
        rendezvous_->Listen(className, title);
        return nullptr;
    }
    otherCopy_ = OtherCopy::Silent;
    rendezvous_->ReachPeer(className, title, ACTIVATE_TIMEOUT_MS);
    return reinterpret_cast<OsWindow>(&remoteWindowToken_);
}

bool OneCopy::Activate(OsWindow window) {
    // The smartphone's convention may have set the lowest bit.
    const auto bare = reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1};
    if (bare != reinterpret_cast<std::uintptr_t>(&remoteWindowToken_)) {
        return false;
    }
    const bool answered = rendezvous_->ActivatePeer(ACTIVATE_TIMEOUT_MS);
    otherCopy_ = answered ? OtherCopy::Answered : OtherCopy::Silent;
    return answered;
}

void OneCopy::MainWindowCreated(std::u16string_view className, std::u16string_view title) {
    if (claim_.Held() && !rendezvous_->Listening()) {
        rendezvous_->Listen(className, title);
    }
}

void OneCopy::MainWindowDestroyed() {
    if (rendezvous_ != nullptr) {
        rendezvous_->StopListening();
    }
}

}  // namespace services
