#include "frontends/gtk/display.h"

#include <unistd.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace gtk {
namespace {

std::string g_displayLostLine;  // written once, before the handler can run

#ifdef GDK_WINDOWING_X11
int DisplayLost(Display* /*display*/) {
    const ssize_t written = write(STDERR_FILENO, g_displayLostLine.data(), g_displayLostLine.size());
    (void)written;
    _exit(1);
}
#endif

}  // namespace

void SayWhenDisplayLost(GdkDisplay* display, std::string line) {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) {
        g_displayLostLine = std::move(line);
        // Xlib's handler is the process's, set by GDK when it opened the display: this one
        // takes its place.
        XSetIOErrorHandler(DisplayLost);
    }
#else
    (void)display;
    (void)line;
#endif
}

}  // namespace gtk
