// The escape sequences that reach the program as characters because curses does not know them for
// this terminal's type: read whole, never typed into the view. The common spellings of the keys
// the program uses are taken whatever TERM says, as tmux and editors take them (F1 to F6 as xterm,
// rxvt and the Linux console send them, Home and End in their six spellings, the arrows, Page Up and
// Down and Delete), and so are the mouse's reports (SGR's, and xterm's basic ones); every other CSI
// (ESC [ ... final byte) or SS3 (ESC O x) sequence is dropped whole. A lone Escape is dropped too.
#pragma once

#include <cstddef>

#include "frontends/terminal/input_action.h"

namespace terminal {

class EscapeSequenceReader {
public:
    enum class Result {
        NotMine,  // the byte is no part of a sequence: it is typed
        Taken,    // the byte is part of a sequence that goes on, or one dropped
        Action,   // the byte ends a sequence that means *action
    };

    // Takes one byte that curses gave as a character.
    Result Feed(int byte, InputAction* action);
    // What was read has all been fed. An Escape with nothing after it is a lone Escape key: dropped,
    // so that what comes next is typed. A sequence cut short by the read goes on with the next one.
    void EndOfRead();

private:
    enum class State { Idle, Escape, Csi, Ss3, Console, X10Mouse };
    static constexpr std::size_t MOST_KEPT = 24;  // longer sequences are no key and no report

    Result Finish(InputAction* action);
    void Keep(int byte);

    State state_ = State::Idle;
    char kept_[MOST_KEPT] = {};  // the sequence after ESC
    std::size_t length_ = 0;
};

}  // namespace terminal
