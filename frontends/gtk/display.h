// What the window program needs of the display that GDK does not tell: the part of a monitor
// that windows may take (the X display's work area, beside the panels), and a line of the
// program's own when the X display goes away, where GDK ends the program without a word.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace gtk {

// The monitor's work area on X11, its whole geometry elsewhere, in GTK's units (pixels / scale).
GdkRectangle WorkAreaOf(GdkMonitor* monitor);

// On an X display: when the connection to it breaks, `line` goes to standard error and the
// program ends with exit code 1, as GDK ends it.
void SayWhenDisplayLost(GdkDisplay* display, std::string line);

}  // namespace gtk
