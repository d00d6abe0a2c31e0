// Reading the edit control's state through its messages and display routines, for the edit
// control fuzzer: each reading checks that what the control says about itself agrees.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/host/edit_control.h"
#include "platform/host/utf16.h"
#include "platform/platform.h"

namespace edit_fuzz {

inline constexpr std::size_t CAPACITY = host::EDIT_TEXT_LIMIT;
inline constexpr std::size_t GUARD_UNITS = 16;
inline constexpr char16_t GUARD = 0xA5A5;

using host::IsHighSurrogate;
using host::IsLowSurrogate;

// What the control shows to messages, read through them and checked against each other.
struct State {
    std::u16string text;
    std::uint32_t start;
    std::uint32_t end;
};

inline State Read(OsWindow edit) {
    const OsResult length = OsSendMessage(edit, WM_GETTEXTLENGTH, 0, 0);
    FUZZ_CHECK(length >= 0 && static_cast<std::size_t>(length) <= CAPACITY);
    FUZZ_CHECK(OsGetWindowTextLength(edit) == length);
    const auto units = static_cast<std::size_t>(length);
    std::vector<char16_t> buffer(units + 1 + GUARD_UNITS, GUARD);
    FUZZ_CHECK(OsSendMessage(edit, WM_GETTEXT, units + 1, reinterpret_cast<OsLParam>(buffer.data())) == length);
    FUZZ_CHECK(buffer[units] == 0);
    FUZZ_CHECK(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(units) + 1, buffer.end(),
                           [](char16_t unit) { return unit == GUARD; }));
    State state{std::u16string(buffer.data(), units), 0, 0};
    FUZZ_CHECK(state.text.find(u'\0') == std::u16string::npos);
    const OsResult packed = OsSendMessage(edit, EM_GETSEL, reinterpret_cast<OsWParam>(&state.start),
                                          reinterpret_cast<OsLParam>(&state.end));
    FUZZ_CHECK(state.start <= state.end && state.end <= units);
    FUZZ_CHECK(static_cast<std::uint32_t>(packed) == (state.start | state.end << 16));
    return state;
}

// The wrapped lines as drawn: the caret and the view on lines that exist, no line wider than the
// text area. Every line is looked at only when `allLines`, as that is slow on a long text.
inline void CheckDisplay(OsWindow edit, std::uint32_t style, bool allLines) {
    OsRect client{};
    OsGetClientRect(edit, &client);
    const int scrollBar = (style & WS_VSCROLL) != 0 ? 1 : 0;
    const int width = std::max(1, client.right - client.left - scrollBar);
    const int lines = host::EditLineCount(edit);
    FUZZ_CHECK(lines >= 1);
    const int first = host::EditFirstVisibleLine(edit);
    FUZZ_CHECK(first >= 0 && first < lines);
    int caretLine = -1;
    int caretColumn = -1;
    host::EditCaret(edit, &caretLine, &caretColumn);
    FUZZ_CHECK(caretLine >= 0 && caretLine < lines);
    FUZZ_CHECK(caretColumn >= 0 && caretColumn <= width);
    for (int line = allLines ? 0 : lines; line < lines; ++line) {
        int cells = 0;
        const std::u16string_view shown = host::EditLine(edit, line);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            cells += i > 0 && IsLowSurrogate(shown[i]) && IsHighSurrogate(shown[i - 1]) ? 0 : 1;
        }
        FUZZ_CHECK(cells <= width);
    }
}

// Whether `kept` units are what `text` keeps when cut to at most `most` units: all of it that
// fits, one less where the cut would split a pair.
inline bool IsWholeCut(std::u16string_view text, std::size_t kept, std::size_t most) {
    if (kept == std::min(text.size(), most)) {
        return true;
    }
    return kept + 1 == most && most < text.size() && IsHighSurrogate(text[kept]) && IsLowSurrogate(text[most]);
}

}  // namespace edit_fuzz
