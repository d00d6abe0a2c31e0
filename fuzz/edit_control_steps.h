// The edit-control fuzzer's input format: the control's geometry, then steps, each an opcode byte
// and its operands. Read here, once, for the fuzzer and for the tool that turns its inputs into
// readable scripts of the same steps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/host/edit_control.h"
#include "platform/platform.h"

namespace edit_fuzz {

inline constexpr int MAX_STEPS = 256;
inline constexpr std::size_t MAX_TEXT_UNITS = 2 * host::EDIT_TEXT_LIMIT + 10;

// The steps, by opcode (taken modulo STEP_KINDS).
enum StepKind : std::uint8_t {
    SET_SELECTION,
    REPLACE_SELECTION,
    SET_TEXT,
    SEND_CHAR,
    SEND_KEY_DOWN,
    LIMIT_TEXT,
    TYPE_CHAR,
    PRESS_KEY,
    GET_TEXT,
    DESTROY_ON_NOTIFICATION,
    NULL_TEXT,
    MOVE_FOCUS,
    STEP_KINDS
};

struct Geometry {
    int width;
    int height;
    std::uint32_t style;
};

inline Geometry GeometryOperand(FuzzInput& input) {
    Geometry geometry{input.Byte() % 48, input.Byte() % 16, WS_CHILD | WS_VISIBLE | ES_MULTILINE};
    const std::uint8_t styleBits = input.Byte();
    geometry.style |= (styleBits & 1) != 0 ? WS_VSCROLL : 0;
    geometry.style |= (styleBits & 2) != 0 ? ES_AUTOVSCROLL : 0;
    return geometry;
}

inline StepKind StepOperand(FuzzInput& input) { return static_cast<StepKind>(input.Byte() % STEP_KINDS); }

// A text for EM_REPLACESEL or WM_SETTEXT: up to 127 units, repeated up to 2^15 times so that a
// short input can fill the control. It may hold zeros; the control sees it up to the first.
inline std::u16string TextOperand(FuzzInput& input) {
    const std::u16string piece = input.Text(input.Byte() % 128);
    const std::uint8_t repeatCode = input.Byte();
    const std::size_t repeat = repeatCode < 0xF0 ? 1 : std::size_t{1} << std::min(repeatCode - 0xF0, 15);
    std::u16string text;
    for (std::size_t i = 0; i < repeat && text.size() + piece.size() <= MAX_TEXT_UNITS; ++i) {
        text += piece;
    }
    return text;
}

// A position or limit as a message carries it: -1, small, 16 bits, near the text, or any 64 bits.
inline std::uint64_t NumberOperand(FuzzInput& input, std::size_t length) {
    switch (input.Byte() % 5) {
        case 0: return static_cast<std::uint64_t>(-1);
        case 1: return input.Byte();
        case 2: return input.Word();
        case 3: return input.Word() % (length + 2);
        default: return input.Qword();
    }
}

inline std::uint32_t KeyOperand(FuzzInput& input) {
    static constexpr std::uint32_t KEYS[] = {VK_LEFT, VK_RIGHT,  VK_UP,     VK_DOWN, VK_HOME, VK_END,
                                             VK_BACK, VK_DELETE, VK_RETURN, VK_F1,   VK_F2};
    const std::uint8_t index = input.Byte();
    return index < std::size(KEYS) ? KEYS[index] : (index < 0xF0 ? KEYS[index % std::size(KEYS)] : input.Dword());
}

// The size of a WM_GETTEXT buffer: up to two units more than the text needs.
inline std::size_t BufferSizeOperand(FuzzInput& input, std::size_t length) { return input.Word() % (length + 3); }

inline std::uint16_t NotificationOperand(FuzzInput& input) {
    static constexpr std::uint16_t CODES[] = {EN_UPDATE, EN_CHANGE, EN_MAXTEXT, EN_VSCROLL, EN_SETFOCUS, EN_KILLFOCUS};
    return CODES[input.Byte() % std::size(CODES)];
}

// A null text: for WM_SETTEXT (true) or for EM_REPLACESEL.
inline bool NullTextIsSetText(FuzzInput& input) { return input.Byte() % 2 == 0; }

}  // namespace edit_fuzz
