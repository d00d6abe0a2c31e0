// The least a GTK 4 program of Tollwick's shape can be, as a yardstick: a GtkApplication whose one
// window holds a text view in a scrolled window and a button, nothing else. The button writes one
// line into the view, so that a test and a measurement can see it work. Its figures (wake-ups,
// memory, start to the first frame) are the limit the window program is compared with, measured in
// the same run on the same display.
// With --report-every MS it also rewrites its view every MS milliseconds with a report's text, in
// one gtk_text_buffer_set_text: the least that rewriting a text view costs GTK, beside the window
// program's minute tick.
#include <gtk/gtk.h>

namespace {

guint g_reportEveryMs = 0;  // 0: never
gboolean RewriteAsReport(gpointer view);

void OnPressed(GtkButton* /*button*/, gpointer view) {
    static int presses = 0;
    char line[64];
    g_snprintf(line, sizeof line, "pressed %d\n", ++presses);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), line, -1);
}

void OnActivate(GtkApplication* application, gpointer /*data*/) {
    if (GtkWindow* shown = gtk_application_get_active_window(application)) {
        gtk_window_present(shown);
        return;
    }
    GtkWidget* window = gtk_application_window_new(application);
    gtk_window_set_title(GTK_WINDOW(window), "Minimal window");
    gtk_window_set_default_size(GTK_WINDOW(window), 360, 640);

    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "ready\n", -1);
    GtkWidget* scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), view);
    gtk_widget_set_vexpand(scrolled, TRUE);

    GtkWidget* button = gtk_button_new_with_label("Press");
    g_signal_connect(button, "clicked", G_CALLBACK(OnPressed), view);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(box), scrolled);
    gtk_box_append(GTK_BOX(box), button);
    gtk_window_set_child(GTK_WINDOW(window), box);
    gtk_window_present(GTK_WINDOW(window));
    if (g_reportEveryMs != 0) {
        g_timeout_add(g_reportEveryMs, RewriteAsReport, view);
    }
}

// The least that rewriting a text view with a report costs GTK: the whole text set at once, the
// view following its end.
constexpr char REPORT[] =
    " a line of a report : 80%\n 0h:0m a line of a report : 80%\n 0h:0m a line of a report : 80%\n 0h:0m"
    " a line of a report : 80%\n 0h:0m a line of a report : 80%\n 0h:0m a line of a report : 80%\n ";

gboolean RewriteAsReport(gpointer view) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    gtk_text_buffer_set_text(buffer, REPORT, -1);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_place_cursor(buffer, &end);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(view), gtk_text_buffer_get_insert(buffer));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && g_str_equal(argv[1], "--report-every")) {
        g_reportEveryMs = static_cast<guint>(g_ascii_strtoull(argv[2], nullptr, 10));
        argc = 1;
    }
    // The rewriting window runs beside the idle one, under a name of its own.
    const char* id = g_reportEveryMs == 0 ? "org.tollwick.MinimalWindow" : "org.tollwick.MinimalWindow.Rewriting";
    GtkApplication* application = gtk_application_new(id, G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(application, "activate", G_CALLBACK(OnActivate), nullptr);
    const int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    return status;
}
