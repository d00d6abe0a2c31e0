#define NCURSES_WIDECHAR 1
#include "frontends/terminal/escape_sequences.h"

#include <curses.h>

#include <string_view>

namespace terminal {
namespace {

constexpr int ESCAPE = 0x1B;

// The keys, as curses would have named them: the one key map (MapKey) takes it from there.
struct KnownSequence {
    std::string_view sequence;  // after ESC
    int key;
};
constexpr KnownSequence KNOWN_SEQUENCES[] = {
    {"OP", KEY_F(1)},   {"OQ", KEY_F(2)},   {"OR", KEY_F(3)},   {"OS", KEY_F(4)},   {"[11~", KEY_F(1)},
    {"[12~", KEY_F(2)}, {"[13~", KEY_F(3)}, {"[14~", KEY_F(4)}, {"[[A", KEY_F(1)},  {"[[B", KEY_F(2)},
    {"[[C", KEY_F(3)},  {"[[D", KEY_F(4)},  {"[[E", KEY_F(5)},  {"[15~", KEY_F(5)}, {"[17~", KEY_F(6)},
    {"[1~", KEY_HOME},  {"[7~", KEY_HOME},  {"[H", KEY_HOME},   {"OH", KEY_HOME},   {"[4~", KEY_END},
    {"[8~", KEY_END},   {"[F", KEY_END},    {"OF", KEY_END},    {"[A", KEY_UP},     {"[B", KEY_DOWN},
    {"[C", KEY_RIGHT},  {"[D", KEY_LEFT},   {"OA", KEY_UP},     {"OB", KEY_DOWN},   {"OC", KEY_RIGHT},
    {"OD", KEY_LEFT},   {"[5~", KEY_PPAGE}, {"[6~", KEY_NPAGE}, {"[3~", KEY_DC},
};

// A mouse report's button code: a press of the left button, or a turn of the wheel; anything else
// (a release, a motion, another button) does nothing here. Shift, Alt and Ctrl change nothing.
constexpr int MODIFIER_BITS = 4 | 8 | 16;
constexpr int MOTION_BIT = 32;
constexpr int WHEEL_BASE = 64;

InputAction MouseAction(int button, bool press, int row, int column) {
    if (!press || (button & MOTION_BIT) != 0 || row < 0 || column < 0) {
        return {};
    }
    switch (button & ~MODIFIER_BITS) {
        case 0: return {InputAction::Kind::Click, 0, row, column};
        case WHEEL_BASE: return {InputAction::Kind::Wheel, WHEEL_UP, row, column};
        case WHEEL_BASE + 1: return {InputAction::Kind::Wheel, WHEEL_DOWN, row, column};
        default: return {};
    }
}

// SGR's report, "[<button;column;row" and M for a press, m for a release, counted from 1.
InputAction SgrMouse(std::string_view report) {
    int numbers[3] = {};
    std::size_t at = 2;  // after "[<"
    for (int index = 0; index < 3; ++index) {
        if (at >= report.size() || report[at] < '0' || report[at] > '9') {
            return {};
        }
        for (; at < report.size() && report[at] >= '0' && report[at] <= '9'; ++at) {
            numbers[index] = numbers[index] * 10 + (report[at] - '0');
            if (numbers[index] > 100000) {
                return {};
            }
        }
        const char expected = index < 2 ? ';' : 'M';
        if (at >= report.size() || (report[at] != expected && !(index == 2 && report[at] == 'm'))) {
            return {};
        }
        ++at;
    }
    if (at != report.size()) {
        return {};
    }
    return MouseAction(numbers[0], report.back() == 'M', numbers[2] - 1, numbers[1] - 1);
}

}  // namespace

EscapeSequenceReader::Result EscapeSequenceReader::Feed(int byte, InputAction* action) {
    switch (state_) {
        case State::Idle:
            if (byte != ESCAPE) {
                return Result::NotMine;
            }
            state_ = State::Escape;
            length_ = 0;
            return Result::Taken;
        case State::Escape:
            if (byte == '[' || byte == 'O') {
                state_ = byte == '[' ? State::Csi : State::Ss3;
                Keep(byte);
                return Result::Taken;
            }
            if (byte == ESCAPE) {
                return Result::Taken;  // the first was a lone Escape
            }
            state_ = State::Idle;
            return Result::NotMine;  // Alt with a key: the key alone, as before
        case State::Csi:
            if (length_ == 1 && (byte == '[' || byte == 'M')) {
                state_ = byte == '[' ? State::Console : State::X10Mouse;
                Keep(byte);
                return Result::Taken;
            }
            if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
                Keep(byte);
                return Result::Taken;
            }
            if (byte >= 0x40 && byte <= 0x7E) {
                Keep(byte);
                return Finish(action);
            }
            break;
        case State::Ss3:
        case State::Console:
            if (byte >= 0x20 && byte <= 0x7E) {
                Keep(byte);
                return Finish(action);
            }
            break;
        case State::X10Mouse:  // three bytes, each 32 on from the button, column and row
            Keep(byte);
            return length_ == 5 ? Finish(action) : Result::Taken;
    }
    // A byte that cannot go on: the sequence so far is dropped, and the byte read afresh.
    state_ = State::Idle;
    return Feed(byte, action);
}

void EscapeSequenceReader::EndOfRead() {
    if (state_ == State::Escape) {
        state_ = State::Idle;
    }
}

void EscapeSequenceReader::Keep(int byte) {
    if (length_ < MOST_KEPT) {
        kept_[length_] = static_cast<char>(byte);
    }
    ++length_;
}

EscapeSequenceReader::Result EscapeSequenceReader::Finish(InputAction* action) {
    const State state = state_;
    state_ = State::Idle;
    if (length_ > MOST_KEPT) {
        return Result::Taken;
    }
    const std::string_view sequence(kept_, length_);
    InputAction result;
    if (state == State::X10Mouse) {
        const auto at = [&](std::size_t index) { return static_cast<unsigned char>(sequence[index]) - 32; };
        result = MouseAction(at(2), (at(2) & 3) != 3, at(4) - 1, at(3) - 1);
    } else if (sequence.starts_with("[<")) {
        result = SgrMouse(sequence);
    } else {
        for (const KnownSequence& known : KNOWN_SEQUENCES) {
            if (known.sequence == sequence) {
                result = MapKey(true, static_cast<std::uint32_t>(known.key));
                break;
            }
        }
    }
    if (result.kind == InputAction::Kind::None) {
        return Result::Taken;
    }
    *action = result;
    return Result::Action;
}

}  // namespace terminal
