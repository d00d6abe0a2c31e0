// What the edit control's messages mean, apart from how a control keeps and shows its text: the
// rules that the host's own control (edit_control.cpp over edit_buffer.cpp) and a front end's
// realisation of the class (a toolkit's text view) both follow. Lengths and positions are 16-bit
// units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/edit_metrics.h"
#include "platform/platform.h"

namespace host {

// EM_LIMITTEXT's count (32 bits, as the platform reads it): 0, or anything above EDIT_TEXT_LIMIT,
// means EDIT_TEXT_LIMIT, which is also the most a text set whole keeps.
std::size_t TextLimit(OsWParam requested);
// How many units may replace a selection of `selected` units in a text of `length` without passing
// `limit`. A text set whole, or kept when the limit was lowered, may already be longer.
std::size_t RoomUnderLimit(std::size_t length, std::size_t selected, std::size_t limit);

// The longest prefix of `text` of at most `count` units that does not end inside a pair.
std::size_t WholeCharacters(std::u16string_view text, std::size_t count);
// The length of a caller's zero-terminated text, reading no more than `most` units of it: a
// caller's text is only read as far as the control can use it.
std::size_t BoundedLength(const char16_t* text, std::size_t most);

// EM_SETSEL's positions as the message carries them: 32-bit signed, so -1 reads as -1 however it
// was widened into the parameter.
std::int32_t SelectionPosition(std::uintptr_t parameter);
struct Selection {
    std::size_t anchor;
    std::size_t caret;
};
// EM_SETSEL: a start of -1 removes the selection, leaving the caret where it is; otherwise both
// ends, read as unsigned, are clamped to the text (so any other negative one is its end), the
// anchor at start and the caret at end, in either order.
Selection ClampSelection(std::int32_t start, std::int32_t end, std::size_t length, std::size_t caret);
// EM_GETSEL's answer: the start in the low word and the end in the high word, each also stored
// through its parameter when that points somewhere.
OsResult SelectionAnswer(std::size_t start, std::size_t end, OsWParam startOut, OsLParam endOut);

// WM_GETTEXT: as much of `text` as fits in `size` units with a terminating zero; the units copied.
OsResult CopyText(std::u16string_view text, std::size_t size, char16_t* destination);

// After the text changed: the parent is told, inside the call, in the real control's order:
// EN_MAXTEXT when the new text was cut or refused, EN_UPDATE, EN_VSCROLL when the view moved,
// EN_CHANGE. The control may be destroyed by any of them; the rest then go nowhere.
void NotifyTextChanged(OsWindow control, bool truncated, bool scrolled);

}  // namespace host
