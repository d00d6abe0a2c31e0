// Finding windows by class and title, here and in other processes, and bringing one to the front.
#include "tests/unit/host_fixture.h"

namespace {

using Sequence = std::vector<std::pair<OsWindow, std::uint32_t>>;

// Looks windows up by class and title, then brings windows to the front through the handles.
// Windows of this process are searched first; a pair of callbacks stands in for other processes,
// one finding a window and the other activating it. Creation order matters in these tests, because
// a new visible top-level window takes the activation and the newest match wins a search.
class FindWindowTest : public HostTest {};

// Sets the lowest bit of a handle, going through an integer because pointers have no bitwise
// operators.
OsWindow WithLowBit(OsWindow window) {
    return reinterpret_cast<OsWindow>(reinterpret_cast<std::uintptr_t>(window) | 1);
}

TEST_F(FindWindowTest, ForegroundClearsTheLowBit) {
    const OsWindow first = TopLevel(u"first");
    const OsWindow child = Child(first);
    // Takes the activation away from the first window, so the call below has something to change.
    TopLevel(u"second");
    Log().clear();
    // The handle is a child's, yet its top-level window is the one that becomes active.
    EXPECT_EQ(OsSetForegroundWindow(WithLowBit(child)), 1);
    EXPECT_EQ(host::ActiveWindow(), first);

    // Already in front, it is still told.
    Log().clear();
    EXPECT_EQ(OsSetForegroundWindow(WithLowBit(first)), 1);
    // The leading colons pick the vector type, because the fixture's function of the same name
    // hides it inside a test.
    EXPECT_EQ(Sequence(), (::Sequence{{first, WM_ACTIVATE}}));
}

TEST_F(FindWindowTest, FindWindowMatchesWholeStringsIgnoringCase) {
    const OsWindow window = TopLevel(u"Tollwick 0.7", 0);  // hidden windows count
    Child(window);
    // A null class or title leaves that side of the search open.
    struct Case {
        const char16_t* className;
        const char16_t* title;
        bool found;
    };
    const Case cases[] = {
        {u"host test", u"Tollwick 0.7", true},
        {u"HOST TEST", u"tollwick 0.7", true},
        {u"host test", u"Tollwick 0.7 ", false},
        {u"host test", u"Tollwick", false},
        {u"host", u"Tollwick 0.7", false},
        {u"host test ", u"Tollwick 0.7", false},
        {u"Tollwick 0.7", u"host test", false},
        {u"host test", u"child", false},
        {nullptr, u"TOLLWICK 0.7", true},
        {u"Host Test", nullptr, true},
        {u"edit", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsFindWindow(c.className, c.title), c.found ? window : nullptr)
            << (c.className != nullptr) << (c.title != nullptr) << c.found;
    }
}

TEST_F(FindWindowTest, FindWindowFindsTheNewestOfSeveralThatMatch) {
    const OsWindow older = TopLevel(u"same");
    const OsWindow newer = TopLevel(u"same", 0);
    EXPECT_EQ(OsFindWindow(TEST_CLASS, nullptr), newer);
    EXPECT_EQ(OsFindWindow(nullptr, u"same"), newer);
    OsDestroyWindow(newer);
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"same"), older);
}

TEST_F(FindWindowTest, OtherProcessesAreAskedOnlyWhenNothingHereMatches) {
    // An invented handle with no window behind it; the test just compares it.
    const auto remote = reinterpret_cast<OsWindow>(std::uintptr_t{0x4560});
    std::vector<std::u16string> asked;
    std::vector<OsWindow> activated;
    // The finder notes each question as class|title, so the test can tell both whether it was
    // asked and in what order.
    host::SetRemoteWindows({[&](std::u16string_view className, std::u16string_view title) {
                                asked.emplace_back(std::u16string(className) + u"|" + std::u16string(title));
                                return title == u"there" ? remote : nullptr;
                            },
                            [&](OsWindow window) {
                                activated.push_back(window);
                                return true;
                            }});
    const OsWindow here = TopLevel(u"here");
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"HERE"), here);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"elsewhere"), nullptr);
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"there"), remote);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"host test|elsewhere", u"host test|there"}));

    EXPECT_EQ(OsSetForegroundWindow(WithLowBit(remote)), 1);
    // The callback gets the handle without the low bit that the caller had set.
    EXPECT_EQ(activated, std::vector<OsWindow>{remote});
    EXPECT_EQ(host::ActiveWindow(), here) << "a remote window does not take this process's activation";
    EXPECT_EQ(OsSetForegroundWindow(reinterpret_cast<OsWindow>(std::uintptr_t{0x7890})), 0)
        << "a handle no finder returned";
}

}  // namespace
