/*
 * Turns script text into steps for the runner, and turns constants and UTF-16 text back into the
 * names and quoted forms that scripts and traces use. A script is read line by line: each line is
 * split into a command and its operands, and an operand is a text, a number or a plain word. One
 * constant table serves both directions, giving values to names while reading and names to values
 * afterwards. Nothing here keeps state between calls, and reading stops at the first bad line with
 * an error that names it.
 */
#include "tests/differential/script.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "platform/platform.h"

namespace differential {
namespace {

struct Constant {
    const char* name;
    std::int64_t value;
    // Set for the EN_ codes, which are a separate number space: NotificationName looks only at
    // these entries and MessageName only at the others.
    bool notification;
};

// The names a script may use: the platform's constants, and the platform's values of the others,
// which only the scripts name.
constexpr Constant CONSTANTS[] = {
    {"WM_SETFOCUS", WM_SETFOCUS, false},
    {"WM_KILLFOCUS", WM_KILLFOCUS, false},
    {"WM_SETTEXT", WM_SETTEXT, false},
    {"WM_GETTEXT", WM_GETTEXT, false},
    {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH, false},
    {"WM_CLOSE", WM_CLOSE, false},
    {"WM_KEYDOWN", WM_KEYDOWN, false},
    {"WM_KEYUP", WM_KEYUP, false},
    {"WM_CHAR", WM_CHAR, false},
    {"WM_COMMAND", WM_COMMAND, false},
    {"WM_TIMER", WM_TIMER, false},
    {"WM_VSCROLL", 0x0115, false},
    {"WM_MOUSEWHEEL", 0x020A, false},
    {"WM_USER", 0x0400, false},
    {"EM_GETSEL", EM_GETSEL, false},
    {"EM_SETSEL", EM_SETSEL, false},
    {"EM_SCROLL", 0x00B5, false},
    {"EM_LINESCROLL", 0x00B6, false},
    {"EM_SCROLLCARET", 0x00B7, false},
    {"EM_GETLINECOUNT", 0x00BA, false},
    {"EM_LINEINDEX", 0x00BB, false},
    {"EM_LINELENGTH", 0x00C1, false},
    {"EM_REPLACESEL", EM_REPLACESEL, false},
    {"EM_LIMITTEXT", EM_LIMITTEXT, false},
    {"EM_LINEFROMCHAR", 0x00C9, false},
    {"EM_GETFIRSTVISIBLELINE", 0x00CE, false},
    {"EM_GETLIMITTEXT", 0x00D5, false},
    {"VK_BACK", VK_BACK, false},
    {"VK_TAB", 0x09, false},
    {"VK_RETURN", VK_RETURN, false},
    {"VK_ESCAPE", 0x1B, false},
    {"VK_SPACE", 0x20, false},
    {"VK_PRIOR", 0x21, false},
    {"VK_NEXT", 0x22, false},
    {"VK_END", VK_END, false},
    {"VK_HOME", VK_HOME, false},
    {"VK_LEFT", VK_LEFT, false},
    {"VK_UP", VK_UP, false},
    {"VK_RIGHT", VK_RIGHT, false},
    {"VK_DOWN", VK_DOWN, false},
    {"VK_INSERT", 0x2D, false},
    {"VK_DELETE", VK_DELETE, false},
    {"VK_F1", VK_F1, false},
    {"VK_F2", VK_F2, false},
    {"SB_LINEUP", 0, false},
    {"SB_LINEDOWN", 1, false},
    {"SB_PAGEUP", 2, false},
    {"SB_PAGEDOWN", 3, false},
    {"SB_THUMBPOSITION", 4, false},
    {"SB_THUMBTRACK", 5, false},
    {"SB_TOP", 6, false},
    {"SB_BOTTOM", 7, false},
    {"SB_ENDSCROLL", 8, false},
    {"WHEEL_DELTA", 120, false},
    {"EN_SETFOCUS", EN_SETFOCUS, true},
    {"EN_KILLFOCUS", EN_KILLFOCUS, true},
    {"EN_CHANGE", EN_CHANGE, true},
    {"EN_UPDATE", EN_UPDATE, true},
    {"EN_MAXTEXT", EN_MAXTEXT, true},
    {"EN_HSCROLL", 0x0601, true},
    {"EN_VSCROLL", EN_VSCROLL, true},
    {"EN_ERRSPACE", 0x0500, true},
};

// Tries the forms from most to least specific and writes *value only on success. The pair and sum
// forms call back into this function, so their halves may be constants, characters or numbers
// themselves: WM_USER+1:2 is split at the colon first, giving 0x00020401.
bool ReadNumber(const std::string& word, std::int64_t* value) {
    if (std::optional<std::int64_t> constant = ConstantValue(word)) {
        *value = *constant;
        return true;
    }
    // Must come before the searches for a colon and a plus, so that ':' and '+' in single quotes
    // are read as characters (58 and 43) and not split.
    if (word.size() == 3 && word.front() == '\'' && word.back() == '\'') {
        *value = static_cast<unsigned char>(word[1]);
        return true;
    }
    // lo:hi, a pair of 16-bit words as MAKEWPARAM packs them.
    if (const std::size_t colon = word.find(':'); colon != std::string::npos) {
        // Each half is masked to 16 bits, so 1:2 gives 0x00020001 and -1:0 gives 0xFFFF; without
        // the mask a negative low half would fill the high word too.
        std::int64_t low = 0;
        std::int64_t high = 0;
        if (!ReadNumber(word.substr(0, colon), &low) || !ReadNumber(word.substr(colon + 1), &high)) {
            return false;
        }
        *value = (low & 0xFFFF) | ((high & 0xFFFF) << 16);
        return true;
    }
    // WM_USER+5 and the like.
    if (const std::size_t plus = word.find('+'); plus != std::string::npos && plus > 0) {
        // A plus at the very start is not a sum; such a word falls through to the plain number
        // below, where from_chars refuses the sign.
        std::int64_t base = 0;
        std::int64_t offset = 0;
        if (!ReadNumber(word.substr(0, plus), &base) || !ReadNumber(word.substr(plus + 1), &offset)) {
            return false;
        }
        *value = base + offset;
        return true;
    }
    if (word.empty()) {
        return false;
    }
    // Decimal or 0x hexadecimal, optionally negative.
    const bool negative = word[0] == '-';
    std::string_view digits(word);
    digits.remove_prefix(negative ? 1 : 0);
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    // Read as unsigned so that all 64 bits can be written: 0xFFFFFFFFFFFFFFFF becomes -1.
    std::uint64_t magnitude = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // from_chars stops quietly at the first character it cannot use, so the end is compared as
    // well: 12ab is no number. A lone minus sign, a bare 0x and a value over 64 bits also fail.
    if (digits.empty() || problem != std::errc{} || end != digits.data() + digits.size()) {
        return false;
    }
    *value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted text from `at` (the opening quote); ASCII only, other units as \uXXXX. A text followed
// by *N is repeated N times.
bool ReadText(const std::string& line, std::size_t* at, std::u16string* text, std::string* error) {
    std::size_t i = *at + 1;
    for (;; ++i) {
        if (i >= line.size()) {
            *error = "unterminated text";
            return false;
        }
        const char c = line[i];
        if (c == '"') {
            break;
        }
        if (c != '\\') {
            // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a
            // unit such as 0xFFE9.
            text->push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
            continue;
        }
        if (++i >= line.size()) {
            *error = "unterminated escape";
            return false;
        }
        switch (line[i]) {
            case 'n': text->push_back(u'\n'); break;
            case 'r': text->push_back(u'\r'); break;
            case 't': text->push_back(u'\t'); break;
            case '\\': text->push_back(u'\\'); break;
            case '"': text->push_back(u'"'); break;
            case 'u': {
                int value = 0;
                for (int k = 1; k <= 4; ++k) {
                    // Running off the end of the line counts as a bad digit, so a cut-off escape
                    // is reported and not read past.
                    const int digit = i + k < line.size() ? HexDigit(line[i + k]) : -1;
                    if (digit < 0) {
                        *error = "\\u needs four hex digits";
                        return false;
                    }
                    value = value * 16 + digit;
                }
                text->push_back(static_cast<char16_t>(value));
                // Leaves i on the last hex digit; the loop's own increment then moves past it.
                i += 4;
                break;
            }
            default: *error = std::string("unknown escape \\") + line[i]; return false;
        }
    }
    *at = i + 1;
    if (*at < line.size() && line[*at] == '*') {
        std::size_t end = *at + 1;
        while (end < line.size() && line[end] != ' ') {
            ++end;
        }
        std::int64_t count = 0;
        // The count goes through ReadNumber, so hexadecimal and constants work too. "ab"*3 gives
        // ababab and *0 gives an empty text; the upper bound limits what one operand can allocate.
        if (!ReadNumber(line.substr(*at + 1, end - *at - 1), &count) || count < 0 || count > 100000) {
            *error = "bad repeat count";
            return false;
        }
        const std::u16string piece = *text;
        text->clear();
        for (std::int64_t k = 0; k < count; ++k) {
            *text += piece;
        }
        *at = end;
    }
    return true;
}

// Splits one line at blanks. A blank or comment-only line succeeds with an empty command, which
// ReadScript takes as no step.
bool ReadStep(const std::string& line, Step* step, std::string* error) {
    std::size_t at = 0;
    bool first = true;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t') {
            ++at;
            continue;
        }
        // Only a # where a new word would start opens a comment; inside a word or a quoted text it
        // is an ordinary character.
        if (line[at] == '#') {
            break;
        }
        Operand operand{Operand::Kind::Word, 0, {}, {}};
        if (line[at] == '"') {
            operand.kind = Operand::Kind::Text;
            if (!ReadText(line, &at, &operand.text, error)) {
                return false;
            }
        } else {
            const std::size_t end = line.find_first_of(" \t", at);
            const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
            // The first word is the command and is kept as written, even if it would read as a
            // number or constant.
            if (first) {
                step->command = word;
                first = false;
                continue;
            }
            if (ReadNumber(word, &operand.number)) {
                operand.kind = Operand::Kind::Number;
            } else {
                // A word that is no number is not an error at this point: window names such as
                // edit arrive this way, and whoever runs the step decides whether the word makes
                // sense.
                operand.word = word;
            }
        }
        // Reached with no command only when the line opens with a quoted text.
        if (first) {
            *error = "a step starts with its command";
            return false;
        }
        step->operands.push_back(std::move(operand));
    }
    return true;
}

}  // namespace

// On an error the steps read so far stay in the result, so callers must check error before using
// them; RunScript does, and runs nothing of a script with a bad line.
Script ReadScript(const std::string& text) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    // Counts every line, blank and comment lines included, so that the numbers in errors and
    // traces match the script file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // The runner opens scripts in binary, so a CR LF ending leaves its CR here, where it would
        // become part of the line's last word.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Step step{number, line, {}, {}};
        std::string error;
        if (!ReadStep(line, &step, &error)) {
            script.error = "line " + std::to_string(number) + ": " + error;
            return script;
        }
        if (!step.command.empty()) {
            const std::size_t comment = step.source.find(" #");
            step.source = step.source.substr(0, comment);
            while (!step.source.empty() && step.source.back() == ' ') {
                step.source.pop_back();
            }
            script.steps.push_back(std::move(step));
        }
    }
    return script;
}

// Exact, case-sensitive match. The runner dereferences the result for EM_GETFIRSTVISIBLELINE and
// EM_GETLINECOUNT without a check, so those entries must stay in the table.
std::optional<std::int64_t> ConstantValue(const std::string& name) {
    for (const Constant& constant : CONSTANTS) {
        if (name == constant.name) {
            return constant.value;
        }
    }
    return std::nullopt;
}

// Empty for an unknown code; RecordingProc then shows the code in hexadecimal.
std::string NotificationName(std::uint32_t code) {
    for (const Constant& constant : CONSTANTS) {
        if (constant.notification && constant.value == code) {
            return constant.name;
        }
    }
    return "";
}

std::string MessageName(std::uint32_t message) {
    for (const Constant& constant : CONSTANTS) {
        const std::string name = constant.name;
        // The prefix test is needed because key and scroll codes share small values with messages:
        // without it, 1 would be named SB_LINEDOWN.
        if (!constant.notification && constant.value == message &&
            (name.starts_with("WM_") || name.starts_with("EM_"))) {
            return name;
        }
    }
    return "";
}

// Writes only escapes that ReadText understands, so a quoted result can be pasted into a script
// and gives the same units back.
std::string Escaped(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        switch (unit) {
            case u'\n': out += "\\n"; break;
            case u'\r': out += "\\r"; break;
            case u'\t': out += "\\t"; break;
            case u'\\': out += "\\\\"; break;
            case u'"': out += "\\\""; break;
            default:
                if (unit >= 32 && unit < 127) {
                    out += static_cast<char>(unit);
                } else {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
                    out += escape;
                }
        }
    }
    return out;
}

std::string Quoted(std::u16string_view text) {
    std::string out(1, '"');
    out += Escaped(text);
    out += '"';
    return out;
}

}  // namespace differential
