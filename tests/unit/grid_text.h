// Test helpers for the terminal's composed grid: its rows and columns as plain text.
#pragma once

#include <string>
#include <vector>

#include "frontends/terminal/screen_layout.h"

namespace grid_text {

using terminal::Grid;

// A row as UTF-8-free text: the drawing characters become letters that read in a failure message.
inline std::string Row(const Grid& grid, int row) {
    std::string text;
    for (int column = 0; column < grid.columns; ++column) {
        switch (const char32_t ch = grid.At(row, column).ch) {
            case U'\u25B2': text += '^'; break;
            case U'\u25BC': text += 'v'; break;
            case U'\u2591': text += ':'; break;
            case U'\u2588': text += '#'; break;
            case U'\u2500': text += '-'; break;
            case U'\u2502': text += '|'; break;
            case U'\u250C':
            case U'\u2510':
            case U'\u2514':
            case U'\u2518': text += '+'; break;
            case terminal::WIDE_TAIL: text += '~'; break;  // the second cell of a wide character
            default: text += ch < 0x80 ? static_cast<char>(ch) : '?';
        }
    }
    return text;
}

inline std::vector<std::string> Rows(const Grid& grid) {
    std::vector<std::string> rows;
    for (int row = 0; row < grid.rows; ++row) {
        rows.push_back(Row(grid, row));
    }
    return rows;
}

inline std::string Column(const Grid& grid, int column, int fromRow, int toRow) {
    std::string text;
    for (int row = fromRow; row <= toRow; ++row) {
        text += Row(grid, row)[static_cast<std::size_t>(column)];
    }
    return text;
}

}  // namespace grid_text
