// Runs differential scripts through platform/platform.h and prints a trace line for each step:
// what it returned, what the windows were told (the parent's notifications, timer ticks, posted
// messages, in order), then the edit control's text, selection, first visible line and line count,
// and the focus. Both runners are this file over a different backend (driver.h).
// Usage: runner SCRIPT...   (the traces go to standard output, one block per script)
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/differential/driver.h"
#include "tests/differential/script.h"

namespace differential {
namespace {

// The classes that scripts make windows of; the first is the edit control's parent.
constexpr const char16_t* CLASSES[] = {u"differential window", u"Differential Find", u"differential other"};
constexpr std::uint16_t EDIT_ID = 101;
constexpr std::uint16_t NO_CODE = 0xFFFF;
constexpr std::uint32_t WM_USER_FIRST = 0x0400;
constexpr std::uint32_t WM_USER_LAST = 0x7FFF;
constexpr std::uint32_t UNSET_OUT = 0xA5A5A5A5u;
constexpr char16_t GUARD = 0xA5A5;
constexpr std::size_t GUARD_UNITS = 8;
constexpr std::size_t SHOWN_WHOLE = 160;  // longer texts are shown by their ends, length and hash

struct Named {
    std::string name;
    OsWindow window;
};

struct EditGeometry {
    int columns = 0;
    int rows = 0;
    std::uint32_t style = 0;
};

// The state of the script being run.
struct Run {
    std::vector<Named> windows;  // "parent" and "edit" among them
    OsWindow parent = nullptr;
    OsWindow edit = nullptr;
    OsWindow goneEdit = nullptr;  // the edit control last destroyed
    EditGeometry geometry;
    std::vector<std::string> events;
    std::uint16_t destroyOn = NO_CODE;
    bool editDestroyed = false;
    std::vector<std::unique_ptr<char16_t[]>> texts;  // what posted messages point at
};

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

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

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

OsWindow CreateTopLevel(const char16_t* className, const char16_t* title, bool visible) {
    return OsCreateWindowEx(0, className, title, visible ? WS_VISIBLE : 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, nullptr, 0, Instance(), nullptr);
}

std::string ShownText(std::u16string_view text) {
    if (text.size() <= SHOWN_WHOLE) {
        return "\"" + Escaped(text) + "\"";
    }
    std::uint32_t hash = 2166136261u;  // FNV-1a over the units
    for (const char16_t unit : text) {
        hash = (hash ^ unit) * 16777619u;
    }
    return "\"" + Escaped(text.substr(0, 40)) + "\"...\"" + Escaped(text.substr(text.size() - 40)) + "\" (" +
           std::to_string(text.size()) + " units, hash " + Hex(hash) + ")";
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

class StepRunner {
public:
    explicit StepRunner(const Step& step) : step_(step) {}

    // The step's result for the trace; an error stops the script.
    std::string Run(std::string* error) {
        error_ = error;
        const std::string& c = step_.command;
        if (c == "edit")
            return MakeEdit();
        if (c == "send" || c == "post")
            return Message(c == "post");
        if (c == "append")
            return Append();
        if (c == "settext")
            return std::to_string(OsSetWindowText(Target(0), TextAt(1)));
        if (c == "key")
            return Key();
        if (c == "type")
            return Type();
        if (c == "focus")
            return NameOf(OsSetFocus(TargetOrNone(0)));
        if (c == "destroy-on")
            return DestroyOn();
        if (c == "destroy")
            return Destroy();
        if (c == "timer")
            return std::to_string(OsSetTimer(Target(0), Number(1), static_cast<std::uint32_t>(Number(2))));
        if (c == "sleep")
            return Sleep();
        if (c == "pump")
            return PumpNow();
        if (c == "loop")
            return Loop();
        if (c == "quit")
            return Quit();
        if (c == "window")
            return MakeWindow();
        if (c == "find")
            return NameOf(OsFindWindow(TextOrNull(0), TextOrNull(1)));
        return Fail("unknown command " + c);
    }

private:
    std::string Fail(const std::string& why) {
        if (error_->empty()) {
            *error_ = why;
        }
        return "error";
    }

    const Operand* At(std::size_t index) {
        if (index >= step_.operands.size()) {
            Fail("operand " + std::to_string(index + 1) + " is missing");
            return nullptr;
        }
        return &step_.operands[index];
    }

    std::int64_t Number(std::size_t index) {
        const Operand* operand = At(index);
        if (operand == nullptr || operand->kind != Operand::Kind::Number) {
            Fail("operand " + std::to_string(index + 1) + " must be a number");
            return 0;
        }
        return operand->number;
    }

    // A text operand as a zero-terminated copy that lives until the script ends.
    const char16_t* Keep(const std::u16string& text) {
        auto stored = std::make_unique<char16_t[]>(text.size() + 1);
        std::copy(text.begin(), text.end(), stored.get());
        stored[text.size()] = 0;
        g_run.texts.push_back(std::move(stored));
        return g_run.texts.back().get();
    }

    const char16_t* TextAt(std::size_t index) {
        const Operand* operand = At(index);
        if (operand == nullptr || operand->kind != Operand::Kind::Text) {
            Fail("operand " + std::to_string(index + 1) + " must be a text");
            return nullptr;
        }
        return Keep(operand->text);
    }

    const char16_t* TextOrNull(std::size_t index) {
        const Operand* operand = At(index);
        return operand != nullptr && operand->kind == Operand::Kind::Word && operand->word == "null" ? nullptr
                                                                                                     : TextAt(index);
    }

    OsWindow TargetOrNone(std::size_t index) {
        const Operand* operand = At(index);
        if (operand == nullptr || operand->kind != Operand::Kind::Word) {
            Fail("operand " + std::to_string(index + 1) + " must name a window");
            return nullptr;
        }
        if (operand->word == "none") {
            return nullptr;
        }
        if (operand->word == "focus") {
            return FocusWindow();
        }
        const OsWindow window = WindowNamed(operand->word);
        if (window == nullptr) {
            Fail("no window " + operand->word);
        }
        return window;
    }

    OsWindow Target(std::size_t index) {
        const OsWindow window = TargetOrNone(index);
        if (window == nullptr) {
            Fail("operand " + std::to_string(index + 1) + " must name a live window");
        }
        return window;
    }

    std::string MakeEdit() {
        g_run.geometry = {static_cast<int>(Number(0)), static_cast<int>(Number(1)),
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE};
        for (std::size_t i = 2; i < step_.operands.size(); ++i) {
            const std::string& word = step_.operands[i].word;
            if (word == "WS_VSCROLL") {
                g_run.geometry.style |= WS_VSCROLL;
            } else if (word == "ES_AUTOVSCROLL") {
                g_run.geometry.style |= ES_AUTOVSCROLL;
            } else {
                return Fail("unknown edit style " + word);
            }
        }
        if (!error_->empty()) {
            return "error";
        }
        if (g_run.parent == nullptr) {
            g_run.parent = CreateTopLevel(CLASSES[0], u"differential parent", true);
            if (g_run.parent == nullptr) {
                return Fail("the parent window could not be made");
            }
            g_run.windows.push_back({"parent", g_run.parent});
        }
        return Remake();
    }

    std::string Append() {
        const char16_t* text = TextAt(0);
        const OsWindow edit = g_run.edit;
        if (edit == nullptr) {
            return Fail("no edit control");
        }
        if (!error_->empty()) {
            return "error";
        }
        const int length = OsGetWindowTextLength(edit);
        OsSendMessage(edit, EM_SETSEL, static_cast<OsWParam>(length), length);
        return std::to_string(OsSendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(text)));
    }

    std::string Message(bool post) {
        const OsWindow target = Target(0);
        const std::int64_t message = Number(1);
        if (!error_->empty()) {
            return "error";
        }
        std::vector<char16_t> buffer;
        std::uint32_t outs[2] = {UNSET_OUT, UNSET_OUT};
        std::uintptr_t values[2] = {0, 0};
        const Operand* operands[2] = {At(2), At(3)};
        for (int i = 0; i < 2; ++i) {
            const Operand* operand = operands[i];
            if (operand == nullptr) {
                return "error";
            }
            std::uintptr_t value = 0;
            if (operand->kind == Operand::Kind::Number) {
                value = static_cast<std::uintptr_t>(operand->number);
            } else if (operand->kind == Operand::Kind::Text) {
                value = reinterpret_cast<std::uintptr_t>(Keep(operand->text));
            } else if (operand->word == "null") {
                value = 0;
            } else if (operand->word == "out") {
                value = reinterpret_cast<std::uintptr_t>(&outs[i]);
            } else if (operand->word == "buffer" && i == 1 && operands[0]->kind == Operand::Kind::Number &&
                       operands[0]->number >= 0 && operands[0]->number < 100000) {
                buffer.assign(static_cast<std::size_t>(operands[0]->number) + GUARD_UNITS, GUARD);
                value = reinterpret_cast<std::uintptr_t>(buffer.data());
            } else {
                return Fail("unknown operand " + operand->word);
            }
            values[i] = value;
        }
        const OsWParam wParam = values[0];
        const auto lParam = static_cast<OsLParam>(values[1]);
        if (post) {
            return std::to_string(OsPostMessage(target, static_cast<std::uint32_t>(message), wParam, lParam));
        }
        std::string result = std::to_string(OsSendMessage(target, static_cast<std::uint32_t>(message), wParam, lParam));
        for (int i = 0; i < 2; ++i) {
            if (operands[i]->kind == Operand::Kind::Word && operands[i]->word == "out") {
                result += " out " + (outs[i] == UNSET_OUT ? std::string("unset") : std::to_string(outs[i]));
            }
        }
        if (!buffer.empty()) {
            std::size_t used = 0;
            while (used < buffer.size() && buffer[used] != 0 && buffer[used] != GUARD) {
                ++used;
            }
            std::size_t touched = buffer.size();
            while (touched > 0 && buffer[touched - 1] == GUARD) {
                --touched;
            }
            result += " buffer " + ShownText({buffer.data(), used}) + " touched " + std::to_string(touched);
        }
        return result;
    }

    // A key as the keyboard gives it: WM_KEYDOWN posted to the focus, then translated and handled.
    std::string Key() {
        const std::int64_t key = Number(0);
        const std::int64_t times = step_.operands.size() > 1 ? Number(1) : 1;
        if (!error_->empty()) {
            return "error";
        }
        for (std::int64_t i = 0; i < times; ++i) {
            OsPostMessage(FocusWindow(), WM_KEYDOWN, static_cast<OsWParam>(key), 1);
            PumpPending();
        }
        return "done";
    }

    std::string Type() {
        const Operand* operand = At(0);
        if (operand == nullptr || operand->kind != Operand::Kind::Text) {
            return Fail("type takes a text");
        }
        for (const char16_t unit : operand->text) {
            OsPostMessage(FocusWindow(), WM_CHAR, unit, 1);
        }
        PumpPending();
        return "done";
    }

    std::string DestroyOn() {
        g_run.destroyOn = static_cast<std::uint16_t>(Number(0));
        return "armed";
    }

    std::string Destroy() {
        const OsWindow window = Target(0);
        if (window == nullptr) {
            return "error";
        }
        Forget(window);
        return std::to_string(OsDestroyWindow(window));
    }

    std::string Sleep() {
        PassTime(static_cast<std::uint32_t>(Number(0)));
        return "done";
    }

    std::string PumpNow() {
        PumpPending();
        return "done";
    }

    std::string Loop() {
        OsMsg msg{};
        while (OsGetMessage(&msg) > 0) {
            OsTranslateMessage(&msg);
            OsDispatchMessage(&msg);
        }
        return "quit " + std::to_string(msg.wParam);
    }

    std::string Quit() {
        OsPostQuitMessage(static_cast<int>(Number(0)));
        return "done";
    }

    std::string MakeWindow() {
        const Operand* name = At(0);
        const char16_t* className = TextAt(1);
        const char16_t* title = TextOrNull(2);
        const bool hidden = step_.operands.size() > 3 && step_.operands[3].word == "hidden";
        if (!error_->empty() || name->kind != Operand::Kind::Word) {
            return Fail("window NAME CLASS TITLE [hidden]");
        }
        const OsWindow window = CreateTopLevel(className, title, !hidden);
        if (window != nullptr) {
            g_run.windows.push_back({name->word, window});
        }
        return window != nullptr ? "made" : "failed";
    }

public:
    // The edit control in the geometry last asked for, in the parent.
    static std::string Remake() {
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

private:
    const Step& step_;
    std::string* error_ = nullptr;
};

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
        const std::string result = StepRunner(step).Run(&error);
        if (!error.empty()) {
            std::printf("error line %d: %s\n", step.line, error.c_str());
            return -1;
        }
        std::string remade;
        if (g_run.editDestroyed && g_run.parent != nullptr && step.command != "destroy") {
            remade = " | edit destroyed, remade: " + StepRunner::Remake();
        }
        ++steps;
        std::printf("%d %s -> %s | %s | %s | focus %s%s\n", step.line, step.source.c_str(), result.c_str(),
                    Joined(g_run.events).c_str(), EditState().c_str(), NameOf(FocusWindow()).c_str(), remade.c_str());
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
