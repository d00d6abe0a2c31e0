#include "frontends/gtk/event_loop.h"

#include <glib-unix.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <utility>

#include "frontends/gtk/utf8.h"

namespace gtk {

// An event source of the Linux services as a GSource: before each wait its descriptors (which
// may change from one wait to the next) are watched and its deadline becomes the source's; it is
// served with its own entries whenever one is ready or the deadline has come.
class EventLoop::SourceInContext {
public:
    explicit SourceInContext(linux_services::EventSource& source)
        : source_(g_source_new(&FUNCTIONS, sizeof(Wrapper))), of_(source) {
        reinterpret_cast<Wrapper*>(source_)->self = this;
        g_source_attach(source_, nullptr);
    }
    ~SourceInContext() {
        g_source_destroy(source_);
        g_source_unref(source_);
    }
    SourceInContext(const SourceInContext&) = delete;
    SourceInContext& operator=(const SourceInContext&) = delete;

private:
    struct Wrapper {
        GSource base;
        SourceInContext* self;
    };
    static SourceInContext& Of(GSource* source) { return *reinterpret_cast<Wrapper*>(source)->self; }

    // The descriptors are watched anew only when they changed: each change of a source's
    // descriptors wakes the main context, and doing it before every wait would never let it sleep.
    static gboolean Prepare(GSource* source, gint* timeout) {
        SourceInContext& self = Of(source);
        self.wanted_.clear();
        self.of_.AddPollFds(&self.wanted_);
        const auto same = [](const pollfd& a, const pollfd& b) { return a.fd == b.fd && a.events == b.events; };
        if (!std::equal(self.wanted_.begin(), self.wanted_.end(), self.fds_.begin(), self.fds_.end(), same)) {
            for (const gpointer tag : self.tags_) {
                g_source_remove_unix_fd(source, tag);
            }
            self.tags_.clear();
            self.fds_ = self.wanted_;
            for (const pollfd& fd : self.fds_) {
                self.tags_.push_back(g_source_add_unix_fd(source, fd.fd, static_cast<GIOCondition>(fd.events)));
            }
        }
        const std::int64_t deadline = self.of_.NextDeadline();
        if (deadline < 0) {
            *timeout = -1;
            return FALSE;
        }
        const std::int64_t left = deadline - host::MonotonicMillis();
        *timeout = static_cast<gint>(std::clamp<std::int64_t>(left, 0, INT_MAX));
        return left <= 0;
    }
    static gboolean Check(GSource* source) {
        SourceInContext& self = Of(source);
        const std::int64_t deadline = self.of_.NextDeadline();
        bool ready = deadline >= 0 && deadline <= host::MonotonicMillis();
        for (std::size_t index = 0; index < self.tags_.size(); ++index) {
            self.fds_[index].revents = static_cast<short>(g_source_query_unix_fd(source, self.tags_[index]));
            ready = ready || self.fds_[index].revents != 0;
        }
        return ready;
    }
    static gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
        SourceInContext& self = Of(source);
        self.of_.Serve(self.fds_, host::MonotonicMillis());
        return G_SOURCE_CONTINUE;
    }

    static inline GSourceFuncs FUNCTIONS{Prepare, Check, Dispatch, nullptr, nullptr, nullptr};

    GSource* source_;
    linux_services::EventSource& of_;
    std::vector<pollfd> fds_;     // as watched
    std::vector<pollfd> wanted_;  // as the source asks for them before this wait
    std::vector<gpointer> tags_;
};

namespace {

constexpr char BOX_RESPONSE[] = "ok";  // the box's one button

// A timeout that sets *flag once `ms` real milliseconds have passed; 0 (no timeout) for a wait
// without end.
guint SetFlagAfter(std::int64_t ms, bool* flag) {
    if (ms < 0) {
        return 0;
    }
    const auto set = [](gpointer data) {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
    };
    return g_timeout_add(static_cast<guint>(std::min<std::int64_t>(ms, UINT_MAX)), set, flag);
}

}  // namespace

EventLoop::EventLoop(linux_services::MinuteClock& clock, Windows& windows) : clock_(clock), windows_(windows) {}

EventLoop::~EventLoop() {
    for (const guint source : signalSources_) {
        g_source_remove(source);
    }
    for (SourceInContext* source : sources_) {
        delete source;
    }
}

void EventLoop::Open() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        signalSources_.push_back(g_unix_signal_add(signalNumber, OnSignal, this));
    }
}

void EventLoop::AddSource(linux_services::EventSource& source) { sources_.push_back(new SourceInContext(source)); }

void EventLoop::Wait(host::Millis deadline) {
    clock_.CatchUp(host::MonotonicMillis());
    if (host::TakeRepaintRequest() || host::LastPowerNote() != noteShown_) {
        noteShown_.assign(host::LastPowerNote());
        windows_.Update();
    }
    bool due = false;
    const guint timer = SetFlagAfter(clock_.RealWaitUntil(deadline), &due);
    delivered_ = false;
    while (!delivered_ && !due) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (timer != 0 && !due) {
        g_source_remove(timer);
    }
    clock_.CatchUp(host::MonotonicMillis());
    if (due) {
        clock_.Reach(deadline);
    }
}

void EventLoop::Activate() {
    const OsWindow main = windows_.MainWindow();
    if (main != nullptr && host::IsWindow(main)) {
        gtk_window_present(windows_.GtkWindowOf(main));
        host::ActivateWindow(main);
    }
    Delivered();
}

gboolean EventLoop::OnSignal(gpointer data) {
    static_cast<EventLoop*>(data)->RequestClose();
    return G_SOURCE_CONTINUE;
}

void EventLoop::RequestClose() {
    CloseBox();
    const OsWindow main = windows_.MainWindow();
    if (main != nullptr && host::IsWindow(main)) {
        OsPostMessage(main, WM_CLOSE, 0, 0);
    } else {
        OsPostQuitMessage(0);
    }
    Delivered();
}

// The caption heads the box and the text explains it, as a desktop's alert reads; the caption is
// the window's title too. It answers with its one button, or as that button when it is closed.
int EventLoop::PresentBox(const host::MessageBoxRecord& box) {
    GtkWindow* owner = windows_.GtkWindowOf(box.owner);
    if (owner != nullptr && !gtk_widget_get_visible(GTK_WIDGET(owner))) {
        gtk_window_present(owner);  // the box stands over the window it belongs to
    }
    const std::string caption = Utf8Of(box.caption);
    const std::string text = Utf8Of(box.text);
    GtkWidget* dialog = adw_message_dialog_new(owner, caption.c_str(), text.empty() ? nullptr : text.c_str());
    adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(dialog), BOX_RESPONSE, "_OK");
    adw_message_dialog_set_default_response(ADW_MESSAGE_DIALOG(dialog), BOX_RESPONSE);
    adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(dialog), BOX_RESPONSE);
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(OnBoxResponse), this);
    box_ = dialog;
    gtk_window_present(GTK_WINDOW(dialog));
    host::RunModalLoop([this] { return box_ == nullptr; });
    CloseBox();
    return IDOK;
}

void EventLoop::OnBoxResponse(AdwMessageDialog* /*dialog*/, const char* /*response*/, gpointer data) {
    static_cast<EventLoop*>(data)->CloseBox();
}

void EventLoop::CloseBox() {
    if (box_ == nullptr) {
        return;
    }
    gtk_window_destroy(GTK_WINDOW(std::exchange(box_, nullptr)));
    host::WakeModalLoop();
    Delivered();
}

}  // namespace gtk
