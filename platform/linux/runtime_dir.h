// The user's runtime folder, where the copies of Tollwick meet, and the socket's name in it.
//
// The folder is opened once, by a walk from the root that opens each folder on the way relative to
// the one before and checks it, and everything after (the lock, the socket, the watch) goes
// through that descriptor, never through the path again: nobody can swap a folder of theirs in
// under the checks.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace linux_services {

struct RuntimeDirChoice {
    std::string dir;
    std::string origin;        // what chose it, for messages: a variable's name, or the default's
    bool makeParents = false;  // the default folder is made with its missing parents; a named one is not
};

class RuntimeDir {
public:
    RuntimeDir() = default;
    ~RuntimeDir();
    RuntimeDir(RuntimeDir&& other) noexcept;
    RuntimeDir& operator=(RuntimeDir&& other) noexcept;

    // Opens the folder `choice` names, making it (mode 0700) when it is missing: its last part
    // only, unless choice.makeParents. It must be a folder of this user's, not a symbolic link,
    // closed to everyone else, and no folder above it may be another user's (root aside) or open
    // to others' writing (unless sticky, as /tmp is: there nobody can move or remove what is ours).
    // Returns "" when it may be used, else one line saying why not, naming choice.origin.
    std::string Open(const RuntimeDirChoice& choice);

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const RuntimeDirChoice& Choice() const { return choice_; }
    // The folder's path as the user named it, for messages: control characters escaped.
    std::string Shown() const;
    // A path to `name` in this folder that goes through its descriptor (/proc/self/fd/N/name): for
    // the socket calls, which take no folder descriptor. Always short enough for a socket.
    std::string Through(std::string_view name) const;
    // False when the path no longer leads to this folder: it was removed, moved away or replaced.
    bool StillAtItsPath() const;
    bool SameFolderAs(const RuntimeDir& other) const { return device_ == other.device_ && inode_ == other.inode_; }

private:
    void Close();
    std::string Walk(const std::vector<std::string>& walk, bool makeParents);
    std::string FolderProblem(const struct stat& info) const;

    RuntimeDirChoice choice_;
    std::string path_;  // choice_.dir without trailing "/" and "/."
    int fd_ = -1;       // O_PATH: enough to reach into it, and to watch it
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// "tollwick-<16 hex digits>.sock" for a window identity: the class and the title case-folded the
// way find-window compares them, and hashed, so that no title can reach outside the folder.
std::string SocketName(std::u16string_view className, std::u16string_view title);

}  // namespace linux_services
