// A fixture for tests that make soft-key bars: a bar request for a window, and templates written
// word by word.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/host/window_system.h"
#include "resources/resources.h"
#include "tests/unit/host_fixture.h"

using Bytes = std::vector<std::uint8_t>;

// The request the main window makes for its soft-key bar.
inline OsMenuBarInfo BarRequest(OsWindow owner, std::uint32_t templateId = RES_SOFTKEY_BAR,
                                OsInstance instance = host::ProgramInstance()) {
    OsMenuBarInfo info{};
    info.cbSize = sizeof info;
    info.hwndParent = owner;
    info.nToolBarId = templateId;
    info.hInstRes = instance;
    return info;
}

class SoftKeyTest : public HostTest {
protected:
    static Bytes LittleEndian(std::initializer_list<std::uint16_t> words) {
        Bytes bytes;
        for (const std::uint16_t word : words) {
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        return bytes;
    }
    static bool Parse(const Bytes& bytes, std::vector<host::SoftKey>* keys) {
        return host::detail::SoftKeysFromTemplate({bytes.data(), bytes.size()}, host::ProgramInstance(), keys);
    }
};
