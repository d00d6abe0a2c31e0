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

}  // namespace
