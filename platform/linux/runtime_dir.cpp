#include "platform/linux/runtime_dir.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/host/host.h"

namespace services {
namespace {

constexpr std::size_t SOCKET_NAME_LENGTH = sizeof("tollwick-0123456789abcdef.sock") - 1;

std::string Describe(int error) { return std::strerror(error); }

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

void HashUnits(std::uint64_t* hash, std::u16string_view text) {
    for (char16_t unit : text) {
        const char16_t folded = host::FoldCase(unit);  // as the window search compares
        for (int byte = 0; byte < 2; ++byte) {
            *hash ^= static_cast<std::uint8_t>(folded >> (8 * byte));
            *hash *= 0x100000001b3ULL;  // FNV-1a, 64 bits
        }
    }
}

// The folders above `dir` that are missing, each private as the XDG folders should be; a failure
// shows when the folder itself is made.
void MakeParents(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        mkdir(dir.substr(0, slash).c_str(), 0700);
    }
}

}  // namespace

std::string PrepareRuntimeDir(const std::string& dir, const std::string& origin) {
    const std::string where = "runtime folder " + (dir.empty() ? std::string("\"\"") : dir) +
                              (origin.empty() ? "" : " (from " + origin + ")") + ": ";
    if (dir.empty() || dir[0] != '/') {
        return where + "not an absolute path";
    }
    if (dir.size() + 1 + SOCKET_NAME_LENGTH >= sizeof(sockaddr_un::sun_path)) {
        return where + "the path is too long for a socket in it";
    }
    MakeParents(dir);
    struct stat info;
    if (lstat(dir.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return where + Describe(errno);
        }
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            return where + "cannot be made: " + Describe(errno);
        }
        if (lstat(dir.c_str(), &info) != 0) {
            return where + Describe(errno);
        }
    }
    if (S_ISLNK(info.st_mode)) {
        return where + "is a symbolic link; it must be a folder of its own";
    }
    if (!S_ISDIR(info.st_mode)) {
        return where + "is not a folder";
    }
    if (info.st_uid != geteuid()) {
        return where + "belongs to user " + std::to_string(info.st_uid) + ", not to you (" + std::to_string(geteuid()) +
               ")";
    }
    if ((info.st_mode & 077) != 0) {
        return where + "has mode " + ModeText(info.st_mode) + "; it must be 0700, closed to group and others";
    }
    return "";
}

std::string SocketName(std::u16string_view className, std::u16string_view title) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    HashUnits(&hash, className);
    HashUnits(&hash, std::u16string_view(u"\0", 1));  // so that class "ab" title "c" differs from "a", "bc"
    HashUnits(&hash, title);
    char name[SOCKET_NAME_LENGTH + 1];
    std::snprintf(name, sizeof name, "tollwick-%016llx.sock", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace services
