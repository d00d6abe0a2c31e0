// What the window program needs of the display that GDK does not do: a line of the program's own
// when the X display goes away, where GDK ends the program without a word.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace gtk {

// On an X display: when the connection to it breaks, `line` goes to standard error and the
// program ends with exit code 1, as GDK ends it.
void SayWhenDisplayLost(GdkDisplay* display, std::string line);

}  // namespace gtk
