// The default window procedure: the window's text, and closing.
#include "tests/unit/host_fixture.h"

namespace {

class DefaultWindowProcTest : public HostTest {};

TEST_F(DefaultWindowProcTest, DefaultProcedureClosesAndKeepsTheTitle) {
    const OsWindow window = TopLevel(u"first");
    EXPECT_EQ(OsGetWindowTextLength(window), 5);
    EXPECT_EQ(OsSetWindowText(window, u"second"), 1);
    EXPECT_EQ(host::WindowText(window), u"second");
    // Four units hold three characters and the terminator, so "second" is cut to "sec" and the
    // answer is 3, the terminator not counted.
    char16_t small[4] = {};
    EXPECT_EQ(OsSendMessage(window, WM_GETTEXT, 4, reinterpret_cast<OsLParam>(small)), 3);
    EXPECT_EQ(std::u16string(small), u"sec");
    EXPECT_EQ(OsSendMessage(window, WM_GETTEXT, 0, reinterpret_cast<OsLParam>(small)), 0);
    EXPECT_EQ(OsDefWindowProc(window, WM_COMMAND, 103, 0), 0);
    // The window is destroyed before the send returns, so the check below needs no message pump.
    EXPECT_EQ(OsSendMessage(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(host::IsWindow(window));
}

}  // namespace
