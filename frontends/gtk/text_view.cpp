// The "edit" procedure over a GtkTextBuffer. Positions and lengths are UTF-16 units, counted from
// the buffer's UTF-8 on each message: the text is a report of a few hundred characters, and the
// buffer stays the one copy of it that the user's edits change. A position inside a pair stands
// for the pair's start, since the buffer holds whole characters.
#include "frontends/gtk/text_view.h"

#include <string>

#include "frontends/gtk/utf8.h"
#include "platform/host/edit_messages.h"
#include "platform/host/host.h"
#include "platform/host/utf16.h"

namespace gtk {
namespace {

ClientAreaFinder g_clientArea;

// Pixels between the text and the view's edges, so that the text does not touch the frame.
constexpr int TEXT_MARGIN = 6;

struct TextView {
    OsWindow window;
    GtkWidget* scrolled;  // held: the view's own reference, whoever else lets go
    GtkTextView* view;
    GtkTextBuffer* buffer;
    GtkWidget* root;  // the GtkWindow the view is in; nullptr once it is gone
    std::size_t limit = host::EDIT_TEXT_LIMIT;
    int ownChanges = 0;      // above 0 while a message changes the text: that is no typing
    guint scrollSource = 0;  // the caret to be brought into view, once GTK is idle

    // The window is going: nothing of GTK's calls back into it from here on.
    ~TextView() {
        g_signal_handlers_disconnect_by_data(buffer, this);
        if (scrollSource != 0) {
            g_source_remove(scrollSource);
        }
        if (root != nullptr) {
            g_signal_handlers_disconnect_by_data(root, this);
            g_object_remove_weak_pointer(G_OBJECT(root), reinterpret_cast<gpointer*>(&root));
        }
        if (GtkWidget* box = gtk_widget_get_parent(scrolled); box != nullptr && GTK_IS_BOX(box)) {
            gtk_box_remove(GTK_BOX(box), scrolled);
        }
        g_object_unref(scrolled);
    }
};

TextView* ViewOf(OsWindow window) { return static_cast<TextView*>(host::WindowData(window)); }

// The buffer's text between two places, as GTK keeps it.
std::string TextBetween(GtkTextBuffer* buffer, const GtkTextIter* from, const GtkTextIter* to) {
    char* text = gtk_text_buffer_get_text(buffer, from, to, TRUE);
    std::string copy(text);
    g_free(text);
    return copy;
}

std::string WholeText(GtkTextBuffer* buffer) {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    return TextBetween(buffer, &start, &end);
}

std::size_t UnitsBefore(GtkTextBuffer* buffer, const GtkTextIter* place) {
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    return Utf16Length(TextBetween(buffer, &start, place));
}

GtkTextIter PlaceAtUnits(GtkTextBuffer* buffer, std::size_t units) {
    GtkTextIter place;
    gtk_text_buffer_get_start_iter(buffer, &place);
    for (std::size_t counted = 0; !gtk_text_iter_is_end(&place);) {
        counted += gtk_text_iter_get_char(&place) >= host::FIRST_SUPPLEMENTARY ? 2 : 1;
        if (counted > units) {
            break;
        }
        gtk_text_iter_forward_char(&place);
    }
    return place;
}

struct SelectionUnits {
    std::size_t start;
    std::size_t end;
    std::size_t caret;
};

SelectionUnits Selected(GtkTextBuffer* buffer) {
    GtkTextIter caret, bound;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    gtk_text_buffer_get_iter_at_mark(buffer, &bound, gtk_text_buffer_get_selection_bound(buffer));
    const std::size_t caretUnits = UnitsBefore(buffer, &caret);
    const std::size_t boundUnits = UnitsBefore(buffer, &bound);
    return {std::min(caretUnits, boundUnits), std::max(caretUnits, boundUnits), caretUnits};
}

gboolean ScrollToCaret(gpointer data) {
    auto& view = *static_cast<TextView*>(data);
    view.scrollSource = 0;
    gtk_text_view_scroll_mark_onscreen(view.view, gtk_text_buffer_get_insert(view.buffer));
    return G_SOURCE_REMOVE;
}

// The view follows the caret, as the control does after its text or selection changed: once the
// message's work is done and GTK has laid the text out. Scrolled while a report is being written,
// GTK places the caret by the old layout's guess, and a report that fits the view showed only its
// last line.
void ShowCaret(TextView& view) {
    if (view.scrollSource == 0) {
        view.scrollSource = g_idle_add(ScrollToCaret, &view);
    }
}

// The whole text: the caret at its start, nothing to undo (the real control forgets its undo),
// and no notification.
void SetWholeText(TextView& view, const char16_t* text) {
    const std::u16string_view given{text, host::BoundedLength(text, host::EDIT_TEXT_LIMIT + 1)};
    const std::string utf8 = Utf8Of(given.substr(0, host::WholeCharacters(given, host::EDIT_TEXT_LIMIT)));
    ++view.ownChanges;
    gtk_text_buffer_begin_irreversible_action(view.buffer);
    gtk_text_buffer_set_text(view.buffer, utf8.data(), static_cast<int>(utf8.size()));
    gtk_text_buffer_end_irreversible_action(view.buffer);
    --view.ownChanges;
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(view.buffer, &start);
    gtk_text_buffer_place_cursor(view.buffer, &start);
    ShowCaret(view);
}

void SetSelection(TextView& view, OsWParam wParam, OsLParam lParam) {
    const std::size_t length = Utf16Length(WholeText(view.buffer));
    const host::Selection selection = host::ClampSelection(host::SelectionPosition(wParam),
                                                           host::SelectionPosition(static_cast<std::uintptr_t>(lParam)),
                                                           length, Selected(view.buffer).caret);
    const GtkTextIter caret = PlaceAtUnits(view.buffer, selection.caret);
    const GtkTextIter anchor = PlaceAtUnits(view.buffer, selection.anchor);
    gtk_text_buffer_select_range(view.buffer, &caret, &anchor);
    ShowCaret(view);
}

// As much of the text as fits under the limit replaces the selection; with wParam 0 it cannot be
// undone and nothing before it can either, as on the platform. The parent hears of it, inside
// this call, even when nothing fitted.
void ReplaceSelection(TextView& view, OsWParam undoable, const char16_t* text) {
    const SelectionUnits selected = Selected(view.buffer);
    const std::size_t length = Utf16Length(WholeText(view.buffer));
    const std::size_t room = host::RoomUnderLimit(length, selected.end - selected.start, view.limit);
    const std::u16string_view given{text, host::BoundedLength(text, room + 1)};
    if (given.empty() && selected.start == selected.end) {
        return;  // nothing to replace and nothing to insert: no change, no notification
    }
    const std::size_t fits = host::WholeCharacters(given, room);
    const std::string utf8 = Utf8Of(given.substr(0, fits));
    ++view.ownChanges;
    undoable != 0 ? gtk_text_buffer_begin_user_action(view.buffer)
                  : gtk_text_buffer_begin_irreversible_action(view.buffer);
    gtk_text_buffer_delete_selection(view.buffer, FALSE, TRUE);
    gtk_text_buffer_insert_at_cursor(view.buffer, utf8.data(), static_cast<int>(utf8.size()));
    undoable != 0 ? gtk_text_buffer_end_user_action(view.buffer) : gtk_text_buffer_end_irreversible_action(view.buffer);
    --view.ownChanges;
    ShowCaret(view);
    const bool overLimit = length - (selected.end - selected.start) + fits > view.limit;
    host::NotifyTextChanged(view.window, fits < given.size() || overLimit, false);
}

// What the user types or pastes is held to the limit as well: what does not fit is left out (the
// part that fits goes in) and the parent told.
void OnInsertText(GtkTextBuffer* buffer, GtkTextIter* place, const char* text, int bytes, gpointer data) {
    TextView& view = *static_cast<TextView*>(data);
    if (view.ownChanges > 0) {
        return;
    }
    const std::string_view inserted{text, static_cast<std::size_t>(bytes)};
    const std::size_t room = host::RoomUnderLimit(Utf16Length(WholeText(buffer)), 0, view.limit);
    if (Utf16Length(inserted) <= room) {
        return;
    }
    g_signal_stop_emission_by_name(buffer, "insert-text");
    const OsWindow window = view.window;
    std::size_t fitting = 0;  // bytes of the whole characters that fit
    for (std::size_t units = 0; fitting < inserted.size();) {
        const char* next = g_utf8_next_char(inserted.data() + fitting);
        const std::size_t width =
            Utf16Length({inserted.data() + fitting, static_cast<std::size_t>(next - (inserted.data() + fitting))});
        if (units + width > room) {
            break;
        }
        units += width;
        fitting = static_cast<std::size_t>(next - inserted.data());
    }
    host::NotifyParent(window, EN_MAXTEXT);
    if (fitting > 0 && ViewOf(window) == &view) {
        gtk_text_buffer_insert(buffer, place, text, static_cast<int>(fitting));
    }
}

// The window system's focus follows GTK's: the view taking the focus (a click in it) is the view
// focused, and the focus going to another widget of the window (Tab to a soft key) is the focus
// on the window itself, so that the next OsSetFocus on the view brings it back. The window merely
// losing the focus to another program keeps its focus widget, and changes nothing here.
void OnWindowFocus(GObject* root, GParamSpec* /*property*/, gpointer data) {
    const TextView& view = *static_cast<TextView*>(data);
    GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(root));
    if (focus == GTK_WIDGET(view.view)) {
        if (host::FocusWindow() != view.window) {
            OsSetFocus(view.window);
        }
    } else if (focus != nullptr && host::FocusWindow() == view.window) {
        host::WindowInfo info{};
        if (host::GetWindowInfo(view.window, &info)) {
            OsSetFocus(info.parent);
        }
    }
}

void OnChanged(GtkTextBuffer* /*buffer*/, gpointer data) {
    const TextView& view = *static_cast<TextView*>(data);
    if (view.ownChanges == 0) {
        host::NotifyTextChanged(view.window, false, false);
    }
}

OsResult Create(OsWindow window) {
    GtkBox* clientArea = g_clientArea ? g_clientArea(window) : nullptr;
    if (clientArea == nullptr) {
        return -1;  // the creation fails
    }
    GtkWidget* textView = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(textView), GTK_WRAP_WORD_CHAR);
    for (auto* setMargin : {gtk_text_view_set_left_margin, gtk_text_view_set_right_margin, gtk_text_view_set_top_margin,
                            gtk_text_view_set_bottom_margin}) {
        setMargin(GTK_TEXT_VIEW(textView), TEXT_MARGIN);
    }
    gtk_accessible_update_property(GTK_ACCESSIBLE(textView), GTK_ACCESSIBLE_PROPERTY_LABEL, "Report", -1);
    GtkWidget* scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), textView);
    gtk_widget_set_vexpand(scrolled, TRUE);
    gtk_widget_set_hexpand(scrolled, TRUE);
    gtk_box_append(clientArea, scrolled);

    auto* view = new TextView{window, GTK_WIDGET(g_object_ref(scrolled)), GTK_TEXT_VIEW(textView),
                              gtk_text_view_get_buffer(GTK_TEXT_VIEW(textView)),
                              GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(clientArea)))};
    g_signal_connect(view->buffer, "insert-text", G_CALLBACK(OnInsertText), view);
    g_signal_connect(view->buffer, "changed", G_CALLBACK(OnChanged), view);
    if (view->root != nullptr) {
        g_object_add_weak_pointer(G_OBJECT(view->root), reinterpret_cast<gpointer*>(&view->root));
        g_signal_connect(view->root, "notify::focus-widget", G_CALLBACK(OnWindowFocus), view);
    }
    host::SetWindowData(window, view, [](void* data) { delete static_cast<TextView*>(data); });
    return 0;
}

OsResult TextViewProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    if (message == WM_CREATE) {
        return Create(window);
    }
    TextView* view = ViewOf(window);
    if (view == nullptr || message == WM_DESTROY) {  // the view goes with the window
        return OsDefWindowProc(window, message, wParam, lParam);
    }
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    switch (message) {
        case WM_SETTEXT: SetWholeText(*view, text); return 1;
        case WM_GETTEXT:
            return host::CopyText(Utf16Of(WholeText(view->buffer)), wParam, reinterpret_cast<char16_t*>(lParam));
        case WM_GETTEXTLENGTH: return static_cast<OsResult>(Utf16Length(WholeText(view->buffer)));
        case EM_GETSEL: {
            const SelectionUnits selected = Selected(view->buffer);
            return host::SelectionAnswer(selected.start, selected.end, wParam, lParam);
        }
        case EM_SETSEL: SetSelection(*view, wParam, lParam); return 1;
        case EM_REPLACESEL: ReplaceSelection(*view, wParam, text); return 1;
        case EM_LIMITTEXT: view->limit = host::TextLimit(wParam); return 0;
        case WM_SETFOCUS:
            gtk_widget_grab_focus(GTK_WIDGET(view->view));
            host::NotifyParent(window, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS: host::NotifyParent(window, EN_KILLFOCUS); return 0;
        default: return OsDefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

void RealiseEditClass(ClientAreaFinder clientArea) {
    g_clientArea = std::move(clientArea);
    host::RealiseSystemClass(u"edit", TextViewProc);
}

}  // namespace gtk
