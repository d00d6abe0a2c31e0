// The window system's "edit" class shown as GTK's own text view: an editable GtkTextView in a
// GtkScrolledWindow that fills its parent's client area. Its messages (edit_messages.h) work on the
// GtkTextBuffer, in UTF-16 units as the application counts them; typing, selection, the clipboard,
// input methods and scrolling are GTK's.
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
