#define NCURSES_WIDECHAR 1
#include "platform/host/terminal/screen.h"

#include <curses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
// terminfo names its capabilities as macros; these two clash with ordinary words.
#undef columns
#undef lines
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/host/host.h"

namespace terminal {
namespace {

// What a crash needs to put the terminal back, kept where a signal handler may read it.
struct CrashRestore {
    bool armed = false;
    termios savedModes{};
    char sequence[256] = {};
    std::size_t sequenceLength = 0;
    // For coming back from a stop (Ctrl-Z, then fg): the modes ncurses set, what re-enters them,
    // and the cursor as the last paint left it.
    termios programModes{};
    char resume[256] = {};
    std::size_t resumeLength = 0;
    bool cursorVisible = false;
    char showCursor[32] = {};
    std::size_t showCursorLength = 0;
    char hideCursor[32] = {};
    std::size_t hideCursorLength = 0;
};
CrashRestore g_restore;
Screen* g_activeScreen = nullptr;

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
struct sigaction g_previous[sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]];

void Append(char* sequence, std::size_t size, std::size_t* length, const char* capability) {
    if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) {
        return;
    }
    const std::size_t more = std::strlen(capability);
    if (*length + more < size) {
        std::memcpy(sequence + *length, capability, more);
        *length += more;
    }
}

void AppendRestore(const char* capability) {
    Append(g_restore.sequence, sizeof g_restore.sequence, &g_restore.sequenceLength, capability);
}

void AppendResume(const char* capability) {
    Append(g_restore.resume, sizeof g_restore.resume, &g_restore.resumeLength, capability);
}

void Write(const char* bytes, std::size_t length) {
    if (write(STDOUT_FILENO, bytes, length) < 0) {
        // nothing more can be done for the terminal
    }
}

void StopOnSuspendKey(int);

void HandleSuspendKey() {
    struct sigaction action {};
    action.sa_handler = StopOnSuspendKey;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl-Z: the terminal is put back as at a crash and the process stops; once continued, the
// program's modes come back and SIGWINCH asks the event loop for a whole new paint, as after a
// resize. Handled here with async-signal-safe calls only, rather than by ncurses, whose own
// handler costs two system calls on every screen update.
void StopOnSuspendKey(int) {
    const int savedErrno = errno;
    const bool armed = g_restore.armed;
    if (armed) {
        tcgetattr(STDIN_FILENO, &g_restore.programModes);
        Write(g_restore.sequence, g_restore.sequenceLength);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_restore.savedModes);
    }
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
    sigset_t suspendKey;
    sigemptyset(&suspendKey);
    sigaddset(&suspendKey, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspendKey, nullptr);
    raise(SIGTSTP);  // stopped here until continued
    HandleSuspendKey();
    if (armed) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_restore.programModes);
        Write(g_restore.resume, g_restore.resumeLength);
        if (g_restore.cursorVisible) {
            Write(g_restore.showCursor, g_restore.showCursorLength);
        } else {
            Write(g_restore.hideCursor, g_restore.hideCursorLength);
        }
        raise(SIGWINCH);
    }
    errno = savedErrno;
}

// Only async-signal-safe calls: the saved modes and the saved escape sequences.
void RestoreAfterCrash(int signalNumber) {
    if (g_restore.armed) {
        g_restore.armed = false;
        if (write(STDOUT_FILENO, g_restore.sequence, g_restore.sequenceLength) < 0) {
            // nothing more can be done for the terminal
        }
        tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.savedModes);
    }
    for (std::size_t i = 0; i < sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]; ++i) {
        if (FATAL_SIGNALS[i] == signalNumber) {
            sigaction(signalNumber, &g_previous[i], nullptr);
        }
    }
    raise(signalNumber);  // delivered on return, to whatever handled it before (by default: the end)
}

void InstallCrashRestore() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    action.sa_handler = RestoreAfterCrash;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]; ++i) {
        sigaction(FATAL_SIGNALS[i], &action, &g_previous[i]);
    }
    std::atexit([] {
        if (g_activeScreen != nullptr) {
            g_activeScreen->Stop();
        }
    });
}

attr_t AttributesOf(Style style) {
    switch (style) {
        case Style::Title: return A_REVERSE | A_BOLD;
        case Style::Bar: return A_REVERSE;
        case Style::BarLabel: return A_REVERSE | A_BOLD;
        case Style::Box: return A_BOLD;
        case Style::Button: return A_REVERSE | A_BOLD;
        case Style::ScrollBar:
        case Style::Plain: return A_NORMAL;
    }
    return A_NORMAL;
}

// Drawing characters in a locale that cannot show them, and anything not one cell wide.
wchar_t Displayable(char32_t ch) {
    const wchar_t wide = static_cast<wchar_t>(ch);
    if (wcwidth(wide) == 1) {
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

bool Screen::CheckTerminal(std::string* error) {
    const char* type = std::getenv("TERM");
    const std::string name = std::string("\"") + (type != nullptr ? type : "") + "\"";
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
        *error = "cannot drive a terminal of type " + name + " (is TERM set right?)";
        return false;
    }
    const char* moveCursor = tigetstr(const_cast<char*>("cup"));
    const bool canMoveCursor = moveCursor != nullptr && moveCursor != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    cur_term = nullptr;
    if (!canMoveCursor) {
        *error = "a terminal of type " + name + " cannot place the cursor, so it cannot show the window";
        return false;
    }
    return true;
}

void ShareScreenSize(int columns, int rows) {
    host::SetScreenSize(std::max(1, columns), std::max(MIN_SCREEN_ROWS, rows));
}

void Screen::QuerySize(int* columns, int* rows) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        *columns = size.ws_col;
        *rows = size.ws_row;
    } else {
        *columns = DEFAULT_SCREEN_COLUMNS;
        *rows = DEFAULT_SCREEN_ROWS;
    }
}

bool Screen::Start() {
    if (started_) {
        return true;
    }
    tcgetattr(STDIN_FILENO, &g_restore.savedModes);
    // Before newterm, so that ncurses finds SIGTSTP handled and leaves it alone.
    HandleSuspendKey();
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        return false;
    }
    set_term(screen);
    started_ = true;
    g_activeScreen = this;
    cbreak();  // Ctrl-C still raises SIGINT, which closes the window
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    typeahead(-1);     // the event loop knows when input waits: no extra polls of the terminal per paint
    mouseinterval(0);  // report presses at once: no waiting to tell clicks from drags
    mousemask(BUTTON1_PRESSED, nullptr);

    g_restore.sequenceLength = 0;
    AppendRestore(tigetstr(const_cast<char*>("sgr0")));
    AppendRestore(tigetstr(const_cast<char*>("cnorm")));
    AppendRestore(tigetstr(const_cast<char*>("rmkx")));
    if (has_mouse()) {
        AppendRestore("\033[?1000l");
    }
    AppendRestore(tigetstr(const_cast<char*>("rmcup")));
    g_restore.resumeLength = 0;
    AppendResume(tigetstr(const_cast<char*>("smcup")));
    AppendResume(tigetstr(const_cast<char*>("smkx")));
    if (has_mouse()) {
        AppendResume("\033[?1006;1000h");
    }
    g_restore.showCursorLength = g_restore.hideCursorLength = 0;
    Append(g_restore.showCursor, sizeof g_restore.showCursor, &g_restore.showCursorLength,
           tigetstr(const_cast<char*>("cnorm")));
    Append(g_restore.hideCursor, sizeof g_restore.hideCursor, &g_restore.hideCursorLength,
           tigetstr(const_cast<char*>("civis")));
    g_restore.armed = true;
    InstallCrashRestore();
    UpdateSize();
    redrawAll_ = true;
    return true;
}

void Screen::Stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    g_restore.armed = false;
    if (g_activeScreen == this) {
        g_activeScreen = nullptr;
    }
    endwin();
}

void Screen::UpdateSize() {
    QuerySize(&columns_, &rows_);
    if (started_) {
        resize_term(rows_, columns_);
        redrawAll_ = true;
    }
}

void Screen::Show(const ScreenModel& model) {
    const bool changed = !composed_ || grid_.columns != columns_ || grid_.rows != rows_ || !(model == shownModel_);
    if (changed) {
        ComposeScreen(model, columns_, rows_, &grid_);
        shownModel_ = model;
        composed_ = true;
    } else if (!redrawAll_) {
        return;
    }
    Paint(grid_);
}

void Screen::Paint(const Grid& grid) {
    if (!started_) {
        return;
    }
    const int rows = grid.rows < LINES ? grid.rows : LINES;
    const int columns = grid.columns < COLS ? grid.columns : COLS;
    // ncurses keeps the picture it last sent; a cell handed to it unchanged costs work, no output.
    const bool everyCell = redrawAll_ || rows != paintedRows_ || columns != paintedColumns_;
    if (redrawAll_) {
        clearok(curscr, TRUE);
        redrawAll_ = false;
    }
    painted_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    paintedRows_ = rows;
    paintedColumns_ = columns;
    for (int row = 0; row < rows; ++row) {
        Cell* lastRow = painted_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
        if (!everyCell &&
            std::memcmp(lastRow, &grid.At(row, 0), sizeof(Cell) * static_cast<std::size_t>(columns)) == 0) {
            continue;  // the usual row: unchanged
        }
        for (int column = 0; column < columns; ++column) {
            const Cell& cell = grid.At(row, column);
            Cell& last = lastRow[column];
            if (!everyCell && cell == last) {
                continue;
            }
            last = cell;
            const wchar_t text[2] = {Displayable(cell.ch), L'\0'};
            cchar_t wide;
            setcchar(&wide, text, AttributesOf(cell.style), 0, nullptr);
            mvwadd_wch(stdscr, row, column, &wide);  // the last cell reports an error, yet is drawn
        }
    }
    g_restore.cursorVisible = grid.cursorRow >= 0 && grid.cursorRow < rows && grid.cursorColumn < columns;
    if (g_restore.cursorVisible) {
        curs_set(1);
        wmove(stdscr, grid.cursorRow, grid.cursorColumn);
    } else {
        curs_set(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

}  // namespace terminal
