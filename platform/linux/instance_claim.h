// The claim that makes a copy the user's one running copy: an exclusive lock on a file in the
// runtime folder, taken before any window is made and held for the process's life. The kernel
// lets go of it when the process ends, however it ends, so a crash never locks the user out, and
// nothing in the folder (the socket deleted, say) can give it to a second copy. A lock only counts
// while its file is the one at the lock's name: a copy whose lock lost its name (the file deleted
// or replaced, the folder made anew) takes it again, and the running copy keeps checking for that.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/linux/runtime_dir.h"

namespace linux_services {

class InstanceClaim {
public:
    enum class Result { Held, HeldByAnother, Failed };

    InstanceClaim() = default;
    ~InstanceClaim();
    InstanceClaim(const InstanceClaim&) = delete;
    InstanceClaim& operator=(const InstanceClaim&) = delete;

    // Locks the file at the lock's name in `dir`, made when missing; a lock held before (on a file
    // that lost its name) is let go once the new one is held. Failed comes with the reason in *error.
    Result Take(const RuntimeDir& dir, std::string* error);
    bool Held() const { return fd_ >= 0; }
    // While held: false when the locked file is no longer the one at the lock's name in `dir`.
    bool StillAtItsName(const RuntimeDir& dir) const;
    void Release();

    static constexpr const char* FILE_NAME = "tollwick.lock";

private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace linux_services
