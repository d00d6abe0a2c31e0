// The user's runtime folder, where the copies of Tollwick meet, and the socket's name in it.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

struct RuntimeDirChoice {
    std::string dir;
    std::string origin;  // what chose it, for messages: a variable's name, or the default's
};

// The folder named by TOLLWICK_RUNTIME_DIR, else XDG_RUNTIME_DIR, else "tollwick" in the user's
// state folder (XDG_STATE_HOME, else ~/.local/state): a place under the user's home, which no
// other user can take first, unlike a name in a shared temporary folder.
RuntimeDirChoice ChooseRuntimeDir();

// Makes the folder (mode 0700, and so its missing parents) when it is missing, then checks that it
// is a folder, not a symbolic link, owned by this user and closed to everyone else. Returns "" when
// it may be used, else why not, naming `origin` when given.
std::string PrepareRuntimeDir(const std::string& dir, const std::string& origin = "");

// "tollwick-<16 hex digits>.sock" for a window identity: the class and the title case-folded the
// way find-window compares them, and hashed, so that no title can reach outside the folder.
std::string SocketName(std::u16string_view className, std::u16string_view title);

}  // namespace terminal
