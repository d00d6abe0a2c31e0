// Runs differential scripts through platform/platform.h and prints a trace line for each step:
// what it returned, what the windows were told (the parent's notifications, timer ticks, posted
// messages, in order), then the edit control's text, selection, first visible line and line count,
// and the focus. Both runners are this program (with steps.cpp) over a different backend (driver.h).
// Usage: runner SCRIPT...   (the traces go to standard output, one block per script)
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/differential/driver.h"
#include "tests/differential/run_state.h"

namespace differential {
namespace {

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

Run g_run;

std::string NameOf(OsWindow window) {
    if (window == nullptr) {
        return "none";
    }
    for (const Named& named : g_run.windows) {
        if (named.window == window) {
            return named.name;
        }
    }
    return "other";
}

OsWindow WindowNamed(const std::string& name) {
    for (const Named& named : g_run.windows) {
        if (named.name == name) {
            return named.window;
        }
    }
    return nullptr;
}

void Forget(OsWindow window) {
    std::erase_if(g_run.windows, [window](const Named& named) { return named.window == window; });
    if (window == g_run.edit) {
        g_run.goneEdit = window;
        g_run.edit = nullptr;
        g_run.editDestroyed = true;
    }
    if (window == g_run.parent) {
        g_run.parent = nullptr;
    }
}

OsWindow CreateTopLevel(const char16_t* className, const char16_t* title, bool visible) {
    return OsCreateWindowEx(0, className, title, visible ? WS_VISIBLE : 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, nullptr, 0, Instance(), nullptr);
}

std::string ShownText(std::u16string_view text) {
    if (text.size() <= SHOWN_WHOLE) {
        return Quoted(text);
    }
    std::uint32_t hash = 2166136261u;  // FNV-1a over the units
    for (const char16_t unit : text) {
        hash = (hash ^ unit) * 16777619u;
    }
    return Quoted(text.substr(0, 40)) + "..." + Quoted(text.substr(text.size() - 40)) + " (" +
           std::to_string(text.size()) + " units, hash " + Hex(hash) + ")";
}

// The edit control in the geometry last asked for, in the parent.
std::string RemakeEdit() {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const EditGeometry& geometry = g_run.geometry;
    EditWindowSize(geometry.columns, geometry.rows, geometry.style, &width, &height);
    g_run.edit = OsCreateWindowEx(0, u"edit", nullptr, geometry.style, 0, 0, width, height, g_run.parent, EDIT_ID,
                                  Instance(), nullptr);
    g_run.editDestroyed = false;
    if (g_run.edit == nullptr) {
        return "failed";
    }
    g_run.windows.push_back({"edit", g_run.edit});
    const std::string problem = PrepareEdit(g_run.edit, geometry.columns, geometry.rows);
    return problem.empty() ? "made" : "made, but " + problem;
}

namespace {

OsResult RecordingProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    // What a control destroyed inside its own notification still sends is not recorded: the real
    // control goes on notifying from a window that is gone, the host's stops.
    if (message == WM_COMMAND && g_run.goneEdit != nullptr && lParam == reinterpret_cast<OsLParam>(g_run.goneEdit)) {
        return 0;
    }
    if (message == WM_COMMAND && g_run.edit != nullptr && lParam == reinterpret_cast<OsLParam>(g_run.edit)) {
        const std::string name = NotificationName(HighWord(wParam));
        g_run.events.push_back((name.empty() ? Hex(HighWord(wParam)) : name) +
                               (LowWord(wParam) == EDIT_ID ? "" : " from id " + std::to_string(LowWord(wParam))));
        if (HighWord(wParam) == g_run.destroyOn) {
            g_run.destroyOn = NO_CODE;
            const OsWindow edit = g_run.edit;
            Forget(edit);
            OsDestroyWindow(edit);
        }
        return 0;
    }
    if (message == WM_COMMAND) {
        g_run.events.push_back(NameOf(window) + " WM_COMMAND " + std::to_string(LowWord(wParam)));
    } else if (message == WM_TIMER) {
        g_run.events.push_back(NameOf(window) + " WM_TIMER " + std::to_string(wParam));
    } else if (message >= WM_USER_FIRST && message <= WM_USER_LAST) {
        g_run.events.push_back(NameOf(window) + " WM_USER+" + std::to_string(message - WM_USER_FIRST) + " " +
                               std::to_string(wParam) + " " + std::to_string(lParam));
    }
    return OsDefWindowProc(window, message, wParam, lParam);
}

void RegisterClasses() {
    for (const char16_t* name : CLASSES) {
        OsWndClass windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = Instance();
        windowClass.hbrBackground = OsGetStockObject(WHITE_BRUSH);
        windowClass.lpszClassName = name;
        OsRegisterClass(&windowClass);  // fails harmlessly when this process has it already
    }
}

std::u16string ReadText(OsWindow window) {
    const OsResult length = OsSendMessage(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) {
        return {};
    }
    std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1, 0);
    const OsResult copied = OsSendMessage(window, WM_GETTEXT, buffer.size(), reinterpret_cast<OsLParam>(buffer.data()));
    return {buffer.data(), static_cast<std::size_t>(copied < 0 ? 0 : copied)};
}

// The edit control's state as its messages tell it.
std::string EditState() {
    const OsWindow edit = g_run.edit;
    if (edit == nullptr) {
        return "no edit";
    }
    std::uint32_t start = UNSET_OUT;
    std::uint32_t end = UNSET_OUT;
    OsSendMessage(edit, EM_GETSEL, reinterpret_cast<OsWParam>(&start), reinterpret_cast<OsLParam>(&end));
    const OsResult first =
        OsSendMessage(edit, static_cast<std::uint32_t>(*ConstantValue("EM_GETFIRSTVISIBLELINE")), 0, 0);
    const OsResult lines = OsSendMessage(edit, static_cast<std::uint32_t>(*ConstantValue("EM_GETLINECOUNT")), 0, 0);
    return ShownText(ReadText(edit)) + " sel " + std::to_string(start) + "-" + std::to_string(end) + " first " +
           std::to_string(first) + " lines " + std::to_string(lines);
}

std::string Joined(const std::vector<std::string>& events) {
    std::string joined;
    for (const std::string& event : events) {
        joined += (joined.empty() ? "" : ", ") + event;
    }
    return joined;
}

// Runs one script and prints its trace; returns the steps run, or -1 when the script is wrong.
int RunScript(const std::string& name, const std::string& text) {
    std::printf("script %s\n", name.c_str());
    const Script script = ReadScript(text);
    if (!script.error.empty()) {
        std::printf("error %s\n", script.error.c_str());
        return -1;
    }
    StartScript();
    g_run = Run{};
    RegisterClasses();
    int steps = 0;
    for (const Step& step : script.steps) {
        g_run.events.clear();
        std::string error;
        const std::string result = RunStep(step, &error);
        if (!error.empty()) {
            std::printf("error line %d: %s\n", step.line, error.c_str());
            return -1;
        }
        std::string remade;
        if (g_run.editDestroyed && g_run.parent != nullptr && step.command != "destroy") {
            remade = " | edit destroyed, remade: " + RemakeEdit();
        }
        const std::string view = ViewDifference(g_run.edit);
        ++steps;
        std::printf("%d %s -> %s | %s | %s | focus %s%s%s\n", step.line, step.source.c_str(), result.c_str(),
                    Joined(g_run.events).c_str(), EditState().c_str(), NameOf(FocusWindow()).c_str(), remade.c_str(),
                    view.empty() ? "" : (" | view: " + view).c_str());
    }
    // What the script made goes, so that the next one starts as this one did.
    while (!g_run.windows.empty()) {
        const OsWindow window = g_run.windows.back().window;
        Forget(window);
        OsDestroyWindow(window);
    }
    std::fflush(stdout);
    return steps;
}

}  // namespace
}  // namespace differential

int RunDifferentialScripts(int count, char** paths) {
    int scripts = 0;
    int steps = 0;
    bool wrong = false;
    for (int i = 0; i < count; ++i) {
        std::ifstream file(paths[i], std::ios::binary);
        if (!file) {
            std::printf("error cannot read %s\n", paths[i]);
            return 2;
        }
        std::stringstream text;
        text << file.rdbuf();
        std::string name = paths[i];
        if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) {
            name = name.substr(slash + 1);
        }
        const int run = differential::RunScript(name, text.str());
        wrong = wrong || run < 0;
        steps += run < 0 ? 0 : run;
        ++scripts;
    }
    std::printf("ran %d scripts, %d steps\n", scripts, steps);
    std::fflush(stdout);
    return wrong ? 1 : 0;
}
