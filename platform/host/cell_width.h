// The cells of the screen that a character takes: the one measure of text width in the host window
// system, used by the edit control's wrapping and caret and by the front end's layout. The front
// end gives its own rule (a terminal's: two cells for a wide character); until then every
// character takes one. Every rule gives printable ASCII (space to tilde) one cell, which the
// edit control's wrapping counts without asking.
#pragma once

namespace host {

using CellWidth = int (*)(char32_t character);

inline int OneCell(char32_t /*character*/) { return 1; }

}  // namespace host
