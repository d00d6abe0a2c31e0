// The window system's "edit" class shown as GTK's own text view: an editable GtkTextView in a
// GtkScrolledWindow that fills its parent's client area. The host's edit control (edit_control.h)
// keeps the text and answers the messages; the view shows it, and hands the user's typing, input
// methods, deletions, paste and undo to it. Drawing, the caret, selecting with the mouse, the
// clipboard and scrolling are GTK's.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/platform.h"

namespace gtk {

// Where a new view goes: the box that is the client area of the view's top-level window, or
// nullptr when that window is not shown by GTK (the view's creation then fails).
using ClientAreaFinder = std::function<GtkBox*(OsWindow view)>;

// Makes the window system's "edit" windows text views from now on (host::RealiseSystemClass).
void RealiseEditClass(ClientAreaFinder clientArea);

}  // namespace gtk
