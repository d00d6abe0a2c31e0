#include "shell/main_window.h"

#include "estimate/report.h"
#include "resources/resources.h"

OsInstance g_instance{};

namespace {

constexpr OsResult HANDLED = 1;

bool CreateSoftKeyBar(OsWindow window) {
    OsMenuBarInfo info{};
    info.cbSize = sizeof info;
    info.hwndParent = window;
    info.nToolBarId = RES_SOFTKEY_BAR;
    info.hInstRes = g_instance;
    return OsSHCreateMenuBar(&info) != 0;
}

// The view fills the client area: made to its size here, and sized again by OnSize.
OsWindow CreateReportView(OsWindow window) {
    OsRect client{};
    OsGetClientRect(window, &client);
    constexpr std::uint32_t style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
    return OsCreateWindowEx(0, u"edit", nullptr, style, client.left, client.top, client.right, client.bottom, window,
                            ID_REPORT_VIEW, g_instance, nullptr);
}

OsResult OnCreate(OsWindow window) {
    // The timer stays even if what follows fails: it goes with the window.
    OsSetTimer(window, ID_MINUTE_TIMER, MINUTE_TIMER_PERIOD_MS);
    g_reportView = CreateSoftKeyBar(window) ? CreateReportView(window) : nullptr;
    if (g_reportView != nullptr) {
        OsShowWindow(g_reportView, SW_SHOW);
        OsUpdateWindow(g_reportView);
        // The first report comes from the message loop, once creation is over.
        OsPostMessage(window, WM_COMMAND, CMD_REFRESH, 0);
        return HANDLED;
    }
    OsMessageBox(window, LoadResourceText(STR_FAILURE_TEXT), LoadResourceText(STR_FAILURE_CAPTION), MB_ICONERROR);
    OsPostMessage(window, WM_CLOSE, 0, 0);
    return HANDLED;
}

// The phone's screen never changed size, so there the view kept the size it was made with; a
// desktop window or a terminal does change, and the view follows the client area. WM_SIZE may come
// before the view exists (while it is made) or when it could not be made.
OsResult OnSize(OsLParam lParam) {
    if (g_reportView != nullptr) {
        OsMoveWindow(g_reportView, 0, 0, LowWord(static_cast<OsWParam>(lParam)),
                     HighWord(static_cast<OsWParam>(lParam)), 1);
    }
    return HANDLED;
}

OsResult OnTimer() {
    CountMinuteTick(g_runTallies);
    RefreshReport(ReportTrigger::MinuteTick);
    return HANDLED;
}

OsResult OnCommand(OsWindow window, OsWParam wParam, OsLParam lParam) {
    switch (LowWord(wParam)) {
        case CMD_REFRESH:
            RefreshReport(ReportTrigger::Request);
            OsSetFocus(g_reportView);
            return HANDLED;
        case CMD_SPARE_KEY: return HANDLED;
        default:  // the view's own notifications among them
            return OsDefWindowProc(window, WM_COMMAND, wParam, lParam);
    }
}

OsResult OnActivate(OsWindow window, OsWParam wParam, OsLParam lParam) {
    if (static_cast<std::uint32_t>(wParam) != WA_INACTIVE) {
        OsSetFocus(g_reportView);
    }
    return OsDefWindowProc(window, WM_ACTIVATE, wParam, lParam);
}

}  // namespace

OsResult MainWindowProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(window);
        case WM_SIZE: return OnSize(lParam);
        case WM_TIMER: return OnTimer();
        case WM_COMMAND: return OnCommand(window, wParam, lParam);
        case WM_ACTIVATE: return OnActivate(window, wParam, lParam);
        case WM_CLOSE: OsDestroyWindow(window); return HANDLED;
        case WM_DESTROY: OsPostQuitMessage(0); return HANDLED;
        default: return OsDefWindowProc(window, message, wParam, lParam);
    }
}

const char16_t* LoadResourceText(std::uint32_t number) { return OsLoadString(g_instance, number); }
