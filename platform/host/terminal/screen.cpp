#define NCURSES_WIDECHAR 1
#include "platform/host/terminal/screen.h"

#include <curses.h>
#include <fcntl.h>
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
#include <utility>

#include "platform/host/host.h"
#include "platform/host/terminal/signal_source.h"
#include "platform/linux/printable.h"

namespace terminal {
namespace {

// How long the way out waits for a terminal that takes nothing.
constexpr int RESTORE_TIMEOUT_MS = 500;

// What a fatal signal needs to put the terminal back and hand the signal on. A signal handler is
// given nothing but the signal's number, so this stays at file scope, where it can reach it.
struct CrashRestore {
    volatile sig_atomic_t armed = 0;
    int fd = -1;
    termios savedModes{};
    char sequence[256] = {};
    std::size_t sequenceLength = 0;
    struct sigaction previous[NSIG];  // what handled each signal before
};
CrashRestore g_restore;
// The screen that exit() must put back. An exit hook takes no argument, so it can find the screen
// only here.
Screen* g_activeScreen = nullptr;

// Every signal whose default action ends the program, but those the event loop closes on (INT,
// TERM, HUP) and those it takes over (PIPE is ignored).
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT, SIGQUIT, SIGTRAP,   SIGSYS, SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPROF, SIGSTKFLT, SIGIO,  SIGPWR};

const char* Capability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

void Append(std::string* sequence, const char* capability) {
    if (capability != nullptr) {
        *sequence += capability;
    }
}

// The mouse reporting switch as the terminal's description gives it (XM), else xterm's.
std::string MouseSwitch(bool on) {
    if (const char* format = Capability("XM")) {
        if (const char* text = tiparm(format, on ? 1 : 0)) {
            return text;
        }
    }
    return on ? "\033[?1000h" : "\033[?1000l";
}

// Only async-signal-safe calls: the saved modes and the saved escape sequences.
void RestoreAfterCrash(int signalNumber) {
    if (g_restore.armed != 0) {
        g_restore.armed = 0;
        // Never blocking, even on a descriptor shared with the shell: a terminal that takes
        // nothing must not keep the program from ending.
        const int flags = fcntl(g_restore.fd, F_GETFL);
        fcntl(g_restore.fd, F_SETFL, flags | O_NONBLOCK);
        if (write(g_restore.fd, g_restore.sequence, g_restore.sequenceLength) < 0) {
            // nothing more can be done for the terminal
        }
        fcntl(g_restore.fd, F_SETFL, flags);
        tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.savedModes);
    }
    sigaction(signalNumber, &g_restore.previous[signalNumber], nullptr);
    raise(signalNumber);  // delivered on return, to whatever handled it before (by default: the end)
}

void InstallOne(int signalNumber, const struct sigaction& action) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return;  // an ignored signal ends nothing
    }
    sigaction(signalNumber, &action, &g_restore.previous[signalNumber]);
}

void InstallCrashRestore() {
    // Once a process: installed again, the handler would take itself for the one before it, and
    // the exit hook would run twice.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    action.sa_handler = RestoreAfterCrash;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : FATAL_SIGNALS) {
        InstallOne(signalNumber, action);
    }
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        InstallOne(signalNumber, action);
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

// In the terminal's foreground, or on a terminal with no job control: the shell has given it to
// this program. In the background, its modes and screen are the shell's, and touching them would
// stop this program (SIGTTOU).
bool InForeground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 || group == getpgrp();
}

}  // namespace

bool Screen::Open(FILE* keys, std::string* error) {
    if (opened_) {
        return true;
    }
    const char* type = std::getenv("TERM");
    const std::string name = "\"" + services::Printable(type != nullptr ? type : "") + "\"";
    if (type == nullptr || type[0] == '\0') {
        *error = "cannot drive a terminal of type " + name + " (is TERM set right?)";
        return false;
    }
    if (!output_.Open(error)) {
        return false;
    }
    // ncurses writes only into our pipe: the terminal's modes are set here, not by ncurses.
    SCREEN* screen = newterm(nullptr, output_.File(), keys);
    if (screen == nullptr) {
        *error = "cannot drive a terminal of type " + name + " (is TERM set right?)";
        return false;
    }
    set_term(screen);
    opened_ = true;
    if (Capability("cup") == nullptr) {
        *error = "a terminal of type " + name + " cannot place the cursor, so it cannot show the window";
        return false;
    }
    Append(&startSequence_, Capability("smcup"));
    Append(&startSequence_, Capability("smkx"));
    Append(&restoreSequence_, Capability("sgr0"));
    Append(&restoreSequence_, Capability("cnorm"));
    Append(&restoreSequence_, Capability("rmkx"));
    Append(&restoreSequence_, Capability("rmcup"));
    // Every byte as the terminal sent it: in the C locale curses would take the eighth bit off.
    // What it sends to the terminal for this is thrown away below: it changes only what the
    // terminal's Alt key sends.
    meta(stdscr, TRUE);
    // Until a screen has been ended and refreshed once, ncurses takes it for a bare terminfo user
    // and flushes after every cursor move: an update would reach the pipe in several writes. The
    // pipe is not a terminal, so neither call touches the terminal's modes, and what they write
    // is thrown away with the rest.
    endwin();
    doupdate();
    output_.Discard();
    return true;
}

int TerminalCellWidth(char32_t character) { return wcwidth(static_cast<wchar_t>(character)) == 2 ? 2 : 1; }

void ShareScreenSize(int columns, int rows) {
    host::SetScreenSize(std::max(1, columns), std::max(MIN_SCREEN_ROWS, rows));
}

void Screen::QuerySize(int* columns, int* rows) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        *columns = DrawnSide(size.ws_col);
        *rows = DrawnSide(size.ws_row);
    } else {
        *columns = DEFAULT_SCREEN_COLUMNS;
        *rows = DEFAULT_SCREEN_ROWS;
    }
}

// Keys one at a time, no echo, no flow control (Ctrl-S must not stop the output), and Ctrl-C
// still raising SIGINT, which closes the window.
void Screen::SetProgramModes() {
    termios modes = g_restore.savedModes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

bool Screen::Start() {
    if (started_) {
        return true;
    }
    if (!opened_ || tcgetattr(STDIN_FILENO, &g_restore.savedModes) != 0) {
        return false;
    }
    started_ = true;
    g_activeScreen = this;
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    typeahead(-1);     // the event loop knows when input waits: no extra polls of the terminal per paint
    mouseinterval(0);  // report presses at once: no waiting to tell clicks from drags
    mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);  // a click, the wheel
    if (has_mouse()) {
        startSequence_ += MouseSwitch(true);
        restoreSequence_.insert(0, MouseSwitch(false));
    }

    g_restore.fd = output_.Descriptor();
    g_restore.sequenceLength = 0;
    if (restoreSequence_.size() < sizeof g_restore.sequence) {
        std::memcpy(g_restore.sequence, restoreSequence_.data(), restoreSequence_.size());
        g_restore.sequenceLength = restoreSequence_.size();
    }
    InstallCrashRestore();
    Resume();
    return true;
}

void Screen::Stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    if (g_activeScreen == this) {
        g_activeScreen = nullptr;
    }
    endwin();  // what ncurses writes to put the terminal back
    if (std::exchange(held_, false)) {
        g_restore.armed = 0;
        output_.Drain(RESTORE_TIMEOUT_MS);
        tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.savedModes);
    } else {
        output_.Discard();  // the terminal is the shell's: nothing of ours is on it
    }
}

void Screen::Suspend() {
    if (!std::exchange(held_, false)) {
        return;
    }
    g_restore.armed = 0;
    startPending_ = false;
    output_.WriteNow(restoreSequence_, RESTORE_TIMEOUT_MS);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.savedModes);
}

void Screen::Resume() {
    if (!started_) {
        return;
    }
    if (!InForeground()) {
        // A shell continues no running job that it brings to the foreground: stopped here, as the
        // kernel stops a program that uses the terminal from the background, it is continued by
        // `fg`. A process group that no stop reaches goes on unseen until the next continue.
        StopThisProcess(SIGTTOU);
        if (!InForeground()) {
            return;
        }
    }
    SetProgramModes();
    held_ = true;
    g_restore.armed = 1;
    startPending_ = true;  // sent with the next paint, which waits for the terminal to take it
    // The way out left the cursor shown and the attributes plain: ncurses is told so, or it would
    // skip the changes it believes the terminal already has.
    curs_set(1);
    vidattr(A_NORMAL);
    UpdateSize();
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
        // The same number of lines on both sides: the copy reuses the storage of each.
        ResizeLines(&shownModel_.view.lines, model.view.lines.size(), &spareLines_);
        shownModel_ = model;
        composed_ = true;
    } else if (!redrawAll_) {
        return;
    }
    Paint(grid_);
}

void Screen::Paint(const Grid& grid) {
    if (!held_) {
        return;
    }
    if (std::exchange(startPending_, false)) {
        output_.Queue(startSequence_);  // the alternate screen, keypad and mouse modes first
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
            if (cell.ch == WIDE_TAIL) {
                continue;  // drawn by the wide character before it
            }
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
    output_.Flush();
}

}  // namespace terminal
