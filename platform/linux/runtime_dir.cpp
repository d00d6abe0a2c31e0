/*
 * Finds or makes the user's private runtime folder, checks it and the folders above it, and keeps
 * it open by descriptor. Open tidies the chosen path into names, PlanWalk resolves the links above
 * the last name, and Walk opens one folder after another from "/", checking each once it is open.
 * Afterwards files are reached through the descriptor with Through, and StillAtItsPath tells
 * whether the path still leads to the same folder. Problems come back as text, with "" for
 * success. SocketName derives the socket's file name from an identity.
 */
#include "platform/linux/runtime_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/host.h"
#include "platform/linux/printable.h"

namespace linux_services {
namespace {

// A folder opened only to be reached into and checked: O_PATH needs no read permission on it.
constexpr int OPEN_FOLDER = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

void HashUnits(std::uint64_t* hash, std::u16string_view text) {
    // Each unit goes in low byte first, so the hash does not depend on the machine's byte order,
    // and names that differ only in case give the same socket.
    for (char16_t unit : text) {
        const char16_t folded = host::FoldCase(unit);  // as the window search compares
        for (int byte = 0; byte < 2; ++byte) {
            *hash ^= static_cast<std::uint8_t>(folded >> (8 * byte));
            *hash *= 0x100000001b3ULL;  // FNV-1a, 64 bits
        }
    }
}

// The names along an absolute path as the kernel walks it: empty names and "." are nothing.
std::vector<std::string> NamesOf(std::string_view path) {
    // "/run//user/./1000/" gives "run", "user", "1000". A ".." is kept, because where it leads
    // depends on the links before it.
    std::vector<std::string> names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    return names;
}

std::string PathOf(const std::vector<std::string>& names, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        path += "/" + names[i];
    }
    return path.empty() ? "/" : path;
}

// Why another user could swap the folder under a folder above it, or "" when nobody can.
std::string ParentProblem(const struct stat& info, const std::string& path) {
    if (info.st_uid != 0 && info.st_uid != geteuid()) {
        return "the folder " + Printable(path) + " above it belongs to user " + std::to_string(info.st_uid);
    }
    // With the sticky bit, other users cannot rename or remove an entry they do not own, so a mode
    // of 1777 passes while 0777 or 0775 is refused.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) {
        return "the folder " + Printable(path) + " above it can be changed by other users (mode " +
               ModeText(info.st_mode) + ")";
    }
    return "";
}

// Why `name` in the folder `parent` could not be opened as a folder: `itself`, the runtime folder.
std::string WhyNotAFolder(int parent, const std::string& name, int error, bool itself) {
    // `error` is the errno of the failed open, handed in because fstatat may change it; it is used
    // when the file type explains nothing.
    struct stat info;
    if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) {
            return itself ? "is a symbolic link; it must be a folder of its own" : "is a symbolic link";
        }
        if (!S_ISDIR(info.st_mode)) {
            return "is not a folder";
        }
    }
    return std::strerror(error);
}

// The folders above the runtime folder as they are, symbolic links followed, then the names still
// to be made; the walk that opens them follows no link.
std::string PlanWalk(const std::vector<std::string>& names, bool makeParents, std::vector<std::string>* walk) {
    // Starts above the last name and goes up until a folder exists, so a link in the last place is
    // not resolved here and Walk refuses it. `names` must not be empty, or the subtraction wraps.
    // If only /run/user exists for /run/user/1000/app, `existing` goes from 3 to 2; without
    // makeParents the answer names /run/user/1000, with it the walk is run, user, 1000, app.
    std::size_t existing = names.size() - 1;
    std::string real;
    for (;; --existing) {
        if (char* resolved = realpath(PathOf(names, existing).c_str(), nullptr); resolved != nullptr) {
            real = resolved;
            std::free(resolved);
            break;
        }
        if (errno != ENOENT || existing == 0) {
            return Printable(PathOf(names, existing)) + ": " + std::strerror(errno);
        }
    }
    if (existing + 1 < names.size() && !makeParents) {
        return "the folder " + Printable(PathOf(names, existing + 1)) + " above it does not exist";
    }
    *walk = NamesOf(real);
    for (std::size_t i = existing; i < names.size(); ++i) {
        // realpath has resolved any ".." in the existing part; among names still to be made it has
        // no folder to start from.
        if (names[i] == "..") {
            return "\"..\" follows a folder that does not exist";
        }
        walk->push_back(names[i]);
    }
    return "";
}

}  // namespace

RuntimeDir::~RuntimeDir() { Close(); }

RuntimeDir::RuntimeDir(RuntimeDir&& other) noexcept { *this = std::move(other); }

RuntimeDir& RuntimeDir::operator=(RuntimeDir&& other) noexcept {
    if (this != &other) {
        Close();
        choice_ = std::move(other.choice_);
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        device_ = other.device_;
        inode_ = other.inode_;
        // The descriptor has one owner, so the other object must not close it. Its number stays
        // the same, and so do the paths Through gives.
        other.fd_ = -1;
    }
    return *this;
}

void RuntimeDir::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

std::string RuntimeDir::Open(const RuntimeDirChoice& choice) {
    Close();
    // Stored before the checks, so that Shown and Choice also work after a failed Open.
    choice_ = choice;
    const std::string where = "runtime folder " + (choice.dir.empty() ? std::string("\"\"") : Printable(choice.dir)) +
                              (choice.origin.empty() ? "" : " (from " + choice.origin + ")") + ": ";
    if (choice.dir.empty() || choice.dir[0] != '/') {
        return where + "not an absolute path";
    }
    const std::vector<std::string> names = NamesOf(choice.dir);
    if (names.empty() || names.back() == "..") {
        return where + "does not end in a folder's name";
    }
    path_ = PathOf(names, names.size());
    std::vector<std::string> walk;
    if (std::string problem = PlanWalk(names, choice.makeParents, &walk); !problem.empty()) {
        return where + problem;
    }
    if (std::string problem = Walk(walk, choice.makeParents); !problem.empty()) {
        return where + problem;
    }
    return "";
}

// Opens each folder of `walk` relative to the one above it, making it when missing (the last,
// and the others too when `makeParents`), and checks each once open; the last becomes this one.
std::string RuntimeDir::Walk(const std::vector<std::string>& walk, bool makeParents) {
    // Each name is opened relative to the folder just checked, so a rename further up cannot lead
    // the walk elsewhere. fstat asks the open descriptor, so what is checked is what is used.
    int fd = open("/", OPEN_FOLDER);
    std::string at = "/";
    for (std::size_t i = 0;; ++i) {
        struct stat info;
        if (fd < 0 || fstat(fd, &info) != 0) {
            const std::string why = std::strerror(errno);
            if (fd >= 0) {
                close(fd);
            }
            return Printable(at) + ": " + why;
        }
        if (i == walk.size()) {
            // fd_ is set before the check because FolderProblem calls Through, which needs it;
            // Close takes it back on a problem.
            fd_ = fd;
            device_ = info.st_dev;
            inode_ = info.st_ino;
            std::string problem = FolderProblem(info);
            if (!problem.empty()) {
                Close();
            }
            return problem;
        }
        if (std::string problem = ParentProblem(info, at); !problem.empty()) {
            close(fd);
            return problem;
        }
        const std::string& name = walk[i];
        const bool itself = i + 1 == walk.size();
        // Empty for the runtime folder itself, which Open already names at the start of the
        // message.
        const std::string shown = itself ? "" : Printable(PathOf(walk, i + 1)) + " ";
        at = PathOf(walk, i + 1);
        int next = openat(fd, name.c_str(), OPEN_FOLDER);
        if (next < 0 && errno == ENOENT && (itself || makeParents)) {
            // EEXIST means that something else made the name since the open; it is opened and
            // checked like a folder that was there before.
            if (mkdirat(fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
                const std::string why = std::strerror(errno);
                close(fd);
                return shown + "cannot be made: " + why;
            }
            next = openat(fd, name.c_str(), OPEN_FOLDER);
        }
        if (next < 0) {
            const std::string why = WhyNotAFolder(fd, name, errno, itself);
            close(fd);
            return shown + why;
        }
        close(fd);
        fd = next;
    }
}

// Why the runtime folder itself, open, may not be used, or "".
std::string RuntimeDir::FolderProblem(const struct stat& info) const {
    if (info.st_uid != geteuid()) {
        return "belongs to user " + std::to_string(info.st_uid) + ", not to you (" + std::to_string(geteuid()) + ")";
    }
    // Group and other bits alone count: 0750 leaves 050 and is refused, 0700 leaves 0.
    if ((info.st_mode & 077) != 0) {
        return "has mode " + ModeText(info.st_mode) + "; it must be 0700, closed to group and others";
    }
    struct stat reached;
    // Sockets are bound and reached by such paths, so a missing /proc is found here and not at the
    // first bind.
    if (stat(Through("").c_str(), &reached) != 0) {
        return "cannot be reached through /proc/self/fd (is /proc mounted?)";
    }
    return "";
}

std::string RuntimeDir::Shown() const { return Printable(choice_.dir); }

std::string RuntimeDir::Through(std::string_view name) const {
    // The path leads to the open folder even after it was moved, and its length does not depend on
    // where the folder lies. It holds only in this process and while fd_ stays open.
    return "/proc/self/fd/" + std::to_string(fd_) + "/" + std::string(name);
}

bool RuntimeDir::StillAtItsPath() const {
    struct stat info;
    // A link put in the folder's place is not followed and has an inode of its own, so it does not
    // match.
    return fd_ >= 0 && fstatat(AT_FDCWD, path_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == device_ &&
           info.st_ino == inode_;
}

std::string SocketName(std::u16string_view className, std::u16string_view title) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    HashUnits(&hash, className);
    HashUnits(&hash, std::u16string_view(u"\0", 1));  // so that class "ab" title "c" differs from "a", "bc"
    HashUnits(&hash, title);
    // The pattern gives room for 16 hex digits and the final null; %016llx pads with zeros, so the
    // name is 30 characters for every hash.
    char name[sizeof("tollwick-0123456789abcdef.sock")];
    std::snprintf(name, sizeof name, "tollwick-%016llx.sock", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace linux_services
