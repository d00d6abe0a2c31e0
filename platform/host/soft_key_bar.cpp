// The smartphone shell's soft-key bar: made from a template in the resources, one bar per owner,
// gone with its owner. A key press posts WM_COMMAND with the key's command to the owner.
#include <algorithm>
#include <vector>

#include "platform/host/window_system.h"
#include "resources/soft_key_template.h"

namespace host {
namespace {

using detail::SoftKeyBar;

SoftKeyBar* BarOf(OsWindow owner) {
    std::vector<SoftKeyBar>& bars = detail::State().bars;
    auto found = std::find_if(bars.begin(), bars.end(), [owner](const SoftKeyBar& bar) { return bar.owner == owner; });
    return found != bars.end() ? &*found : nullptr;
}

}  // namespace

std::vector<SoftKey> SoftKeys(OsWindow owner) {
    const SoftKeyBar* bar = BarOf(owner);
    return bar != nullptr ? bar->keys : std::vector<SoftKey>{};
}

const SoftKey* SoftKeyAt(OsWindow owner, std::size_t index) {
    const SoftKeyBar* bar = BarOf(owner);
    return bar != nullptr && index < bar->keys.size() ? &bar->keys[index] : nullptr;
}

// A key of a disabled owner, as under a message box, does nothing.
bool PressSoftKey(int index) {
    const OsWindow owner = ActiveWindow();
    const SoftKeyBar* bar = BarOf(owner);
    if (bar == nullptr || index < 0 || static_cast<std::size_t>(index) >= bar->keys.size() ||
        !detail::IsEnabled(owner)) {
        return false;
    }
    return OsPostMessage(owner, WM_COMMAND, MakeWParam(bar->keys[static_cast<std::size_t>(index)].command, 0), 0) != 0;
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

void DropSoftKeyBar(OsWindow owner) {
    std::erase_if(State().bars, [owner](const SoftKeyBar& bar) { return bar.owner == owner; });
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
    detail::DropSoftKeyBar(info->hwndParent);
    detail::State().bars.push_back({info->hwndParent, std::move(keys)});
    info->hwndMB = detail::NewHandle();
    RequestRepaint();
    return 1;
}
