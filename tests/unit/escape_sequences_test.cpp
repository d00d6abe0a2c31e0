// Escape sequences that curses gave back as characters: the keys' common spellings, the mouse's
// reports, and everything else dropped whole, with the text around them typed as it came.
#include "frontends/terminal/escape_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/host/edit_control.h"
#include "platform/platform.h"

namespace {

using terminal::EscapeSequenceReader;
using terminal::InputAction;
using Kind = InputAction::Kind;

struct Outcome {
    std::string typed;  // the bytes left to be typed
    std::vector<std::tuple<Kind, std::uint32_t, int, int>> actions;
};

// Each read is fed byte by byte, then ended, as one read of the terminal is.
Outcome Read(const std::vector<std::string>& reads) {
    EscapeSequenceReader reader;
    Outcome outcome;
    for (const std::string& read : reads) {
        for (const char byte : read) {
            InputAction action;
            switch (reader.Feed(static_cast<unsigned char>(byte), &action)) {
                case EscapeSequenceReader::Result::NotMine: outcome.typed += byte; break;
                case EscapeSequenceReader::Result::Action:
                    outcome.actions.emplace_back(action.kind, action.value, action.row, action.column);
                    break;
                case EscapeSequenceReader::Result::Taken: break;
            }
        }
        reader.EndOfRead();
    }
    return outcome;
}

std::tuple<Kind, std::uint32_t, int, int> Key(std::uint32_t virtualKey) { return {Kind::Key, virtualKey, 0, 0}; }

TEST(EscapeSequencesTest, CommonSpellingsAreTheirKeysWhateverTheTerminalType) {
    struct Case {
        const char* sequence;
        std::uint32_t virtualKey;
    } cases[] = {
        {"\033OP", VK_F1},    {"\033[11~", VK_F1},    {"\033[[A", VK_F1},  {"\033[15~", VK_F1}, {"\033[[E", VK_F1},
        {"\033OQ", VK_F2},    {"\033[12~", VK_F2},    {"\033[[B", VK_F2},  {"\033[17~", VK_F2}, {"\033[1~", VK_HOME},
        {"\033[7~", VK_HOME}, {"\033[H", VK_HOME},    {"\033OH", VK_HOME}, {"\033[4~", VK_END}, {"\033[8~", VK_END},
        {"\033[F", VK_END},   {"\033OF", VK_END},     {"\033[A", VK_UP},   {"\033OD", VK_LEFT}, {"\033[5~", VK_PRIOR},
        {"\033[6~", VK_NEXT}, {"\033[3~", VK_DELETE},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Read({std::string("a") + c.sequence + "b"});
        EXPECT_EQ(outcome.typed, "ab") << c.sequence + 1;
        EXPECT_EQ(outcome.actions, decltype(outcome.actions){Key(c.virtualKey)}) << c.sequence + 1;
    }
}

TEST(EscapeSequencesTest, WhatNoKeyOfTheProgramSendsIsDroppedWhole) {
    // Shift-F1, Shift-F5, Ctrl-F5, Ctrl-Left, Ctrl-Right, Shift-Up, F3 and F4 (no soft key), a
    // terminal's answer, an SS3 key, one too long to be any key, and a sequence broken off by the
    // next one.
    for (const char* sequence :
         {"\033[1;2P", "\033[15;2~", "\033[15;5~", "\033[1;5D", "\033[1;5C", "\033[1;2A", "\033OR", "\033[14~",
          "\033[?1;2c", "\033Oz", "\033[111111111111111111111111111111~", "\033[12\033[99~"}) {
        const Outcome outcome = Read({std::string("a") + sequence + "b"});
        EXPECT_EQ(outcome.typed, "ab") << sequence + 1;
        EXPECT_TRUE(outcome.actions.empty()) << sequence + 1;
    }
}

TEST(EscapeSequencesTest, ALoneEscapeIsDroppedAndAltTypesItsKey) {
    EXPECT_EQ(Read({"\033", "[x"}).typed, "[x") << "the Escape key, then typing";
    EXPECT_EQ(Read({"\033\033", "x"}).typed, "x");
    EXPECT_EQ(Read({"\033x"}).typed, "x") << "Alt-x";
    EXPECT_EQ(Read({"\033[1", "5~"}).actions, decltype(Outcome::actions){Key(VK_F1)})
        << "a sequence that one read cut goes on in the next";
}

TEST(EscapeSequencesTest, MouseReportsAreClicksAndTurnsOfTheWheel) {
    struct Case {
        const char* report;
        std::vector<std::tuple<Kind, std::uint32_t, int, int>> actions;
    } cases[] = {
        {"\033[<0;250;23M", {{Kind::Click, 0, 22, 249}}},
        {"\033[<16;3;2M", {{Kind::Click, 0, 1, 2}}},  // with Ctrl
        {"\033[<0;250;23m", {}},                      // the release
        {"\033[<64;5;3M", {{Kind::Wheel, terminal::WHEEL_UP, 2, 4}}},
        {"\033[<65;5;3M", {{Kind::Wheel, terminal::WHEEL_DOWN, 2, 4}}},
        {"\033[<32;5;3M", {}},  // a motion
        {"\033[<2;5;3M", {}},   // the right button
        {"\033[<0;;3M", {}},
        {"\033[<0;5;3;4M", {}},
        {"\033[<0;0;3M", {}},
        {"\033[M !\"", {{Kind::Click, 0, 1, 0}}},  // xterm's basic report, 32 on from each
        {"\033[M#!\"", {}},                        // its release
        {"\033[M`++", {{Kind::Wheel, terminal::WHEEL_UP, 10, 10}}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Read({c.report});
        EXPECT_EQ(outcome.typed, "") << c.report + 1;
        EXPECT_EQ(outcome.actions, c.actions) << c.report + 1;
    }
}

}  // namespace
