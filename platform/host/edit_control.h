// The host's multi-line edit control, the window class "edit": its procedure, and what a front
// end needs to draw it. Lines are wrapped at the control's width; a bare line feed breaks a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace host {

// The real control's default text limit, in 16-bit units.
inline constexpr std::size_t EDIT_TEXT_LIMIT = 30000;

OsResult EditControlProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);

// The control's text as displayed: wrapped lines, the first line shown (ES_AUTOVSCROLL keeps the
// caret in view), and the caret's line and column.
int EditLineCount(OsWindow edit);
std::u16string_view EditLine(OsWindow edit, int line);
int EditFirstVisibleLine(OsWindow edit);
void EditCaret(OsWindow edit, int* line, int* column);

}  // namespace host
