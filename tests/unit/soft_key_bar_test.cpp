// The soft-key bar made from its template: the keys' labels, the keys and their commands, and
// requests that fail.
#include "resources/resources.h"
#include "tests/unit/soft_key_fixture.h"

namespace {

// A bar request goes from template bytes to keys with labels, and then to a bar tied to its owner
// window. The tests follow that path: parsing alone first, then a working bar whose key presses
// must arrive as commands at the owner, then requests refused at creation. Messages are checked
// through the fixture's shared log, which fills as the queue is pumped, so a test clears it before
// the presses and pumps before reading it.
class SoftKeyBarTest : public SoftKeyTest {};

// The template's structure is read by the reader both backends share; the host adds the labels.
TEST_F(SoftKeyBarTest, TemplateKeysTakeTheirLabelsFromTheTable) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The first row fails on structure. The others are well formed but name label 40005, which has
    // no text; in the last row the first key's label is found and the second's is not, and the
    // whole parse still fails.
    const Case cases[] = {
        {"malformed", LittleEndian({0, 0})},
        {"label not in the table", LittleEndian({0, 1, 0xFFFE, 103, 4, 0x10, 40005, 0, 0xFFFF})},
        {"second label not in the table",
         LittleEndian({0, 2, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF, 0xFFFE, 104, 4, 0x10, 40005, 0, 0xFFFF})},
    };
    for (const Case& c : cases) {
        // The entry put in beforehand shows that a failed parse neither empties the caller's list
        // nor adds to it.
        std::vector<host::SoftKey> keys{{1, u"kept"}};
        EXPECT_FALSE(Parse(c.bytes, &keys)) << c.name;
        ASSERT_EQ(keys.size(), 1u) << c.name;
    }
    std::vector<host::SoftKey> keys;
    // The key's command is the template's own 555, and label 40002 is a single space, which counts
    // as a label found.
    EXPECT_TRUE(Parse(LittleEndian({0, 1, 0xFFFE, 555, 0, 0, 40002, 9, 0xFFFF}), &keys));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].command, 555);
    EXPECT_EQ(keys[0].label, u" ");
}

TEST_F(SoftKeyBarTest, BarFromTheTemplatePostsCommandsToItsOwner) {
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

    const OsWindow child = Child(owner);
    // The focus goes to the child so that a command sent to the focus window instead of the owner
    // would be noticed.
    OsSetFocus(child);
    Log().clear();
    host::PostKeyInput(VK_F1);
    EXPECT_TRUE(host::PressSoftKey(1));
    host::PostKeyInput(VK_F2);
    // The bar has keys 0 and 1 only; an index outside them returns false and must post nothing, or
    // the list below would be longer.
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
    // F1 presses key 0 and gives 103; the direct press of key 1 and then F2 give 104 each.
    EXPECT_EQ(commands, (std::vector<OsWParam>{103, 104, 104}));

    OsDestroyWindow(owner);
    EXPECT_TRUE(host::SoftKeys(owner).empty());
    EXPECT_FALSE(host::PressSoftKey(0));
}

TEST_F(SoftKeyBarTest, BarRequestsThatFail) {
    const OsWindow owner = TopLevel();
    const OsWindow gone = TopLevel(u"gone");
    OsDestroyWindow(gone);
    const auto other = reinterpret_cast<OsInstance>(std::uintptr_t{0x400000});
    OsMenuBarInfo requests[] = {BarRequest(owner, 999), BarRequest(owner, RES_SOFTKEY_BAR, other), BarRequest(gone),
                                BarRequest(nullptr), BarRequest(owner)};
    // The rest of this request is as BarRequest makes it, so only the size can cause the refusal.
    requests[4].cbSize = 36;
    for (OsMenuBarInfo& request : requests) {
        EXPECT_EQ(OsSHCreateMenuBar(&request), 0);
    }
    EXPECT_EQ(OsSHCreateMenuBar(nullptr), 0);
    // The failure is injected after the bad requests, so it cannot explain their refusals, and the
    // request that meets it has nothing else wrong.
    host::InjectFailure(host::Failure::SoftKeyBar);
    OsMenuBarInfo good = BarRequest(owner);
    EXPECT_EQ(OsSHCreateMenuBar(&good), 0);
    EXPECT_TRUE(host::SoftKeys(owner).empty());
}

}  // namespace
