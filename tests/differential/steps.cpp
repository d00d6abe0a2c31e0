// The steps of a differential script, each carried out through platform/platform.h (and the
// driver, for time, the queue and the focus). The format is in docs/platform-differences.md.
#include <memory>
#include <string>
#include <vector>

#include "tests/differential/driver.h"
#include "tests/differential/run_state.h"

namespace differential {
namespace {

// Carries out one parsed script step and returns its result as text for the trace. Run picks the
// action by the command word. The helpers below it turn operands into numbers, texts and windows.
// When an operand is bad they record a reason through Fail and hand back 0 or null, so error_, not
// the returned value, tells a failure from a real zero or null. The runner lasts for one step;
// windows, kept texts and edit geometry that later steps need are held in g_run.
class StepRunner {
public:
    explicit StepRunner(const Step& step) : step_(step) {}

    // The step's result for the trace; an error stops the script.
    std::string Run(std::string* error) {
        // Must be set before any helper runs, since they report through it. The caller's string
        // should come in empty: Fail writes only into an empty one.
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
        // OsSetFocus returns the window that had the focus before, so the trace names the previous
        // holder, not the new one.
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
        // The first reason wins. A helper and its caller may both fail for the same operand, and
        // the earlier message is the more exact one.
        if (error_->empty()) {
            *error_ = why;
        }
        return "error";
    }

    // Indexes count from 0 but messages count from 1, so a missing At(2) is reported as operand 3.
    // The pointer leads into the step itself and stays valid for the whole run.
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
        // When the vector grows it moves the owning pointers, not the arrays, so addresses handed
        // out earlier stay good. A posted message can therefore still read its text after the step
        // that sent it is over.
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

    // The word null gives a null pointer without an error, while a missing or wrong operand gives
    // null with one. Callers have to look at error_ to tell them apart.
    const char16_t* TextOrNull(std::size_t index) {
        const Operand* operand = At(index);
        return operand != nullptr && operand->kind == Operand::Kind::Word && operand->word == "null" ? nullptr
                                                                                                     : TextAt(index);
    }

    // Null has three sources here: the word none, focus when no window has it, and a failed
    // lookup. Only the last sets an error.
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
            // For an unknown name TargetOrNone has already recorded "no window ...", which stays.
            // This message shows only for none, or for focus when nothing has it.
            Fail("operand " + std::to_string(index + 1) + " must name a live window");
        }
        return window;
    }

    std::string MakeEdit() {
        g_run.geometry = {static_cast<int>(Number(0)), static_cast<int>(Number(1)),
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE};
        // Operands 0 and 1 are the size, so style words start at index 2. They are added to a base
        // style that is set afresh by each edit step, so no style carries over from an earlier
        // one.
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
        // The parent is made by the first edit step and reused while g_run.parent is set. Listing
        // it as "parent" lets later steps name it as a target.
        if (g_run.parent == nullptr) {
            g_run.parent = CreateTopLevel(CLASSES[0], u"differential parent", true);
            if (g_run.parent == nullptr) {
                return Fail("the parent window could not be made");
            }
            g_run.windows.push_back({"parent", g_run.parent});
        }
        return RemakeEdit();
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
        // Equal start and end leave an empty selection at the end of the text, so EM_REPLACESEL
        // inserts there. Without this it would overwrite whatever was selected.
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
        // Both start at UNSET_OUT so that the trace can show whether the message wrote to them.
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
                // Negative numbers wrap to the same bit pattern: -1 becomes all ones, as EM_SETSEL
                // expects for "to the end".
                value = static_cast<std::uintptr_t>(operand->number);
            } else if (operand->kind == Operand::Kind::Text) {
                value = reinterpret_cast<std::uintptr_t>(Keep(operand->text));
            } else if (operand->word == "null") {
                value = 0;
            } else if (operand->word == "out") {
                // Each operand has its own slot, so EM_GETSEL with out twice and a selection from
                // 2 to 5 adds " out 2 out 5".
                value = reinterpret_cast<std::uintptr_t>(&outs[i]);
            } else if (operand->word == "buffer" && i == 1 && operands[0]->kind == Operand::Kind::Number &&
                       operands[0]->number >= 0 && operands[0]->number < 100000) {
                // A buffer is accepted only as the last operand, because its length is the number
                // before it, from 0 to 99999. With 10 it holds 10 + GUARD_UNITS units, all GUARD,
                // so writes past the tenth land in the extra units and can be seen.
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
            // Stops at a zero, at the first untouched unit or at the end, so text left without a
            // terminator is still read within bounds.
            while (used < buffer.size() && buffer[used] != 0 && buffer[used] != GUARD) {
                ++used;
            }
            std::size_t touched = buffer.size();
            // Walks back over untouched units to one past the last written one. If "abc" and its
            // zero were written, used is 3 and touched is 4; a value above the length passed shows
            // an overrun.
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
        // The count is optional and defaults to 1; with 0 or less nothing is posted and the step
        // is still "done".
        const std::int64_t times = step_.operands.size() > 1 ? Number(1) : 1;
        if (!error_->empty()) {
            return "error";
        }
        for (std::int64_t i = 0; i < times; ++i) {
            // The focus is asked for again on each press, and the queue emptied after it, because
            // handling one key may move the focus for the next. The final 1 is the repeat count.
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
            // Unlike Key, all units are queued before any is handled, so they go to the window
            // that has the focus now. A character outside the basic plane is sent as two WM_CHAR
            // messages, one for each surrogate.
            OsPostMessage(FocusWindow(), WM_CHAR, unit, 1);
        }
        PumpPending();
        return "done";
    }

    std::string DestroyOn() {
        // Nothing is destroyed yet; the number is only left in g_run. It keeps its low 16 bits, so
        // 0x10400 would be stored as 0x0400.
        g_run.destroyOn = static_cast<std::uint16_t>(Number(0));
        return "armed";
    }

    std::string Destroy() {
        const OsWindow window = Target(0);
        if (window == nullptr) {
            return "error";
        }
        // Done while the handle still names an existing window; after OsDestroyWindow it would be
        // stale.
        Forget(window);
        return std::to_string(OsDestroyWindow(window));
    }

    std::string Sleep() {
        // Only passes time. Messages that fall due meanwhile need a later pump or loop step in the
        // script.
        PassTime(static_cast<std::uint32_t>(Number(0)));
        return "done";
    }

    std::string PumpNow() {
        PumpPending();
        return "done";
    }

    std::string Loop() {
        OsMsg msg{};
        // Blocks until a quit message, for which OsGetMessage returns 0; a negative result ends it
        // too. The quit code arrives in wParam, so quit 3 followed by loop gives "quit 3".
        while (OsGetMessage(&msg) > 0) {
            OsTranslateMessage(&msg);
            OsDispatchMessage(&msg);
        }
        return "quit " + std::to_string(msg.wParam);
    }

    std::string Quit() {
        // Only asks for the end: the step returns at once, and a later loop step picks the request
        // up.
        OsPostQuitMessage(static_cast<int>(Number(0)));
        return "done";
    }

    std::string MakeWindow() {
        const Operand* name = At(0);
        const char16_t* className = TextAt(1);
        const char16_t* title = TextOrNull(2);
        const bool hidden = step_.operands.size() > 3 && step_.operands[3].word == "hidden";
        // The error test must come first: name is null only when At has already recorded an error,
        // so the kind is not read through a null pointer.
        if (!error_->empty() || name->kind != Operand::Kind::Word) {
            return Fail("window NAME CLASS TITLE [hidden]");
        }
        const OsWindow window = CreateTopLevel(className, title, !hidden);
        if (window != nullptr) {
            g_run.windows.push_back({name->word, window});
        }
        // A window that could not be made is a result for the trace, not an error, so the script
        // goes on.
        return window != nullptr ? "made" : "failed";
    }

private:
    const Step& step_;
    std::string* error_ = nullptr;
};

}  // namespace

std::string RunStep(const Step& step, std::string* error) { return StepRunner(step).Run(error); }

}  // namespace differential
