// The host's "edit" window class under a parent that records what the control tells it.
#include "platform/host/edit_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimate/report.h"
#include "platform/host/testing.h"
#include "tests/unit/test_text.h"

namespace {

// Drives the edit control by window messages and compares its text, selection, view and
// notifications with expected values. A fixture registers and creates a parent whose procedure
// appends every WM_COMMAND to one global list, then creates the control as its child and offers
// helpers for setting, selecting, replacing and reading. Apart from the test of posted user input,
// messages are sent directly, so a test can read the list as soon as a send returns. The list
// outlives a step, so a test that measures one step clears it just before. A derived fixture
// starts from a text taller than the view, for scrolling.
constexpr std::uint16_t VIEW_ID = 101;
// WS_VSCROLL costs the text one column and ES_AUTOVSCROLL lets the view follow the caret; tests
// that need either one missing make a control of their own.
constexpr std::uint32_t VIEW_STYLE = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;

// The raw parameters are kept beside the code so that a test can also check which control sent it.
struct Notification {
    std::uint16_t code;
    OsWParam wParam;
    OsLParam lParam;
};
// Global because the window procedure is a plain function with no way to reach the fixture.
std::vector<Notification> g_notifications;

// Recording does not consume the message: everything, WM_COMMAND included, still goes on to the
// default handling.
OsResult RecordingParentProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    if (message == WM_COMMAND) {
        // A control's notification has its code in the high word of wParam and the control's id in
        // the low word.
        g_notifications.push_back({HighWord(wParam), wParam, lParam});
    }
    return OsDefWindowProc(window, message, wParam, lParam);
}

class EditControlTest : public ::testing::Test {
protected:
    OsWindow parent = nullptr;
    OsWindow edit = nullptr;

    // The parent must exist before the control, which is created as its child and reports to it.
    // The last clear drops whatever creating the two windows sent, so that each test starts with
    // an empty list.
    void SetUp() override {
        g_notifications.clear();
        const OsWndClass parentClass{
            0,       RecordingParentProc, 0, 0, host::ProgramInstance(), nullptr, nullptr, nullptr,
            nullptr, u"edit test parent"};
        ASSERT_NE(OsRegisterClass(&parentClass), 0);
        parent = OsCreateWindowEx(0, u"edit test parent", u"Parent", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, 0, host::ProgramInstance(), nullptr);
        ASSERT_NE(parent, nullptr);
        // 21 columns less the scroll bar's one leave 20 for text, in five rows; the expected
        // scroll positions in the tests rest on the five.
        edit = MakeEdit(VIEW_STYLE, 21, 5);
        g_notifications.clear();
    }
    // Each control made here gets the same parent and the same id, so only lParam tells two of
    // them apart. A failed creation is reported but does not stop the test.
    OsWindow MakeEdit(std::uint32_t style, int width, int height) {
        OsWindow made = OsCreateWindowEx(0, u"edit", nullptr, style, 0, 0, width, height, parent, VIEW_ID,
                                         host::ProgramInstance(), nullptr);
        EXPECT_NE(made, nullptr);
        return made;
    }

    std::u16string Text() const {
        // WM_GETTEXT counts the terminating null in the buffer size but not in its answer: for 11
        // units the buffer is 12, the answer 11, and the resize below drops the null.
        std::u16string text(static_cast<std::size_t>(OsGetWindowTextLength(edit)) + 1, u'\0');
        const OsResult copied = OsSendMessage(edit, WM_GETTEXT, text.size(), reinterpret_cast<OsLParam>(text.data()));
        text.resize(static_cast<std::size_t>(copied));
        return text;
    }
    void SetText(std::u16string_view text) const {
        // WM_SETTEXT needs a null-terminated string, which a view does not promise, hence the
        // copy.
        const std::u16string copy(text);
        OsSendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<OsLParam>(copy.c_str()));
    }
    // The end is where the caret goes, so start may be the larger. An end of -1 stands for the end
    // of the text, and a start of -1 drops the selection.
    OsResult Select(std::int32_t start, std::int32_t end) const {
        return OsSendMessage(edit, EM_SETSEL, static_cast<OsWParam>(start), end);
    }
    OsResult Replace(const char16_t* text) const {
        return OsSendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(text));
    }
    // Codes in the order they arrived; comparing the whole vector catches a missing, extra or
    // misplaced notification alike.
    std::vector<std::uint16_t> Codes() const {
        std::vector<std::uint16_t> codes;
        for (const Notification& notification : g_notifications) {
            codes.push_back(notification.code);
        }
        return codes;
    }
    // Lines as wrapped for display, so one line of the text may give several entries.
    std::vector<std::u16string> ShownLines() const {
        std::vector<std::u16string> lines;
        for (int line = 0; line < host::EditLineCount(edit); ++line) {
            lines.emplace_back(host::EditLine(edit, line));
        }
        return lines;
    }
};

// EN_MAXTEXT comes before the other codes and EN_VSCROLL between EN_UPDATE and EN_CHANGE. With a
// limit of 5, "123" has room for two units, so "abc" is cut to "ab". A full control still reports
// an update and a change though its text stays the same, while replacing nothing with nothing
// reports nothing.
TEST_F(EditControlTest, ReplaceSelectionNotifiesTheParentInTheRealControlsOrder) {
    struct Case {
        const char* name;
        std::u16string text;
        std::int32_t start, end;
        std::size_t limit;  // 0: the default
        const char16_t* insert;
        std::u16string expected;
        std::vector<std::uint16_t> codes;
    };
    const Case cases[] = {
        {"append", u"abc", 3, 3, 0, u"def", u"abcdef", {EN_UPDATE, EN_CHANGE}},
        {"empty into empty", u"abc", 1, 1, 0, u"", u"abc", {}},
        {"no text into empty", u"abc", 1, 1, 0, nullptr, u"abc", {}},
        {"empty over a selection", u"abc", 0, 2, 0, u"", u"c", {EN_UPDATE, EN_CHANGE}},
        {"cut at the limit", u"123", 3, 3, 5, u"abc", u"123ab", {EN_MAXTEXT, EN_UPDATE, EN_CHANGE}},
        {"full", u"12345", 5, 5, 5, u"x", u"12345", {EN_MAXTEXT, EN_UPDATE, EN_CHANGE}},
        {"scrolls", u"", 0, 0, 0, u"1\n2\n3\n4\n5\n6", u"1\n2\n3\n4\n5\n6", {EN_UPDATE, EN_VSCROLL, EN_CHANGE}},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        // Sent for every case because the limit stays with the control: without the 0 that
        // restores the default, the last case's 11 units would be cut at the 5 left by "full".
        OsSendMessage(edit, EM_LIMITTEXT, c.limit, 0);
        EXPECT_EQ(Select(c.start, c.end), 1);
        // Setting the text and the selection can move the view, which is not what this test
        // counts.
        g_notifications.clear();
        EXPECT_EQ(Replace(c.insert), 1) << c.name;
        EXPECT_EQ(Text(), c.expected) << c.name;
        EXPECT_EQ(Codes(), c.codes) << c.name;
        for (const Notification& notification : g_notifications) {
            EXPECT_EQ(notification.wParam, MakeWParam(VIEW_ID, notification.code)) << c.name;
            EXPECT_EQ(notification.lParam, reinterpret_cast<OsLParam>(edit)) << c.name;
        }
    }
}

TEST_F(EditControlTest, SettingTextAndSelectionSendNothingButTheViewsMoves) {
    // Five rows. The real control takes the caret to the end of a new text and back to the top,
    // and EM_SETSEL brings the caret into view: only the view's moves are told.
    struct Case {
        const char* name;
        const char16_t* text;     // set whole
        std::int32_t start, end;  // then selected
        std::vector<std::uint16_t> codes;
    };
    const Case cases[] = {
        {"a text that fits", u"one\ntwo", 0, -1, {}},
        {"a taller text: down and back", u"1\n2\n3\n4\n5\n6", 0, 0, {EN_VSCROLL, EN_VSCROLL}},
        {"a selection out of view", u"1\n2\n3\n4\n5\n6", 0, -1, {EN_VSCROLL, EN_VSCROLL, EN_VSCROLL}},
        {"the empty text from below", nullptr, 0, 0, {EN_VSCROLL}},
    };
    for (const Case& c : cases) {
        if (c.text == nullptr) {
            SetText(u"1\n2\n3\n4\n5\n6\n7\n8");
            // Eight lines in five rows put the first visible line at 3, so the empty text has a
            // move back to 0 to report.
            Select(-2, -2);  // to the end: the view at the last page
            g_notifications.clear();
            EXPECT_EQ(OsSetWindowText(edit, u""), 1);
        } else {
            g_notifications.clear();
            EXPECT_EQ(OsSendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<OsLParam>(c.text)), 1);
        }
        // Read before the selection is made: in the third case selecting to the end moves the view
        // again, which is its third EN_VSCROLL.
        EXPECT_EQ(host::EditFirstVisibleLine(edit), 0) << c.name;
        EXPECT_EQ(Select(c.start, c.end), 1) << c.name;  // the real control's answer
        EXPECT_EQ(Codes(), c.codes) << c.name;
    }
}

TEST_F(EditControlTest, TextLengthAndSelectionAreReadInUnits) {
    // Five units, a line feed and five more make 11; the line feed is stored as given, not widened
    // to CR LF.
    SetText(u"hello\nworld");
    EXPECT_EQ(OsSendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 11);

    // Filled with x to show that the null is written: a buffer of 4 takes "hel" and the
    // terminator, and a size of 0 copies nothing.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(OsSendMessage(edit, WM_GETTEXT, 4, reinterpret_cast<OsLParam>(small)), 3);
    EXPECT_EQ(std::u16string(small), u"hel");
    EXPECT_EQ(OsSendMessage(edit, WM_GETTEXT, 0, reinterpret_cast<OsLParam>(small)), 0);

    // Given backwards, with the caret at 2; EM_GETSEL still answers the lower position first.
    Select(7, 2);
    // Starting values that cannot be the answer, so a pointer left unwritten would show.
    std::uint32_t start = 99;
    std::uint32_t end = 99;
    // The same pair comes back in the result, start in the low word and end in the high word.
    const OsResult packed =
        OsSendMessage(edit, EM_GETSEL, reinterpret_cast<OsWParam>(&start), reinterpret_cast<OsLParam>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 7u);
    EXPECT_EQ(packed, 2 | (7 << 16));

    OsSendMessage(edit, EM_SETSEL, static_cast<OsWParam>(-1), 0);  // leaves the caret, at 2
    EXPECT_EQ(OsSendMessage(edit, EM_GETSEL, 0, 0), 2 | (2 << 16));
}

// Tries each way in: appending, raising the limit, setting the whole text and typing. The loop
// adds 1000 times 100 units, so the test needs EDIT_TEXT_LIMIT to be no more than 100000.
TEST_F(EditControlTest, NoAmountOfTextGrowsItPastTheLimit) {
    // AppendReportText and ClearReport work on the window held here, so it must be set before
    // either is called.
    g_reportView = edit;
    const std::u16string chunk(100, u'x');
    for (int append = 0; append < 1000; ++append) {  // 10^5 units in all
        AppendReportText(chunk.c_str());
        ASSERT_LE(OsGetWindowTextLength(edit), static_cast<int>(host::EDIT_TEXT_LIMIT));
    }
    // Equality, not just a bound: where the limit falls inside a chunk, the part that fits must
    // still be taken.
    EXPECT_EQ(OsGetWindowTextLength(edit), static_cast<int>(host::EDIT_TEXT_LIMIT));

    OsSendMessage(edit, EM_LIMITTEXT, 1u << 30, 0);  // no limit above the storage
    AppendReportText(u"more");
    EXPECT_EQ(OsGetWindowTextLength(edit), static_cast<int>(host::EDIT_TEXT_LIMIT));

    const std::u16string huge(100000, u'y');  // WM_SETTEXT passes the limit by but is kept to it too
    SetText(huge);
    EXPECT_EQ(OsGetWindowTextLength(edit), static_cast<int>(host::EDIT_TEXT_LIMIT));

    for (int typed = 0; typed < 10; ++typed) {
        OsSendMessage(edit, WM_CHAR, u'z', 0);
    }
    EXPECT_EQ(OsGetWindowTextLength(edit), static_cast<int>(host::EDIT_TEXT_LIMIT));
}

TEST_F(EditControlTest, AppendedReportTextLandsAtTheEndWhereverTheCaretIs) {
    g_reportView = edit;
    SetText(u" battery level : 80%\n ");
    // Units 3 to 7 are "tter"; an append that merely replaced the selection would lose them.
    Select(3, 7);  // the user has selected part of the first line
    AppendReportText(u"start level : 3%\n ");
    EXPECT_EQ(Narrow(Text()), " battery level : 80%\n start level : 3%\n ");
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    OsSendMessage(edit, EM_GETSEL, reinterpret_cast<OsWParam>(&start), reinterpret_cast<OsLParam>(&end));
    // The append leaves the caret at the end with nothing selected, rather than restoring the
    // user's selection.
    EXPECT_EQ(start, static_cast<std::uint32_t>(Text().size()));
    EXPECT_EQ(end, start);
    // Counted from the start of the test: the three short lines fit the five rows, so neither
    // setting the text nor selecting added a code.
    EXPECT_EQ(Codes(), (std::vector<std::uint16_t>{EN_UPDATE, EN_CHANGE}));

    ClearReport();
    EXPECT_EQ(Text(), u"");
}

TEST_F(EditControlTest, TypedCharactersEditAtTheCaret) {
    // The text grows to "hi", CR LF, "yo". Backspace takes the o, Left puts the caret before the
    // y, and X goes in there. Home then steps back over the X and Delete removes it.
    for (char16_t typed : std::u16string(u"hi\ryo")) {
        OsSendMessage(edit, WM_CHAR, typed, 0);
    }
    OsSendMessage(edit, WM_CHAR, VK_BACK, 0);
    OsSendMessage(edit, WM_KEYDOWN, VK_LEFT, 0);
    OsSendMessage(edit, WM_CHAR, u'X', 0);
    OsSendMessage(edit, WM_CHAR, u'\t', 0);  // other control characters are ignored
    OsSendMessage(edit, WM_CHAR, 0x1B, 0);
    OsSendMessage(edit, WM_KEYDOWN, VK_HOME, 0);
    OsSendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(), u"hi\r\ny");  // Return breaks the line with CR LF
    int line = -1;
    int column = -1;
    host::EditCaret(edit, &line, &column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 0);

    g_notifications.clear();
    OsSendMessage(edit, WM_KEYDOWN, VK_RIGHT, 0);  // moving the caret changes nothing
    OsSendMessage(edit, WM_KEYDOWN, VK_RIGHT, 0);  // at the end: nothing to delete
    OsSendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(g_notifications.empty());
    OsSendMessage(edit, WM_CHAR, u'!', 0);
    EXPECT_EQ(Codes(), (std::vector<std::uint16_t>{EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditControlTest, KeysFromTheUserReachTheFocusedControl) {
    OsSetFocus(edit);
    host::PostCharInput(u'o');
    host::PostCharInput(u'k');
    // The caret goes between the o and the k, so Backspace takes the o. Here Backspace arrives as
    // a key, where other tests send it as a character.
    host::PostKeyInput(VK_LEFT);
    host::PostKeyInput(VK_BACK);
    // The text is checked only after the posted input has been pumped through, in the order it was
    // posted.
    host::PumpPending();
    EXPECT_EQ(Text(), u"k");
}

TEST_F(EditControlTest, FocusIsReportedToTheParent) {
    OsSetFocus(edit);
    OsSetFocus(parent);
    EXPECT_EQ(Codes(), (std::vector<std::uint16_t>{EN_SETFOCUS, EN_KILLFOCUS}));
}

// "hello world" is 11 columns: it fits the plain control exactly, but not the 10 that the scroll
// bar leaves, so there each word gets its own line. The space at a break is not shown.
TEST_F(EditControlTest, LinesWrapInsideTheScrollBarAndFollowTheCaret) {
    OsWindow plain = MakeEdit(WS_CHILD | WS_VISIBLE | ES_MULTILINE, 11, 2);
    OsWindow scrolled = MakeEdit(VIEW_STYLE, 11, 2);
    for (OsWindow view : {plain, scrolled}) {
        OsSendMessage(view, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(u"hello world again"));
    }
    // ShownLines reads the fixture's current control, so that is switched to each view in turn.
    edit = plain;
    EXPECT_EQ(ShownLines(), (std::vector<std::u16string>{u"hello world", u"again"}));
    edit = scrolled;  // one column fewer: the scroll bar's
    EXPECT_EQ(ShownLines(), (std::vector<std::u16string>{u"hello", u"world", u"again"}));

    EXPECT_EQ(host::EditFirstVisibleLine(scrolled), 1);  // two rows: the caret's line is the last shown
    EXPECT_EQ(host::EditFirstVisibleLine(plain), 0);     // no ES_AUTOVSCROLL: the view stays put
    int line = 0;
    int column = 0;
    host::EditCaret(scrolled, &line, &column);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 5);
    OsSendMessage(scrolled, WM_KEYDOWN, VK_UP, 0);
    OsSendMessage(scrolled, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(host::EditFirstVisibleLine(scrolled), 0);
}

// What runs of the same steps on the real control showed (see docs/platform-differences.md).
TEST_F(EditControlTest, ReturnInsertsCarriageReturnLineFeedThatTheCaretTakesAsOne) {
    OsSetFocus(edit);
    SetText(u"ab");
    Select(1, 1);
    // The first break gives "a", CR LF, "b" with the caret at 3; the line feed adds a second CR LF
    // at 3 and 4 and leaves the caret at 5.
    OsSendMessage(edit, WM_CHAR, u'\r', 0);
    OsSendMessage(edit, WM_CHAR, u'\n', 0);  // Ctrl+Return gives a line feed: a line break too
    EXPECT_EQ(Text(), u"a\r\n\r\nb");
    EXPECT_EQ(ShownLines(), (std::vector<std::u16string>{u"a", u"", u"b"}));
    OsSendMessage(edit, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(OsSendMessage(edit, EM_GETSEL, 0, 0), 3 | (3 << 16));  // before the second CR LF
    OsSendMessage(edit, WM_KEYDOWN, VK_RIGHT, 0);
    OsSendMessage(edit, WM_CHAR, VK_BACK, 0);  // takes the whole CR LF
    EXPECT_EQ(Text(), u"a\r\nb");
    // Backspace left the caret at 3, the start of the second line, so Up takes it to 0 and End to
    // 1.
    OsSendMessage(edit, WM_KEYDOWN, VK_UP, 0);
    OsSendMessage(edit, WM_KEYDOWN, VK_END, 0);  // the end of a line is before its CR LF
    EXPECT_EQ(OsSendMessage(edit, EM_GETSEL, 0, 0), 1 | (1 << 16));
    // Delete takes the CR LF after the caret as a whole too, joining the lines.
    OsSendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(), u"ab");
}

// An edit whose result would need more than the two rows leaves the text alone but sends the same
// codes as one stopped by the limit. The caret goes to the start of the range that was to be
// replaced. In the last case Backspace would leave "1", "2" and an empty line, still three, so the
// text stays and the caret moves from 5 to 4.
TEST_F(EditControlTest, WithoutAutoVScrollAnEditThatWouldPassTheLastRowIsRefused) {
    edit = MakeEdit(WS_CHILD | WS_VISIBLE | ES_MULTILINE, 20, 2);
    struct Case {
        const char* name;
        const char16_t* text;
        std::int32_t start, end;
        const char16_t* insert;  // nullptr: Backspace
        std::u16string expected;
        std::uint32_t caret;
        std::vector<std::uint16_t> codes;
    };
    const Case cases[] = {
        {"a line that fits", u"one", 3, 3, u"\r\ntwo", u"one\r\ntwo", 8, {EN_UPDATE, EN_CHANGE}},
        {"a line too many", u"one\r\ntwo", 2, 3, u"\r\nx\r\n", u"one\r\ntwo", 2, {EN_MAXTEXT, EN_UPDATE, EN_CHANGE}},
        {"over a text set too long", u"1\n2\n3", 0, 1, u"x", u"1\n2\n3", 0, {EN_MAXTEXT, EN_UPDATE, EN_CHANGE}},
        {"Backspace there too", u"1\n2\n3", 5, 5, nullptr, u"1\n2\n3", 4, {EN_MAXTEXT, EN_UPDATE, EN_CHANGE}},
    };
    for (const Case& c : cases) {
        SetText(c.text);  // setting the whole text is never refused
        EXPECT_EQ(Text(), c.text) << c.name;
        Select(c.start, c.end);
        g_notifications.clear();
        if (c.insert != nullptr) {
            Replace(c.insert);
        } else {
            OsSendMessage(edit, WM_CHAR, VK_BACK, 0);
        }
        EXPECT_EQ(Text(), c.expected) << c.name;
        EXPECT_EQ(OsSendMessage(edit, EM_GETSEL, 0, 0), c.caret | (c.caret << 16)) << c.name;
        EXPECT_EQ(Codes(), c.codes) << c.name;
    }
}

TEST_F(EditControlTest, TheLimitIsReadAsThirtyTwoBits) {
    // The low 32 bits are 3. Read at full width the value would be over four thousand million, and
    // all six units would go in.
    OsSendMessage(edit, EM_LIMITTEXT, static_cast<OsWParam>(0x100000003ull), 0);
    Replace(u"abcdef");
    EXPECT_EQ(Text(), u"abc");
}

TEST_F(EditControlTest, TypedCharactersAnswerOne) {
    EXPECT_EQ(OsSendMessage(edit, WM_CHAR, u'a', 0), 1);
    EXPECT_EQ(OsSendMessage(edit, WM_CHAR, 0x1B, 0), 1);  // ignored, but answered the same
}

// A front end that shows the control with a widget of its own reads the text and the selection,
// and brings its widget up to date only when the revision has moved: every change of either moves
// it, and what only reads it does not.
TEST_F(EditControlTest, TheRevisionMovesWithEveryChangeOfTextOrSelection) {
    std::uint64_t seen = host::EditRevision(edit);
    // Each call also takes the current revision as the new starting point, so it answers only for
    // what happened since the call before.
    const auto moved = [&] {
        const bool changed = host::EditRevision(edit) != seen;
        seen = host::EditRevision(edit);
        return changed;
    };
    // The last character is a surrogate pair, so the text is four units long.
    SetText(u"ab\xD83D\xDE00");
    EXPECT_TRUE(moved()) << "text set";
    Select(3, 1);
    EXPECT_TRUE(moved()) << "selection set";
    std::size_t anchor = 0;
    std::size_t caret = 0;
    // Unlike EM_GETSEL, this keeps the direction: the anchor stays at 3 and the caret at 1.
    host::EditSelection(edit, &anchor, &caret);
    EXPECT_EQ(anchor, 3u);
    EXPECT_EQ(caret, 1u);
    EXPECT_EQ(host::EditText(edit), u"ab\xD83D\xDE00");
    // Called for its reads alone, the length and WM_GETTEXT, neither of which may move the
    // revision.
    Text();
    OsSendMessage(edit, EM_GETSEL, 0, 0);
    EXPECT_FALSE(moved()) << "only read";
    Replace(u"Z");
    EXPECT_TRUE(moved()) << "selection replaced";
    // The caret goes from 2 to 1, which leaves Backspace the a to delete.
    OsSendMessage(edit, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_TRUE(moved()) << "caret key";
    OsSendMessage(edit, WM_CHAR, 0x08, 0);
    EXPECT_TRUE(moved()) << "Backspace";

    // A window that is not an edit control: it has revision 0 and an empty text.
    const OsWindow other =
        OsCreateWindowEx(0, u"edit test parent", u"Other", 0, 0, 0, 4, 4, nullptr, 0, host::ProgramInstance(), nullptr);
    EXPECT_EQ(host::EditRevision(other), 0u);
    EXPECT_TRUE(host::EditText(other).empty());
}

// Twelve one-digit lines in a view of five rows.
class EditScrollTest : public EditControlTest {
protected:
    // The base must run first, as it creates the control. Twelve lines in five rows make 7 the
    // furthest first line. Setting the text moves the view down and back, and the clear drops
    // those two reports.
    void SetUp() override {
        EditControlTest::SetUp();
        SetText(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
        g_notifications.clear();
    }
    int FirstLine() const { return static_cast<int>(OsSendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    int CaretLine() const {
        int line = 0;
        host::EditCaret(edit, &line, nullptr);
        return line;
    }
};

TEST_F(EditScrollTest, ScrollMessagesMoveTheViewAndLeaveTheCaret) {
    EXPECT_EQ(OsSendMessage(edit, EM_GETLINECOUNT, 0, 0), 12);
    // EM_SCROLL answers with the lines moved as a signed low word and 1 in the high word: five
    // lines up give 0xFFFB below the 1.
    const auto scrolled = [](int lines) {
        return static_cast<OsResult>(MakeWParam(static_cast<std::uint16_t>(lines), 1));
    };
    // Each step starts where the one before it left the view, so the order matters. A page is five
    // lines and a wheel notch three. EM_LINESCROLL answers 1 even when it moves nothing, where
    // EM_SCROLL answers 0.
    struct Step {
        std::uint32_t message;
        OsWParam wParam;
        OsLParam lParam;
        OsResult result;
        int firstLine;
    } steps[] = {
        {EM_SCROLL, SB_LINEDOWN, 0, scrolled(1), 1},
        {EM_SCROLL, SB_PAGEDOWN, 0, scrolled(5), 6},
        {EM_SCROLL, SB_PAGEDOWN, 0, scrolled(1), 7},  // no further than a full last page
        {EM_SCROLL, SB_LINEDOWN, 0, 0, 7},            // nothing scrolled: 0
        {EM_SCROLL, SB_PAGEUP, 0, scrolled(-5), 2},
        {EM_SCROLL, SB_TOP, 0, 0, 2},  // not an action EM_SCROLL takes
        {WM_VSCROLL, SB_BOTTOM, 0, 0, 7},
        {WM_VSCROLL, SB_TOP, 0, 0, 0},
        {WM_VSCROLL, SB_LINEUP, 0, 0, 0},
        {WM_VSCROLL, MakeWParam(SB_THUMBPOSITION, 4), 0, 0, 4},
        {WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 99), 0, 0, 7},
        {WM_VSCROLL, SB_ENDSCROLL, 0, 0, 7},
        {EM_LINESCROLL, 0, 100, 1, 7},  // no further than a full last page either
        {EM_LINESCROLL, 0, -100, 1, 0},
        {WM_MOUSEWHEEL, MakeWParam(0, static_cast<std::uint16_t>(-WHEEL_DELTA)), 0, 1, 3},
        {WM_MOUSEWHEEL, MakeWParam(0, 2 * WHEEL_DELTA), 0, 1, 0},
        {WM_MOUSEWHEEL, MakeWParam(0, static_cast<std::uint16_t>(-WHEEL_DELTA / 2)), 0, 1, 1},  // 1.5 lines: 1
        {WM_MOUSEWHEEL, MakeWParam(0, static_cast<std::uint16_t>(-WHEEL_DELTA / 2)), 0, 1, 3},  // and the half kept
    };
    for (const Step& step : steps) {
        EXPECT_EQ(OsSendMessage(edit, step.message, step.wParam, step.lParam), step.result)
            << std::hex << step.message << " " << step.wParam;
        EXPECT_EQ(FirstLine(), step.firstLine) << std::hex << step.message << " " << step.wParam;
        EXPECT_EQ(CaretLine(), 0) << "scrolling never moves the caret";
    }
}

TEST_F(EditScrollTest, EveryMoveOfTheViewIsReportedButTheThumbsDrag) {
    OsSendMessage(edit, EM_SCROLL, SB_PAGEDOWN, 0);
    OsSendMessage(edit, EM_LINESCROLL, 0, 1);
    OsSendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    OsSendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);  // at the bottom already: nothing moves
    // One notch up takes the view from 7 to 4: three lines, but a single report.
    OsSendMessage(edit, WM_MOUSEWHEEL, MakeWParam(0, WHEEL_DELTA), 0);
    EXPECT_EQ(Codes(), (std::vector<std::uint16_t>{EN_VSCROLL, EN_VSCROLL, EN_VSCROLL, EN_VSCROLL}));
    g_notifications.clear();
    // Dragging the thumb to 0 does move the view, from 4 to the top, but sends no code.
    OsSendMessage(edit, WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(FirstLine(), 0);
    EXPECT_TRUE(g_notifications.empty());
}

TEST_F(EditScrollTest, PageKeysTakeTheCaretAPageAndTheViewFollowsIt) {
    Select(0, -1);
    OsSendMessage(edit, WM_KEYDOWN, VK_END, 0);  // the caret to the end, the view with it
    ASSERT_EQ(FirstLine(), 7);
    struct Step {
        std::uint32_t key;
        int firstLine, caretLine;
    } steps[] = {
        {VK_PRIOR, 6, 6}, {VK_PRIOR, 1, 1}, {VK_PRIOR, 0, 0}, {VK_NEXT, 1, 5}, {VK_NEXT, 6, 10}, {VK_NEXT, 7, 11},
    };
    for (const Step& step : steps) {
        OsSendMessage(edit, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(FirstLine(), step.firstLine) << step.key;
        EXPECT_EQ(CaretLine(), step.caretLine) << step.key;
    }
}

TEST_F(EditScrollTest, BackspaceOutOfViewBringsTheCaretBackBeforeItDeletes) {
    Select(2, 2);  // the start of the second line
    OsSendMessage(edit, EM_LINESCROLL, 0, 100);
    g_notifications.clear();
    OsSendMessage(edit, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(FirstLine(), 0);
    EXPECT_EQ(Codes(), (std::vector<std::uint16_t>{EN_VSCROLL, EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditScrollTest, TheNextReportStillScrollsToItsEnd) {
    OsSendMessage(edit, WM_VSCROLL, SB_TOP, 0);
    const std::int32_t end = OsGetWindowTextLength(edit);
    Select(end, end);
    Replace(u"\n13");
    // The added line makes thirteen, and 13 less 5 rows is 8.
    EXPECT_EQ(FirstLine(), 8);
}

}  // namespace
