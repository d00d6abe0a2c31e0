/*
 * Plain calculations on lengths, positions and selections, with no state kept between calls: the
 * caller passes in the text or its measures and applies the answer itself. A replacement would
 * typically take its room from the limit and then trim the new text to whole characters. Only the
 * notifying function at the end reaches other windows, through the parent.
 */
#include "platform/host/edit_messages.h"

#include <algorithm>

#include "platform/host/utf16.h"
#include "platform/host/window_system.h"

namespace host {

std::size_t TextLimit(OsWParam requested) {
    const std::size_t limit = requested & 0xFFFFFFFFu;
    return limit == 0 || limit > EDIT_TEXT_LIMIT ? EDIT_TEXT_LIMIT : limit;
}

// `selected` must not exceed `length`, or the subtraction wraps. With length 10, selected 4 and
// limit 8, 6 units stay and 2 may come in; with limit 5 the answer is 0, where a bare subtraction
// would wrap.
std::size_t RoomUnderLimit(std::size_t length, std::size_t selected, std::size_t limit) {
    const std::size_t kept = length - selected;
    return kept >= limit ? 0 : limit - kept;
}

std::size_t WholeCharacters(std::u16string_view text, std::size_t count) {
    if (count >= text.size()) {
        return text.size();
    }
    // text[count] can be read because count is below the size here.
    if (count > 0 && IsHighSurrogate(text[count - 1]) && IsLowSurrogate(text[count])) {
        return count - 1;
    }
    return count;
}

std::size_t BoundedLength(const char16_t* text, std::size_t most) {
    std::size_t length = 0;
    if (text != nullptr) {
        // The bound is tested first, so the unit at `most` is never read.
        while (length < most && text[length] != 0) {
            ++length;
        }
    }
    return length;
}

std::int32_t SelectionPosition(std::uintptr_t parameter) { return static_cast<std::int32_t>(parameter & 0xFFFFFFFFu); }

Selection ClampSelection(std::int32_t start, std::int32_t end, std::size_t length, std::size_t caret) {
    if (start == -1) {
        return {caret, caret};
    }
    // Going through uint32 makes -2 into 4294967294, which the minimum then cuts to the text's
    // length.
    return {std::min<std::size_t>(static_cast<std::uint32_t>(start), length),
            std::min<std::size_t>(static_cast<std::uint32_t>(end), length)};
}

OsResult SelectionAnswer(std::size_t start, std::size_t end, OsWParam startOut, OsLParam endOut) {
    const auto start32 = static_cast<std::uint32_t>(start);
    const auto end32 = static_cast<std::uint32_t>(end);
    if (auto* out = reinterpret_cast<std::uint32_t*>(startOut)) {
        *out = start32;
    }
    if (auto* out = reinterpret_cast<std::uint32_t*>(endOut)) {
        *out = end32;
    }
    // A selection from 2 to 5 answers 0x00050002.
    return static_cast<OsResult>(start32 | (end32 << 16));
}

OsResult CopyText(std::u16string_view text, std::size_t size, char16_t* destination) {
    if (destination == nullptr || size == 0) {
        return 0;
    }
    // The unit held back is for the zero: "hello" into 4 units stores "hel" and answers 3.
    const std::u16string_view copied = text.substr(0, size - 1);
    copied.copy(destination, copied.size());
    destination[copied.size()] = 0;
    return static_cast<OsResult>(copied.size());
}

void NotifyTextChanged(OsWindow control, bool truncated, bool scrolled) {
    if (truncated) {
        NotifyParent(control, EN_MAXTEXT);
    }
    NotifyParent(control, EN_UPDATE);
    if (scrolled) {
        NotifyParent(control, EN_VSCROLL);
    }
    NotifyParent(control, EN_CHANGE);
}

}  // namespace host
