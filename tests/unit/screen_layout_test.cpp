// The terminal's picture, composed apart from any terminal: the title line, the report view with
// its scroll bar and caret, the soft-key bar, the message box, and screens of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "frontends/terminal/screen_layout.h"
#include "platform/host/host.h"
#include "tests/unit/grid_text.h"
#include "tests/unit/test_text.h"

namespace {

using terminal::ComposeScreen;

using terminal::Grid;

using terminal::ScreenModel;

using grid_text::Column;
using grid_text::Row;
using grid_text::Rows;

// The main window on a 30 x 8 screen: the view fills the client area (rows 1 to 6).
ScreenModel MainWindow(std::vector<std::u16string> lines = {u" battery level : 80%", u" start level : 3%"}) {
    ScreenModel model;
    model.title = u"Tollwick 0.7";
    model.hasSoftKeys = true;
    model.leftLabel = u"Refresh";
    model.rightLabel = u" ";
    model.view.present = true;
    model.view.left = 0;
    // Row 0 is the title and row 7 the soft-key bar; the view has the six rows between, with the
    // scroll bar in its last column, 29.
    model.view.top = 1;
    model.view.width = 30;
    model.view.height = 6;
    model.view.scrollBar = true;
    // Read before the move below, after which the size of `lines` can no longer be relied on. Some
    // tests later set a count larger than the lines given, as the scroll bar goes by the count.
    model.view.lineCount = static_cast<int>(lines.size());
    model.view.lines = std::move(lines);
    return model;
}

TEST(ScreenLayoutTest, MainWindowFillsTheScreen) {
    const Grid grid = ComposeScreen(MainWindow(), 30, 8);
    const std::vector<std::string> expected = {
        " Tollwick 0.7    Ctrl-C quits ", " battery level : 80%         ^", " start level : 3%            :",
        "                             :", "                             :", "                             :",
        "                             v", " Refresh F1/F5        F2/F6   ",
    };
    EXPECT_EQ(Rows(grid), expected);
    // At takes the row first, then the column. Rows gives the characters without their styles, so
    // styles are checked apart.
    EXPECT_EQ(grid.At(0, 5).style, terminal::Style::Title);
    EXPECT_EQ(grid.At(7, 1).style, terminal::Style::BarLabel);
    EXPECT_EQ(grid.cursorRow, -1) << "no caret while the view lacks the focus";
}

TEST(ScreenLayoutTest, SoftKeyLabelsAreWhereClicksPressThem) {
    // On the bar the left label is in columns 1 to 7 and its hint in 9 to 13; on the right the
    // hint is in 22 to 26 and the one-space label in 28. The padding at the edges belongs to the
    // keys, but a stretch between them, tried at 16 and 19, presses neither.
    const Grid grid = ComposeScreen(MainWindow(), 30, 8);
    EXPECT_TRUE(grid.leftKey.Contains(0));
    EXPECT_TRUE(grid.leftKey.Contains(13));  // the hint's last letter
    EXPECT_FALSE(grid.leftKey.Contains(16));
    EXPECT_FALSE(grid.rightKey.Contains(19));
    EXPECT_TRUE(grid.rightKey.Contains(21));  // the hint
    EXPECT_TRUE(grid.rightKey.Contains(28));  // the label, a single space
    EXPECT_TRUE(grid.rightKey.Contains(29));

    // Narrow: the hints go before the labels do.
    const Grid narrow = ComposeScreen(MainWindow(), 14, 8);
    EXPECT_EQ(Row(narrow, 7), " Refresh      ");
    EXPECT_TRUE(narrow.leftKey.Contains(3));
    // The right key's label is a space, so nothing of it can be seen here, yet it must still take
    // the click.
    EXPECT_TRUE(narrow.rightKey.Contains(12));
}

TEST(ScreenLayoutTest, TitleShowsTheQuitKeyAndTheNoteWhereTheyFit) {
    // Texts stand two spaces apart, with one space at either edge. The title with its space takes
    // 13 columns and the key hint 12, so 13 + 2 + 12 + 1 = 28 is the narrowest row with both. The
    // 19-character system note makes that 13 + 2 + 19 + 2 + 12 + 1 = 49. At 34 the note misses by
    // one column (13 + 2 + 19 + 1 = 35), and the key hint is not shown in its stead although it
    // would fit.
    struct Case {
        std::u16string_view note;
        int columns;
        const char* row;
    } cases[] = {
        {u"", 40, " Tollwick 0.7              Ctrl-C quits "},
        {NO_BATTERY_NOTE, 48, " Tollwick 0.7    no battery found  Ctrl-C quits "},
        {NO_BATTERY_NOTE, 40, " Tollwick 0.7          no battery found "},  // the note goes before the key
        {CHARGE_UNKNOWN_NOTE, 52, " Tollwick 0.7  battery charge unknown  Ctrl-C quits "},
        {CHARGE_UNKNOWN_NOTE, 51, " Tollwick 0.7               battery charge unknown "},
        {u"", 28, " Tollwick 0.7  Ctrl-C quits "},
        {u"", 27, " Tollwick 0.7              "},  // two spaces apart, or not at all
        {u"", 20, " Tollwick 0.7       "},         // the title goes first
        {NO_BATTERY_NOTE, 20, " Tollwick 0.7       "},
        {u"system: 3h:55m left", 49, " Tollwick 0.7  system: 3h:55m left  Ctrl-C quits "},
        {u"system: 3h:55m left", 48, " Tollwick 0.7               system: 3h:55m left "},
        {u"system: 3h:55m left", 34, " Tollwick 0.7                     "},  // never a part of it
    };
    for (const Case& c : cases) {
        ScreenModel model = MainWindow({});
        model.powerNote = c.note;
        EXPECT_EQ(Row(ComposeScreen(model, c.columns, 8), 0), c.row) << c.columns;
    }
}

TEST(ScreenLayoutTest, ScrollBarShowsWhereTheViewIs) {
    struct Case {
        int lineCount, firstVisible;
        const char* bar;  // top to bottom
    } cases[] = {
        {2, 0, "^::::v"},                          // everything in view: no thumb
        {6, 0, "^::::v"},      {12, 0, "^##::v"},  // half in view, at the top
        {12, 3, "^:##:v"},     {12, 6, "^::##v"},  // at the bottom
        {1000, 500, "^:#::v"},                     // a long text keeps a one-cell thumb
        {1000, 994, "^:::#v"},
    };
    for (const Case& c : cases) {
        ScreenModel model = MainWindow();
        model.view.lineCount = c.lineCount;
        model.view.firstVisible = c.firstVisible;
        EXPECT_EQ(Column(ComposeScreen(model, 30, 8), 29, 1, 6), c.bar)
            << c.lineCount << " lines from " << c.firstVisible;
    }
}

TEST(ScreenLayoutTest, CaretShowsOnlyInAFocusedViewAndInView) {
    struct Case {
        bool focused, boxUp;
        int firstVisible, caretLine, caretColumn;
        int row, column;  // -1: not shown
    } cases[] = {
        {true, false, 0, 0, 5, 1, 5},   {true, false, 0, 1, 0, 2, 0},
        {true, false, 0, 1, 29, 2, 28},  // after a full line: kept off the scroll bar
        {true, false, 2, 1, 0, -1, -1},  // scrolled out above
        {true, false, 0, 6, 0, -1, -1},  // below the view
        {true, false, 3, 4, 2, 2, 2},   {false, false, 0, 0, 5, -1, -1},
        {true, true, 0, 0, 5, -1, -1},  // the message box has the keyboard
    };
    for (const Case& c : cases) {
        ScreenModel model = MainWindow();
        model.view.lineCount = 20;
        model.view.focused = c.focused;
        model.view.firstVisible = c.firstVisible;
        model.view.caretLine = c.caretLine;
        model.view.caretColumn = c.caretColumn;
        model.box.present = c.boxUp;
        const Grid grid = ComposeScreen(model, 30, 8);
        EXPECT_EQ(grid.cursorRow, c.row) << "caret " << c.caretLine << ":" << c.caretColumn;
        EXPECT_EQ(grid.cursorColumn, c.column) << "caret " << c.caretLine << ":" << c.caretColumn;
    }
}

TEST(ScreenLayoutTest, TextIsShownCellByCell) {
    ScreenModel model = MainWindow({u"a\tb\u00e9c", u"\U0001F600x", u"\xD800y"});
    const Grid grid = ComposeScreen(model, 30, 8);
    EXPECT_EQ(grid.At(1, 1).ch, U'?') << "a control character";
    EXPECT_EQ(grid.At(1, 3).ch, U'\u00e9');
    EXPECT_EQ(grid.At(2, 0).ch, U'\U0001F600') << "a surrogate pair is one cell";
    EXPECT_EQ(grid.At(2, 1).ch, U'x');
    EXPECT_EQ(grid.At(3, 0).ch, U'\uFFFD') << "a lone surrogate";
}

TEST(ScreenLayoutTest, WideCharactersTakeTheirTwoCellsAndNeverPassTheEdge) {
    host::SetCellWidth(TwoCellsForWide);
    // The view's text ends before the scroll bar in column 29, where the last wide character
    // would take its second cell.
    ScreenModel model = MainWindow({u"a\u6F22b", u"\U0001F600", std::u16string(28, u'x') + u"\u6F22"});
    model.title = u"\u6F22\u6F22 0.7";
    model.view.focused = true;
    model.view.caretLine = 1;
    model.view.caretColumn = 2;  // after the smile
    const Grid grid = ComposeScreen(model, 30, 8);
    // In these rows a wide character reads as '?' and its second cell as '~'. The title's two take
    // columns 1 to 4.
    EXPECT_EQ(Row(grid, 0), " ?~?~ 0.7        Ctrl-C quits ");
    EXPECT_EQ(Row(grid, 1), "a?~b                         ^");
    EXPECT_EQ(grid.At(1, 1).ch, U'\u6F22');
    EXPECT_EQ(Row(grid, 2), "?~                           :");
    // The 28 letters fill columns 0 to 27. The wide character would need 28 and 29, but 29 is the
    // scroll bar's, so it is left out whole and column 28 stays blank.
    EXPECT_EQ(Row(grid, 3), std::string(28, 'x') + " :");
    EXPECT_EQ(grid.cursorColumn, 2);
}

TEST(ScreenLayoutTest, ViewKeepsItsSizeOnAResizedScreen) {
    // Made on 30 x 8, shown on a smaller and on a larger screen.
    ScreenModel model = MainWindow({u"0123456789012345678901234567", u"two", u"three", u"four", u"five", u"six"});
    // Once the last row has gone to the soft keys, three of the view's six rows are left, and its
    // scroll bar in column 29 is off the screen. The text is cut at the edge, not wrapped anew.
    const Grid small = ComposeScreen(model, 20, 5);
    EXPECT_EQ(Rows(small), (std::vector<std::string>{
                               " Tollwick 0.7       ",
                               "01234567890123456789",
                               "two                 ",
                               "three               ",
                               " Refresh F1/F5      ",
                           }));
    // The view still ends at row 6 and column 29 and what lies past it is blank, while the
    // soft-key bar moves to the new last row.
    const Grid large = ComposeScreen(model, 40, 10);
    EXPECT_EQ(Row(large, 6), "six                          v          ");
    EXPECT_EQ(Row(large, 7), "                                        ");
    EXPECT_EQ(Row(large, 9), " Refresh F1/F5                  F2/F6   ");
}

TEST(ScreenLayoutTest, TooSmallScreensShowWhatFits) {
    ScreenModel model = MainWindow();
    model.view.focused = true;
    model.box = {true, u"Tollwick cannot start", u"The soft keys could not be made."};
    // A negative side counts as zero. A zero side leaves the other as asked, so 0 x 5 has five
    // rows and no cells.
    for (auto [columns, rows] : {std::pair{0, 0}, {1, 1}, {0, 5}, {5, 0}, {3, 2}, {2, 3}, {8, 4}, {-1, -1}}) {
        const Grid grid = ComposeScreen(model, columns, rows);
        EXPECT_EQ(grid.columns, std::max(columns, 0));
        EXPECT_EQ(grid.rows, std::max(rows, 0));
        EXPECT_EQ(grid.cells.size(), static_cast<std::size_t>(grid.columns * grid.rows));
        EXPECT_LT(grid.cursorRow, std::max(rows, 0));
    }
    // With the box gone it can be seen what gives way first: a single row goes to the title, a
    // second to the soft keys, and the view gets none.
    model.box.present = false;
    EXPECT_EQ(Rows(ComposeScreen(model, 6, 1)), std::vector<std::string>{" Tollw"});
    EXPECT_EQ(Rows(ComposeScreen(model, 6, 2)), (std::vector<std::string>{" Tollw", " Refre"}));
}

TEST(ScreenLayoutTest, AScreenPastTheBoundIsDrawnInItsTopLeftPart) {
    constexpr int BOUND = terminal::MAX_SCREEN_SIDE;
    const ScreenModel model = MainWindow();
    struct Case {
        int columns, rows, drawnColumns, drawnRows;
    };
    // The sides are cut down one by one: a width one past the bound loses a column and the 8 rows
    // stay. For INT_MAX on both sides the product does not fit an int, so the cut has to come
    // before the cells are counted.
    for (const Case c : {Case{BOUND, BOUND, BOUND, BOUND}, Case{BOUND + 1, 8, BOUND, 8}, Case{30, 65535, 30, BOUND},
                         Case{65535, 65535, BOUND, BOUND}, Case{INT_MAX, INT_MAX, BOUND, BOUND}}) {
        const Grid grid = ComposeScreen(model, c.columns, c.rows);
        EXPECT_EQ(grid.columns, c.drawnColumns) << c.columns << " x " << c.rows;
        EXPECT_EQ(grid.rows, c.drawnRows) << c.columns << " x " << c.rows;
        EXPECT_EQ(grid.cells.size(), static_cast<std::size_t>(c.drawnColumns) * static_cast<std::size_t>(c.drawnRows));
        // The soft-key bar on the last row drawn, its right key ending at the last column drawn.
        EXPECT_EQ(&grid.At(grid.rows - 1, grid.columns - 1), &grid.cells.back());
        EXPECT_EQ(grid.At(grid.rows - 1, 1).ch, U'R');
        EXPECT_EQ(grid.rightKey.end, c.drawnColumns);
    }
}

TEST(ScreenLayoutTest, MessageBoxIsDrawnOverTheWindow) {
    ScreenModel model = MainWindow();
    model.box = {true, u"Tollwick cannot start",
                 u"The soft keys or the report view could not be made. Tollwick will close."};
    // On 40 columns the box is 36 wide from column 2, and its borders with their spaces leave 32
    // for text, which the first two lines fill exactly. Its seven rows are the caption, three of
    // text, a blank, the button and the bottom edge; they start at row 2, as (12 - 7) / 2 rounds
    // down.
    const Grid grid = ComposeScreen(model, 40, 12);
    const std::vector<std::string> expected = {
        " Tollwick 0.7              Ctrl-C quits ", " battery level : 80%         ^          ",
        " s+- Tollwick cannot start ----------+  ", "  | The soft keys or the report view |  ",
        "  | could not be made. Tollwick will |  ", "  | close.                           |  ",
        "  |                                  |  ", "  |              [ OK ]              |  ",
        "  +----------------------------------+  ", "                                        ",
        "                                        ", " Refresh F1/F5                  F2/F6   ",
    };
    EXPECT_EQ(Rows(grid), expected);
    EXPECT_EQ(grid.At(7, 17).style, terminal::Style::Button);
    EXPECT_EQ(grid.At(2, 1).ch, U's') << "the window shows around the box";
}

// The screen composes into a grid it keeps: whatever the last picture was, the next must be the
// one a fresh grid would show.
TEST(ScreenLayoutTest, ComposingIntoAKeptGridLeavesNothingOfTheLastPicture) {
    ScreenModel withBox = MainWindow();
    withBox.box = {true, u"Caption", u"Some text for the box."};
    ScreenModel focused = MainWindow();
    focused.view.focused = true;
    struct Case {
        const char* name;
        ScreenModel before;
        int beforeColumns, beforeRows;
        ScreenModel after;
        int columns, rows;
    };
    const Case cases[] = {
        {"a box closed, a smaller screen", withBox, 40, 12, MainWindow(), 30, 8},
        {"a larger screen", MainWindow(), 14, 4, MainWindow(), 30, 8},
        {"the caret gone", focused, 30, 8, MainWindow(), 30, 8},
        {"fewer lines", MainWindow(), 30, 8, MainWindow({u" battery level : 9%"}), 30, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid kept(0, 0);
        terminal::ComposeScreen(c.before, c.beforeColumns, c.beforeRows, &kept);
        terminal::ComposeScreen(c.after, c.columns, c.rows, &kept);
        const Grid fresh = ComposeScreen(c.after, c.columns, c.rows);
        EXPECT_EQ(Rows(kept), Rows(fresh));
        EXPECT_TRUE(kept.cells == fresh.cells) << "styles too";
        // The caret and the extent of the soft keys are kept beside the cells, so a stale one
        // would not show in the comparisons above.
        EXPECT_EQ(kept.cursorRow, fresh.cursorRow);
        EXPECT_EQ(kept.cursorColumn, fresh.cursorColumn);
        EXPECT_EQ(kept.leftKey.end, fresh.leftKey.end);
        EXPECT_EQ(kept.rightKey.begin, fresh.rightKey.begin);
    }
}

TEST(ScreenLayoutTest, WrapBreaksAtSpacesOrHard) {
    // A line that fits exactly is not broken, and the space at a break is dropped: "a b c d" at 3
    // gives "a b" and "c d". An empty text is one empty line, not none. Width 0 still places a
    // character, as lines that took none would never get through the text.
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", 5, {u""}},
        {u"short", 5, {u"short"}},
        {u"two words", 5, {u"two", u"words"}},
        {u"abcdefghij", 4, {u"abcd", u"efgh", u"ij"}},
        {u"a\nb", 5, {u"a", u"b"}},
        {u"a b c d", 3, {u"a b", u"c d"}},
        {u"x", 0, {u"x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal::WrapText(c.text, c.width), c.lines) << Narrow(c.text) << " at " << c.width;
    }
}

// The picture brought from one model to the next, composing only what changed: the same picture
// as composing the next one whole, and the cells composed no more than what changed.
TEST(ScreenLayoutTest, RecomposingGivesThePictureOfComposingWhole) {
    using Change = void (*)(ScreenModel*);
    // The reach covers the longer of the old line and the new: " battery" has 8 characters, but
    // the 20 of the line it replaces have to be blanked. The longer line has 31 and stops at 29,
    // before the scroll bar. A new line count takes all six rows of the view out to the bar, and a
    // caret that moves gives no span, since no cell changes.
    struct Case {
        const char* name;
        Change change;
        int spans;  // 8: every row composed
        int reach;  // the column no span of the view passes: where the longer line ends
    } cases[] = {
        {"nothing", [](ScreenModel*) {}, 0, 0},
        {"a digit", [](ScreenModel* m) { m->view.lines[0] = u" battery level : 79%"; }, 1, 20},
        {"a shorter line", [](ScreenModel* m) { m->view.lines[0] = u" battery"; }, 1, 20},
        {"a longer line", [](ScreenModel* m) { m->view.lines[1] = u" start level : 3% and more text"; }, 1, 29},
        {"a new line", [](ScreenModel* m) { m->view.lines.push_back(u" time running: 0h:0m"); }, 1, 20},
        {"no lines", [](ScreenModel* m) { m->view.lines.clear(); }, 2, 20},
        {"the scroll", [](ScreenModel* m) { m->view.lineCount = 12; }, 6, 30},
        {"the note", [](ScreenModel* m) { m->powerNote = NO_BATTERY_NOTE; }, 1, 0},
        {"the caret",
         [](ScreenModel* m) {
             m->view.focused = true;
             m->view.caretLine = 1;
         },
         0, 0},
        {"a label", [](ScreenModel* m) { m->leftLabel = u"Again"; }, 1, 0},
        {"the view's size", [](ScreenModel* m) { m->view.height = 4; }, 8, 30},
        {"a box",
         [](ScreenModel* m) {
             m->box.present = true;
             m->box.text = u"The window could not be made.";
         },
         8, 30},
    };
    for (const Case& c : cases) {
        const ScreenModel before = MainWindow();
        ScreenModel after = before;
        c.change(&after);
        // RecomposeScreen needs a grid that already holds the picture of `before`. The copy taken
        // next shows afterwards which cells changed.
        Grid grid = ComposeScreen(before, 30, 8);
        const Grid old = grid;
        std::vector<terminal::RowSpan> spans;
        terminal::RecomposeScreen(before, after, &grid, &spans);

        const Grid whole = ComposeScreen(after, 30, 8);
        EXPECT_EQ(Rows(grid), Rows(whole)) << c.name;
        EXPECT_TRUE(grid.cells == whole.cells) << c.name << ": the styles differ";
        EXPECT_EQ(grid.cursorRow, whole.cursorRow) << c.name;
        EXPECT_EQ(grid.cursorColumn, whole.cursorColumn) << c.name;
        EXPECT_EQ(static_cast<int>(spans.size()), c.spans) << c.name;
        // Every cell that changed lies in a span, and a line's span reaches no further than its text.
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 30; ++column) {
                if (!(grid.At(row, column) == old.At(row, column))) {
                    // A span runs from `begin` up to but not including `end`. The painter compares
                    // only the cells named to it, so a change outside the spans would stay
                    // unpainted.
                    const bool spanned = std::any_of(spans.begin(), spans.end(), [&](const terminal::RowSpan& s) {
                        return s.row == row && column >= s.begin && column < s.end;
                    });
                    EXPECT_TRUE(spanned) << c.name << ": cell " << row << ", " << column << " changed unnamed";
                }
            }
        }
        for (const terminal::RowSpan& span : spans) {
            // The title row and the soft-key bar are let off, as their spans do not follow a line
            // of the view; so the note and the label can give a reach of 0.
            EXPECT_TRUE(span.row == 0 || span.row == 7 || span.end <= c.reach)
                << c.name << ": row " << span.row << " to " << span.end;
        }
    }
}

}  // namespace
