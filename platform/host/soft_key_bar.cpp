// The smartphone shell's soft-key bar: made from a template in the resources, one bar per owner,
// gone with its owner. A key press posts WM_COMMAND with the key's command to the owner.
#include <algorithm>
#include <vector>

#include "platform/host/window_core.h"

namespace host {
namespace {

constexpr std::size_t HEADER_WORDS = 2;
constexpr std::size_t WORDS_PER_KEY = 7;
constexpr std::uint16_t NO_MENU_RESOURCE = 0;

struct Bar {
    OsWindow owner;
    std::vector<SoftKey> keys;
};

std::vector<Bar> g_bars;

std::uint16_t WordAt(std::basic_string_view<std::uint8_t> bytes, std::size_t word) {
    return static_cast<std::uint16_t>(bytes[2 * word] | (bytes[2 * word + 1] << 8));
}

Bar* BarOf(OsWindow owner) {
    auto found = std::find_if(g_bars.begin(), g_bars.end(), [owner](const Bar& bar) { return bar.owner == owner; });
    return found != g_bars.end() ? &*found : nullptr;
}

}  // namespace

std::vector<SoftKey> SoftKeys(OsWindow owner) {
    const Bar* bar = BarOf(owner);
    return bar != nullptr ? bar->keys : std::vector<SoftKey>{};
}

const SoftKey* SoftKeyAt(OsWindow owner, std::size_t index) {
    const Bar* bar = BarOf(owner);
    return bar != nullptr && index < bar->keys.size() ? &bar->keys[index] : nullptr;
}

// A key of a disabled owner, as under a message box, does nothing.
bool PressSoftKey(int index) {
    const OsWindow owner = ActiveWindow();
    const Bar* bar = BarOf(owner);
    if (bar == nullptr || index < 0 || static_cast<std::size_t>(index) >= bar->keys.size() ||
        !detail::IsEnabled(owner)) {
        return false;
    }
    return OsPostMessage(owner, WM_COMMAND, MakeWParam(bar->keys[static_cast<std::size_t>(index)].command, 0), 0) != 0;
}

namespace detail {

bool ParseSoftKeyTemplate(std::basic_string_view<std::uint8_t> bytes, OsInstance instance,
                          std::vector<SoftKey>* keys) {
    if (keys == nullptr || bytes.size() < 2 * HEADER_WORDS) {
        return false;
    }
    const std::size_t count = WordAt(bytes, 1);
    if (WordAt(bytes, 0) != NO_MENU_RESOURCE || count == 0 || count > MAX_SOFT_KEYS ||
        bytes.size() != 2 * (HEADER_WORDS + count * WORDS_PER_KEY)) {
        return false;
    }
    std::vector<SoftKey> parsed;
    for (std::size_t key = 0; key < count; ++key) {
        const std::size_t at = HEADER_WORDS + key * WORDS_PER_KEY;
        const std::uint16_t command = WordAt(bytes, at + 1);
        const char16_t* label = OsLoadString(instance, WordAt(bytes, at + 4));
        if (label == nullptr || WordAt(bytes, at + 6) != NOMENU) {
            return false;
        }
        parsed.push_back({command, label});
    }
    *keys = std::move(parsed);
    return true;
}

void DropSoftKeyBar(OsWindow owner) {
    std::erase_if(g_bars, [owner](const Bar& bar) { return bar.owner == owner; });
}

void ResetSoftKeyBars() { g_bars.clear(); }

}  // namespace detail
}  // namespace host

// A second bar for the same owner replaces the first. The bar's handle is no window of the table:
// it only names the bar.
int OsSHCreateMenuBar(OsMenuBarInfo* info) {
    using namespace host;
    std::vector<SoftKey> keys;
    if (info == nullptr || info->cbSize != sizeof(OsMenuBarInfo) || !detail::IsLive(info->hwndParent) ||
        detail::FailureInjected(Failure::SoftKeyBar) ||
        !detail::ParseSoftKeyTemplate(LoadRawData(info->hInstRes, info->nToolBarId), info->hInstRes, &keys)) {
        return 0;
    }
    detail::DropSoftKeyBar(info->hwndParent);
    g_bars.push_back({info->hwndParent, std::move(keys)});
    info->hwndMB = detail::NewHandle();
    RequestRepaint();
    return 1;
}
