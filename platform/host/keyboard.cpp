// Keys and characters as the user gives them, posted to the focus window (the active window when
// nothing has the focus). A window whose top-level window is disabled, as under a message box,
// gets no input.
#include "platform/host/window_system.h"
#include "resources/soft_key_template.h"

namespace host {
namespace {

OsWindow InputTarget() {
    const OsWindow target = FocusWindow() != nullptr ? FocusWindow() : ActiveWindow();
    return detail::IsEnabled(detail::TopLevelOf(target)) ? target : nullptr;
}

}  // namespace

// WM_KEYDOWN alone (repeat count 1); the loop's OsTranslateMessage adds WM_CHAR where the key
// makes one. F1 and F2 are the soft keys: the shell takes them.
void PostKeyInput(std::uint32_t virtualKey) {
    if (const int softKey = SoftKeyOfVirtualKey(virtualKey); softKey >= 0) {
        PressSoftKey(softKey);
        return;
    }
    if (const OsWindow target = InputTarget()) {
        OsPostMessage(target, WM_KEYDOWN, virtualKey, 1);
    }
}

// WM_CHAR alone, with no key message that translation could turn into a second character, so any
// character can be typed, whether or not a key makes it.
void PostCharInput(char16_t character) {
    if (const OsWindow target = InputTarget()) {
        OsPostMessage(target, WM_CHAR, character, 1);
    }
}

}  // namespace host
