// The runner over the host backend with its "edit" class shown by the GTK front end's text view,
// on a display of its own: what the host runner does, and after each step a look at what the view
// shows once GTK has caught up, which must be the control's text and selection.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <utility>

#include "frontends/gtk/text_view.h"
#include "frontends/gtk/utf8.h"
#include "platform/host/edit_control.h"
#include "platform/host/testing.h"
#include "tests/differential/driver.h"

int RunDifferentialScripts(int count, char** paths);

namespace differential {
namespace {

// Bounds the iterations of GTK's main context for what a step queued there (the view brought up to
// the model, its caret scrolled into view, a frame drawn).
constexpr int MOST_ITERATIONS = 1000;

GtkBox* g_clientArea = nullptr;
// A key beside the view, as the window's soft keys are, holding GTK's focus at each script's start,
// so that GTK does not hand it to a new view by itself: the focus is the script's to give.
GtkWidget* g_key = nullptr;
std::string g_complaint;  // the first critical or warning GTK or Pango logged since the last look

GLogWriterOutput Log(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if ((level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0 && g_complaint.empty()) {
        for (gsize field = 0; field < count; ++field) {
            if (g_str_equal(fields[field].key, "MESSAGE") && fields[field].length < 0) {
                g_complaint = static_cast<const char*>(fields[field].value);
            }
        }
        if (g_complaint.empty()) {
            g_complaint = "a critical or a warning";
        }
    }
    return g_log_writer_default(level, fields, count, data);
}

void LetGtkCatchUp() {
    for (int iteration = 0; iteration < MOST_ITERATIONS && g_main_context_pending(nullptr); ++iteration) {
        g_main_context_iteration(nullptr, FALSE);
    }
}

GtkTextBuffer* ShownBuffer() {
    GtkWidget* scrolled = gtk_widget_get_last_child(GTK_WIDGET(g_clientArea));
    if (scrolled == nullptr || !GTK_IS_SCROLLED_WINDOW(scrolled)) {
        return nullptr;
    }
    GtkWidget* view = gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(scrolled));
    return view != nullptr && GTK_IS_TEXT_VIEW(view) ? gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)) : nullptr;
}

}  // namespace

void StartScript() {
    host::Reset();
    host::UseVirtualClock();
    gtk_widget_grab_focus(g_key);
    LetGtkCatchUp();
    gtk::RealiseEditClass([](OsWindow) { return g_clientArea; });
}

OsInstance Instance() { return host::ProgramInstance(); }

void PassTime(std::uint32_t milliseconds) { host::AdvanceClock(milliseconds); }

void PumpPending() {
    host::PumpPending();
    LetGtkCatchUp();
}

OsWindow FocusWindow() { return host::FocusWindow(); }

void EditWindowSize(int columns, int rows, std::uint32_t style, std::int32_t* width, std::int32_t* height) {
    *width = columns + ((style & WS_VSCROLL) != 0 ? 1 : 0);
    *height = rows;
}

std::string PrepareEdit(OsWindow, int, int) { return ""; }

std::string ViewDifference(OsWindow edit) {
    LetGtkCatchUp();
    if (!g_complaint.empty()) {
        return "GTK logged: " + std::exchange(g_complaint, {});
    }
    GtkTextBuffer* buffer = edit != nullptr ? ShownBuffer() : nullptr;
    if (buffer == nullptr) {
        return edit != nullptr ? "no text view" : "";
    }
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    char* shown = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    const bool same = gtk::Utf8Of(host::EditText(edit)) == shown;
    g_free(shown);
    return same ? "" : "the text view shows another text";
}

}  // namespace differential

int main(int argc, char** argv) {
    g_log_set_writer_func(differential::Log, nullptr, nullptr);
    if (!gtk_init_check()) {
        std::fprintf(stderr, "differential_gtk_runner: no display\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    differential::g_key = gtk_button_new_with_label("Key");
    gtk_box_append(GTK_BOX(box), differential::g_key);
    gtk_window_set_child(GTK_WINDOW(window), box);
    gtk_window_present(GTK_WINDOW(window));
    differential::g_clientArea = GTK_BOX(box);
    const int status = RunDifferentialScripts(argc - 1, argv + 1);
    gtk_window_destroy(GTK_WINDOW(window));
    return status;
}
