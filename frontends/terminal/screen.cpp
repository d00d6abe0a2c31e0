#define NCURSES_WIDECHAR 1
#include "frontends/terminal/screen.h"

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
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "frontends/terminal/signal_source.h"
#include "platform/host/host.h"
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

// Where tputs puts what it sends: it takes a function of one character and nothing else.
std::string* g_tputsTarget = nullptr;
int PutToTarget(int byte) {
    g_tputsTarget->push_back(static_cast<char>(byte));
    return byte;
}

// A capability string appended as the terminal takes it: through tputs, which does its padding
// (vt100's "$<5>") rather than send it as text.
void Append(std::string* sequence, const char* capability) {
    if (capability != nullptr) {
        g_tputsTarget = sequence;
        tputs(capability, 1, PutToTarget);
        g_tputsTarget = nullptr;
    }
}

// The mouse reporting switch as the terminal's description gives it (XM), else xterm's basic
// mode, with SGR's reports asked for beside it: their columns do not stop at 223, and a terminal
// that does not know them ignores the request.
std::string MouseSwitch(bool on) {
    std::string sequence = on ? "" : "\033[?1006l";
    const char* format = Capability("XM");
    const char* text = format != nullptr ? tiparm(format, on ? 1 : 0) : nullptr;
    if (text != nullptr) {
        Append(&sequence, text);
    } else {
        sequence += on ? "\033[?1000h" : "\033[?1000l";
    }
    if (on) {
        sequence += "\033[?1006h";
    }
    return sequence;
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

// One call for each signal (there are some fifty); an ignored one ends nothing, so it is put back
// as it was. Meanwhile the handler, not yet armed, would hand it on to being ignored.
void InstallOne(int signalNumber, const struct sigaction& action) {
    struct sigaction& previous = g_restore.previous[signalNumber];
    if (sigaction(signalNumber, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
        sigaction(signalNumber, &previous, nullptr);
    }
}

void InstallCrashRestore() {
    // Once a process: installed again, the handler would take itself for the one before it, and
    // the exit hook would run twice.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action = {};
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

// What each style turns on: it is shown with every other attribute off.
struct StyleAttributes {
    bool reverse, bold;
};
constexpr StyleAttributes STYLE_ATTRIBUTES[STYLE_COUNT] = {
    {false, false},  // Plain
    {true, true},    // Title
    {true, false},   // Bar
    {true, true},    // BarLabel
    {false, false},  // ScrollBar
    {false, true},   // Box
    {true, true},    // Button
};

// The terminal's own sequences for the painter, from its description. Without a way to turn the
// attributes off, none is turned on.
TerminalSequences SequencesOf(const char* address) {
    TerminalSequences sequences;
    if (std::strcmp(address, ANSI_CURSOR_ADDRESS) == 0) {
        sequences.address = FormatAnsiAddress;
    } else {
        sequences.address = [address](int row, int column, std::string* into) {
            into->clear();
            Append(into, tiparm(address, row, column));
        };
    }
    Append(&sequences.clear, Capability("clear"));
    if (const char* plain = Capability("sgr0")) {
        for (std::size_t style = 0; style < STYLE_COUNT; ++style) {
            Append(&sequences.styles[style], plain);
            if (STYLE_ATTRIBUTES[style].reverse) {
                Append(&sequences.styles[style], Capability("rev"));
            }
            if (STYLE_ATTRIBUTES[style].bold) {
                Append(&sequences.styles[style], Capability("bold"));
            }
        }
    }
    Append(&sequences.showCursor, Capability("cnorm"));
    Append(&sequences.hideCursor, Capability("civis"));
    sequences.bottomRightScrolls = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
    sequences.movesKeepStyle = tigetflag(const_cast<char*>("msgr")) > 0;
    return sequences;
}

// ncurses' screen for reading the keys. It never paints, so its windows are made one cell in size
// (it takes the size from LINES and COLUMNS where its output tells none, and /dev/null tells none)
// rather than of the terminal's: a screenful of cells allocated and blanked three times over.
// The user's LINES and COLUMNS are put back at once.
SCREEN* NewTermForKeys(FILE* output, FILE* keys) {
    const char* names[] = {"LINES", "COLUMNS"};
    std::string saved[2];
    bool had[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (const char* value = std::getenv(names[i])) {
            saved[i] = value;
            had[i] = true;
        }
        setenv(names[i], "1", 1);
    }
    SCREEN* screen = newterm(nullptr, output, keys);
    for (int i = 0; i < 2; ++i) {
        if (had[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
    return screen;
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
    std::string name = "\"";
    name += linux_services::Printable(type != nullptr ? type : "");
    name += '"';
    if (type == nullptr || type[0] == '\0') {
        *error = "cannot drive a terminal of type " + name + " (is TERM set right?)";
        return false;
    }
    if (!output_.Open(error)) {
        return false;
    }
    // ncurses only reads the keys, and what it writes goes nowhere: it never paints, and the
    // terminal's modes are set here, not by ncurses. It is kept open for as long as ncurses runs.
    FILE* nowhere = std::fopen("/dev/null", "we");
    if (nowhere == nullptr) {
        *error = std::string("cannot open /dev/null: ") + std::strerror(errno);
        return false;
    }
    SCREEN* screen = NewTermForKeys(nowhere, keys);
    if (screen == nullptr) {
        *error = "cannot drive a terminal of type " + name + " (is TERM set right?)";
        return false;
    }
    set_term(screen);
    opened_ = true;
    const char* address = Capability("cup");
    if (address == nullptr) {
        *error = "a terminal of type " + name + " cannot place the cursor, so it cannot show the window";
        return false;
    }
    painter_.SetSequences(SequencesOf(address));
    // ncurses reads the keys and is never asked to paint: its window is marked as shown, so that
    // reading a key never makes it paint that window over the terminal.
    untouchwin(stdscr);
    Append(&startSequence_, Capability("smcup"));
    Append(&startSequence_, Capability("smkx"));
    Append(&restoreSequence_, Capability("sgr0"));
    Append(&restoreSequence_, Capability("cnorm"));
    Append(&restoreSequence_, Capability("rmkx"));
    // Where the terminal has no alternate screen (the Linux console, vt100, GNU screen without
    // altscreen), the window was drawn on the shell's screen: it is cleared, the cursor at the top
    // left. Where it has one, this clears only the alternate screen, which is left at once.
    Append(&restoreSequence_, Capability("clear"));
    Append(&restoreSequence_, Capability("rmcup"));
    // Every byte as the terminal sent it: in the C locale curses would take the eighth bit off.
    // What it would send the terminal for this goes nowhere: it changes only what the terminal's
    // Alt key sends.
    meta(stdscr, TRUE);
    return true;
}

int TerminalCellWidth(char32_t character) {
    if (character < 0x80) {
        return 1;  // one cell in every locale: the usual character asks the locale nothing
    }
    return wcwidth(static_cast<wchar_t>(character)) == 2 ? 2 : 1;
}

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
    if (std::exchange(held_, false)) {
        g_restore.armed = 0;
        if (switchedOn_) {  // the terminal shows this program: the cursor to the last line, then the rest
            std::string leave;
            painter_.Leave(rows_ - 1, 0, &leave);
            output_.Queue(leave);
            output_.Queue(restoreSequence_);
        }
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
    switchedOn_ = false;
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
    UpdateSize();
}

void Screen::UpdateSize() {
    QuerySize(&columns_, &rows_);
    if (started_) {
        redrawAll_ = true;
    }
}

void Screen::Show(const ScreenModel& model) {
    if (!composed_ || grid_.columns != columns_ || grid_.rows != rows_) {
        ComposeScreen(model, columns_, rows_, &grid_);
        changedSpans_.clear();
        for (int row = 0; row < grid_.rows; ++row) {
            changedSpans_.push_back({row, 0, grid_.columns});
        }
    } else if (!(model == shownModel_)) {
        RecomposeScreen(shownModel_, model, &grid_, &changedSpans_);
    } else if (redrawAll_) {
        changedSpans_.clear();  // the painter paints all of a forgotten terminal
    } else {
        return;
    }
    // The same number of lines on both sides: the copy reuses the storage of each.
    ResizeLines(&shownModel_.view.lines, model.view.lines.size(), &spareLines_);
    shownModel_ = model;
    composed_ = true;
    Paint();
}

void Screen::Paint() {
    if (!held_) {
        return;
    }
    const bool starting = std::exchange(startPending_, false);
    if (starting) {
        output_.Queue(startSequence_);  // the alternate screen, keypad and mouse modes first
        switchedOn_ = true;
    }
    if (std::exchange(redrawAll_, false)) {
        painter_.Forget();
    }
    update_.clear();
    painter_.Paint(grid_, changedSpans_, &update_);
    if (starting || !update_.empty()) {
        output_.Queue(update_);
        output_.Send();
    }
}

}  // namespace terminal
