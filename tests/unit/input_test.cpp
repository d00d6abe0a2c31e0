// Keys and clicks from the terminal as the window system gets them.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/host/edit_control.h"
#include "platform/host/terminal/input.h"
#include "resources/resources.h"
#include "tests/unit/host_fixture.h"
#include "tests/unit/soft_key_fixture.h"

namespace {

using terminal::InputAction;

using Kind = InputAction::Kind;

TEST(InputTest, KeysMapToSoftKeysCaretKeysAndCharacters) {
    struct Case {
        bool isKeyCode;
        std::uint32_t key;
        Kind kind;
        std::uint32_t value;
    } cases[] = {
        {true, KEY_F(1), Kind::Key, VK_F1},
        {true, KEY_F(5), Kind::Key, VK_F1},
        {true, KEY_F(2), Kind::Key, VK_F2},
        {true, KEY_F(6), Kind::Key, VK_F2},
        {true, KEY_F(3), Kind::None, 0},
        {true, KEY_LEFT, Kind::Key, VK_LEFT},
        {true, KEY_RIGHT, Kind::Key, VK_RIGHT},
        {true, KEY_UP, Kind::Key, VK_UP},
        {true, KEY_DOWN, Kind::Key, VK_DOWN},
        {true, KEY_HOME, Kind::Key, VK_HOME},
        {true, KEY_END, Kind::Key, VK_END},
        {true, KEY_DC, Kind::Key, VK_DELETE},
        {true, KEY_BACKSPACE, Kind::Key, VK_BACK},
        {false, 0x7F, Kind::Key, VK_BACK},
        {false, 0x08, Kind::Key, VK_BACK},
        {true, KEY_ENTER, Kind::Key, VK_RETURN},
        {false, '\r', Kind::Key, VK_RETURN},
        {false, '\n', Kind::Key, VK_RETURN},
        {true, KEY_RESIZE, Kind::Resize, 0},
        {false, 'a', Kind::Char, 'a'},
        {false, ' ', Kind::Char, ' '},
        {false, 0xE9, Kind::Char, 0xE9},
        {false, 0x1F600, Kind::Char, 0x1F600},
        {false, '\t', Kind::None, 0},
        {false, 0x1B, Kind::None, 0},
        {false, 0x85, Kind::None, 0},
        {false, 0xD800, Kind::None, 0},
        {false, 0x110000, Kind::None, 0},
        {true, KEY_PPAGE, Kind::Key, VK_PRIOR},
        {true, KEY_NPAGE, Kind::Key, VK_NEXT},
    };
    for (const Case& c : cases) {
        const InputAction action = terminal::MapKey(c.isKeyCode, c.key);
        EXPECT_EQ(action.kind, c.kind) << std::hex << c.key;
        EXPECT_EQ(action.value, c.value) << std::hex << c.key;
    }
}

class InputDeliveryTest : public HostTest {
protected:
    // A top-level window with the soft-key bar, as the main window has it; the screen as drawn.
    void SetUp() override {
        HostTest::SetUp();
        window_ = TopLevel();
        OsMenuBarInfo info = BarRequest(window_);
        ASSERT_EQ(OsSHCreateMenuBar(&info), 1);
        terminal::ScreenModel model;
        model.hasSoftKeys = true;
        model.leftLabel = u"Refresh";
// GCC 12 at -O2 and above reports a bogus -Wrestrict overlap inside std::basic_string's assign
// (GCC bug 105651); the assignment is a plain copy of a literal.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        model.rightLabel = u" ";
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif
        grid_ = terminal::ComposeScreen(model, 40, 10);
        Log().clear();
    }
    std::vector<std::uint16_t> Commands() {
        host::PumpPending();
        std::vector<std::uint16_t> commands;
        for (const LoggedMessage& logged : Log()) {
            if (logged.window == window_ && logged.message == WM_COMMAND) {
                commands.push_back(LowWord(logged.wParam));
            }
        }
        return commands;
    }
    OsWindow window_ = nullptr;
    terminal::Grid grid_{0, 0};
};

TEST_F(InputDeliveryTest, SoftKeysAndClicksOnTheirLabelsSendTheirCommands) {
    terminal::PostInput(terminal::MapKey(true, KEY_F(5)), grid_);
    terminal::PostInput(terminal::MapKey(true, KEY_F(6)), grid_);
    terminal::PostInput({Kind::Click, 0, 9, 3}, grid_);   // on "Refresh"
    terminal::PostInput({Kind::Click, 0, 9, 38}, grid_);  // on the right key
    terminal::PostInput({Kind::Click, 0, 9, 20}, grid_);  // between the keys
    terminal::PostInput({Kind::Click, 0, 4, 3}, grid_);   // in the view
    EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{CMD_REFRESH, CMD_SPARE_KEY, CMD_REFRESH, CMD_SPARE_KEY}));
}

TEST_F(InputDeliveryTest, TheWheelAndClicksOnTheScrollBarScrollTheView) {
    const OsWindow view = Child(window_);
    terminal::ScreenModel model;
    model.view = {true, 0, 1, 20, 6, true, {}, 10, 20};  // rows 1 to 6, the bar in column 19
    const terminal::Grid grid = terminal::ComposeScreen(model, 40, 10);
    OsSetFocus(view);
    Log().clear();
    for (int row = 1; row <= 6; ++row) {
        terminal::PostInput({Kind::Click, 0, row, 19}, grid, view);
    }
    terminal::PostInput({Kind::Click, 0, 3, 18}, grid, view);  // beside the bar: nothing
    terminal::PostInput({Kind::Wheel, terminal::WHEEL_UP, 2, 5}, grid, view);
    terminal::PostInput({Kind::Wheel, terminal::WHEEL_DOWN, 2, 5}, grid, view);
    host::PumpPending();
    std::vector<std::pair<std::uint32_t, OsWParam>> got;
    for (const LoggedMessage& logged : Log()) {
        if (logged.window == view && (logged.message == WM_VSCROLL || logged.message == WM_MOUSEWHEEL)) {
            got.emplace_back(logged.message, logged.wParam);
        }
    }
    // Rows 2 to 5 are the track; 10 of the 14 lines there are to scroll put the thumb on row 4.
    const std::vector<std::pair<std::uint32_t, OsWParam>> expected = {
        {WM_VSCROLL, SB_LINEUP},
        {WM_VSCROLL, SB_PAGEUP},
        {WM_VSCROLL, SB_PAGEUP},
        {WM_VSCROLL, SB_PAGEDOWN},
        {WM_VSCROLL, SB_LINEDOWN},
        {WM_MOUSEWHEEL, MakeWParam(0, WHEEL_DELTA)},
        {WM_MOUSEWHEEL, MakeWParam(0, static_cast<std::uint16_t>(-WHEEL_DELTA))},
    };
    EXPECT_EQ(got, expected) << "the thumb itself does nothing";
}

TEST_F(InputDeliveryTest, TypedCharactersReachTheFocusWindow) {
    terminal::PostInput(terminal::MapKey(false, 'x'), grid_);
    terminal::PostInput(terminal::MapKey(false, 0x1F600), grid_);
    host::PumpPending();
    std::u16string typed;
    for (const LoggedMessage& logged : Log()) {
        if (logged.message == WM_CHAR) {
            typed += static_cast<char16_t>(logged.wParam);
        }
    }
    EXPECT_EQ(typed, u"x\U0001F600") << "beyond the 16-bit range as a surrogate pair";
}

}  // namespace
