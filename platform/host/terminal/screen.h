// The terminal itself, through ncursesw: switched on when the main window first shows, copied to
// from a composed grid, and restored on every way out: a normal end, exit(), or a crash.
#pragma once

#include <string>

#include "platform/host/terminal/screen_layout.h"

namespace terminal {

// The size taken when the terminal does not tell its own.
inline constexpr int DEFAULT_SCREEN_COLUMNS = 80;
inline constexpr int DEFAULT_SCREEN_ROWS = 24;
// The fewest rows the window system is given, so that the main window keeps a client area between
// its caption and the soft-key bar.
inline constexpr int MIN_SCREEN_ROWS = 3;

// Gives the window system the terminal's size, within those limits.
void ShareScreenSize(int columns, int rows);

class Screen {
public:
    // Whether the terminal's type is known, without drawing anything.
    static bool CheckTerminal(std::string* error);

    // The terminal's size now (also before Start), never below 1 x 1.
    static void QuerySize(int* columns, int* rows);

    bool Start();
    void Stop();
    bool Started() const { return started_; }

    // After a resize: takes the terminal's new size.
    void UpdateSize();
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    void Paint(const Grid& grid);
    // The next paint rewrites every cell, whatever the terminal is thought to show.
    void RedrawAll() { redrawAll_ = true; }

    ~Screen() { Stop(); }

private:
    bool started_ = false;
    bool redrawAll_ = false;
    int columns_ = DEFAULT_SCREEN_COLUMNS;
    int rows_ = DEFAULT_SCREEN_ROWS;
};

}  // namespace terminal
