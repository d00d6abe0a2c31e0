/*
 * Turns a model of the window (title, text view, soft keys, message box) into a grid of styled
 * cells, without touching the terminal itself. ComposeScreen wipes the grid and draws the parts in
 * a fixed order, later parts lying over earlier ones. RecomposeScreen starts from a grid that
 * already holds the model before, redraws what differs and reports the cells it wrote as spans.
 * After the wipe, cells are written through Grid::Put and Grid::Fill, which clip to the grid, so
 * the composing functions may compute positions outside it. The grid also records the cursor's
 * place and the zones of the keys and the scroll bar, and HitScrollBar reads the latter to
 * interpret a position.
 */
#include "frontends/terminal/screen_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/host/host.h"
#include "platform/host/utf16.h"

namespace terminal {
namespace {

// A cell copied field by field costs four stores; as one word, one. The whole screen is blanked
// and filled on every composition, so this is most of composing it.
static_assert(sizeof(Cell) == sizeof(std::uint64_t));
// Nothing is clipped here: the caller must keep `count` cells from `first` inside the grid, as
// Fill does. The size check above keeps the copy from reading past `value` or leaving part of a
// cell unwritten.
void FillCells(Cell* first, std::size_t count, const Cell& value) {
    std::uint64_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(static_cast<void*>(first + i), &word, sizeof word);
    }
}

// Stands in for half of a surrogate pair that comes without its other half.
constexpr char32_t REPLACEMENT = U'\uFFFD';
constexpr char16_t BUTTON_TEXT[] = u"[ OK ]";
// The widest a box's text gets; a screen of fewer than 52 columns narrows it further, since the
// frame and its padding take 4.
constexpr int BOX_TEXT_WIDTH = 48;

// The character of `text` at `*at` as a cell shows it, moving past it: a surrogate pair is one
// character, a control character shows as '?'.
char32_t NextCell(std::u16string_view text, std::size_t* at) {
    // The caller must make sure that *at is inside the text; neither this read nor the step after
    // it checks.
    const char16_t unit = text[*at];
    ++*at;
    // *at is already past the first unit, so the size test keeps a high surrogate at the very end
    // of the text from reading beyond it.
    const bool pairFollows = *at < text.size() && host::IsLowSurrogate(text[*at]);
    if (host::IsHighSurrogate(unit) && pairFollows) {
        const char16_t low = text[*at];
        ++*at;
        return host::JoinSurrogates(unit, low);
    }
    // Pairs have returned above, so what arrives here is a lone half. Only the one unit is
    // consumed, and the next call starts at the unit after it.
    if (host::IsSurrogate(unit)) {
        return REPLACEMENT;
    }
    // Control characters, tab and newline among them, would move the cursor or start a sequence if
    // they reached the terminal; as '?' they take up a cell like other text.
    if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) {
        return U'?';
    }
    return unit;
}

// Measures with the same steps as Grid::Put, so a position computed from this count agrees with
// where Put ends when nothing is cut off.
int CellCount(std::u16string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size();) {
        count += host::CellsOf(NextCell(text, &at));
    }
    return count;
}

// The title at the left; at the right the quit key, and the note before it. The title comes
// first, then the note; each of the others is shown only where it fits whole.
void ComposeTitle(Grid& grid, const ScreenModel& model) {
    grid.Fill(0, 0, grid.columns, U' ', Style::Title);
    const int titleEnd = grid.Put(0, 1, model.title, Style::Title);
    // An exclusive end: text placed against it stops before the last column, which stays blank.
    int rightEnd = grid.columns - 1;
    auto putAtRight = [&](std::u16string_view text) {
        const int start = rightEnd - CellCount(text);
        // At least two blank cells stay between the title and whatever stands to its right.
        if (start < titleEnd + 2) {
            return false;
        }
        grid.Put(0, start, text, Style::Title);
        rightEnd = start - 2;
        return true;
    };
    const std::u16string_view note = model.powerNote;
    // The quit key goes in beside a note only if both fit with two blanks between them. With 40
    // columns and a title of 10 cells, titleEnd is 11 and rightEnd 39, leaving 26 cells: a note of
    // 12 and a hint of 12 just fit, the hint starting at 27 and the note at 13.
    if (note.empty() || CellCount(note) + CellCount(QUIT_HINT) + 2 <= rightEnd - titleEnd - 2) {
        putAtRight(QUIT_HINT);
    }
    if (!note.empty()) {
        putAtRight(note);
    }
}

// Draws the bar on the rows from firstRow to lastRow and records its geometry in the grid for
// HitScrollBar. For a view 10 high over 40 lines the track is 8 rows and the thumb 8 * 10 / 40 =
// 2. With firstVisible at 15 of at most 30, the thumb starts (8 - 2) * 15 / 30 = 3 rows down the
// track, on rows top + 4 and top + 5.
void ComposeScrollBar(Grid& grid, const ViewModel& view, int column, int firstRow, int lastRow) {
    const int height = view.height;
    // Below three rows the arrows would leave no track between them, so the whole height is track.
    const bool arrows = height >= 3;
    const int track = arrows ? height - 2 : height;
    const int maxFirst = std::max(0, view.lineCount - height);
    int thumbStart = -1, thumbLength = 0;
    if (maxFirst > 0 && track > 0) {  // nothing to scroll: the bar is shown without a thumb
        thumbLength = std::clamp(track * height / std::max(view.lineCount, 1), 1, track);
        // Multiplying before dividing keeps the integer result from collapsing to 0, and at
        // maxFirst the thumb ends exactly at the end of the track.
        thumbStart = (track - thumbLength) * std::clamp(view.firstVisible, 0, maxFirst) / maxFirst;
    }
    const int trackTop = view.top + (arrows ? 1 : 0);
    // Both ends of the zone and of the thumb are inclusive screen rows; -1 for the thumb tells
    // HitScrollBar that there is nothing to scroll.
    grid.scrollBar = {column,
                      view.top,
                      view.top + height - 1,
                      arrows,
                      thumbStart < 0 ? -1 : trackTop + thumbStart,
                      thumbStart < 0 ? -1 : trackTop + thumbStart + thumbLength - 1};
    for (int i = 0; i < height; ++i) {
        const int row = view.top + i;
        if (row < firstRow || row > lastRow) {
            continue;
        }
        char32_t ch = U'\u2591';  // light shade: the track
        if (arrows && i == 0) {
            ch = U'\u25B2';
        } else if (arrows && i == height - 1) {
            ch = U'\u25BC';
        } else {
            const int inTrack = arrows ? i - 1 : i;
            if (thumbStart >= 0 && inTrack >= thumbStart && inTrack < thumbStart + thumbLength) {
                ch = U'\u2588';  // full block: the thumb
            }
        }
        grid.Fill(row, column, 1, ch, Style::ScrollBar);
    }
}

// The rows the view is shown on: it keeps its own size, and what lies past the title or the bar is
// cut off. The scroll bar takes the view's last column.
struct ViewPlace {
    int firstRow, lastRow;
    int textWidth, endColumn;
};

// Row 0 belongs to the title and the last row to the soft-key bar. On a grid of fewer than three
// rows lastRow comes out below firstRow, so no row of the view passes the range checks.
ViewPlace PlaceOf(const Grid& grid, const ViewModel& view) {
    const int textWidth = std::max(0, view.width - (view.scrollBar ? 1 : 0));
    return {1, grid.rows - 2, textWidth, std::min(grid.columns, view.left + textWidth)};
}

bool Shown(const ViewModel& view) { return view.present && view.width > 0 && view.height > 0; }

// `i` counts from the top of the view, not from the start of the document: view.lines holds the
// rows in sight. Rows past its end read as empty. The result points into the model and must not
// outlive it.
std::u16string_view LineOf(const ViewModel& view, int i) {
    return i < static_cast<int>(view.lines.size()) ? std::u16string_view(view.lines[static_cast<std::size_t>(i)])
                                                   : std::u16string_view();
}

// The view's row `i`: its line, blanks after it for `blanks` cells (to the scroll bar unless told
// fewer). Returns the cells written, as a span of the grid; an empty one where the row is cut off.
RowSpan ComposeViewLine(Grid& grid, const ViewModel& view, int i, int blanks = -1) {
    const ViewPlace place = PlaceOf(grid, view);
    const int row = view.top + i;
    if (row < place.firstRow || row > place.lastRow) {
        // The end of 0 is what ComposeView tests to leave this row out of its spans.
        return {row, 0, 0};
    }
    const int width = blanks < 0 ? place.textWidth : std::min(blanks, place.textWidth);
    // Blanks go down before the text, so that the remains of a longer line, or the last cell where
    // a wide character did not fit, end up blank.
    grid.Fill(row, view.left, width, U' ', Style::Plain);
    const int end = grid.Put(row, view.left, LineOf(view, i), Style::Plain, place.endColumn);
    // The span reaches to whichever goes further, the new text or the blanks: a line of 4 cells
    // written with 10 blanks gives a span of 10.
    return {row, std::max(0, view.left), std::min(grid.columns, std::max(end, view.left + width))};
}

// Where the terminal's cursor shows the caret: in the focused view, on a row of it in sight, while
// no box is up; nowhere otherwise.
void ComposeCaret(Grid& grid, const ScreenModel& model) {
    const ViewModel& view = model.view;
    grid.cursorRow = -1;
    grid.cursorColumn = -1;
    if (!Shown(view)) {
        return;
    }
    const ViewPlace place = PlaceOf(grid, view);
    const int caretRow = view.top + view.caretLine - view.firstVisible;
    // A caret past the text area is held on its last cell, off the scroll bar: with 39 text cells,
    // caret column 39 shows at view.left + 38.
    const int caretColumn = view.left + std::min(view.caretColumn, std::max(0, place.textWidth - 1));
    if (view.focused && !model.box.present && place.textWidth > 0 && view.caretLine >= view.firstVisible &&
        view.caretLine < view.firstVisible + view.height && caretRow >= place.firstRow && caretRow <= place.lastRow &&
        caretColumn >= 0 && caretColumn < grid.columns) {
        grid.cursorRow = caretRow;
        grid.cursorColumn = caretColumn;
    }
}

// The view's rows that are in sight, each appended whole to *spans when it is given.
void ComposeView(Grid& grid, const ScreenModel& model, std::vector<RowSpan>* spans = nullptr) {
    const ViewModel& view = model.view;
    if (!Shown(view)) {
        return;
    }
    for (int i = 0; i < view.height; ++i) {
        if (ComposeViewLine(grid, view, i).end > 0 && spans != nullptr) {
            // The span takes the full width because it must also cover the scroll bar, which is
            // drawn after this loop.
            spans->push_back({view.top + i, 0, grid.columns});
        }
    }
    if (view.scrollBar) {
        const ViewPlace place = PlaceOf(grid, view);
        ComposeScrollBar(grid, view, view.left + view.width - 1, place.firstRow, place.lastRow);
    }
}

// Places both labels, then the left hint, then the right one, and sets the zones of the keys as
// half-open column ranges. On 80 columns with labels and hints of 4 cells each, the left texts end
// at 10 and the right ones start at 70, which gives the zones 0 to 11 and 69 to 80.
void ComposeSoftKeyBar(Grid& grid, const ScreenModel& model) {
    const int row = grid.rows - 1;
    grid.Fill(row, 0, grid.columns, U' ', Style::Bar);
    if (!model.hasSoftKeys) {
        return;
    }
    // The labels come first; each key's hint is shown where it fits.
    const int leftLabelEnd = grid.Put(row, 1, model.leftLabel, Style::BarLabel);
    const int rightLabelStart = grid.columns - 1 - CellCount(model.rightLabel);
    int leftEnd = leftLabelEnd;
    const int leftHintEnd = leftLabelEnd + 1 + CellCount(LEFT_KEY_HINT);
    int rightStart = rightLabelStart;
    const int rightHintStart = rightLabelStart - 1 - CellCount(RIGHT_KEY_HINT);
    // The right label is dropped whole, with its hint, when it would touch or overlap the left
    // one.
    if (rightLabelStart > leftLabelEnd) {
        grid.Put(row, rightLabelStart, model.rightLabel, Style::BarLabel);
        if (leftHintEnd < rightLabelStart - 1) {
            leftEnd = grid.Put(row, leftLabelEnd + 1, LEFT_KEY_HINT, Style::Bar);
        }
        // Tested against leftEnd, which already includes the left hint if that was shown, so the
        // left hint wins when there is room for only one.
        if (rightHintStart > leftEnd + 1) {
            grid.Put(row, rightHintStart, RIGHT_KEY_HINT, Style::Bar);
            rightStart = rightHintStart;
        }
        // Each zone takes in one cell beside its text and runs to the screen's edge; the max keeps
        // the right zone from starting inside the left one.
        grid.rightKey = {std::max(rightStart - 1, leftEnd + 1), grid.columns};
    }
    grid.leftKey = {0, std::min(leftEnd + 1, grid.columns)};
}

// Sizes the box to its widest part and centres it over what is already drawn. One line of 20 cells
// under a short caption on an 80 by 24 screen gives a width of 24 and a height of 5, at column 28
// and row 9.
void ComposeBox(Grid& grid, const BoxModel& box) {
    const int maxInner = std::max(1, std::min(grid.columns - 4, BOX_TEXT_WIDTH));
    const std::vector<std::u16string> lines = WrapText(box.text, maxInner);
    // The 2 are the blanks put around the caption in the frame's top line.
    int inner = std::max(CellCount(BUTTON_TEXT), CellCount(box.caption) + 2);
    for (const std::u16string& line : lines) {
        inner = std::max(inner, CellCount(line));
    }
    inner = std::min(inner, maxInner);
    const int width = inner + 4;
    // Besides the text there are two border rows, an empty row and the button's row.
    const int height = static_cast<int>(lines.size()) + 4;
    const int left = std::max(0, (grid.columns - width) / 2);
    // A box taller than the screen starts at row 0, and its lowest rows are clipped away by Fill
    // and Put.
    const int top = std::max(0, (grid.rows - height) / 2);
    const int right = left + width - 1, bottom = top + height - 1;

    for (int row = top; row <= bottom; ++row) {
        grid.Fill(row, left, width, U' ', Style::Box);
        grid.Fill(row, left, 1, U'\u2502', Style::Box);
        grid.Fill(row, right, 1, U'\u2502', Style::Box);
    }
    // The horizontal lines overwrite the ends of the vertical ones, so the corners have to come
    // last.
    grid.Fill(top, left, width, U'\u2500', Style::Box);
    grid.Fill(bottom, left, width, U'\u2500', Style::Box);
    grid.Fill(top, left, 1, U'\u250C', Style::Box);
    grid.Fill(top, right, 1, U'\u2510', Style::Box);
    grid.Fill(bottom, left, 1, U'\u2514', Style::Box);
    grid.Fill(bottom, right, 1, U'\u2518', Style::Box);
    if (!box.caption.empty()) {
        grid.Put(top, left + 2, u" " + box.caption + u" ", Style::Box, right);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        grid.Put(top + 1 + static_cast<int>(i), left + 2, lines[i], Style::Box, right - 1);
    }
    grid.Put(bottom - 1, left + (width - CellCount(BUTTON_TEXT)) / 2, BUTTON_TEXT, Style::Button, right);
}

}  // namespace

// Tells which part of the bar a cell belongs to. With a zone from row 1 to 10, arrows, and the
// thumb on rows 5 and 6, row 1 is LineUp, row 3 PageUp, row 8 PageDown and row 10 LineDown. The
// arrows are tested first, since their rows also lie above and below the thumb.
ScrollBarPart HitScrollBar(const ScrollBarZone& zone, int row, int column) {
    if (zone.column < 0 || column != zone.column || row < zone.top || row > zone.bottom) {
        return ScrollBarPart::None;
    }
    if (zone.arrows && row == zone.top) {
        return ScrollBarPart::LineUp;
    }
    if (zone.arrows && row == zone.bottom) {
        return ScrollBarPart::LineDown;
    }
    if (zone.thumbTop < 0) {
        return ScrollBarPart::None;  // nothing to scroll: the track does nothing
    }
    if (row < zone.thumbTop) {
        return ScrollBarPart::PageUp;
    }
    return row > zone.thumbBottom ? ScrollBarPart::PageDown : ScrollBarPart::Thumb;
}

// Moves surplus strings to `spare` and takes them back when the count grows, so that their storage
// is reused. A line taken back still holds its old text: the caller has to assign every line it
// asked for.
void ResizeLines(std::vector<std::u16string>* lines, std::size_t count, std::vector<std::u16string>* spare) {
    while (lines->size() > count) {
        spare->push_back(std::move(lines->back()));
        lines->pop_back();
    }
    while (lines->size() < count) {
        if (spare->empty()) {
            lines->emplace_back();
        } else {
            lines->push_back(std::move(spare->back()));
            spare->pop_back();
        }
    }
}

Grid::Grid(int columnCount, int rowCount) { Reset(columnCount, rowCount); }

void Grid::Reset(int columnCount, int rowCount) {
    columns = DrawnSide(columnCount);
    rows = DrawnSide(rowCount);
    // Blanked in one pass: resize would construct the new cells, and then they would be blanked.
    cells.clear();
    // clear() keeps the vector's storage, so a reset to the same or a smaller size allocates
    // nothing.
    cells.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell{});
    cursorRow = -1;
    cursorColumn = -1;
    leftKey = {};
    rightKey = {};
    scrollBar = {};
}

// Writes text up to endColumn (the grid's edge when negative) and returns the column after the
// last character that fitted. The column advances even where nothing is written, on a row outside
// the grid or left of column 0, so text starting at a negative column appears with its beginning
// cut off.
int Grid::Put(int row, int column, std::u16string_view text, Style style, int endColumn) {
    const int end = endColumn < 0 ? columns : std::min(endColumn, columns);
    for (std::size_t at = 0; at < text.size();) {
        const char32_t ch = NextCell(text, &at);
        const int width = host::CellsOf(ch);
        // A wide character with only one cell left ends the text instead of being split; this also
        // keeps the write to cell[1] below inside the row.
        if (column + width > end) {
            break;
        }
        if (row >= 0 && row < rows && column >= 0) {
            Cell* cell = &cells[Index(row, column)];
            cell[0] = {ch, style};
            if (width == 2) {
                cell[1] = {WIDE_TAIL, style};
            }
        }
        column += width;
    }
    return column;
}

void Grid::Fill(int row, int column, int count, char32_t ch, Style style) {
    if (row < 0 || row >= rows) {
        return;
    }
    // Clips both ends to the row: 5 cells from column -2 fill columns 0 to 2. A negative count
    // fills nothing.
    const int begin = std::max(0, column);
    const int end = std::min(columns, column + std::max(0, count));
    if (begin < end) {
        FillCells(cells.data() + Index(row, begin), static_cast<std::size_t>(end - begin), Cell{ch, style});
    }
}

std::vector<std::u16string> WrapText(std::u16string_view text, int width) {
    std::vector<std::u16string> lines;
    width = std::max(1, width);
    std::size_t at = 0;
    // With <= an empty text still gives one empty line, and a newline at the end gives an empty
    // last line. The loop ends because `at` is set one past the line's end.
    while (at <= text.size()) {
        const std::size_t lineEnd = std::min(text.find(u'\n', at), text.size());
        std::u16string_view rest = text.substr(at, lineEnd - at);
        do {
            if (static_cast<int>(rest.size()) <= width) {
                lines.emplace_back(rest);
                break;
            }
            // The search includes the position just past the width, so a word that fills the line
            // exactly stays whole: "hello world" at width 5 is cut at index 5 into "hello" and
            // "world".
            std::size_t cut = rest.rfind(u' ', static_cast<std::size_t>(width));
            // A space at index 0 does not count, as cutting there would give an empty line; the
            // text is then cut at the full width.
            const bool atSpace = cut != std::u16string_view::npos && cut > 0;
            if (!atSpace) {
                cut = static_cast<std::size_t>(width);
            }
            lines.emplace_back(rest.substr(0, cut));
            // The space at the cut is dropped. If it was the last character, nothing remains and
            // the loop ends without adding an empty line.
            rest.remove_prefix(atSpace ? cut + 1 : cut);
        } while (!rest.empty());
        at = lineEnd + 1;
    }
    return lines;
}

Grid ComposeScreen(const ScreenModel& model, int columns, int rows) {
    Grid grid(0, 0);
    ComposeScreen(model, columns, rows, &grid);
    return grid;
}

void ComposeScreen(const ScreenModel& model, int columns, int rows, Grid* into) {
    Grid& grid = *into;
    grid.Reset(columns, rows);
    if (grid.columns == 0 || grid.rows == 0) {
        return;
    }
    ComposeTitle(grid, model);
    ComposeView(grid, model);
    // Only sets the cursor's place and writes no cells, so the parts drawn after it cannot disturb
    // it; an open box is checked in the model instead.
    ComposeCaret(grid, model);
    // On a single row the bar would overwrite the title, so the title keeps it.
    if (grid.rows >= 2) {
        ComposeSoftKeyBar(grid, model);
    }
    if (model.box.present) {
        ComposeBox(grid, model.box);
    }
}

// `into` must hold `before` as composed at the grid's present size, because whatever is equal in
// both models is left as it stands. A change of size therefore needs ComposeScreen.
void RecomposeScreen(const ScreenModel& before, const ScreenModel& after, Grid* into, std::vector<RowSpan>* spans) {
    Grid& grid = *into;
    spans->clear();
    const ViewModel& was = before.view;
    const ViewModel& is = after.view;
    const bool samePlace = was.present == is.present && was.left == is.left && was.top == is.top &&
                           was.width == is.width && was.height == is.height && was.scrollBar == is.scrollBar;
    // A box covers cells of the other parts, and a view that moved leaves its old cells behind;
    // neither can be mended part by part, so everything is composed anew and each row reported.
    if (!samePlace || before.box.present || after.box.present || grid.columns == 0 || grid.rows == 0) {
        ComposeScreen(after, grid.columns, grid.rows, &grid);
        for (int row = 0; row < grid.rows; ++row) {
            spans->push_back({row, 0, grid.columns});
        }
        return;
    }
    if (before.title != after.title || before.powerNote != after.powerNote) {
        ComposeTitle(grid, after);
        spans->push_back({0, 0, grid.columns});
    }
    if (Shown(is)) {
        // The scroll bar runs down every row of the view: when it changes, they are all composed.
        if (is.scrollBar && (was.lineCount != is.lineCount || was.firstVisible != is.firstVisible)) {
            ComposeView(grid, after, spans);
        } else {
            // A line written over the one before: blanks only where that one reached.
            for (int i = 0; i < is.height; ++i) {
                const std::u16string_view line = LineOf(is, i);
                if (const std::u16string_view old = LineOf(was, i); old != line) {
                    // Going from "abcdef" to "abc" blanks six cells, writes three and reports all
                    // six; the rest of the row is already blank.
                    if (const RowSpan span = ComposeViewLine(grid, is, i, CellCount(old)); span.end > span.begin) {
                        spans->push_back(span);
                    }
                }
            }
        }
    }
    if (grid.rows >= 2 && (before.hasSoftKeys != after.hasSoftKeys || before.leftLabel != after.leftLabel ||
                           before.rightLabel != after.rightLabel)) {
        ComposeSoftKeyBar(grid, after);
        spans->push_back({grid.rows - 1, 0, grid.columns});
    }
    // Done on every call, since the caret can move while no text changes. It adds no span: the
    // cursor is not a cell.
    ComposeCaret(grid, after);
}

}  // namespace terminal
