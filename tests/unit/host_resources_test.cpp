// The program's resources as stored, the soft-key bar made from its template, and the message box.
#include "platform/host/window_system.h"
#include "resources/resources.h"
#include "tests/unit/host_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class HostResourcesTest : public HostTest {
protected:
    // Fills a request that succeeds when the owner is a live window; tests then spoil one field at
    // a time. The structure starts zeroed, so a bar handle that is not null afterwards was written
    // by the call.
    static OsMenuBarInfo BarRequest(OsWindow owner, std::uint32_t templateId = RES_SOFTKEY_BAR,
                                    OsInstance instance = host::ProgramInstance()) {
        OsMenuBarInfo info{};
        info.cbSize = sizeof info;
        info.hwndParent = owner;
        info.nToolBarId = templateId;
        info.hInstRes = instance;
        return info;
    }
    // Writes each word low byte first whatever the byte order of the machine: 0xFFFE becomes FE,
    // FF.
    static Bytes LittleEndian(std::initializer_list<std::uint16_t> words) {
        Bytes bytes;
        for (const std::uint16_t word : words) {
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        return bytes;
    }
    // Feeds bytes straight to the reader without a stored resource. The program's instance is
    // still passed, because the labels are looked up in its string table.
    static bool Parse(const Bytes& bytes, std::vector<host::SoftKey>* keys) {
        return host::detail::SoftKeysFromTemplate({bytes.data(), bytes.size()}, host::ProgramInstance(), keys);
    }
};

TEST_F(HostResourcesTest, SoftKeyTemplateIsStoredAsLittleEndianWords) {
    const std::basic_string_view<std::uint8_t> stored = host::LoadRawData(host::ProgramInstance(), RES_SOFTKEY_BAR);
    // Two leading words, the second being the number of keys, are followed by seven words per key.
    // In each group the second word is the command and the fifth the label's string id. That makes
    // 2 + 7 + 7 = 16 words, or 32 bytes.
    EXPECT_EQ(Bytes(stored.begin(), stored.end()),
              LittleEndian({0, 2, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF, 0xFFFE, 104, 4, 0x10, 40002, 0, 0xFFFF}));
    EXPECT_EQ(stored.size(), 32u);
    // Checks the third word's bytes directly, so the byte order is not proved by the helper alone.
    EXPECT_EQ(stored[4], 0xFE);
    EXPECT_EQ(stored[5], 0xFF);
    EXPECT_TRUE(host::LoadRawData(host::ProgramInstance(), 103).empty());
    EXPECT_TRUE(host::LoadRawData(nullptr, RES_SOFTKEY_BAR).empty());
}

TEST_F(HostResourcesTest, StringTableHoldsTextsWithTheirZeros) {
    struct Case {
        std::uint32_t id;
        std::u16string_view text;  // the stored units, the terminating zero included
    };
    // The length is given explicitly because a view built from the literal alone would stop at the
    // zero: "Refresh" is 7 units, 8 with its terminator.
    const Case cases[] = {{40001, {u"Refresh\0", 8}}, {40002, {u" \0", 2}}};
    for (const Case& c : cases) {
        const char16_t* text = OsLoadString(host::ProgramInstance(), c.id);
        ASSERT_NE(text, nullptr) << c.id;
        EXPECT_EQ(std::u16string_view(text, c.text.size()), c.text) << c.id;
    }
    EXPECT_NE(OsLoadString(host::ProgramInstance(), 40003), nullptr);
    EXPECT_NE(OsLoadString(host::ProgramInstance(), 40004), nullptr);
    // 40000 and 40005 lie just outside the stored ids 40001 to 40004.
    for (const std::uint32_t missing : {0u, 40000u, 40005u, 102u}) {
        EXPECT_EQ(OsLoadString(host::ProgramInstance(), missing), nullptr) << missing;
    }
    const auto other = reinterpret_cast<OsInstance>(std::uintptr_t{0x400000});
    EXPECT_EQ(OsLoadString(other, 40001), nullptr);
    EXPECT_EQ(OsLoadString(nullptr, 40001), nullptr);
}

// The template's structure is read by the shared reader; the host adds the labels.
TEST_F(HostResourcesTest, TemplateKeysTakeTheirLabelsFromTheTable) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // In the last case the first key is complete and only the second label is missing, yet the
    // whole template is refused, so a bar is never made with some of its keys.
    const Case cases[] = {
        {"malformed", LittleEndian({0, 0})},
        {"label not in the table", LittleEndian({0, 1, 0xFFFE, 103, 4, 0x10, 40005, 0, 0xFFFF})},
        {"second label not in the table",
         LittleEndian({0, 2, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF, 0xFFFE, 104, 4, 0x10, 40005, 0, 0xFFFF})},
    };
    for (const Case& c : cases) {
        // Starts with a key already in the list, so that a failed parse which cleared it or added
        // to it would show in the size.
        std::vector<host::SoftKey> keys{{1, u"kept"}};
        EXPECT_FALSE(Parse(c.bytes, &keys)) << c.name;
        ASSERT_EQ(keys.size(), 1u) << c.name;
    }
    std::vector<host::SoftKey> keys;
    // The words other than command and label differ here from those in the stored template, and
    // the key is still accepted.
    EXPECT_TRUE(Parse(LittleEndian({0, 1, 0xFFFE, 555, 0, 0, 40002, 9, 0xFFFF}), &keys));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].command, 555);
    EXPECT_EQ(keys[0].label, u" ");
}

TEST_F(HostResourcesTest, BarFromTheTemplatePostsCommandsToItsOwner) {
    const OsWindow owner = TopLevel();
    OsMenuBarInfo info = BarRequest(owner);
    EXPECT_EQ(OsSHCreateMenuBar(&info), 1);
    EXPECT_NE(info.hwndMB, nullptr);
    const std::vector<host::SoftKey> keys = host::SoftKeys(owner);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].command, CMD_REFRESH);
    EXPECT_EQ(keys[0].label, u"Refresh");
    EXPECT_EQ(keys[1].command, CMD_SPARE_KEY);
    EXPECT_EQ(keys[1].label, u" ");

    // With the focus on the child, a command sent to the focus window instead of the bar's owner
    // would show up in the log.
    const OsWindow child = Child(owner);
    OsSetFocus(child);
    Log().clear();
    // Soft keys count from 0, so F1 is key 0 and F2 is key 1. The three valid presses give 103,
    // 104, 104; indexes 2 and -1 answer false and post nothing.
    host::PressKey(VK_F1);
    EXPECT_TRUE(host::PressSoftKey(1));
    host::PressKey(VK_F2);
    EXPECT_FALSE(host::PressSoftKey(2));
    EXPECT_FALSE(host::PressSoftKey(-1));
    host::PumpPending();
    std::vector<OsWParam> commands;
    for (const LoggedMessage& logged : Log()) {
        EXPECT_EQ(logged.window, owner) << "never the focus window";
        EXPECT_EQ(logged.message, WM_COMMAND);
        EXPECT_EQ(logged.lParam, 0);
        commands.push_back(logged.wParam);
    }
    EXPECT_EQ(commands, (std::vector<OsWParam>{103, 104, 104}));

    // The bar goes with its owner: no keys remain to be listed or pressed.
    OsDestroyWindow(owner);
    EXPECT_TRUE(host::SoftKeys(owner).empty());
    EXPECT_FALSE(host::PressSoftKey(0));
}

TEST_F(HostResourcesTest, BarRequestsThatFail) {
    const OsWindow owner = TopLevel();
    const OsWindow gone = TopLevel(u"gone");
    OsDestroyWindow(gone);
    const auto other = reinterpret_cast<OsInstance>(std::uintptr_t{0x400000});
    // Each request is wrong in one way only: unknown template, foreign instance, destroyed owner,
    // null owner, and below a wrong structure size.
    OsMenuBarInfo requests[] = {BarRequest(owner, 999), BarRequest(owner, RES_SOFTKEY_BAR, other),
                                BarRequest(gone), BarRequest(nullptr), BarRequest(owner)};
    requests[4].cbSize = 36;
    for (OsMenuBarInfo& request : requests) {
        EXPECT_EQ(OsSHCreateMenuBar(&request), 0);
    }
    EXPECT_EQ(OsSHCreateMenuBar(nullptr), 0);
    // This request is valid in itself, so only the injected failure can make it return 0.
    host::InjectFailure(host::Failure::SoftKeyBar);
    OsMenuBarInfo good = BarRequest(owner);
    EXPECT_EQ(OsSHCreateMenuBar(&good), 0);
    EXPECT_TRUE(host::SoftKeys(owner).empty());
}

TEST_F(HostResourcesTest, MessageBoxIsModalOverADisabledOwner) {
    const OsWindow owner = TopLevel();
    OsMenuBarInfo bar = BarRequest(owner);
    OsSHCreateMenuBar(&bar);
    const OsWindow child = Child(owner);
    OsSetFocus(child);
    bool keysDead = false;
    // The presenter runs while the box is open. The box belongs to the child, but the soft keys of
    // the top-level window above it are dead too. Its return value becomes the result of
    // OsMessageBox.
    host::SetMessageBoxPresenter([&](const host::MessageBoxRecord& box) {
        EXPECT_EQ(box.owner, child);
        keysDead = !host::PressSoftKey(0);
        host::PressKey('A');
        host::TypeChar(u'b');
        return 42;
    });
    Log().clear();
    EXPECT_EQ(OsMessageBox(child, u"text", u"caption", MB_ICONERROR), 42);
    EXPECT_TRUE(keysDead);
    // The key and the character typed during the box were dropped, not queued for later delivery.
    EXPECT_EQ(host::PumpPending(), 0) << "no input reached the disabled window";
    EXPECT_TRUE(host::PressSoftKey(0)) << "enabled again";

    host::SetMessageBoxPresenter(nullptr);
    EXPECT_EQ(OsMessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);
    // An owner that is no window gives 0 and leaves no record, which is why only two boxes are
    // counted below.
    EXPECT_EQ(OsMessageBox(reinterpret_cast<OsWindow>(std::uintptr_t{0x5550}), u"t", u"c", MB_OK), 0);
    const std::vector<host::MessageBoxRecord> shown = host::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u"text");
    EXPECT_EQ(shown[0].caption, u"caption");
    EXPECT_EQ(shown[0].type, MB_ICONERROR);
    // A null text is recorded as empty, a null caption as "Error".
    EXPECT_EQ(shown[1].text, u"");
    EXPECT_EQ(shown[1].caption, u"Error");
}

}  // namespace
