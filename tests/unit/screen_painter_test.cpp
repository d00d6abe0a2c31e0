// What a paint sends to the terminal: only the cells that changed, each run after one address and
// in its style, the caret last; a whole screen after the terminal is forgotten. The terminal's
// sequences are stand-ins that read in a failure message.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "frontends/terminal/screen_painter.h"

// After the project's headers: terminfo names its capabilities as macros.
#include <curses.h>
#include <term.h>
#undef columns
#undef lines

namespace {

using terminal::Grid;
using terminal::RowSpan;
using terminal::ScreenPainter;
using terminal::Style;
using terminal::TerminalSequences;

TerminalSequences Sequences() {
    TerminalSequences sequences;
    sequences.address = [](int row, int column, std::string* into) {
        *into = "<" + std::to_string(row) + "," + std::to_string(column) + ">";
    };
    sequences.clear = "{clear}";
    sequences.styles = {"[plain]", "[title]", "[bar]", "[label]", "[scroll]", "[box]", "[button]"};
    sequences.showCursor = "{show}";
    sequences.hideCursor = "{hide}";
    return sequences;
}

// A screen of 12 x 3: a title line, a line of text and a bar.
Grid Screen(std::u16string_view text) {
    Grid grid(12, 3);
    grid.Fill(0, 0, 12, U' ', Style::Title);
    grid.Put(0, 1, u"Tollwick", Style::Title);
    grid.Put(1, 1, text, Style::Plain);
    grid.Fill(2, 0, 12, U' ', Style::Bar);
    return grid;
}

class ScreenPainterTest : public ::testing::Test {
protected:
    // Paints what may have changed in `rows`, each whole.
    std::string Paint(const Grid& grid, const std::vector<int>& rows = {0, 1, 2}) {
        std::vector<RowSpan> spans;
        for (const int row : rows) {
            spans.push_back({row, 0, grid.columns});
        }
        return PaintSpans(grid, spans);
    }
    std::string PaintSpans(const Grid& grid, const std::vector<RowSpan>& spans) {
        std::string out;
        painter.Paint(grid, spans, &out);
        return out;
    }

    ScreenPainter painter;
    void SetUp() override { painter.SetSequences(Sequences()); }
};

TEST_F(ScreenPainterTest, FirstPaintClearsAndWritesWhatIsNotBlank) {
    EXPECT_EQ(Paint(Screen(u"level 80%")),
              "[plain]{clear}[title] Tollwick   <1,1>[plain]level 80%<2,0>[bar]            {hide}");
}

TEST_F(ScreenPainterTest, LaterPaintsWriteOnlyWhatChanged) {
    Paint(Screen(u"level 80%"));
    struct Case {
        std::u16string text;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {u"level 80%", ""},                // nothing changed: nothing sent
        {u"level 79%", "<1,7>[plain]79"},  // one run
        {u"lever 79%!", "<1,5>r<1,10>!"},  // two runs, apart by more than a short gap
        {u"Lever 7%!", "<1,1>L<1,8>%! "},  // a short gap is written over; a shorter text leaves blanks
        {u"", "<1,1>         "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paint(Screen(c.text), {1}), c.sent) << "to " << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(ScreenPainterTest, OnlyTheCellsNamedAreCompared) {
    Paint(Screen(u"level 80%"));
    EXPECT_EQ(Paint(Screen(u"level 79%"), {0, 2}), "");
    EXPECT_EQ(PaintSpans(Screen(u"level 79%"), {{1, 1, 7}, {1, 9, 12}}), "");
    EXPECT_EQ(PaintSpans(Screen(u"level 79%"), {{1, 8, 10}}), "<1,8>[plain]9");
}

TEST_F(ScreenPainterTest, TheCaretIsShownWhereTheGridPutsIt) {
    Grid grid = Screen(u"level 80%");
    grid.cursorRow = 1;
    grid.cursorColumn = 10;
    Paint(grid);
    EXPECT_EQ(Paint(grid), "") << "the cursor is already there and shown";
    grid.Put(1, 1, u"level 79%", Style::Plain);
    EXPECT_EQ(Paint(grid, {1}), "<1,7>[plain]79<1,10>");
    grid.cursorRow = -1;
    EXPECT_EQ(Paint(grid, {}), "{hide}");
}

TEST_F(ScreenPainterTest, ForgettingTheTerminalPaintsItWhole) {
    Paint(Screen(u"level 80%"));
    painter.Forget();
    EXPECT_EQ(Paint(Screen(u"level 80%"), {}),
              "[plain]{clear}[title] Tollwick   <1,1>[plain]level 80%<2,0>[bar]            {hide}");
    EXPECT_EQ(Paint(Grid(4, 1), {}), "[plain]{clear}") << "a new size is a new screen";
}

TEST_F(ScreenPainterTest, WithoutClearEveryCellIsWritten) {
    TerminalSequences sequences = Sequences();
    sequences.clear.clear();
    painter.SetSequences(sequences);
    Grid grid(3, 2);
    grid.Put(1, 0, u"ab", Style::Plain);
    EXPECT_EQ(Paint(grid), "<0,0>[plain]   <1,0>ab {hide}");
}

TEST_F(ScreenPainterTest, TheBottomRightCellIsLeftWhereWritingItScrolls) {
    TerminalSequences sequences = Sequences();
    sequences.bottomRightScrolls = true;
    painter.SetSequences(sequences);
    EXPECT_EQ(Paint(Screen(u"")), "[plain]{clear}[title] Tollwick   <2,0>[bar]           {hide}");
}

TEST_F(ScreenPainterTest, AttributesAreTurnedOffBeforeAMoveWhereTheyWouldSpoilIt) {
    TerminalSequences sequences = Sequences();
    sequences.movesKeepStyle = false;
    painter.SetSequences(sequences);
    EXPECT_EQ(Paint(Screen(u"x")), "[plain]{clear}[title] Tollwick   [plain]<1,1>x<2,0>[bar]            {hide}");
}

TEST_F(ScreenPainterTest, CharactersGoOutInTheLocalesEncoding) {
    Grid grid(3, 1);
    grid.Put(0, 0, u"\u2591a\u00e9", Style::Plain);
    // In the C locale neither shows: the drawing character has its stand-in, the letter a mark.
    EXPECT_EQ(Paint(grid), "[plain]{clear}:a?{hide}");
}

TEST_F(ScreenPainterTest, AWideCharacterIsWrittenOnceForItsTwoCells) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    Grid grid(4, 1);
    grid.cells[0] = {U'\u65E5'};
    grid.cells[1] = {terminal::WIDE_TAIL};
    grid.cells[2] = {U'x'};
    EXPECT_EQ(Paint(grid), "[plain]{clear}\xE6\x97\xA5x{hide}");
    grid.cells[0] = {U'a'};
    grid.cells[1] = {U'b'};
    EXPECT_EQ(Paint(grid, {0}), "<0,0>ab") << "narrow characters over it write both cells";
    grid.cells[1] = {terminal::WIDE_TAIL};
    grid.cells[0] = {U'\u65E5'};
    EXPECT_EQ(PaintSpans(grid, {{0, 1, 2}}), "<0,0>\xE6\x97\xA5") << "a changed tail is drawn from its head";
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST_F(ScreenPainterTest, TheWayOutEndsPlainWhereItIsAsked) {
    Paint(Screen(u"x"));
    std::string out;
    painter.Leave(2, 0, &out);
    EXPECT_EQ(out, "[plain]<2,0>");
}

TEST(AnsiAddressTest, IsWhatTheDescriptionsFormatterWrites) {
    for (const auto& [row, column] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 9}, {9, 0}, {23, 79}, {59, 199}, {999, 999}}) {
        std::string direct;
        terminal::FormatAnsiAddress(row, column, &direct);
        EXPECT_EQ(direct, tiparm(terminal::ANSI_CURSOR_ADDRESS, row, column)) << row << ", " << column;
    }
}

}  // namespace
