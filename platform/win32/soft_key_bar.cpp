// The soft-key bar, which the desktop lacks. Its nearest form is a menu bar: the window gets one
// item per key, outside its client area, the left key first and the right key at the right edge.
// Each item's identifier is its key's command, so that choosing it sends WM_COMMAND to the window;
// F1 and F2 (and F5 and F6) press the two keys as the smartphone's soft-key buttons do.
#include "platform/win32/win32.h"
#include "resources/soft_key_template.h"

namespace {

struct SoftKeyBar {
    HWND owner;
    SoftKeyTemplate keys;
};

// One bar per top-level window; a program of this size has one. A bar goes with its window.
constexpr int MAX_BARS = 4;
SoftKeyBar g_bars[MAX_BARS]{};

SoftKeyBar* BarOf(HWND owner) {
    for (SoftKeyBar& bar : g_bars) {
        if (bar.owner != nullptr && bar.owner == owner && IsWindow(owner)) {
            return &bar;
        }
    }
    return nullptr;
}

SoftKeyBar* FreeBar() {
    for (SoftKeyBar& bar : g_bars) {
        if (bar.owner == nullptr || !IsWindow(bar.owner)) {
            return &bar;
        }
    }
    return nullptr;
}

bool LoadSoftKeyTemplate(HINSTANCE instance, std::uint32_t id, SoftKeyTemplate* keys) {
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    const HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    return data != nullptr && ParseSoftKeyTemplate(data, SizeofResource(instance, found), keys);
}

HMENU MakeMenuBar(OsInstance instance, const SoftKeyTemplate& keys) {
    const HMENU menu = CreateMenu();
    if (menu == nullptr) {
        return nullptr;
    }
    for (std::size_t index = 0; index < keys.keyCount; ++index) {
        const SoftKeyEntry& key = keys.keys[index];
        const char16_t* label = OsLoadString(instance, key.labelId);
        UINT flags = MF_STRING | (key.enabled ? MF_ENABLED : MF_GRAYED);
        if (index == 1) {
            flags |= MF_RIGHTJUSTIFY;
        }
        if (label == nullptr || !AppendMenuW(menu, flags, key.command, ToWide(label))) {
            DestroyMenu(menu);
            return nullptr;
        }
    }
    return menu;
}

}  // namespace

int OsSHCreateMenuBar(OsMenuBarInfo* info) {
    if (info == nullptr || info->cbSize != sizeof(OsMenuBarInfo) || !IsWindow(ToHwnd(info->hwndParent)) ||
        info->nToolBarId > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const HWND owner = ToHwnd(info->hwndParent);
    SoftKeyBar* bar = BarOf(owner);
    if (bar == nullptr) {
        bar = FreeBar();
    }
    SoftKeyTemplate keys{};
    if (bar == nullptr || !LoadSoftKeyTemplate(ToHinstance(info->hInstRes), info->nToolBarId, &keys)) {
        return 0;
    }
    const HMENU menu = MakeMenuBar(info->hInstRes, keys);
    if (menu == nullptr) {
        return 0;
    }
    const HMENU previous = GetMenu(owner);
    if (!SetMenu(owner, menu)) {
        DestroyMenu(menu);
        return 0;
    }
    if (previous != nullptr) {
        DestroyMenu(previous);
    }
    *bar = {owner, keys};
    // The bar is the window's menu: there is no window of its own to hand back.
    info->hwndMB = nullptr;
    return 1;
}

bool PressSoftKeyForKey(const MSG& msg) {
    const int index = msg.message == WM_KEYDOWN ? SoftKeyOfVirtualKey(static_cast<std::uint32_t>(msg.wParam)) : -1;
    if (index < 0 || msg.hwnd == nullptr) {
        return false;
    }
    const HWND owner = GetAncestor(msg.hwnd, GA_ROOT);
    const SoftKeyBar* bar = BarOf(owner);
    if (bar == nullptr || static_cast<std::size_t>(index) >= bar->keys.keyCount) {
        return false;
    }
    // A key held down repeats its WM_KEYDOWN; a soft key acts once per press.
    constexpr LPARAM wasDown = LPARAM{1} << 30;
    const SoftKeyEntry& key = bar->keys.keys[index];
    if ((msg.lParam & wasDown) == 0 && key.enabled && IsWindowEnabled(owner)) {
        SendMessageW(owner, WM_COMMAND, MAKEWPARAM(key.command, 0), 0);
    }
    return true;
}
