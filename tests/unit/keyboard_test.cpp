// Keys and characters as the user gives them, posted to the focus window.
#include "tests/unit/host_fixture.h"

namespace {

// Posts keys and a character while a child window has the focus, pumps the queue, and compares the
// logged messages with the expected ones in order.
class KeyboardTest : public HostTest {};

TEST_F(KeyboardTest, PressedKeysReachTheFocusInOrderWithTheirCharacters) {
    const OsWindow window = TopLevel();
    const OsWindow child = Child(window);
    OsSetFocus(child);
    Log().clear();
    host::PostKeyInput('H');
    host::PostKeyInput(VK_LEFT);
    host::PostCharInput(u'%');
    host::PostKeyInput(VK_RETURN);
    // Four inputs make six messages: 'H' and Return each bring a character, Left brings none, and
    // '%' is posted as a character without a key. A key's character has to come before the next
    // key, or typed text would be out of order.
    EXPECT_EQ(host::PumpPending(), 6);
    std::vector<std::pair<std::uint32_t, OsWParam>> got;
    for (const LoggedMessage& logged : Log()) {
        EXPECT_EQ(logged.window, child);
        got.emplace_back(logged.message, logged.wParam);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::uint32_t, OsWParam>>{{WM_KEYDOWN, 'H'},
                                                                    {WM_CHAR, u'h'},
                                                                    {WM_KEYDOWN, VK_LEFT},
                                                                    {WM_CHAR, u'%'},
                                                                    {WM_KEYDOWN, VK_RETURN},
                                                                    {WM_CHAR, 13}}));
}

}  // namespace
