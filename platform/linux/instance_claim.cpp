#include "platform/linux/instance_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace services {

InstanceClaim::~InstanceClaim() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

InstanceClaim::Result InstanceClaim::Take(const std::string& dir, std::string* error) {
    if (fd_ >= 0) {
        return Result::Held;
    }
    const std::string path = dir + "/" + FILE_NAME;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        const int why = fd < 0 ? errno : 0;
        if (fd >= 0) {
            close(fd);
        }
        *error = "cannot use the lock file " + path + ": " +
                 (why != 0 ? std::strerror(why) : "it must be a plain file of your own");
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        close(fd);
        if (why == EWOULDBLOCK) {
            return Result::HeldByAnother;
        }
        *error = "cannot lock " + path + ": " + std::strerror(why);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

}  // namespace services
