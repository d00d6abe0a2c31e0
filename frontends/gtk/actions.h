// The application's actions, as GNOME applications have them and GApplication exports them on
// the session bus: app.quit (Ctrl+Q), app.about (the About window, from the window's menu), and
// the window's own window.close (Ctrl+W). The keys are written once here, for the application's
// windows and for the plain windows of a program off the session bus alike.
#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace gtk {

class Actions {
public:
    // `quit` closes the application as closing its main window does; `about` shows the About
    // window. Both must stay callable while the application lives.
    Actions(GtkApplication* application, std::function<void()> quit, std::function<void()> about);
    ~Actions();
    Actions(const Actions&) = delete;
    Actions& operator=(const Actions&) = delete;

    // The actions in the application, which exports them on the bus, and their keys for the
    // windows it holds. Only for an application that holds its name there: another's actions
    // would be the name holder's.
    void InstallInApplication();
    // The actions and their keys in a window the application does not hold.
    void AddToPlainWindow(GtkWindow* window) const;

private:
    void AddEntries(GActionMap* map);
    static void OnQuit(GSimpleAction* action, GVariant* parameter, gpointer data);
    static void OnAbout(GSimpleAction* action, GVariant* parameter, gpointer data);

    GtkApplication* application_;
    GSimpleActionGroup* plainGroup_;  // the same actions, for plain windows
    std::function<void()> quit_;
    std::function<void()> about_;
};

// The About window over `parent`: the name, the version, the developers, the copyright and the
// licence. A second call brings the one already open forward.
void ShowAbout(GtkWindow* parent);

}  // namespace gtk
