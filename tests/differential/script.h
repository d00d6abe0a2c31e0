// The differential scripts: one platform operation a line, read into steps that both runners carry
// out the same way. The format is described in docs/platform-differences.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace differential {

// One operand as written: a number (constants already looked up), a text, or a word that the
// runner gives a meaning to (a window's name, `null`, `buffer`, `out`).
struct Operand {
    enum class Kind { Number, Text, Word };
    Kind kind;
    std::int64_t number;
    std::u16string text;
    std::string word;
};

struct Step {
    int line;             // in the script, from 1
    std::string source;   // the line as written, for the trace
    std::string command;  // the first word
    std::vector<Operand> operands;
};

struct Script {
    std::vector<Step> steps;
    std::string error;  // empty when the whole script was read
};

Script ReadScript(const std::string& text);

// The value of a constant's name (WM_CHAR, VK_LEFT, SB_PAGEDOWN, EN_CHANGE, ...), if it is one.
std::optional<std::int64_t> ConstantValue(const std::string& name);
// The name of a notification code or a message, or an empty string.
std::string NotificationName(std::uint32_t code);
std::string MessageName(std::uint32_t message);

// A text as one printable line: \n, \r, \t, \\ and \" escaped, other units outside 32..126 as \uXXXX.
std::string Escaped(std::u16string_view text);
// The same between double quotes, as a script writes a text.
std::string Quoted(std::u16string_view text);

}  // namespace differential
