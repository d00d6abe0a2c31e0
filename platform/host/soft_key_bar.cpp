// The smartphone shell's soft-key bar: made from a template in the resources, one bar per owner,
// kept in the owner's record and so gone with it. A key press posts WM_COMMAND with the key's
// command to the owner.
#include <vector>

#include "platform/host/window_system.h"
#include "resources/soft_key_template.h"

namespace host {
namespace {

// The owner's keys; nullptr for a handle that names no window.
const std::vector<SoftKey>* KeysOf(OsWindow owner) {
    const detail::WindowRecord* record = detail::Record(owner);
    return record != nullptr ? &record->softKeys : nullptr;
}

}  // namespace

std::vector<SoftKey> SoftKeys(OsWindow owner) {
    const std::vector<SoftKey>* keys = KeysOf(owner);
    return keys != nullptr ? *keys : std::vector<SoftKey>{};
}

const SoftKey* SoftKeyAt(OsWindow owner, std::size_t index) {
    const std::vector<SoftKey>* keys = KeysOf(owner);
    return keys != nullptr && index < keys->size() ? &(*keys)[index] : nullptr;
}

// A key of a disabled owner, as under a message box, does nothing.
bool PressSoftKey(int index) {
    const OsWindow owner = ActiveWindow();
    const std::vector<SoftKey>* keys = KeysOf(owner);
    if (keys == nullptr || index < 0 || static_cast<std::size_t>(index) >= keys->size() || !detail::IsEnabled(owner)) {
        return false;
    }
    return OsPostMessage(owner, WM_COMMAND, MakeWParam((*keys)[static_cast<std::size_t>(index)].command, 0), 0) != 0;
}

namespace detail {

// The host shows every key alike, enabled or not.
bool SoftKeysFromTemplate(std::basic_string_view<std::uint8_t> bytes, OsInstance instance, std::vector<SoftKey>* keys) {
    SoftKeyTemplate parsed{};
    if (keys == nullptr || !ParseSoftKeyTemplate(bytes.data(), bytes.size(), &parsed)) {
        return false;
    }
    std::vector<SoftKey> labelled;
    for (std::size_t key = 0; key < parsed.keyCount; ++key) {
        const char16_t* label = OsLoadString(instance, parsed.keys[key].labelId);
        if (label == nullptr) {
            return false;
        }
        labelled.push_back({parsed.keys[key].command, label});
    }
    *keys = std::move(labelled);
    return true;
}

}  // namespace detail
}  // namespace host

// A second bar for the same owner replaces the first. The bar's handle is no window of the table:
// it only names the bar.
int OsSHCreateMenuBar(OsMenuBarInfo* info) {
    using namespace host;
    std::vector<SoftKey> keys;
    if (info == nullptr || info->cbSize != sizeof(OsMenuBarInfo) || !detail::IsLive(info->hwndParent) ||
        detail::FailureInjected(Failure::SoftKeyBar) ||
        !detail::SoftKeysFromTemplate(LoadRawData(info->hInstRes, info->nToolBarId), info->hInstRes, &keys)) {
        return 0;
    }
    detail::Record(info->hwndParent)->softKeys = std::move(keys);
    info->hwndMB = detail::NewHandle();
    RequestRepaint();
    return 1;
}
