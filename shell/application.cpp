#include "shell/application.h"

#include "shell/main_window.h"

namespace {

// The smartphone's way of asking for a window and its owned windows to come forward.
OsWindow WithOwnedWindows(OsWindow window) {
    return reinterpret_cast<OsWindow>(reinterpret_cast<std::uintptr_t>(window) | 1);
}

}  // namespace

int ApplicationMain(OsInstance instance, OsInstance /*previousInstance*/, const char16_t* /*commandLine*/,
                    int showState) {
    if (OsWindow running = OsFindWindow(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE); running != nullptr) {
        OsSetForegroundWindow(WithOwnedWindows(running));
        return 0;
    }
    if (RegisterMainWindowClass(instance) == 0 || CreateMainWindow(instance, showState) == 0) {
        return 0;
    }
    OsMsg msg{};
    // A failing get (-1) ends the loop too, rather than spinning on it.
    while (OsGetMessage(&msg) > 0) {
        OsTranslateMessage(&msg);
        OsDispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

std::uint16_t RegisterMainWindowClass(OsInstance instance) {
    OsInitCommonControls();
    OsWndClass windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = OsGetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    return OsRegisterClass(&windowClass);
}

int CreateMainWindow(OsInstance instance, int showState) {
    // First, because the creation messages already read it.
    g_instance = instance;
    OsWindow window = OsCreateWindowEx(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, WS_VISIBLE, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, 0, instance, nullptr);
    if (window == nullptr) {
        return 0;
    }
    OsShowWindow(window, showState);
    OsUpdateWindow(window);
    return 1;
}
