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
};
CrashRestore g_restore;
Screen* g_activeScreen = nullptr;

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
struct sigaction g_previous[sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]];

void AppendRestore(const char* capability) {
    if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) {
        return;
    }
    const std::size_t length = std::strlen(capability);
    if (g_restore.sequenceLength + length < sizeof g_restore.sequence) {
        std::memcpy(g_restore.sequence + g_restore.sequenceLength, capability, length);
        g_restore.sequenceLength += length;
    }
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
    struct sigaction action{};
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
    typeahead(-1);  // the event loop knows when input waits: no extra polls of the terminal per paint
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

void Screen::Paint(const Grid& grid) {
    if (!started_) {
        return;
    }
    if (redrawAll_) {
        clearok(curscr, TRUE);
        redrawAll_ = false;
    }
    const int rows = grid.rows < LINES ? grid.rows : LINES;
    const int columns = grid.columns < COLS ? grid.columns : COLS;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Cell& cell = grid.At(row, column);
            const wchar_t text[2] = {Displayable(cell.ch), L'\0'};
            cchar_t wide;
            setcchar(&wide, text, AttributesOf(cell.style), 0, nullptr);
            mvwadd_wch(stdscr, row, column, &wide);  // the last cell reports an error, yet is drawn
        }
    }
    if (grid.cursorRow >= 0 && grid.cursorRow < rows && grid.cursorColumn < columns) {
        curs_set(1);
        wmove(stdscr, grid.cursorRow, grid.cursorColumn);
    } else {
        curs_set(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

}  // namespace terminal
