// Keys and clicks from the terminal, turned into what the window system takes: soft-key presses
// (F1 and F5 the left key, F2 and F6 the right one, or a click on a label), caret, page and
// editing keys, typed characters, and the report view's scrolling (the wheel, and clicks on its
// scroll bar's arrows and track). All of it is posted, as the platform posts input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>

#include "frontends/terminal/escape_sequences.h"
#include "frontends/terminal/input_action.h"
#include "frontends/terminal/screen_layout.h"
#include "platform/linux/event_source.h"
#include "platform/platform.h"

namespace terminal {

// Posts the action to the window system's queue. A click counts on a soft-key label or the scroll
// bar of `grid`, the screen as last drawn; the bar belongs to `view`, which may be nullptr.
void PostInput(const InputAction& action, const Grid& grid, OsWindow view = nullptr);

// Bytes typed at the terminal, into characters. Terminals send UTF-8, and the C locale names no
// encoding beyond ASCII, so UTF-8 is read in the C locale as in a UTF-8 one; a locale of any other
// encoding is read by the C library's conversion for it. A byte that cannot belong to a character,
// or that cuts a sequence short, gives U+FFFD; the byte that cut it short is read afresh, so
// nothing after a broken sequence is lost.
class InputDecoder {
public:
    enum class Encoding { Utf8, Locale };
    // A byte completes at most two characters: U+FFFD for a sequence it breaks, and itself.
    static constexpr int MOST_PER_BYTE = 2;
    static constexpr char32_t REPLACEMENT = U'\uFFFD';

    // The encoding of the locale in force now.
    static Encoding OfLocale();
    explicit InputDecoder(Encoding encoding = Encoding::Utf8) : encoding_(encoding) {}

    // The characters that `byte` completes, into `characters`; how many (none while a sequence is
    // still incomplete).
    int Feed(unsigned char byte, char32_t characters[MOST_PER_BYTE]);

private:
    int FeedUtf8(unsigned char byte, char32_t* characters);
    int FeedLocale(unsigned char byte, char32_t* characters);

    Encoding encoding_;
    // UTF-8: the character so far, the bytes it still needs, and the range the next one must be in.
    char32_t partial_ = 0;
    int needed_ = 0;
    unsigned char lowest_ = 0x80, highest_ = 0xBF;
    std::mbstate_t localeState_{};
};

// The terminal's input, as a source of the event loop. Each wake-up reads at most BYTES_PER_WAKE
// bytes, and no more than the window system's queue has room for, so that a paste never holds up
// the loop, its ticks or its paint, and never fills memory: what is not read yet stays in the
// terminal's own buffer for the next wake-up. Typed text is decoded here; from the first escape
// byte of a read on, the bytes go through curses, which knows the terminal's key and mouse
// sequences; what it does not know comes back as characters, and is read whole as a sequence.
class TerminalInput : public linux_services::EventSource {
public:
    static constexpr std::size_t BYTES_PER_WAKE = 1024;
    // The most messages one byte posts: a character beyond U+FFFF is a pair of WM_CHARs, and so
    // are the U+FFFD of a broken sequence and the character after it.
    static constexpr std::size_t MESSAGES_PER_BYTE = 2;

    using ActionHandler = std::function<void(const InputAction& action)>;
    // `reading` says whether to read now; `onAction` takes each key read, `onClosed` the
    // terminal's hang-up.
    TerminalInput(std::function<bool()> reading, ActionHandler onAction, std::function<void()> onClosed);
    ~TerminalInput() override;
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    // Makes the pipe that curses reads the escape sequences from; false, with the reason, when it
    // cannot. Before it, escape bytes are read as any other.
    bool Open(std::string* error);
    // The pipe's reading end, for curses; nullptr before Open.
    FILE* CursesInput() const { return cursesInput_; }

    // The terminal's descriptor to read.
    void SetDescriptor(int fd) { fd_ = fd; }
    void AddPollFds(std::vector<pollfd>* fds) const override;
    void Serve(std::span<const pollfd> fds, std::int64_t nowMs) override;

private:
    bool Reading() const { return fd_ >= 0 && !closed_ && reading_(); }
    void ReadInput();
    void TakeSequences(const char* bytes, std::size_t count);
    void Take(int key);

    int fd_ = -1;
    std::function<bool()> reading_;
    ActionHandler onAction_;
    std::function<void()> onClosed_;
    InputDecoder decoder_;
    EscapeSequenceReader sequences_;
    FILE* cursesInput_ = nullptr;
    int cursesFeed_ = -1;  // the pipe's writing end
    bool keypadOn_ = false;
    bool closed_ = false;
};

}  // namespace terminal
