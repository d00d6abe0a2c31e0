// The message box: modal over a disabled owner.
#include "resources/resources.h"
#include "tests/unit/soft_key_fixture.h"

namespace {

class MessageBoxTest : public SoftKeyTest {};

TEST_F(MessageBoxTest, MessageBoxIsModalOverADisabledOwner) {
    const OsWindow owner = TopLevel();
    OsMenuBarInfo bar = BarRequest(owner);
    OsSHCreateMenuBar(&bar);
    const OsWindow child = Child(owner);
    OsSetFocus(child);
    bool keysDead = false;
    host::SetMessageBoxPresenter([&](const host::MessageBoxRecord& box) {
        EXPECT_EQ(box.owner, child);
        keysDead = !host::PressSoftKey(0);
        host::PostKeyInput('A');
        host::PostCharInput(u'b');
        return 42;
    });
    Log().clear();
    EXPECT_EQ(OsMessageBox(child, u"text", u"caption", MB_ICONERROR), 42);
    EXPECT_TRUE(keysDead);
    EXPECT_EQ(host::PumpPending(), 0) << "no input reached the disabled window";
    EXPECT_TRUE(host::PressSoftKey(0)) << "enabled again";

    host::SetMessageBoxPresenter(nullptr);
    EXPECT_EQ(OsMessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(OsMessageBox(reinterpret_cast<OsWindow>(std::uintptr_t{0x5550}), u"t", u"c", MB_OK), 0);
    const std::vector<host::MessageBoxRecord> shown = host::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u"text");
    EXPECT_EQ(shown[0].caption, u"caption");
    EXPECT_EQ(shown[0].type, MB_ICONERROR);
    EXPECT_EQ(shown[1].text, u"");
    EXPECT_EQ(shown[1].caption, u"Error");
}

// What a front end's presenter does: its modal loop delivers posted messages and then timer ticks,
// in the queue's order, until whatever answers the box wakes it; a quit meanwhile ends the loop
// and stays for the outer one.
TEST_F(MessageBoxTest, ItsModalLoopDeliversUntilTheBoxIsAnsweredAndLeavesAQuitPosted) {
    constexpr std::uint32_t WM_APP = 0x8000;
    const OsWindow owner = TopLevel();
    OsSetTimer(owner, 1, 100);
    bool answered = false;
    int quitCode = -1;
    React() = [&](OsWindow, std::uint32_t message, OsWParam wParam, OsLParam) -> std::optional<OsResult> {
        if (message == WM_APP && wParam == 1) {
            OsPostQuitMessage(3);
        } else if (message == WM_TIMER) {
            answered = true;  // as the box's button would, in the middle of the loop
            host::WakeModalLoop();
        }
        return std::nullopt;
    };
    host::SetMessageBoxPresenter([&](const host::MessageBoxRecord&) {
        host::RunModalLoop([&] { return answered; });
        return IDOK;
    });
    OsPostMessage(owner, WM_APP, 0, 0);
    Log().clear();
    EXPECT_EQ(OsMessageBox(owner, u"text", u"caption", MB_ICONERROR), IDOK);
    EXPECT_EQ(Sequence(), (std::vector<std::pair<OsWindow, std::uint32_t>>{{owner, WM_APP}, {owner, WM_TIMER}}));
    EXPECT_FALSE(host::QuitPosted());

    answered = false;
    OsPostMessage(owner, WM_APP, 1, 0);
    EXPECT_EQ(OsMessageBox(owner, u"text", u"caption", MB_ICONERROR), IDOK);
    EXPECT_TRUE(host::QuitPosted(&quitCode)) << "the quit is left for the outer loop";
    EXPECT_EQ(quitCode, 3);
}

}  // namespace
