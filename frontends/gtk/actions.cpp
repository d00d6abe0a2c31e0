/*
 * Offers the same two actions, quit and about, to windows inside and outside the application. They
 * can live in the application's own action map and in a separate group that plain windows receive,
 * and both lead to the same handlers. Each handler finds the Actions object through its data
 * pointer and runs the callback given at construction. ShowAbout works apart from the class and
 * keeps at most one About window.
 */
#include "frontends/gtk/actions.h"

#include <adwaita.h>

#include "resources/version.h"

namespace gtk {
namespace {

struct ActionKey {
    const char* action;
    const char* accelerator;
};

constexpr ActionKey ACTION_KEYS[] = {
    {"app.quit", "<Control>q"},
    {"window.close", "<Control>w"},
};

GtkWidget* g_about = nullptr;  // the About window while it is open

}  // namespace

Actions::Actions(GtkApplication* application, std::function<void()> quit, std::function<void()> about)
    : application_(application),
      plainGroup_(g_simple_action_group_new()),
      quit_(std::move(quit)),
      about_(std::move(about)) {
    AddEntries(G_ACTION_MAP(plainGroup_));
}

Actions::~Actions() { g_object_unref(plainGroup_); }

// The handlers get `this` as a bare pointer, so the object must outlive any activation.
void Actions::AddEntries(GActionMap* map) {
    const GActionEntry entries[] = {
        {"quit", OnQuit, nullptr, nullptr, nullptr, {}},
        {"about", OnAbout, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(map, entries, G_N_ELEMENTS(entries), this);
}

void Actions::InstallInApplication() {
    AddEntries(G_ACTION_MAP(application_));
    for (const ActionKey& key : ACTION_KEYS) {
        const char* const accelerators[] = {key.accelerator, nullptr};
        gtk_application_set_accels_for_action(application_, key.action, accelerators);
    }
}

void Actions::AddToPlainWindow(GtkWindow* window) const {
    // The prefix makes "app.quit" resolve in this window, as it would in one the application
    // holds.
    gtk_widget_insert_action_group(GTK_WIDGET(window), "app", G_ACTION_GROUP(plainGroup_));
    GtkEventController* shortcuts = gtk_shortcut_controller_new();
    // Each trigger, action and shortcut passes to its taker, and the window takes the controller,
    // so nothing is released here.
    for (const ActionKey& key : ACTION_KEYS) {
        gtk_shortcut_controller_add_shortcut(
            GTK_SHORTCUT_CONTROLLER(shortcuts),
            gtk_shortcut_new(gtk_shortcut_trigger_parse_string(key.accelerator), gtk_named_action_new(key.action)));
    }
    gtk_widget_add_controller(GTK_WIDGET(window), shortcuts);
}

void Actions::OnQuit(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer data) {
    static_cast<Actions*>(data)->quit_();
}

void Actions::OnAbout(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer data) {
    static_cast<Actions*>(data)->about_();
}

void ShowAbout(GtkWindow* parent) {
    if (g_about == nullptr) {
        const char* const developers[] = {TOLLWICK_PUBLISHER, nullptr};
        g_about = adw_about_window_new();
        g_object_set(g_about, "application-name", TOLLWICK_NAME, "application-icon", TOLLWICK_APPLICATION_ID, "version",
                     TOLLWICK_VERSION, "comments", TOLLWICK_DESCRIPTION, "developer-name", TOLLWICK_PUBLISHER,
                     "developers", developers, "copyright", TOLLWICK_COPYRIGHT, "license-type", GTK_LICENSE_MIT_X11,
                     nullptr);
        // GLib sets g_about back to null when the window is gone, so the next call builds a new
        // one.
        g_object_add_weak_pointer(G_OBJECT(g_about), reinterpret_cast<gpointer*>(&g_about));
    }
    gtk_window_set_transient_for(GTK_WINDOW(g_about), parent);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(g_about), TRUE);
    gtk_window_set_modal(GTK_WINDOW(g_about), TRUE);
    gtk_window_present(GTK_WINDOW(g_about));
}

}  // namespace gtk
