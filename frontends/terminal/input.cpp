#define NCURSES_WIDECHAR 1
#include "frontends/terminal/input.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/edit_control.h"
#include "platform/host/host.h"
#include "platform/host/utf16.h"
#include "resources/soft_key_template.h"

namespace terminal {
namespace {

constexpr char ESCAPE = 0x1B;

InputAction Key(std::uint32_t virtualKey) { return {InputAction::Kind::Key, virtualKey, 0, 0}; }

InputAction MapKeyCode(std::uint32_t key) {
    if (key > KEY_F0 && key <= KEY_F(63)) {  // the soft keys' function keys: the window system presses them
        const std::uint32_t softKey = SoftKeyVirtualKeyOfFunctionKey(static_cast<int>(key - KEY_F0));
        return softKey != 0 ? Key(softKey) : InputAction{};
    }
    switch (key) {
        case KEY_LEFT: return Key(VK_LEFT);
        case KEY_RIGHT: return Key(VK_RIGHT);
        case KEY_UP: return Key(VK_UP);
        case KEY_DOWN: return Key(VK_DOWN);
        case KEY_HOME: return Key(VK_HOME);
        case KEY_END: return Key(VK_END);
        case KEY_PPAGE: return Key(VK_PRIOR);
        case KEY_NPAGE: return Key(VK_NEXT);
        case KEY_DC: return Key(VK_DELETE);
        case KEY_BACKSPACE: return Key(VK_BACK);
        case KEY_ENTER: return Key(VK_RETURN);
        case KEY_RESIZE: return {InputAction::Kind::Resize, 0, 0, 0};
        default: return {};
    }
}

// A click on the scroll bar, posted to its window as the bar's action.
void ClickScrollBar(const Grid& grid, int row, int column, OsWindow view) {
    std::uint32_t action = 0;
    switch (HitScrollBar(grid.scrollBar, row, column)) {
        case ScrollBarPart::LineUp: action = SB_LINEUP; break;
        case ScrollBarPart::LineDown: action = SB_LINEDOWN; break;
        case ScrollBarPart::PageUp: action = SB_PAGEUP; break;
        case ScrollBarPart::PageDown: action = SB_PAGEDOWN; break;
        case ScrollBarPart::Thumb:  // dragging the thumb is not offered
        case ScrollBarPart::None: return;
    }
    OsPostMessage(view, WM_VSCROLL, action, 0);
}

// The wheel turns for the window with the focus; the position in the low and high words of
// lParam is the cell the pointer is on.
void TurnWheel(const InputAction& action, OsWindow view) {
    const OsWindow target = host::FocusWindow() != nullptr ? host::FocusWindow() : view;
    if (target == nullptr) {
        return;
    }
    const auto delta = static_cast<std::int16_t>(action.value == WHEEL_UP ? WHEEL_DELTA : -WHEEL_DELTA);
    const auto position = MakeWParam(static_cast<std::uint16_t>(action.column), static_cast<std::uint16_t>(action.row));
    OsPostMessage(target, WM_MOUSEWHEEL, MakeWParam(0, static_cast<std::uint16_t>(delta)),
                  static_cast<OsLParam>(position));
}

// The mouse event curses has just reported with KEY_MOUSE: a click or a turn of the wheel.
InputAction ReadMouse() {
    MEVENT event{};
    if (getmouse(&event) != OK) {
        return {};
    }
    if ((event.bstate & BUTTON1_PRESSED) != 0) {
        return {InputAction::Kind::Click, 0, event.y, event.x};
    }
    if ((event.bstate & BUTTON4_PRESSED) != 0) {
        return {InputAction::Kind::Wheel, WHEEL_UP, event.y, event.x};
    }
    if ((event.bstate & BUTTON5_PRESSED) != 0) {
        return {InputAction::Kind::Wheel, WHEEL_DOWN, event.y, event.x};
    }
    return {};
}

}  // namespace

InputAction MapKey(bool isKeyCode, std::uint32_t key) {
    if (isKeyCode) {
        return MapKeyCode(key);
    }
    switch (key) {
        case u'\r':
        case u'\n': return Key(VK_RETURN);
        case 0x08:
        case 0x7F: return Key(VK_BACK);
        default: break;
    }
    const bool control = key < 0x20 || (key >= 0x7F && key < 0xA0);
    if (control || host::IsSurrogate(key) || key > 0x10FFFF) {
        return {};  // Tab, Escape and the other control keys do nothing here
    }
    return {InputAction::Kind::Char, key, 0, 0};
}

void PostInput(const InputAction& action, const Grid& grid, OsWindow view) {
    switch (action.kind) {
        case InputAction::Kind::Key: host::PostKeyInput(action.value); break;
        case InputAction::Kind::Char:
            if (action.value >= host::FIRST_SUPPLEMENTARY) {
                host::PostCharInput(host::HighSurrogateOf(action.value));
                host::PostCharInput(host::LowSurrogateOf(action.value));
            } else {
                host::PostCharInput(static_cast<char16_t>(action.value));
            }
            break;
        case InputAction::Kind::Click:
            if (action.row == grid.rows - 1 && grid.leftKey.Contains(action.column)) {
                host::PressSoftKey(0);
            } else if (action.row == grid.rows - 1 && grid.rightKey.Contains(action.column)) {
                host::PressSoftKey(1);
            } else if (view != nullptr) {
                ClickScrollBar(grid, action.row, action.column, view);
            }
            break;
        case InputAction::Kind::Wheel: TurnWheel(action, view); break;
        case InputAction::Kind::Resize:
        case InputAction::Kind::None: break;
    }
}

InputDecoder::Encoding InputDecoder::OfLocale() {
    const char* codeset = nl_langinfo(CODESET);
    // glibc names the C locale's ASCII so.
    const bool utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
    return utf8 ? Encoding::Utf8 : Encoding::Locale;
}

int InputDecoder::Feed(unsigned char byte, char32_t characters[MOST_PER_BYTE]) {
    return encoding_ == Encoding::Utf8 ? FeedUtf8(byte, characters) : FeedLocale(byte, characters);
}

// The ranges of Unicode's table of well-formed UTF-8: no overlong form, no surrogate, nothing past
// U+10FFFF.
int InputDecoder::FeedUtf8(unsigned char byte, char32_t* characters) {
    int count = 0;
    if (needed_ > 0) {
        if (byte >= lowest_ && byte <= highest_) {
            partial_ = (partial_ << 6) | (byte & 0x3Fu);
            lowest_ = 0x80;  // only the second byte has a narrower range
            highest_ = 0xBF;
            if (--needed_ == 0) {
                characters[0] = partial_;
                return 1;
            }
            return 0;
        }
        needed_ = 0;
        characters[count++] = REPLACEMENT;
    }
    lowest_ = 0x80;
    highest_ = 0xBF;
    if (byte < 0x80) {
        characters[count++] = byte;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        partial_ = byte & 0x1Fu;
        needed_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        partial_ = byte & 0x0Fu;
        needed_ = 2;
        lowest_ = byte == 0xE0 ? 0xA0 : 0x80;
        highest_ = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        partial_ = byte & 0x07u;
        needed_ = 3;
        lowest_ = byte == 0xF0 ? 0x90 : 0x80;
        highest_ = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
        characters[count++] = REPLACEMENT;
    }
    return count;
}

int InputDecoder::FeedLocale(unsigned char byte, char32_t* characters) {
    const char text = static_cast<char>(byte);
    wchar_t wide = 0;
    std::size_t result = std::mbrtowc(&wide, &text, 1, &localeState_);
    if (result == static_cast<std::size_t>(-2)) {
        return 0;
    }
    int count = 0;
    if (result == static_cast<std::size_t>(-1)) {
        characters[count++] = REPLACEMENT;
        localeState_ = {};
        result = std::mbrtowc(&wide, &text, 1, &localeState_);
        if (result == static_cast<std::size_t>(-2)) {
            return count;
        }
        if (result == static_cast<std::size_t>(-1)) {
            localeState_ = {};
            return count;  // the byte is no character of its own either
        }
    }
    characters[count++] = static_cast<char32_t>(wide);
    return count;
}

TerminalInput::TerminalInput(std::function<bool()> reading, ActionHandler onAction, std::function<void()> onClosed)
    : reading_(std::move(reading)),
      onAction_(std::move(onAction)),
      onClosed_(std::move(onClosed)),
      decoder_(InputDecoder::OfLocale()) {}

TerminalInput::~TerminalInput() {
    if (cursesInput_ != nullptr) {
        std::fclose(cursesInput_);
        close(cursesFeed_);
    }
}

bool TerminalInput::Open(std::string* error) {
    if (cursesInput_ != nullptr) {
        return true;
    }
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        cursesInput_ = fdopen(ends[0], "r");
        if (cursesInput_ != nullptr) {
            cursesFeed_ = ends[1];
            return true;
        }
        const int failure = errno;
        close(ends[0]);
        close(ends[1]);
        errno = failure;
    }
    *error = std::string("cannot make the pipe for the keys: ") + std::strerror(errno);
    return false;
}

void TerminalInput::AddPollFds(std::vector<pollfd>* fds) const {
    if (Reading()) {
        fds->push_back({fd_, POLLIN, 0});
    }
}

void TerminalInput::Serve(std::span<const pollfd> fds, std::int64_t /*nowMs*/) {
    const short events = fds.empty() ? 0 : fds[0].revents;
    if (Reading() && (events & POLLIN) != 0) {
        ReadInput();
    }
    if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        closed_ = true;  // the terminal is gone: as good as a hang-up
        onClosed_();
    }
}

// One read: the terminal hands over what it holds, up to the size asked for, without waiting.
void TerminalInput::ReadInput() {
    char bytes[BYTES_PER_WAKE];
    const std::size_t most = std::min(sizeof bytes, host::PostedMessageRoom() / MESSAGES_PER_BYTE);
    const ssize_t count = most > 0 ? read(fd_, bytes, most) : 0;
    if (count <= 0) {
        return;
    }
    const char* const end = bytes + count;
    const char* const escape = cursesInput_ != nullptr ? std::find(static_cast<const char*>(bytes), end, ESCAPE) : end;
    for (const char* at = bytes; at < escape; ++at) {
        Take(static_cast<unsigned char>(*at));
    }
    if (escape < end) {
        TakeSequences(escape, static_cast<std::size_t>(end - escape));
    }
    sequences_.EndOfRead();
}

// Through curses, all of them: the pipe is empty, since curses read it to the end the last time,
// and far larger than one read of the terminal. curses may give ERR before the pipe is empty (it
// keeps a failed read of its own as one), so it is asked until the pipe is, a bounded number of
// times.
void TerminalInput::TakeSequences(const char* bytes, std::size_t count) {
    if (write(cursesFeed_, bytes, count) != static_cast<ssize_t>(count)) {
        return;
    }
    if (!keypadOn_) {
        // curses' table of the terminal's key sequences, built when the first one comes: it costs
        // more than the first picture, and typed text never needs it.
        keypad(stdscr, TRUE);
        keypadOn_ = true;
    }
    for (std::size_t failures = 0; failures <= count;) {
        const int key = wgetch(stdscr);
        if (key != ERR) {
            Take(key);
            continue;
        }
        int left = 0;
        if (ioctl(fileno(cursesInput_), FIONREAD, &left) != 0 || left == 0) {
            break;
        }
        ++failures;
    }
}

void TerminalInput::Take(int key) {
    if (key < KEY_MIN) {
        InputAction action;
        switch (sequences_.Feed(key, &action)) {
            case EscapeSequenceReader::Result::Action: onAction_(action); return;
            case EscapeSequenceReader::Result::Taken: return;
            case EscapeSequenceReader::Result::NotMine: break;
        }
    }
    if (key == KEY_MOUSE) {
        onAction_(ReadMouse());
    } else if (key >= KEY_MIN) {
        onAction_(MapKey(true, static_cast<std::uint32_t>(key)));
    } else {
        char32_t characters[InputDecoder::MOST_PER_BYTE];
        const int count = decoder_.Feed(static_cast<unsigned char>(key), characters);
        for (int i = 0; i < count; ++i) {
            onAction_(MapKey(false, characters[i]));
        }
    }
}

}  // namespace terminal
