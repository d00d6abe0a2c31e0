#include "frontends/gtk/windows.h"

#include <adwaita.h>

#include <algorithm>

#include "frontends/gtk/utf8.h"
#include "platform/host/host.h"

namespace gtk {
namespace {

constexpr char SOFT_KEY_INDEX[] = "tollwick-soft-key";
constexpr char TITLE_NOTE_SEPARATOR[] = " \u2014 ";
constexpr int HIGHEST_FUNCTION_KEY = 12;
// A blank key's width, in characters of the text's font: with the button's own padding enough to
// find and press it (a finger's width), little enough that both keys fit the seed phone's 176
// pixels.
constexpr int BLANK_KEY_CHARACTERS = 2;

// "F1 or F5": the function keys that press soft key `index`, from the one key map.
std::string FunctionKeysOf(std::size_t index) {
    std::string keys;
    for (int number = 1; number <= HIGHEST_FUNCTION_KEY; ++number) {
        const std::uint32_t virtualKey = SoftKeyVirtualKeyOfFunctionKey(number);
        if (virtualKey != 0 && SoftKeyOfVirtualKey(virtualKey) == static_cast<int>(index)) {
            keys += (keys.empty() ? "F" : " or F") + std::to_string(number);
        }
    }
    return keys;
}

OsWindow TopLevelOf(OsWindow window) {
    for (host::WindowInfo info{}; host::GetWindowInfo(window, &info) && info.parent != nullptr;) {
        window = info.parent;
    }
    return window;
}

bool IsBlank(std::u16string_view label) {
    return std::all_of(label.begin(), label.end(), [](char16_t unit) { return unit == u' '; });
}

// A real button that presses its soft key. It takes no focus when clicked: the soft keys never
// take it from the report view. A blank key (the right key's label is one space) shows nothing
// until it is pointed at or focused, as the phone's blank key showed nothing, and gets a width to
// be pressed by and a name for a screen reader, which its blank label must not take the place of;
// every key says which function keys press it.
GtkWidget* SoftKeyButton(const host::SoftKey& key, std::size_t index) {
    GtkWidget* button = gtk_button_new_with_label(Utf8Of(key.label).c_str());
    gtk_widget_set_focus_on_click(button, FALSE);
    g_object_set_data(G_OBJECT(button), SOFT_KEY_INDEX, GINT_TO_POINTER(static_cast<int>(index)));
    const std::string functionKeys = FunctionKeysOf(index);
    if (IsBlank(key.label)) {
        gtk_label_set_width_chars(GTK_LABEL(gtk_button_get_child(GTK_BUTTON(button))), BLANK_KEY_CHARACTERS);
        gtk_widget_add_css_class(button, "flat");
        gtk_accessible_update_property(GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                       index == 0 ? "Left soft key" : "Right soft key", -1);
        gtk_accessible_reset_relation(GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
    }
    if (!functionKeys.empty()) {
        gtk_accessible_update_property(GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                       functionKeys.c_str(), -1);
        gtk_widget_set_tooltip_text(button, functionKeys.c_str());
    }
    return button;
}

// One line of the heading, cut with an ellipsis down to nothing: AdwWindowTitle keeps five
// characters of the title, which with the menu and the window's controls is more than the seed
// phone's 176 pixels.
GtkLabel* HeadingLine(GtkWidget* heading, const char* styleClass) {
    GtkWidget* line = gtk_label_new("");
    gtk_label_set_ellipsize(GTK_LABEL(line), PANGO_ELLIPSIZE_END);
    gtk_label_set_single_line_mode(GTK_LABEL(line), TRUE);
    gtk_widget_add_css_class(line, styleClass);
    gtk_box_append(GTK_BOX(heading), line);
    return GTK_LABEL(line);
}

bool HiddenFromAssistiveTools(GtkWidget* widget) {
    const GtkAccessibleRole role = gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(widget));
    return role == GTK_ACCESSIBLE_ROLE_NONE || role == GTK_ACCESSIBLE_ROLE_PRESENTATION;
}

// Gives every item of a menu's popover the text of its label as its accessible name where the
// label itself is hidden from assistive tools: GTK 4.18 hides a menu item's label yet leaves the
// item labelled by it, so a screen reader would hear an item with no name. The relation to the
// hidden label is reset, as it would win over the name set.
void NameMenuItems(GtkWidget* widget) {
    if (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(widget)) == GTK_ACCESSIBLE_ROLE_MENU_ITEM) {
        for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
             child = gtk_widget_get_next_sibling(child)) {
            if (GTK_IS_LABEL(child) && HiddenFromAssistiveTools(child)) {
                gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                               gtk_label_get_text(GTK_LABEL(child)), -1);
                gtk_accessible_reset_relation(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
                return;
            }
        }
    }
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        NameMenuItems(child);
    }
}

// The header bar: the title with the note under it, and the menu, as GNOME's primary menu (F10).
GtkWidget* HeaderBar(GtkLabel** title, GtkLabel** note) {
    GMenu* menu = g_menu_new();
    g_menu_append(menu, "_About Tollwick", "app.about");
    GtkWidget* menuButton = gtk_menu_button_new();
    gtk_menu_button_set_icon_name(GTK_MENU_BUTTON(menuButton), "open-menu-symbolic");
    gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(menuButton), G_MENU_MODEL(menu));
    gtk_menu_button_set_primary(GTK_MENU_BUTTON(menuButton), TRUE);
    // Its items are not there for good when the menu is built: they are named each time it opens.
    g_signal_connect(gtk_menu_button_get_popover(GTK_MENU_BUTTON(menuButton)), "map",
                     G_CALLBACK(+[](GtkWidget* popover, gpointer) { NameMenuItems(popover); }), nullptr);
    gtk_widget_set_tooltip_text(menuButton, "Main Menu");
    gtk_accessible_update_property(GTK_ACCESSIBLE(menuButton), GTK_ACCESSIBLE_PROPERTY_LABEL, "Main Menu", -1);
    g_object_unref(menu);

    GtkWidget* bar = adw_header_bar_new();
    GtkWidget* lines = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_valign(lines, GTK_ALIGN_CENTER);
    *title = HeadingLine(lines, "title");
    *note = HeadingLine(lines, "subtitle");
    gtk_widget_add_css_class(GTK_WIDGET(*note), "dim-label");
    adw_header_bar_set_title_widget(ADW_HEADER_BAR(bar), lines);
    // At the start, not at the end where GNOME usually has it: the title is centred between the
    // two sides, each as wide as the wider one, and the menu beside the window's controls would
    // make the header bar wider than the seed phone's screen.
    adw_header_bar_pack_start(ADW_HEADER_BAR(bar), menuButton);
    return bar;
}

}  // namespace

Windows::Windows(GtkApplication* application, bool onSessionBus, const Actions& actions,
                 std::function<void()> delivered)
    : application_(application), onSessionBus_(onSessionBus), actions_(actions), delivered_(std::move(delivered)) {}

Windows::~Windows() {
    for (const Shown& shown : shown_) {
        gtk_window_destroy(shown.gtkWindow);
    }
}

void Windows::Created(OsWindow window, std::u16string_view title) {
    GtkWidget* gtkWindow = onSessionBus_ ? gtk_application_window_new(application_) : gtk_window_new();
    if (!onSessionBus_) {
        actions_.AddToPlainWindow(GTK_WINDOW(gtkWindow));
    }
    gtk_window_set_default_size(GTK_WINDOW(gtkWindow), DEFAULT_WIDTH, DEFAULT_HEIGHT);
    Heading heading{};
    gtk_window_set_titlebar(GTK_WINDOW(gtkWindow), HeaderBar(&heading.title, &heading.note));
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* clientArea = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_vexpand(clientArea, TRUE);
    GtkWidget* bar = gtk_action_bar_new();
    gtk_widget_set_visible(bar, FALSE);
    gtk_box_append(GTK_BOX(content), clientArea);
    gtk_box_append(GTK_BOX(content), bar);
    gtk_window_set_child(GTK_WINDOW(gtkWindow), content);

    g_signal_connect(gtkWindow, "close-request", G_CALLBACK(OnCloseRequest), this);
    // Before the view: the function keys are the soft keys wherever the focus is.
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(OnKeyPressed), this);
    gtk_widget_add_controller(gtkWindow, keys);

    shown_.push_back(
        {window, std::u16string(title), GTK_WINDOW(gtkWindow), heading, GTK_BOX(clientArea), bar, {}, {}, {}});
    UpdateTitle(shown_.back(), {});
}

void Windows::Destroyed(OsWindow window) {
    const auto found =
        std::find_if(shown_.begin(), shown_.end(), [window](const Shown& s) { return s.window == window; });
    if (found != shown_.end()) {
        gtk_window_destroy(found->gtkWindow);
        shown_.erase(found);
    }
}

void Windows::Update() {
    const std::u16string_view note = host::LastPowerNote();
    host::WindowInfo info{};
    for (Shown& shown : shown_) {
        if (!host::GetWindowInfo(shown.window, &info)) {
            continue;
        }
        UpdateBar(shown);
        if (info.title != shown.title || note != shown.noteShown) {
            shown.title = info.title;
            UpdateTitle(shown, note);
        }
        if (info.visible && !gtk_widget_get_visible(GTK_WIDGET(shown.gtkWindow))) {
            gtk_window_present(shown.gtkWindow);
        } else if (!info.visible && gtk_widget_get_visible(GTK_WIDGET(shown.gtkWindow))) {
            gtk_widget_set_visible(GTK_WIDGET(shown.gtkWindow), FALSE);
        }
    }
}

// The left key at the bar's start, the right one at its end.
void Windows::UpdateBar(Shown& shown) {
    const std::vector<host::SoftKey> keys = host::SoftKeys(shown.window);
    std::vector<std::u16string> labels;
    for (const host::SoftKey& key : keys) {
        labels.push_back(key.label);
    }
    if (labels == shown.keyLabels) {
        return;
    }
    for (GtkWidget*& button : shown.keys) {
        if (button != nullptr) {
            gtk_action_bar_remove(GTK_ACTION_BAR(shown.bar), button);
            button = nullptr;
        }
    }
    for (std::size_t index = 0; index < keys.size() && index < MAX_SOFT_KEYS; ++index) {
        GtkWidget* button = SoftKeyButton(keys[index], index);
        g_signal_connect(button, "clicked", G_CALLBACK(OnKeyClicked), this);
        index == 0 ? gtk_action_bar_pack_start(GTK_ACTION_BAR(shown.bar), button)
                   : gtk_action_bar_pack_end(GTK_ACTION_BAR(shown.bar), button);
        shown.keys[index] = button;
    }
    shown.keyLabels = std::move(labels);
    gtk_widget_set_visible(shown.bar, !keys.empty());
}

// The header bar shows the title with the note under it; the window's own title, which task
// switchers show, carries the note after the title.
void Windows::UpdateTitle(Shown& shown, std::u16string_view note) {
    const std::string heading = Utf8Of(shown.title);
    const std::string noteText = Utf8Of(note);
    gtk_label_set_text(shown.heading.title, heading.c_str());
    gtk_label_set_text(shown.heading.note, noteText.c_str());
    gtk_widget_set_visible(GTK_WIDGET(shown.heading.note), !note.empty());
    const std::string title = note.empty() ? heading : heading + TITLE_NOTE_SEPARATOR + noteText;
    gtk_window_set_title(shown.gtkWindow, title.c_str());
    shown.noteShown = note;
}

Windows::Shown* Windows::Find(OsWindow window) {
    const auto found =
        std::find_if(shown_.begin(), shown_.end(), [window](const Shown& s) { return s.window == window; });
    return found != shown_.end() ? &*found : nullptr;
}

const Windows::Shown* Windows::Find(OsWindow window) const { return const_cast<Windows*>(this)->Find(window); }

GtkBox* Windows::ClientArea(OsWindow window) const {
    const Shown* shown = Find(TopLevelOf(window));
    return shown != nullptr ? shown->clientArea : nullptr;
}

GtkWindow* Windows::GtkWindowOf(OsWindow window) const {
    const Shown* shown = Find(TopLevelOf(window));
    return shown != nullptr ? shown->gtkWindow : nullptr;
}

OsWindow Windows::MainWindow() const { return shown_.empty() ? nullptr : shown_.front().window; }

// Closing the window is the application's to do: it hears WM_CLOSE, and GTK leaves the window be.
gboolean Windows::OnCloseRequest(GtkWindow* gtkWindow, gpointer data) {
    auto& self = *static_cast<Windows*>(data);
    for (const Shown& shown : self.shown_) {
        if (shown.gtkWindow == gtkWindow) {
            OsPostMessage(shown.window, WM_CLOSE, 0, 0);
            self.delivered_();
        }
    }
    return TRUE;
}

gboolean Windows::OnKeyPressed(GtkEventControllerKey* /*controller*/, guint keyval, guint /*keycode*/,
                               GdkModifierType state, gpointer data) {
    constexpr auto modifiers = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK);
    if ((state & modifiers) != 0 || keyval < GDK_KEY_F1 || keyval > GDK_KEY_F35) {
        return FALSE;
    }
    const std::uint32_t virtualKey = SoftKeyVirtualKeyOfFunctionKey(static_cast<int>(keyval - GDK_KEY_F1) + 1);
    if (virtualKey == 0) {
        return FALSE;
    }
    host::PostKeyInput(virtualKey);
    static_cast<Windows*>(data)->delivered_();
    return TRUE;
}

void Windows::OnKeyClicked(GtkButton* button, gpointer data) {
    host::PressSoftKey(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), SOFT_KEY_INDEX)));
    static_cast<Windows*>(data)->delivered_();
}

}  // namespace gtk
