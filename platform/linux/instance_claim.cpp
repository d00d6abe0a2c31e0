/*
 * Holds an exclusive flock on a file in the runtime folder, and counts it only while that same
 * file is at the lock's name. Take opens, checks and locks the file, then remembers its device and
 * inode; StillAtItsName later compares these with whatever the name leads to. The open descriptor
 * carries the lock, so Release drops it by closing.
 */
#include "platform/linux/instance_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace linux_services {
namespace {

// Inode numbers are unique only within one file system, so the device has to match too. A missing
// name counts as no match.
bool IsAtName(const RuntimeDir& dir, const struct stat& file) {
    struct stat atName;
    return fstatat(dir.Fd(), InstanceClaim::FILE_NAME, &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
           atName.st_dev == file.st_dev && atName.st_ino == file.st_ino;
}

// Why the lock's name cannot be used, in words: what is there, else `error`.
std::string WhatIsThere(const RuntimeDir& dir, int error) {
    // Looks at the name afresh, for the wording only. A link or folder is named before `error` is
    // used, as the system's text for a refused link speaks of too many levels.
    struct stat info;
    const bool there = fstatat(dir.Fd(), InstanceClaim::FILE_NAME, &info, AT_SYMLINK_NOFOLLOW) == 0;
    std::string what;
    if (there && S_ISLNK(info.st_mode)) {
        what = "it is a symbolic link; ";
    } else if (there && S_ISDIR(info.st_mode)) {
        what = "it is a folder; ";
    } else if (error != 0) {
        return std::strerror(error);
    }
    return what + "it must be a plain file of your own";
}

// Each attempt fails only when the name changed between the open and the lock.
constexpr int ATTEMPTS = 100;

}  // namespace

InstanceClaim::~InstanceClaim() { Release(); }

void InstanceClaim::Release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

InstanceClaim::Result InstanceClaim::Take(const RuntimeDir& dir, std::string* error) {
    // Locking again through a new descriptor would conflict with this copy's own flock and come
    // back as HeldByAnother.
    if (StillAtItsName(dir)) {
        return Result::Held;
    }
    const std::string shown = "the lock file " + dir.Shown() + "/" + FILE_NAME;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const int fd = openat(dir.Fd(), FILE_NAME, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        struct stat info;
        if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
            *error = "cannot use " + shown + ": " + WhatIsThere(dir, fd < 0 ? errno : 0);
            if (fd >= 0) {
                close(fd);
            }
            return Result::Failed;
        }
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Saved at once, because the calls below may overwrite errno.
        const int why = errno;
        // Tested before the lock's outcome: a lock on a file that has left the name settles
        // nothing, whoever holds it.
        if (!IsAtName(dir, info)) {
            close(fd);  // replaced between the open and the lock: the file at the name is what counts
            continue;
        }
        if (!locked) {
            close(fd);
            if (why == EWOULDBLOCK) {
                return Result::HeldByAnother;
            }
            *error = "cannot lock " + shown + ": " + std::strerror(why);
            return Result::Failed;
        }
        // The old descriptor goes only now, so a failed attempt leaves the earlier one as it was.
        Release();
        fd_ = fd;
        device_ = info.st_dev;
        inode_ = info.st_ino;
        return Result::Held;
    }
    *error = "cannot lock " + shown + ": it keeps being replaced";
    return Result::Failed;
}

bool InstanceClaim::StillAtItsName(const RuntimeDir& dir) const {
    struct stat held = {};
    held.st_dev = device_;
    held.st_ino = inode_;
    // Release leaves device_ and inode_ as they were, so the descriptor must be tested as well.
    return fd_ >= 0 && IsAtName(dir, held);
}

}  // namespace linux_services
