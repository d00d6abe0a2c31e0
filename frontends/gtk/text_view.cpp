// The "edit" class shown by a GtkTextView. The host's own edit control (edit_control.h) is the one
// model of the text: its units, selection, limit, notifications and line breaks. Every message goes
// to it; once the message work is done (an idle callback ahead of GTK's input and drawing), the
// GtkTextBuffer is brought up to the model as the characters that changed, and to its selection.
// What the user does in the view (typing, input methods, deletions, cut, paste, GTK's undo) is
// handed to the model as the edit it asks for, and the buffer takes what the model took.
//
// The buffer shows each character of the model as one of its own: a surrogate pair is one, a lone
// surrogate U+FFFD. A place inside a pair, or between a CR and its LF, is shown before it; the
// model keeps it.
#include "frontends/gtk/text_view.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frontends/gtk/utf8.h"
#include "platform/host/edit_control.h"
#include "platform/host/host.h"
#include "platform/host/utf16.h"

namespace gtk {
namespace {

ClientAreaFinder g_clientArea;

// Pixels between the text and the view's edges, so that the text does not touch the frame.
constexpr int TEXT_MARGIN = 6;
// The most of a paste that is kept: UTF-8 of a text as long as the control can hold, so that a
// paste takes the same memory however large the clipboard is.
constexpr std::size_t PASTE_BYTES = host::EDIT_TEXT_LIMIT * 3;

// A deletion the user began inside one of GTK's user actions: the buffer has lost it already, the
// model not yet. Typing over a selection is a deletion and an insertion at its place, which the
// model takes as one replacement, as the control takes it.
struct HeldDeletion {
    bool held = false;
    std::size_t start = 0;  // in the model's units
    std::size_t end = 0;
    int shownAt = 0;  // where the buffer showed it
};

struct TextView {
    TextView(OsWindow of, GtkWidget* scrolledWindow, GtkTextView* textView, GtkWidget* in)
        : window(of),
          scrolled(GTK_WIDGET(g_object_ref(scrolledWindow))),
          view(textView),
          buffer(gtk_text_view_get_buffer(textView)),
          root(in) {}
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    OsWindow window;
    GtkWidget* scrolled;  // held: the view's own reference, whoever else lets go
    GtkTextView* view;
    GtkTextBuffer* buffer;
    GtkWidget* root;  // the GtkWindow the view is in; nullptr once it is gone
    GCancellable* paste = g_cancellable_new();
    std::uint64_t shownRevision = 0;      // the model's revision that the buffer shows
    guint showSource = 0;                 // the buffer to be brought up to the model
    guint scrollSource = 0;               // the caret to be brought into view, once GTK is idle
    int ownChanges = 0;                   // above 0 while the buffer takes the model's text: no user's edit
    int userActions = 0;                  // GTK's user actions open
    bool handlingInput = false;           // GTK is handling the user's key, click, drag or touch
    guint inputEndSource = 0;             // ... until this runs, once that event's work is done
    GtkEventController* input = nullptr;  // the view's, which tells of the user's events
    HeldDeletion deletion;

    // The window is going: nothing of GTK's calls back into it from here on.
    ~TextView() {
        g_cancellable_cancel(paste);
        g_object_unref(paste);
        g_signal_handlers_disconnect_by_data(buffer, this);
        g_signal_handlers_disconnect_by_data(view, this);
        g_signal_handlers_disconnect_by_data(input, this);
        for (const guint source : {showSource, scrollSource, inputEndSource}) {
            if (source != 0) {
                g_source_remove(source);
            }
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

bool PairAt(std::u16string_view text, std::size_t at) {
    return host::IsHighSurrogate(text[at]) && at + 1 < text.size() && host::IsLowSurrogate(text[at + 1]);
}

// The buffer's character offset that shows the model's position `units`.
int ShownOffset(std::u16string_view text, std::size_t units) {
    units = std::min(units, text.size());
    int chars = 0;
    for (std::size_t at = 0; at < units; ++at, ++chars) {
        if (PairAt(text, at) && ++at == units) {
            break;  // inside the pair: before it
        }
    }
    const bool insideLineBreak = units > 0 && units < text.size() && text[units - 1] == u'\r' && text[units] == u'\n';
    return insideLineBreak ? chars - 1 : chars;
}

// The model's position that the buffer's character offset `chars` shows.
std::size_t UnitsAt(std::u16string_view text, int chars) {
    std::size_t at = 0;
    for (int counted = 0; counted < chars && at < text.size(); ++counted) {
        at += PairAt(text, at) ? 2 : 1;
    }
    return at;
}

int OffsetOf(const GtkTextIter* place) { return gtk_text_iter_get_offset(place); }

GtkTextIter IterAt(GtkTextBuffer* buffer, int offset) {
    GtkTextIter place;
    gtk_text_buffer_get_iter_at_offset(buffer, &place, offset);
    return place;
}

std::string WholeText(GtkTextBuffer* buffer) {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    char* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    std::string copy(text);
    g_free(text);
    return copy;
}

bool ContinuesCharacter(std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

gboolean ScrollToCaret(gpointer data) {
    auto& view = *static_cast<TextView*>(data);
    view.scrollSource = 0;
    gtk_text_view_scroll_mark_onscreen(view.view, gtk_text_buffer_get_insert(view.buffer));
    return G_SOURCE_REMOVE;
}

// The view follows the caret, as the control does after its text or selection changed: once GTK
// has laid the text out. Scrolled before that, GTK places the caret by the old layout's guess.
void ShowCaret(TextView& view) {
    if (view.scrollSource == 0) {
        view.scrollSource = g_idle_add(ScrollToCaret, &view);
    }
}

// The buffer's text made the model's: the characters between what the two have in common at the
// start and at the end are replaced, in one deletion and one insertion, which nobody can undo (the
// program wrote them, not the user). Returns whether anything changed.
bool ShowText(TextView& view, std::u16string_view text) {
    const std::string wanted = Utf8Of(text);
    const std::string shown = WholeText(view.buffer);
    if (wanted == shown) {
        return false;
    }
    const std::size_t most = std::min(wanted.size(), shown.size());
    std::size_t prefix =
        std::mismatch(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(most), shown.begin()).first -
        wanted.begin();
    while (prefix > 0 && (ContinuesCharacter(wanted, prefix) || ContinuesCharacter(shown, prefix))) {
        --prefix;
    }
    std::size_t suffix = 0;
    while (suffix < most - prefix && wanted[wanted.size() - 1 - suffix] == shown[shown.size() - 1 - suffix]) {
        ++suffix;
    }
    while (suffix > 0 &&
           (ContinuesCharacter(wanted, wanted.size() - suffix) || ContinuesCharacter(shown, shown.size() - suffix))) {
        --suffix;
    }
    const int from = static_cast<int>(g_utf8_strlen(shown.data(), static_cast<gssize>(prefix)));
    const int to = from + static_cast<int>(g_utf8_strlen(shown.data() + prefix,
                                                         static_cast<gssize>(shown.size() - suffix - prefix)));
    const std::string_view inserted{wanted.data() + prefix, wanted.size() - suffix - prefix};
    gtk_text_buffer_begin_irreversible_action(view.buffer);
    GtkTextIter start = IterAt(view.buffer, from);
    GtkTextIter end = IterAt(view.buffer, to);
    if (from != to) {
        gtk_text_buffer_delete(view.buffer, &start, &end);
    }
    if (!inserted.empty()) {
        gtk_text_buffer_insert(view.buffer, &start, inserted.data(), static_cast<int>(inserted.size()));
    }
    gtk_text_buffer_end_irreversible_action(view.buffer);
    return true;
}

bool ShowSelection(TextView& view, std::u16string_view text) {
    std::size_t anchor = 0;
    std::size_t caret = 0;
    host::EditSelection(view.window, &anchor, &caret);
    GtkTextIter caretAt = IterAt(view.buffer, ShownOffset(text, caret));
    GtkTextIter anchorAt = IterAt(view.buffer, ShownOffset(text, anchor));
    GtkTextIter insert, bound;
    gtk_text_buffer_get_iter_at_mark(view.buffer, &insert, gtk_text_buffer_get_insert(view.buffer));
    gtk_text_buffer_get_iter_at_mark(view.buffer, &bound, gtk_text_buffer_get_selection_bound(view.buffer));
    if (gtk_text_iter_equal(&insert, &caretAt) && gtk_text_iter_equal(&bound, &anchorAt)) {
        return false;
    }
    gtk_text_buffer_select_range(view.buffer, &caretAt, &anchorAt);
    return true;
}

// The buffer brought up to the model, when it is behind.
void Show(TextView& view) {
    if (host::EditRevision(view.window) == view.shownRevision || view.deletion.held) {
        return;
    }
    const std::u16string_view text = host::EditText(view.window);
    ++view.ownChanges;
    const bool textChanged = ShowText(view, text);
    const bool selectionChanged = ShowSelection(view, text);
    --view.ownChanges;
    view.shownRevision = host::EditRevision(view.window);
    if (textChanged || selectionChanged) {
        ShowCaret(view);
    }
}

gboolean ShowNow(gpointer data) {
    auto& view = *static_cast<TextView*>(data);
    view.showSource = 0;
    Show(view);
    return G_SOURCE_REMOVE;
}

// A message to the model. When it changed the text or the selection, the buffer follows once the
// message work is done: ahead of GTK's input, so that the user always edits what the model holds,
// and of its drawing. False when the window went meanwhile (a notification's handler destroyed it).
bool ToModel(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam, OsResult* result = nullptr) {
    const OsResult answer = host::EditControlProc(window, message, wParam, lParam);
    if (result != nullptr) {
        *result = answer;
    }
    TextView* view = ViewOf(window);
    if (view == nullptr) {
        return false;
    }
    if (host::EditRevision(window) != view->shownRevision && view->showSource == 0) {
        view->showSource = g_idle_add_full(G_PRIORITY_HIGH, ShowNow, view, nullptr);
    }
    return true;
}

// The user's edit handed to the model: the units from `start` to `end` replaced by `text`, as the
// user replaces a selection (undoable, held to the limit, the parent told). Returns what the model
// took in their place, or nothing when the window went.
bool ReplaceInModel(TextView& view, std::size_t start, std::size_t end, const std::u16string& text,
                    std::u16string* taken) {
    const OsWindow window = view.window;
    if (!ToModel(window, EM_SETSEL, start, static_cast<OsLParam>(end)) ||
        !ToModel(window, EM_REPLACESEL, 1, reinterpret_cast<OsLParam>(text.c_str()))) {
        return false;
    }
    std::size_t anchor = 0;
    std::size_t caret = 0;
    host::EditSelection(window, &anchor, &caret);
    const std::u16string_view now = host::EditText(window);
    taken->assign(caret > start && caret <= now.size() ? now.substr(start, caret - start) : std::u16string_view{});
    return true;
}

// A deletion held for the insertion that may replace it goes to the model on its own.
bool ReleaseDeletion(TextView& view) {
    if (!view.deletion.held) {
        return true;
    }
    const HeldDeletion deletion = std::exchange(view.deletion, {});
    std::u16string taken;
    return ReplaceInModel(view, deletion.start, deletion.end, u"", &taken);
}

// Return, as GTK's view inserts it (a lone line feed, typed inside a user action), is the
// control's CR LF; what GTK's undo puts back, or a longer text, keeps its line breaks as they were.
std::u16string TypedUnits(const TextView& view, std::string_view typed) {
    return view.userActions > 0 && typed == "\n" ? u"\r\n" : Utf16Of(typed);
}

// What the user types, or an input method or GTK's undo inserts: the model takes it (replacing the
// deletion it follows, if any), and the buffer takes what the model took instead.
void OnInsertText(GtkTextBuffer* buffer, GtkTextIter* place, const char* text, int bytes, gpointer data) {
    TextView& view = *static_cast<TextView*>(data);
    if (view.ownChanges > 0) {
        return;
    }
    g_signal_stop_emission_by_name(buffer, "insert-text");
    const OsWindow window = view.window;
    const int at = OffsetOf(place);
    std::size_t start = 0;
    std::size_t end = 0;
    if (view.deletion.held && view.deletion.shownAt == at) {
        const HeldDeletion replaced = std::exchange(view.deletion, {});
        start = replaced.start;
        end = replaced.end;
    } else if (!ReleaseDeletion(view)) {
        return;
    } else {
        start = end = UnitsAt(host::EditText(window), at);
    }
    std::u16string taken;
    if (!ReplaceInModel(view, start, end, TypedUnits(view, {text, static_cast<std::size_t>(bytes)}), &taken) ||
        taken.empty()) {
        return;
    }
    const std::string shown = Utf8Of(taken);
    ++view.ownChanges;
    gtk_text_buffer_insert(buffer, place, shown.data(), static_cast<int>(shown.size()));
    --view.ownChanges;
}

// What the user deletes (Backspace, Delete, cut, a selection typed over, GTK's undo): the buffer
// deletes it, and the model with it; inside a user action, at the insertion that follows or at the
// action's end.
void OnDeleteRange(GtkTextBuffer* /*buffer*/, GtkTextIter* start, GtkTextIter* end, gpointer data) {
    TextView& view = *static_cast<TextView*>(data);
    if (view.ownChanges > 0 || !ReleaseDeletion(view)) {
        return;
    }
    const std::u16string_view text = host::EditText(view.window);
    const HeldDeletion deletion{true, UnitsAt(text, OffsetOf(start)), UnitsAt(text, OffsetOf(end)), OffsetOf(start)};
    if (view.userActions > 0) {
        view.deletion = deletion;
        return;
    }
    std::u16string taken;
    ReplaceInModel(view, deletion.start, deletion.end, u"", &taken);
}

void OnBeginUserAction(GtkTextBuffer* /*buffer*/, gpointer data) { ++static_cast<TextView*>(data)->userActions; }

void OnEndUserAction(GtkTextBuffer* /*buffer*/, gpointer data) {
    TextView& view = *static_cast<TextView*>(data);
    if (--view.userActions == 0) {
        ReleaseDeletion(view);
    }
}

gboolean InputHandled(gpointer data) {
    auto& view = *static_cast<TextView*>(data);
    view.inputEndSource = 0;
    view.handlingInput = false;
    return G_SOURCE_REMOVE;
}

// Seen before the view's own handlers: from here until the event's work is done, what moves the
// caret or the selection is the user.
gboolean OnInputEvent(GtkEventControllerLegacy* /*controller*/, GdkEvent* event, gpointer data) {
    switch (gdk_event_get_event_type(event)) {
        case GDK_KEY_PRESS:
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_MOTION_NOTIFY:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END: {
            auto& view = *static_cast<TextView*>(data);
            view.handlingInput = true;
            if (view.inputEndSource == 0) {
                view.inputEndSource = g_idle_add_full(G_PRIORITY_HIGH, InputHandled, &view, nullptr);
            }
            break;
        }
        default: break;
    }
    return GDK_EVENT_PROPAGATE;
}

// The user's selection and caret (the mouse, the caret keys) are the model's. GTK also moves its
// marks by itself (it lets go of a selection when the display's primary selection changes hands,
// at a time the display server decides); those moves are not the user's, and the model keeps its
// selection.
void OnMarkSet(GtkTextBuffer* buffer, GtkTextIter* /*place*/, GtkTextMark* mark, gpointer data) {
    TextView& view = *static_cast<TextView*>(data);
    if (view.ownChanges > 0 || view.deletion.held || (!view.handlingInput && view.userActions == 0) ||
        (mark != gtk_text_buffer_get_insert(buffer) && mark != gtk_text_buffer_get_selection_bound(buffer))) {
        return;
    }
    GtkTextIter caret, bound;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    gtk_text_buffer_get_iter_at_mark(buffer, &bound, gtk_text_buffer_get_selection_bound(buffer));
    const std::u16string_view text = host::EditText(view.window);
    const std::size_t caretUnits = UnitsAt(text, OffsetOf(&caret));
    const std::size_t anchorUnits = UnitsAt(text, OffsetOf(&bound));
    std::size_t anchor = 0;
    std::size_t modelCaret = 0;
    host::EditSelection(view.window, &anchor, &modelCaret);
    if (ShownOffset(text, anchor) != OffsetOf(&bound) || ShownOffset(text, modelCaret) != OffsetOf(&caret)) {
        ToModel(view.window, EM_SETSEL, anchorUnits, static_cast<OsLParam>(caretUnits));
    }
}

// A paste read from the clipboard in chunks into one fixed buffer, of which the first
// PASTE_BYTES are kept. The clipboard is read to its end all the same: GDK's X11 transfer, closed
// early, keeps what its owner still sends.
constexpr std::size_t PASTE_CHUNK = 64 * 1024;
struct Paste {
    OsWindow window;
    GCancellable* cancellable;
    GInputStream* stream = nullptr;
    std::vector<char> bytes = std::vector<char>(PASTE_BYTES + PASTE_CHUNK);
    std::size_t kept = 0;

    ~Paste() {
        if (stream != nullptr) {
            g_input_stream_close(stream, nullptr, nullptr);
            g_object_unref(stream);
        }
        g_object_unref(cancellable);
    }
};

// The text read replaces the model's selection, and the buffer takes what the model took, as one
// edit that GTK's undo takes back.
void ApplyPaste(TextView& view, std::string_view bytes) {
    const char* validEnd = nullptr;
    g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), &validEnd);
    const std::u16string text = Utf16Of({bytes.data(), static_cast<std::size_t>(validEnd - bytes.data())});
    std::size_t anchor = 0;
    std::size_t caret = 0;
    host::EditSelection(view.window, &anchor, &caret);
    const std::u16string_view before = host::EditText(view.window);
    const int from = ShownOffset(before, std::min(anchor, caret));
    const int to = ShownOffset(before, std::max(anchor, caret));
    std::u16string taken;
    if (!ReplaceInModel(view, std::min(anchor, caret), std::max(anchor, caret), text, &taken)) {
        return;
    }
    const std::string shown = Utf8Of(taken);
    ++view.ownChanges;
    gtk_text_buffer_begin_user_action(view.buffer);
    GtkTextIter start = IterAt(view.buffer, from);
    GtkTextIter end = IterAt(view.buffer, to);
    gtk_text_buffer_delete(view.buffer, &start, &end);
    gtk_text_buffer_insert(view.buffer, &start, shown.data(), static_cast<int>(shown.size()));
    gtk_text_buffer_end_user_action(view.buffer);
    --view.ownChanges;
    Show(view);
    ShowCaret(view);
}

void ReadPasteChunk(Paste* paste);

void PasteChunkRead(GObject* stream, GAsyncResult* result, gpointer data) {
    Paste* paste = static_cast<Paste*>(data);
    const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
    if (read > 0) {
        paste->kept = std::min(paste->kept + static_cast<std::size_t>(read), PASTE_BYTES);
        ReadPasteChunk(paste);
        return;
    }
    TextView* view = read == 0 ? ViewOf(paste->window) : nullptr;  // an error or a cancel: no paste
    if (view != nullptr && !g_cancellable_is_cancelled(paste->cancellable)) {
        ApplyPaste(*view, {paste->bytes.data(), paste->kept});
    }
    delete paste;
}

// Once the kept bytes are full, each chunk goes over the one after them, and is dropped.
void ReadPasteChunk(Paste* paste) {
    g_input_stream_read_async(paste->stream, paste->bytes.data() + paste->kept, PASTE_CHUNK, G_PRIORITY_DEFAULT,
                              paste->cancellable, PasteChunkRead, paste);
}

void PasteStreamOpened(GObject* clipboard, GAsyncResult* result, gpointer data) {
    Paste* paste = static_cast<Paste*>(data);
    paste->stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(clipboard), result, nullptr, nullptr);
    if (paste->stream == nullptr) {
        delete paste;
        return;
    }
    ReadPasteChunk(paste);
}

// Ctrl+V, Shift+Insert and the menu's Paste: the clipboard's text, read no further than the model
// can take, in place of GTK's own paste, which reads the whole clipboard first.
void OnPasteClipboard(GtkTextView* textView, gpointer data) {
    g_signal_stop_emission_by_name(textView, "paste-clipboard");
    TextView& view = *static_cast<TextView*>(data);
    static const char* TEXT_TYPES[] = {"text/plain;charset=utf-8", "text/plain", nullptr};
    auto* paste = new Paste{view.window, G_CANCELLABLE(g_object_ref(view.paste))};
    gdk_clipboard_read_async(gtk_widget_get_clipboard(GTK_WIDGET(textView)), TEXT_TYPES, G_PRIORITY_DEFAULT, view.paste,
                             PasteStreamOpened, paste);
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

OsResult Create(OsWindow window) {
    GtkBox* clientArea = g_clientArea ? g_clientArea(window) : nullptr;
    if (clientArea == nullptr || host::EditControlProc(window, WM_CREATE, 0, 0) != 0) {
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

    auto* view = new TextView(window, scrolled, GTK_TEXT_VIEW(textView),
                              GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(clientArea))));
    view->shownRevision = host::EditRevision(window);  // both empty
    g_signal_connect(view->buffer, "insert-text", G_CALLBACK(OnInsertText), view);
    g_signal_connect(view->buffer, "delete-range", G_CALLBACK(OnDeleteRange), view);
    g_signal_connect(view->buffer, "begin-user-action", G_CALLBACK(OnBeginUserAction), view);
    g_signal_connect(view->buffer, "end-user-action", G_CALLBACK(OnEndUserAction), view);
    g_signal_connect(view->buffer, "mark-set", G_CALLBACK(OnMarkSet), view);
    g_signal_connect(view->view, "paste-clipboard", G_CALLBACK(OnPasteClipboard), view);
    view->input = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(view->input, GTK_PHASE_CAPTURE);
    g_signal_connect(view->input, "event", G_CALLBACK(OnInputEvent), view);
    gtk_widget_add_controller(textView, view->input);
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
        return host::EditControlProc(window, message, wParam, lParam);
    }
    if (message == WM_SETFOCUS) {
        gtk_widget_grab_focus(GTK_WIDGET(view->view));
    }
    OsResult result = 0;
    ToModel(window, message, wParam, lParam, &result);
    return result;
}

}  // namespace

void RealiseEditClass(ClientAreaFinder clientArea) {
    g_clientArea = std::move(clientArea);
    host::RealiseSystemClass(u"edit", TextViewProc);
}

}  // namespace gtk
