// Keys and clicks from the terminal as the window system gets them: typed bytes decoded, a bounded
// read per wake-up, and what is read posted to the queue.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "frontends/terminal/input.h"
#include "platform/host/edit_control.h"
#include "resources/resources.h"
#include "tests/unit/host_fixture.h"
#include "tests/unit/soft_key_fixture.h"

namespace {

using terminal::InputAction;

using Kind = InputAction::Kind;

// Runs a table through MapKey, where each row gives a key and the action expected. F5 and F6 stand
// in for F1 and F2, and F3 has no use. Tab, escape, the control character 0x85, a lone surrogate
// and a number past U+10FFFF come out as None, so none of them can be posted as a character.
TEST(InputTest, KeysMapToSoftKeysCaretKeysAndCharacters) {
    struct Case {
        // Says which of two number spaces the key belongs to, because they overlap: the curses
        // code KEY_F(1) is 0x109, which as a character is U+0109.
        bool isKeyCode;
        std::uint32_t key;
        Kind kind;
        // A virtual key code for Key, the code point for Char, and 0 for None and Resize.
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
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The key is
        // printed in hex to find the row.
        EXPECT_EQ(action.kind, c.kind) << std::hex << c.key;
        EXPECT_EQ(action.value, c.value) << std::hex << c.key;
    }
}

// PostInput needs the composed grid to tell what lies under a clicked cell, so the fixture keeps
// one beside the window whose commands the tests collect.
class InputDeliveryTest : public HostTest {
protected:
    // A top-level window with the soft-key bar, as the main window has it; the screen as drawn.
    void SetUp() override {
        // Must come first: it registers the window class that TopLevel creates its window from.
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
        // A blank label still leaves a key to click: the first test expects the click at column 38
        // to send the right key's command.
        model.rightLabel = u" ";
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif
        // 40 columns by 10 rows, so the last row is 9, the row where the clicks on the labels are
        // aimed.
        grid_ = terminal::ComposeScreen(model, 40, 10);
        // Drops what creating the window and its bar logged, so a test sees the effect of its own
        // input alone.
        Log().clear();
    }
    // The commands the window has received, in order. PostInput only posts, so the queue is pumped
    // before the log is read. The log is not cleared here: a second call would return the earlier
    // commands again.
    std::vector<std::uint16_t> Commands() {
        host::PumpPending();
        std::vector<std::uint16_t> commands;
        for (const LoggedMessage& logged : Log()) {
            if (logged.window == window_ && logged.message == WM_COMMAND) {
                // The low word of a WM_COMMAND's wParam is the command's identifier.
                commands.push_back(LowWord(logged.wParam));
            }
        }
        return commands;
    }
    OsWindow window_ = nullptr;
    // Empty until SetUp composes the real one.
    terminal::Grid grid_{0, 0};
};

TEST_F(InputDeliveryTest, SoftKeysAndClicksOnTheirLabelsSendTheirCommands) {
    terminal::PostInput(terminal::MapKey(true, KEY_F(5)), grid_);
    terminal::PostInput(terminal::MapKey(true, KEY_F(6)), grid_);
    // A click's fields are its kind, a value it does not use, the row and the column.
    terminal::PostInput({Kind::Click, 0, 9, 3}, grid_);   // on "Refresh"
    terminal::PostInput({Kind::Click, 0, 9, 38}, grid_);  // on the right key
    terminal::PostInput({Kind::Click, 0, 9, 20}, grid_);  // between the keys
    terminal::PostInput({Kind::Click, 0, 4, 3}, grid_);   // in the view
    // Four commands from six inputs: the click between the labels and the one in the view add
    // nothing.
    EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{CMD_REFRESH, CMD_SPARE_KEY, CMD_REFRESH, CMD_SPARE_KEY}));
}

// Clicks on every cell of the bar, then one beside it, then the wheel both ways. The messages have
// to reach the view in that order, and only once the queue is pumped.
TEST_F(InputDeliveryTest, TheWheelAndClicksOnTheScrollBarScrollTheView) {
    const OsWindow view = Child(window_);
    terminal::ScreenModel model;
    model.view = {true, 0, 1, 20, 6, true, {}, 10, 20};  // rows 1 to 6, the bar in column 19
    // A local grid, since the one in the fixture has no view and so no scroll bar to click.
    const terminal::Grid grid = terminal::ComposeScreen(model, 40, 10);
    // Focus goes to the view before the log is cleared, so that the messages of the focus change
    // do not spoil the check for an empty log.
    OsSetFocus(view);
    Log().clear();
    // From the top: row 1 is the up arrow, 2 and 3 the track above the thumb, 4 the thumb, 5 the
    // track below it, 6 the down arrow. Six clicks therefore give five messages.
    for (int row = 1; row <= 6; ++row) {
        terminal::PostInput({Kind::Click, 0, row, 19}, grid, view);
    }
    terminal::PostInput({Kind::Click, 0, 3, 18}, grid, view);  // beside the bar: nothing
    terminal::PostInput({Kind::Wheel, terminal::WHEEL_UP, 2, 5}, grid, view);
    terminal::PostInput({Kind::Wheel, terminal::WHEEL_DOWN, 2, 5}, grid, view);
    EXPECT_TRUE(Log().empty()) << "posted, as the keys are: nothing reaches the view before the loop takes it";
    host::PumpPending();
    std::vector<std::pair<std::uint32_t, OsWParam>> got;
    for (const LoggedMessage& logged : Log()) {
        // Other messages the view may get while pumping are left out, so that the comparison
        // covers scrolling alone.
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

// Collects every WM_CHAR whichever window it went to. U+1F600 needs two of them, 0xD83D and then
// 0xDE00, and the order matters: swapped halves would not compare equal to the literal.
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

// Bytes in, characters out; U+FFFD for each maximal broken part, as Unicode recommends.
std::u32string Decode(terminal::InputDecoder& decoder, std::string_view bytes) {
    // The decoder is the caller's and keeps its state between calls, which lets a test split one
    // character over two calls.
    std::u32string decoded;
    for (const char byte : bytes) {
        // One byte can yield more than one character: in E2 82 followed by z, the z ends the
        // broken sequence and gives both U+FFFD and itself.
        char32_t characters[terminal::InputDecoder::MOST_PER_BYTE];
        // Plain char may be signed, in which case a byte such as 0xC3 would be a negative number
        // without the cast.
        const int count = decoder.Feed(static_cast<unsigned char>(byte), characters);
        decoded.append(characters, static_cast<std::size_t>(count));
    }
    return decoded;
}

// Shared by the two decoder tests below. How many U+FFFD a row expects depends on where a sequence
// stops being possible: F0 9F could still have gone on, so together they give one, while E0 can't
// be followed by 80, so E0 80 AF gives three.
const struct DecoderCase {
    const char* name;
    // Built from a literal, so its length ends at the first zero byte. A row that needs a zero
    // byte would have to give its length.
    std::string_view bytes;
    std::u32string characters;
} DECODER_CASES[] = {
    {"ASCII", "ab\r", U"ab\r"},
    {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xE6\xBC\xA2\xF0\x9F\x98\x80", U"\u00E9\u20AC\u6F22\U0001F600"},
    {"a sequence cut short by ASCII", "\xE2\x82z", U"\uFFFDz"},
    {"a sequence cut short by another", "\xF0\x9F\xC3\xA9", U"\uFFFD\u00E9"},
    {"a continuation alone", "\x80z", U"\uFFFDz"},
    {"bytes that begin nothing", "\xC0\xC1\xF5\xFF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"an overlong form", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
    {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"the last of each length", "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\u07FF\uFFFF\U0010FFFF"},
    {"an unfinished sequence waits", "a\xE6\xBC", U"a"},
};

TEST(InputDecoderTest, ReadsUtf8AndReplacesWhatIsBroken) {
    for (const DecoderCase& c : DECODER_CASES) {
        // A new decoder for each row, or the sequence left unfinished by one row would run into
        // the next.
        terminal::InputDecoder decoder;
        EXPECT_EQ(Decode(decoder, c.bytes), c.characters) << c.name;
    }
    terminal::InputDecoder decoder;
    // E6 alone gives nothing yet. The decoder has to remember it until BC and A2 complete U+6F22.
    EXPECT_EQ(Decode(decoder, "\xE6"), U"");
    EXPECT_EQ(Decode(decoder, "\xBC\xA2"), U"\u6F22") << "a character split between two reads";
}

// In a locale of its own encoding the C library reads it; C.UTF-8 is one that every Debian has.
TEST(InputDecoderTest, ReadsTheLocalesEncodingThroughItsConversion) {
    // Copied into a string because setlocale returns storage that later calls may overwrite. The
    // locale belongs to the whole process, so it is put back at the end for the tests that follow.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (const DecoderCase& c : DECODER_CASES) {
        // Only the well-formed rows are shared with this test. The handling of broken input
        // through the C library's conversion is checked separately below.
        if (c.characters.find(U'\uFFFD') == std::u32string::npos) {
            terminal::InputDecoder decoder(terminal::InputDecoder::Encoding::Locale);
            EXPECT_EQ(Decode(decoder, c.bytes), c.characters) << c.name;
        }
    }
    terminal::InputDecoder decoder(terminal::InputDecoder::Encoding::Locale);
    // The literal is in two pieces because b is a hex digit: written together, it would be taken
    // as part of the escape before it.
    EXPECT_EQ(Decode(decoder,
                     "\xE2\x82z\xFF"
                     "b"),
              U"\uFFFDz\uFFFDb")
        << "nothing after a broken sequence is lost";
    // OfLocale picks Utf8 here, which is why the decoders above are given Encoding::Locale by
    // hand: otherwise the C library's path would not be exercised.
    EXPECT_EQ(terminal::InputDecoder::OfLocale(), terminal::InputDecoder::Encoding::Utf8);
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(terminal::InputDecoder::OfLocale(), terminal::InputDecoder::Encoding::Utf8) << "the C locale";
    std::setlocale(LC_CTYPE, saved.c_str());
}

// The terminal's input read from a pipe, as a terminal with that much typed ahead, and posted to
// a focused window; the queue is filled by the test to leave the room it wants.
class TerminalInputTest : public HostTest {
protected:
    // The pipe is made before input_ is told its read end, and a child window takes the focus so
    // that the characters have somewhere to go.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(pipe2(ends_, O_CLOEXEC), 0);
        // Only the writing end is non-blocking: typing more than the pipe can hold then fails the
        // check in Type instead of hanging the test.
        fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        window_ = TopLevel();
        OsSetFocus(Child(window_));
        input_.SetDescriptor(ends_[0]);
    }
    void TearDown() override {
        close(ends_[0]);
        close(ends_[1]);
        HostTest::TearDown();
    }
    void Type(std::string_view bytes) {
        // A short write counts as a failure, since the tests compare exact byte counts afterwards.
        ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::size_t Waiting() const {
        int count = 0;
        // FIONREAD tells how many bytes are unread without taking them, so looking does not
        // disturb what the next wake-up reads.
        ioctl(ends_[0], FIONREAD, &count);
        return static_cast<std::size_t>(count);
    }
    // One wake-up with the terminal ready.
    void Wake() {
        // Built by hand with POLLIN already reported, as if poll had returned. No real poll takes
        // place.
        const pollfd ready{ends_[0], POLLIN, POLLIN};
        input_.Serve(std::span<const pollfd>(&ready, 1), 0);
    }
    // What the focused window has been sent as characters, once the queue is taken.
    std::u16string Received() {
        // Pumping empties the queue and so gives back its room. The log is kept, so a caller that
        // asks again must clear it first or get the same characters twice.
        host::PumpPending();
        std::u16string received;
        for (const LoggedMessage& logged : Log()) {
            if (logged.message == WM_CHAR) {
                received += static_cast<char16_t>(logged.wParam);
            }
        }
        return received;
    }
    // Takes up room with commands posted to no window, which Received passes over since they are
    // not WM_CHAR. It can only shrink the room: if less than `leaving` is free, nothing is posted.
    void FillQueue(std::size_t leaving) {
        while (host::PostedMessageRoom() > leaving) {
            OsPostMessage(nullptr, WM_COMMAND, 0, 0);
        }
    }

    int ends_[2] = {-1, -1};
    OsWindow window_ = nullptr;
    terminal::Grid grid_{40, 10};
    // The second callback sends each decoded action on through PostInput, so a test covers the way
    // from byte to window. The first always answers true and the last does nothing.
    terminal::TerminalInput input_{[] { return true; },
                                   [this](const InputAction& action) { terminal::PostInput(action, grid_); }, [] {}};
};

TEST_F(TerminalInputTest, AWakeUpReadsABoundedAmountAndLeavesTheRestInTheTerminal) {
    const std::string typed(3000, 'x');
    Type(typed);
    Wake();
    // One wake-up takes exactly BYTES_PER_WAKE of the 3000 bytes, and each x posts one message, so
    // the queue's room falls by the same number. Two more wake-ups must be enough for the rest.
    EXPECT_EQ(Waiting(), typed.size() - terminal::TerminalInput::BYTES_PER_WAKE);
    EXPECT_EQ(host::PostedMessageRoom(), host::POSTED_MESSAGE_LIMIT - terminal::TerminalInput::BYTES_PER_WAKE);
    Wake();
    Wake();
    EXPECT_EQ(Waiting(), 0u);
    EXPECT_EQ(Received(), std::u16string(typed.size(), u'x'));
}

TEST_F(TerminalInputTest, NothingIsReadThatTheQueueHasNoRoomFor) {
    // Wide characters and smiles, which post two messages, split across every read.
    std::string typed;
    std::u16string expected;
    // Each round adds 8 bytes, 1 + 3 + 4, and 4 UTF-16 units, so 320 bytes are typed in all.
    for (int i = 0; i < 40; ++i) {
        typed += "a\xE6\xBC\xA2\xF0\x9F\x98\x80";
        expected += u"a\u6F22\U0001F600";
    }
    Type(typed);
    // A byte may post two messages, so room for one is not enough to read anything. The bytes must
    // stay in the pipe, where nothing is lost.
    FillQueue(1);
    Wake();
    EXPECT_EQ(Waiting(), typed.size()) << "no room for what a byte may post";
    std::u16string received;
    // The number of rounds is bounded by the bytes typed, so input that stops moving ends in a
    // failed comparison and not in an endless loop.
    for (std::size_t round = 0; round < typed.size() && Waiting() > 0; ++round) {
        // At two messages a byte, 7 places allow 3 bytes with one place over. Reads of 3 against
        // groups of 8 bytes end at shifting points, inside the longer characters too.
        FillQueue(7);  // three bytes' worth
        Wake();
        received += Received();
        // Received goes through the whole log, so without this each round would add the earlier
        // characters again.
        Log().clear();
    }
    EXPECT_EQ(received, expected) << "every character, in order, however the reads fell";
}

}  // namespace
