#include "frontends/terminal/screen_painter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <utility>

namespace terminal {
namespace {

// What the terminal is thought to show where nothing is known: no cell of a grid equals it.
constexpr Cell UNKNOWN_CELL{static_cast<char32_t>(0xFFFFFFFF), Style::Plain};
constexpr Cell BLANK_CELL{};
// Unchanged cells between two changed ones that are written over rather than moved past: fewer
// bytes than a cursor address.
constexpr int MAX_GAP = 3;
// Cells compared at once where most are unchanged.
constexpr int SKIP_BLOCK = 16;

// Where the address of (row, column) is kept: Fibonacci hashing of the position spreads the few
// places a report changes at over the slots.
static_assert(MAX_SCREEN_SIDE <= 1024);
std::size_t AddressSlot(int row, int column) {
    const std::uint32_t position = static_cast<std::uint32_t>(row) * 1024u + static_cast<std::uint32_t>(column);
    return (position * 2654435769u) >> 26;  // the top 6 bits: 64 slots
}

// As %d writes it.
void AppendDecimal(int value, std::string* into) {
    char digits[12];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *into += '-';
    }
    while (count > 0) {
        *into += digits[--count];
    }
}

// What the terminal is given for a character: the character itself where the locale can show it
// (in the cells TerminalCellWidth gives it), else a stand-in of one cell.
wchar_t Displayable(char32_t ch) {
    const wchar_t wide = static_cast<wchar_t>(ch);
    if (wcwidth(wide) > 0) {
        return wide;
    }
    switch (ch) {
        case U'\u25B2': return L'^';
        case U'\u25BC': return L'v';
        case U'\u2591': return L':';
        case U'\u2588': return L'#';
        case U'\u2500': return L'-';
        case U'\u2502': return L'|';
        case U'\u250C':
        case U'\u2510':
        case U'\u2514':
        case U'\u2518': return L'+';
        default: return L'?';
    }
}

}  // namespace

void FormatAnsiAddress(int row, int column, std::string* into) {
    into->assign("\033[");
    AppendDecimal(row + 1, into);  // %i: counted from one
    *into += ';';
    AppendDecimal(column + 1, into);
    *into += 'H';
}

ScreenPainter::ScreenPainter() = default;

void ScreenPainter::SetSequences(TerminalSequences sequences) {
    sequences_ = std::move(sequences);
    addresses_ = {};
    Forget();
}

void ScreenPainter::Forget() {
    forgotten_ = true;
    style_ = -1;
    cursorRow_ = -1;
    cursorColumn_ = -1;
    cursorShown_ = -1;
}

void ScreenPainter::Paint(const Grid& grid, std::span<const RowSpan> spans, std::string* out) {
    if (forgotten_ || grid.columns != columns_ || grid.rows != rows_) {
        forgotten_ = false;
        columns_ = grid.columns;
        rows_ = grid.rows;
        Cell known = UNKNOWN_CELL;
        if (!sequences_.clear.empty()) {
            SetStyle(Style::Plain, out);
            *out += sequences_.clear;
            cursorRow_ = 0;
            cursorColumn_ = 0;
            known = BLANK_CELL;
        }
        shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), known);
        for (int row = 0; row < rows_; ++row) {
            PaintSpan(grid, {row, 0, columns_}, out);
        }
    } else {
        for (const RowSpan& span : spans) {
            if (span.row >= 0 && span.row < rows_) {
                PaintSpan(grid, span, out);
            }
        }
    }
    if (grid.cursorRow >= 0 && grid.cursorRow < rows_ && grid.cursorColumn >= 0 && grid.cursorColumn < columns_) {
        MoveTo(grid.cursorRow, grid.cursorColumn, out);
        if (cursorShown_ != 1) {
            *out += sequences_.showCursor;
            cursorShown_ = 1;
        }
    } else if (cursorShown_ != 0) {
        *out += sequences_.hideCursor;
        cursorShown_ = 0;
    }
}

void ScreenPainter::Leave(int row, int column, std::string* out) {
    SetStyle(Style::Plain, out);
    MoveTo(row, column, out);
}

void ScreenPainter::PaintSpan(const Grid& grid, RowSpan span, std::string* out) {
    const int row = span.row;
    const Cell* want = &grid.At(row, 0);
    Cell* have = shown_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    // The cell that would scroll the screen is left as it is.
    const int end = std::min(span.end, sequences_.bottomRightScrolls && row == rows_ - 1 ? columns_ - 1 : columns_);
    int column = std::max(0, span.begin);
    while (column < end) {
        // Unchanged cells are passed over a block at a time, then one by one.
        while (column + SKIP_BLOCK <= end &&
               std::memcmp(want + column, have + column, sizeof(Cell) * SKIP_BLOCK) == 0) {
            column += SKIP_BLOCK;
        }
        while (column < end && want[column] == have[column]) {
            ++column;
        }
        if (column == end) {
            break;
        }
        if (want[column].ch == WIDE_TAIL && column > 0) {
            --column;  // the wide character that draws it
        }
        int last = column;  // the run's last changed cell: one closer than a short gap joins it
        for (int next = column + 1; next < end && next - last <= MAX_GAP + 1; ++next) {
            if (!(want[next] == have[next])) {
                last = next;
            }
        }
        MoveTo(row, column, out);
        for (; column <= last; ++column) {
            if (want[column].ch != WIDE_TAIL) {  // drawn by the wide character before it
                SetStyle(want[column].style, out);
                PutCharacter(want[column].ch, out);
            }
            have[column] = want[column];
        }
        // After the last column the cursor waits to wrap, or has wrapped: where depends on the terminal.
        cursorColumn_ = column < columns_ ? column : -1;
        cursorRow_ = column < columns_ ? row : -1;
    }
}

void ScreenPainter::MoveTo(int row, int column, std::string* out) {
    if (row == cursorRow_ && column == cursorColumn_) {
        return;
    }
    if (!sequences_.movesKeepStyle && style_ != static_cast<int>(Style::Plain)) {
        SetStyle(Style::Plain, out);
    }
    Address& address = addresses_[AddressSlot(row, column)];
    if (address.row != row || address.column != column) {
        sequences_.address(row, column, &address.text);
        address.row = row;
        address.column = column;
    }
    *out += address.text;
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenPainter::SetStyle(Style style, std::string* out) {
    if (style_ != static_cast<int>(style)) {
        *out += sequences_.styles[static_cast<std::size_t>(style)];
        style_ = static_cast<int>(style);
    }
}

void ScreenPainter::PutCharacter(char32_t ch, std::string* out) {
    if (ch >= U' ' && ch < 0x7F) {  // the usual cell: the same byte in every locale
        *out += static_cast<char>(ch);
        return;
    }
    const wchar_t shown = Displayable(ch);
    if (shown < 0x80) {
        *out += static_cast<char>(shown);
        return;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, shown, &state);
    if (length == static_cast<std::size_t>(-1)) {
        *out += '?';
    } else {
        out->append(bytes, length);
    }
}

}  // namespace terminal
