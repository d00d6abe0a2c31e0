// What the terminal shows, composed into a grid of cells apart from any terminal: the title line,
// the report view with its scroll bar and caret, the soft-key bar and, while one is up, the
// message box. screen.cpp copies the grid to the terminal; input.cpp asks it where the keys are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace terminal {

enum class Style : std::uint8_t { Plain, Title, Bar, BarLabel, ScrollBar, Box, Button };

// The second cell of a character two cells wide: the character in the cell before draws it.
inline constexpr char32_t WIDE_TAIL = 0;

struct Cell {
    char32_t ch = U' ';
    Style style = Style::Plain;
    std::uint8_t unused[3] = {};  // no padding: rows of cells compare as bytes
    bool operator==(const Cell&) const = default;
};
static_assert(std::has_unique_object_representations_v<Cell>);

// The keys that press the soft keys, as the bar shows them.
inline constexpr char16_t LEFT_KEY_HINT[] = u"F1/F5";
inline constexpr char16_t RIGHT_KEY_HINT[] = u"F2/F6";

// A snapshot of what the window system shows, in screen cells.
struct ViewModel {
    bool present = false;
    int left = 0, top = 0, width = 0, height = 0;
    bool scrollBar = false;
    std::vector<std::u16string> lines;  // the lines in view, from the first visible one
    int firstVisible = 0;
    int lineCount = 0;
    bool focused = false;
    int caretLine = 0, caretColumn = 0;
    bool operator==(const ViewModel&) const = default;
};

// Resizes a view's lines to `count`, keeping the storage of any it drops in *spare for the next
// time it grows: taking and copying views then allocates nothing once the storage has grown to
// them, however the number of lines in view goes up and down.
void ResizeLines(std::vector<std::u16string>* lines, std::size_t count, std::vector<std::u16string>* spare);

struct BoxModel {
    bool present = false;
    std::u16string caption;
    std::u16string text;
    bool operator==(const BoxModel&) const = default;
};

struct ScreenModel {
    std::u16string title;
    std::u16string powerNote;  // MakePowerNote's text on the last reading, or empty
    ViewModel view;
    bool hasSoftKeys = false;
    std::u16string leftLabel, rightLabel;
    BoxModel box;
    bool operator==(const ScreenModel&) const = default;
};

// Where a click presses a soft key: columns [begin, end) of the last row.
struct KeyZone {
    int begin = 0, end = 0;
    bool Contains(int column) const { return column >= begin && column < end; }
};

// Where the view's scroll bar is, in screen cells, and what a click on each part of it does.
struct ScrollBarZone {
    int column = -1;           // -1: no scroll bar
    int top = 0, bottom = -1;  // its first and last rows; an arrow at each end when it has them
    bool arrows = false;
    int thumbTop = -1, thumbBottom = -1;  // the thumb's rows; -1 when there is nothing to scroll
};
enum class ScrollBarPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };
ScrollBarPart HitScrollBar(const ScrollBarZone& zone, int row, int column);

// The most cells drawn across and down. A terminal larger than that shows the window in its top
// left part, this many cells each way, and the rest of it stays blank: far beyond any real screen,
// and a picture of this size is still small enough to compose and keep (8 MB of cells).
inline constexpr int MAX_SCREEN_SIDE = 1000;

// A screen side as drawn: 0 to MAX_SCREEN_SIDE.
inline int DrawnSide(int cells) { return std::clamp(cells, 0, MAX_SCREEN_SIDE); }

// Cells [begin, end) of a row.
struct RowSpan {
    int row = 0;
    int begin = 0, end = 0;
};

struct Grid {
    int columns = 0, rows = 0;
    std::vector<Cell> cells;
    int cursorRow = -1, cursorColumn = -1;  // -1: no caret shown
    KeyZone leftKey, rightKey;
    ScrollBarZone scrollBar;

    // At most MAX_SCREEN_SIDE cells each way.
    Grid(int columnCount, int rowCount);
    // Blank, at that size (bounded as above), keeping the storage when it is large enough.
    void Reset(int columnCount, int rowCount);
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    }
    const Cell& At(int row, int column) const { return cells[Index(row, column)]; }
    // Writes text from (row, column), each character in the cells host::CellsOf gives it, clipped
    // to the grid and to `endColumn` (a wide character that would pass it is left out); returns the
    // column after it.
    int Put(int row, int column, std::u16string_view text, Style style, int endColumn = -1);
    void Fill(int row, int column, int count, char32_t ch, Style style);
};

// At the right of the title line, so that the way out is always in sight.
inline constexpr char16_t QUIT_HINT[] = u"Ctrl-C quits";

Grid ComposeScreen(const ScreenModel& model, int columns, int rows);
// The same into *into, whose storage is kept: composing at an unchanged size allocates nothing.
void ComposeScreen(const ScreenModel& model, int columns, int rows, Grid* into);
// Brings *into, composed from `before`, to the picture of `after` at the same size, composing only
// the parts of it whose model changed: the cells it composed are in *spans afterwards, each once.
// A line of the view is written over the one before: its span reaches as far as the longer of the
// two. The caret is placed anew; a new place or size of the view, or a message box, composes the
// whole screen.
void RecomposeScreen(const ScreenModel& before, const ScreenModel& after, Grid* into, std::vector<RowSpan>* spans);

// Breaks `text` into lines of at most `width` cells at spaces (hard where a word is longer).
std::vector<std::u16string> WrapText(std::u16string_view text, int width);

}  // namespace terminal
