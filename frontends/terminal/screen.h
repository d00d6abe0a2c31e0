// The terminal itself: opened at start-up (its description loaded once through ncursesw, which
// then reads the keys; nothing shown), switched on when the main window first shows, painted from a
// composed grid in the terminal's own sequences, and restored on every way out: a normal end, exit(), a signal that
// ends the program, and a stop (Ctrl-Z, SIGTTIN, SIGTTOU), after which it is switched on again. Only while this program
// is in the terminal's foreground does it touch the terminal at all.
#pragma once

#include <string>
#include <vector>

#include "frontends/terminal/screen_layout.h"
#include "frontends/terminal/screen_painter.h"
#include "frontends/terminal/terminal_output.h"

namespace terminal {

// The size taken when the terminal does not tell its own.
inline constexpr int DEFAULT_SCREEN_COLUMNS = 80;
inline constexpr int DEFAULT_SCREEN_ROWS = 24;
// The fewest rows the window system is given, so that the main window keeps a client area between
// its caption and the soft-key bar.
inline constexpr int MIN_SCREEN_ROWS = 3;

// Gives the window system the terminal's size, within those limits.
void ShareScreenSize(int columns, int rows);

// The cells a character takes on the terminal in the locale in force: two for a wide character,
// one for any other, a character the locale cannot show taking the one cell of its stand-in.
int TerminalCellWidth(char32_t character);

class Screen {
public:
    // Loads the terminal's description and checks that it can show the window; false, with the
    // reason, when it cannot. Nothing reaches the terminal yet. The signal handlers of the event
    // loop must be in place first, so that ncurses keeps to its own. ncurses reads the terminal's
    // key sequences from `keys`.
    bool Open(FILE* keys, std::string* error);

    // The terminal's size now (also before Start) as it is drawn: from 1 to MAX_SCREEN_SIDE cells
    // each way.
    static void QuerySize(int* columns, int* rows);

    // Saves the terminal's modes and takes the terminal (Resume). False when it cannot be set up.
    bool Start();
    void Stop();
    bool Started() const { return started_; }
    // The terminal shows this program: in its modes, on its screen, read and painted.
    bool Held() const { return held_; }

    // Before a stop: the terminal as it was before Start, until Resume; the caller then stops the
    // process.
    void Suspend();
    // After a stop, however it came: this program's modes back at once, and its screen with the
    // next paint, all of it redrawn; nothing here waits on the terminal. In the terminal's
    // background nothing is touched: the program stops (SIGTTOU) until the shell brings it back.
    void Resume();

    // After a resize: takes the terminal's new size.
    void UpdateSize();
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    // Shows the model: composes the parts of the picture whose model changed since the last show
    // (all of it after a change of size), then sends the terminal the cells of those parts that
    // differ from what it shows; does nothing at all when nothing changed and no redraw is asked
    // for. Once its storage has grown to the picture, a show allocates nothing.
    void Show(const ScreenModel& model);
    // The picture as last shown: where the soft keys are.
    const Grid& Shown() const { return grid_; }
    // The next paint rewrites every cell, whatever the terminal is thought to show.
    void RedrawAll() { redrawAll_ = true; }

    TerminalOutput& Output() { return output_; }

    ~Screen() { Stop(); }

private:
    void SetProgramModes();
    void Paint();

    TerminalOutput output_;
    bool opened_ = false;
    bool started_ = false;
    bool held_ = false;
    bool startPending_ = false;  // the next paint first switches the screen on
    // The screen was switched on and not put back since: so it stays through a stop that was not
    // this program's own (SIGSTOP), after which the next paint switches it on again.
    bool switchedOn_ = false;
    bool redrawAll_ = false;
    int columns_ = DEFAULT_SCREEN_COLUMNS;
    int rows_ = DEFAULT_SCREEN_ROWS;
    std::string startSequence_;    // what a paint after Start or Resume sends first to switch the screen on
    std::string restoreSequence_;  // what Suspend and a fatal signal send to put the terminal back
    ScreenPainter painter_;
    ScreenModel shownModel_;
    std::vector<std::u16string> spareLines_;
    Grid grid_{0, 0};
    bool composed_ = false;
    std::vector<RowSpan> changedSpans_;  // the cells of grid_ the last show composed
    std::string update_;                 // what the last paint sent
};

}  // namespace terminal
