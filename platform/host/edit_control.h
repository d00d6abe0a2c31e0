// The host's multi-line edit control, the window class "edit": its procedure, and what a front
// end needs to draw it. Lines are wrapped at the control's width; a line feed, bare or after a
// carriage return, breaks a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/edit_metrics.h"
#include "platform/platform.h"

// Scrolling the control, with the platform's names and values; the terminal and the tests send
// these, the application does not.
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t EM_SCROLL = 0x00B5;
inline constexpr std::uint32_t EM_LINESCROLL = 0x00B6;
inline constexpr std::uint32_t EM_GETLINECOUNT = 0x00BA;
inline constexpr std::uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr std::uint32_t SB_LINEUP = 0;
inline constexpr std::uint32_t SB_LINEDOWN = 1;
inline constexpr std::uint32_t SB_PAGEUP = 2;
inline constexpr std::uint32_t SB_PAGEDOWN = 3;
inline constexpr std::uint32_t SB_THUMBPOSITION = 4;
inline constexpr std::uint32_t SB_THUMBTRACK = 5;
inline constexpr std::uint32_t SB_TOP = 6;
inline constexpr std::uint32_t SB_BOTTOM = 7;
inline constexpr std::uint32_t SB_ENDSCROLL = 8;
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;

namespace host {

OsResult EditControlProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);

// The control's text as displayed: wrapped lines, the first line shown (ES_AUTOVSCROLL keeps the
// caret in view), and the caret's line and column.
int EditLineCount(OsWindow edit);
std::u16string_view EditLine(OsWindow edit, int line);
int EditFirstVisibleLine(OsWindow edit);
void EditCaret(OsWindow edit, int* line, int* column);

// What a front end that shows the control with a widget of its own reads, the control staying the
// one model of the text: the text, the selection (its anchor and the caret, in units), and a
// revision that moves on whenever either may have changed, so that the widget is brought up to
// date only when it is behind. An empty text and 0 for a window that is no edit control.
std::u16string_view EditText(OsWindow edit);
void EditSelection(OsWindow edit, std::size_t* anchor, std::size_t* caret);
std::uint64_t EditRevision(OsWindow edit);

}  // namespace host
