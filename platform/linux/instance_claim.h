// The claim that makes a copy the user's one running copy: an exclusive lock on a file in the
// runtime folder, taken before any window is made and held for the process's life. The kernel
// lets go of it when the process ends, however it ends, so a crash never locks the user out, and
// nothing in the folder (the socket deleted, say) can give it to a second copy.
#pragma once

#include <string>

namespace services {

class InstanceClaim {
public:
    enum class Result { Held, HeldByAnother, Failed };

    InstanceClaim() = default;
    ~InstanceClaim();
    InstanceClaim(const InstanceClaim&) = delete;
    InstanceClaim& operator=(const InstanceClaim&) = delete;

    // `dir` must have passed PrepareRuntimeDir. Failed comes with the reason in *error.
    Result Take(const std::string& dir, std::string* error);
    bool Held() const { return fd_ >= 0; }

    static constexpr const char* FILE_NAME = "tollwick.lock";

private:
    int fd_ = -1;
};

}  // namespace services
