// The window system's top-level windows shown by GTK: a GtkApplicationWindow for each, titled as
// the application titles it, with a header bar (the title, the note on the last power reading
// under it, and the menu), whose client area holds the window's children (the report view) and
// whose bottom edge holds its soft-key bar, each key a GtkButton. What the user does to a window
// (a soft key pressed or clicked, a function key, the window closed) becomes the input the window
// system takes, posted for the application's own loop.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/gtk/actions.h"
#include "platform/platform.h"
#include "resources/soft_key_template.h"

namespace gtk {

// The size a window opens at: a phone's screen, upright (GTK keeps it within the monitor's work
// area).
inline constexpr int DEFAULT_WIDTH = 360;
inline constexpr int DEFAULT_HEIGHT = 640;

class Windows {
public:
    // `delivered` is called whenever input has been given to the window system. Off the session
    // bus the windows are plain GtkWindows, given the application's actions by hand: an
    // application window's accessible objects are named after the application's path on the bus.
    Windows(GtkApplication* application, bool onSessionBus, const Actions& actions, std::function<void()> delivered);
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    // The window system's top-level observer.
    void Created(OsWindow window, std::u16string_view title);
    void Destroyed(OsWindow window);

    // Brings what GTK shows up to date with the window system: each window's soft-key bar, whether
    // it is shown, its title and the note on the last power reading by it.
    void Update();

    // The client area, and the GtkWindow, of the window's top-level window; nullptr for one not
    // shown here.
    GtkBox* ClientArea(OsWindow window) const;
    GtkWindow* GtkWindowOf(OsWindow window) const;
    // The window the user sees first: the oldest one still there, or nullptr.
    OsWindow MainWindow() const;

private:
    struct Heading {  // in the header bar
        GtkLabel* title;
        GtkLabel* note;
    };
    struct Shown {
        OsWindow window;
        std::u16string title;
        GtkWindow* gtkWindow;
        Heading heading;
        GtkBox* clientArea;
        GtkWidget* bar;
        std::array<GtkWidget*, MAX_SOFT_KEYS> keys;
        std::vector<std::u16string> keyLabels;  // as the buttons show them
        std::u16string noteShown;               // the window system's note, or empty
    };

    Shown* Find(OsWindow window);
    const Shown* Find(OsWindow window) const;
    void UpdateBar(Shown& shown);
    void UpdateTitle(Shown& shown, std::u16string_view note);
    static gboolean OnCloseRequest(GtkWindow* gtkWindow, gpointer data);
    static gboolean OnKeyPressed(GtkEventControllerKey* controller, guint keyval, guint keycode, GdkModifierType state,
                                 gpointer data);
    static void OnKeyClicked(GtkButton* button, gpointer data);

    GtkApplication* application_;
    bool onSessionBus_;
    const Actions& actions_;
    std::function<void()> delivered_;
    std::vector<Shown> shown_;
};

}  // namespace gtk
