// What a paint sends to the terminal, apart from any terminal: the cells of the composed grid that
// differ from what the terminal is known to show, each run of them after one cursor address and in
// its style's sequence, then the caret. A paint looks only at the cells it is told may have
// changed, so its cost follows what changed, not the terminal's size. The sequences are the terminal's own,
// read from its description by screen.cpp; each cursor address is formatted once and kept.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "frontends/terminal/screen_layout.h"

namespace terminal {

inline constexpr std::size_t STYLE_COUNT = static_cast<std::size_t>(Style::Button) + 1;

struct TerminalSequences {
    // Writes the sequence that puts the cursor at (row, column) into *into, replacing what it held.
    std::function<void(int row, int column, std::string* into)> address;
    std::string clear;  // blanks the screen and homes the cursor; empty for a terminal without one
    // For each style: turns every attribute off, then on those the style shows.
    std::array<std::string, STYLE_COUNT> styles;
    std::string showCursor;
    std::string hideCursor;
    bool bottomRightScrolls = false;  // writing the bottom right cell scrolls the screen up
    bool movesKeepStyle = true;       // the cursor may move while attributes are on
};

// The cursor address that nearly every terminal's description gives (cup), and the same formatted
// directly: the description's own formatter, run for each new place, costs thousands of
// instructions a cursor move.
inline constexpr char ANSI_CURSOR_ADDRESS[] = "\033[%i%p1%d;%p2%dH";
void FormatAnsiAddress(int row, int column, std::string* into);

class ScreenPainter {
public:
    ScreenPainter();

    void SetSequences(TerminalSequences sequences);
    // Nothing is known of what the terminal shows (a start, a resize, a stop, another program's
    // output): the next paint clears it and writes the whole grid.
    void Forget();
    // Appends to *out what brings the terminal from what it shows to `grid`, comparing only the
    // cells of `spans` (every cell after Forget or when the grid's size changed).
    void Paint(const Grid& grid, std::span<const RowSpan> spans, std::string* out);
    // Appends the move of the cursor to (row, column) with every attribute off, for the way out.
    void Leave(int row, int column, std::string* out);

private:
    struct Address {
        int row = -1;
        int column = -1;
        std::string text;
    };

    void PaintSpan(const Grid& grid, RowSpan span, std::string* out);
    void MoveTo(int row, int column, std::string* out);
    void SetStyle(Style style, std::string* out);
    void PutCharacter(char32_t ch, std::string* out);

    TerminalSequences sequences_;
    bool forgotten_ = true;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> shown_;  // what the terminal shows, row by row
    // The terminal's state as the sequences sent have left it; -1: not known.
    int style_ = -1;
    int cursorRow_ = -1;
    int cursorColumn_ = -1;
    int cursorShown_ = -1;
    std::array<Address, 64> addresses_;  // formatted addresses, each in the slot of its position
};

}  // namespace terminal
