// The user's runtime folder, where the copies of Tollwick meet, and the socket's name in it.
#pragma once

#include <string>
#include <string_view>

namespace services {

// Makes the folder (mode 0700, and so its missing parents) when it is missing, then checks that it
// is a folder, not a symbolic link, owned by this user and closed to everyone else. Returns "" when
// it may be used, else why not, naming `origin` when given.
std::string PrepareRuntimeDir(const std::string& dir, const std::string& origin = "");

// "tollwick-<16 hex digits>.sock" for a window identity: the class and the title case-folded the
// way find-window compares them, and hashed, so that no title can reach outside the folder.
std::string SocketName(std::u16string_view className, std::u16string_view title);

}  // namespace services
