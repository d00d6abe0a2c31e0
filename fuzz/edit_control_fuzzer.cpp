// The edit control under any sequence of messages and typed keys. After each step the control must
// be consistent (its length within the limit and the storage, the selection within the text, the
// length messages agreeing with the text, the caret and view on real lines) and each message must
// have done what the control promises. The parent may destroy the control from a notification;
// the control must then touch nothing of its own, and a fresh one takes its place.
//
// Input: the control's width and height in cells and a style byte, then one step after another:
// an opcode byte and the step's operands (see the Step* routines).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/edit_control_state.h"
#include "fuzz/edit_control_steps.h"
#include "fuzz/fuzz_input.h"
#include "platform/host/edit_control.h"
#include "platform/host/testing.h"
#include "platform/platform.h"

namespace {

using namespace edit_fuzz;

constexpr const char16_t* PARENT_CLASS = u"fuzz parent";
constexpr std::uint16_t EDIT_ID = 101;
constexpr std::uint16_t NO_CODE = 0xFFFF;

OsWindow g_parent = nullptr;
OsWindow g_edit = nullptr;
std::vector<std::uint16_t> g_notifications;
std::uint16_t g_destroyOn = NO_CODE;  // the parent destroys the control when told this

OsResult ParentProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    if (message == WM_COMMAND && lParam == reinterpret_cast<OsLParam>(g_edit) && g_edit != nullptr) {
        FUZZ_CHECK(LowWord(wParam) == EDIT_ID);
        g_notifications.push_back(HighWord(wParam));
        if (HighWord(wParam) == g_destroyOn) {
            g_destroyOn = NO_CODE;
            OsDestroyWindow(g_edit);
        }
        return 0;
    }
    return OsDefWindowProc(window, message, wParam, lParam);
}

OsWindow MakeEdit(const Geometry& geometry) {
    return OsCreateWindowEx(0, u"edit", nullptr, geometry.style, 0, 0, geometry.width, geometry.height, g_parent,
                            EDIT_ID, host::ProgramInstance(), nullptr);
}

// The text as stored for the message: zero-terminated in storage of exactly its size. `text` is
// what the control can see of it.
std::unique_ptr<char16_t[]> TextOperand(FuzzInput& input, std::u16string* text) {
    *text = edit_fuzz::TextOperand(input);
    auto stored = std::make_unique<char16_t[]>(text->size() + 1);
    std::copy(text->begin(), text->end(), stored.get());
    stored[text->size()] = 0;
    text->resize(std::min(text->find(u'\0'), text->size()));
    return stored;
}

bool IsCaretKey(std::uint32_t key) { return key >= VK_END && key <= VK_DOWN; }

class Script {
public:
    Script(FuzzInput& input, const Geometry& geometry) : input_(input), geometry_(geometry) {}

    void Run() {
        for (int step = 0; step < MAX_STEPS && !input_.Done(); ++step) {
            const State before = Read(g_edit);
            g_notifications.clear();
            const bool withinLimit = Step(before);
            if (!host::IsWindow(g_edit)) {
                ReplaceDestroyedEdit();
                continue;
            }
            if (withinLimit) {
                const std::size_t length = Read(g_edit).text.size();
                FUZZ_CHECK(length <= before.text.size() || length <= limit_);
            }
            CheckDisplay(g_edit, geometry_.style, false);
        }
        CheckDisplay(g_edit, geometry_.style, true);
    }

private:
    // One step; false when it may legitimately grow the text past the limit (WM_SETTEXT).
    bool Step(const State& before) {
        switch (StepOperand(input_)) {
            case SET_SELECTION: SetSelection(before); break;
            case REPLACE_SELECTION: ReplaceSelection(before); break;
            case SET_TEXT: SetText(); return false;
            case SEND_CHAR: OsSendMessage(g_edit, WM_CHAR, input_.Word(), 0); break;
            case SEND_KEY_DOWN:
                CheckKeyPress(before, [](std::uint32_t key) { OsSendMessage(g_edit, WM_KEYDOWN, key, 0); });
                break;
            case LIMIT_TEXT: SetLimit(before); break;
            case TYPE_CHAR:
                host::PostCharInput(static_cast<char16_t>(input_.Word()));
                host::PumpPending();
                break;
            case PRESS_KEY:
                CheckKeyPress(before, [](std::uint32_t key) {
                    host::PostKeyInput(key);
                    host::PumpPending();
                });
                break;
            case GET_TEXT: GetTextInto(before); break;
            case DESTROY_ON_NOTIFICATION: ArmDestroy(); break;
            case NULL_TEXT: NullText(before); break;
            default:
                OsSetFocus(g_parent);
                OsSetFocus(g_edit);
                break;
        }
        return true;
    }

    void SetSelection(const State& before) {
        const std::uint64_t start = NumberOperand(input_, before.text.size());
        const std::uint64_t end = NumberOperand(input_, before.text.size());
        OsSendMessage(g_edit, EM_SETSEL, static_cast<OsWParam>(start), static_cast<OsLParam>(end));
        if (!host::IsWindow(g_edit)) {
            return;  // destroyed when told the view followed the caret
        }
        const State after = Read(g_edit);
        FUZZ_CHECK(after.text == before.text);
        // Positions are the low 32 bits: a start of -1 keeps the caret, unselected; anything else
        // is clamped to the text.
        const auto start32 = static_cast<std::uint32_t>(start);
        const std::size_t length = before.text.size();
        if (start32 == 0xFFFFFFFFu) {
            FUZZ_CHECK(after.start == after.end);
            return;
        }
        const std::size_t anchor = std::min<std::size_t>(start32, length);
        const std::size_t caret = std::min<std::size_t>(static_cast<std::uint32_t>(end), length);
        FUZZ_CHECK(after.start == std::min(anchor, caret) && after.end == std::max(anchor, caret));
    }

    void ReplaceSelection(const State& before) {
        std::u16string text;
        const std::unique_ptr<char16_t[]> stored = TextOperand(input_, &text);
        FUZZ_CHECK(OsSendMessage(g_edit, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(stored.get())) == 1);
        if (!host::IsWindow(g_edit)) {
            return;
        }
        CheckReplaced(before, text);
    }

    // The selection was replaced by as much of `text` as fits, the caret after it, and the parent
    // told in the control's order.
    void CheckReplaced(const State& before, std::u16string_view text) {
        const State after = Read(g_edit);
        const std::size_t kept = before.text.size() - (before.end - before.start);
        const std::size_t room = kept >= limit_ ? 0 : limit_ - kept;
        if (Refused(before, after, text)) {
            return;
        }
        const std::u16string_view head = std::u16string_view(before.text).substr(0, before.start);
        const std::u16string_view tail = std::u16string_view(before.text).substr(before.end);
        const std::u16string_view now = after.text;
        FUZZ_CHECK(now.size() >= head.size() + tail.size());
        FUZZ_CHECK(now.starts_with(head) && now.ends_with(tail));
        const std::u16string_view inserted = now.substr(head.size(), now.size() - head.size() - tail.size());
        FUZZ_CHECK(text.starts_with(inserted) && IsWholeCut(text, inserted.size(), room));
        FUZZ_CHECK(after.start == after.end && after.start == head.size() + inserted.size());
        if (text.empty() && before.start == before.end) {
            FUZZ_CHECK(g_notifications.empty());
            return;
        }
        const bool overLimit = text.size() > room || now.size() > limit_;
        FUZZ_CHECK(!g_notifications.empty() && g_notifications.back() == EN_CHANGE);
        FUZZ_CHECK(std::count(g_notifications.begin(), g_notifications.end(), EN_UPDATE) == 1);
        FUZZ_CHECK((g_notifications.front() == EN_MAXTEXT) == overLimit);
    }

    // A control that does not scroll by itself refuses an edit that would give it more lines than
    // rows: the text stays, the caret goes to the selection's start, and the parent is told
    // EN_MAXTEXT, EN_UPDATE, EN_CHANGE.
    bool Refused(const State& before, const State& after, std::u16string_view text) const {
        const bool changing = !text.empty() || before.start != before.end;
        if ((geometry_.style & ES_AUTOVSCROLL) != 0 || !changing || after.text != before.text ||
            after.end != before.start || g_notifications.empty() || g_notifications.front() != EN_MAXTEXT) {
            return false;
        }
        FUZZ_CHECK(after.start == after.end);
        FUZZ_CHECK(g_notifications.back() == EN_CHANGE);
        return true;
    }

    void SetText() {
        std::u16string text;
        const std::unique_ptr<char16_t[]> stored = TextOperand(input_, &text);
        FUZZ_CHECK(OsSendMessage(g_edit, WM_SETTEXT, 0, reinterpret_cast<OsLParam>(stored.get())) == 1);
        if (!host::IsWindow(g_edit)) {
            return;  // destroyed when told the view moved
        }
        const State after = Read(g_edit);
        FUZZ_CHECK(std::u16string_view(text).starts_with(after.text) && IsWholeCut(text, after.text.size(), CAPACITY));
        FUZZ_CHECK(after.start == 0 && after.end == 0);
        // Nothing changed is told; the view, going to the new text's end and back, may move.
        FUZZ_CHECK(std::all_of(g_notifications.begin(), g_notifications.end(),
                               [](std::uint16_t code) { return code == EN_VSCROLL; }));
    }

    template <typename Press>
    void CheckKeyPress(const State& before, Press press) {
        const std::uint32_t key = KeyOperand(input_);
        press(key);
        if (IsCaretKey(key) && host::IsWindow(g_edit)) {
            const State after = Read(g_edit);
            FUZZ_CHECK(after.text == before.text && after.start == after.end);
        }
    }

    void SetLimit(const State& before) {
        const std::uint64_t limit = NumberOperand(input_, before.text.size());
        OsSendMessage(g_edit, EM_LIMITTEXT, static_cast<OsWParam>(limit), 0);
        const std::uint32_t count = static_cast<std::uint32_t>(limit);  // the message's 32 bits
        limit_ = count == 0 || count > CAPACITY ? CAPACITY : count;
        FUZZ_CHECK(Read(g_edit).text == before.text);
    }

    // WM_GETTEXT into a buffer of any size: as much as fits, zero-terminated, nothing past it.
    void GetTextInto(const State& before) {
        const std::size_t size = BufferSizeOperand(input_, before.text.size());
        std::vector<char16_t> buffer(size + GUARD_UNITS, GUARD);
        const OsResult copied = OsSendMessage(g_edit, WM_GETTEXT, size, reinterpret_cast<OsLParam>(buffer.data()));
        const std::size_t expected = size == 0 ? 0 : std::min(size - 1, before.text.size());
        FUZZ_CHECK(copied == static_cast<OsResult>(expected));
        FUZZ_CHECK(std::u16string_view(buffer.data(), expected) ==
                   std::u16string_view(before.text).substr(0, expected));
        FUZZ_CHECK(size == 0 || buffer[expected] == 0);
        FUZZ_CHECK(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.end(),
                               [](char16_t unit) { return unit == GUARD; }));
    }

    void ArmDestroy() { g_destroyOn = NotificationOperand(input_); }

    // A null text: WM_SETTEXT empties the control, EM_REPLACESEL deletes the selection.
    void NullText(const State& before) {
        if (NullTextIsSetText(input_)) {
            FUZZ_CHECK(OsSendMessage(g_edit, WM_SETTEXT, 0, 0) == 1);
            FUZZ_CHECK(!host::IsWindow(g_edit) || Read(g_edit).text.empty());
        } else {
            FUZZ_CHECK(OsSendMessage(g_edit, EM_REPLACESEL, 0, 0) == 1);
            if (host::IsWindow(g_edit)) {
                CheckReplaced(before, u"");
            }
        }
    }

    // The control is gone: messages to it do nothing, and a fresh one carries on.
    void ReplaceDestroyedEdit() {
        char16_t text[4] = {GUARD, GUARD, GUARD, GUARD};
        FUZZ_CHECK(OsSendMessage(g_edit, WM_GETTEXT, 4, reinterpret_cast<OsLParam>(text)) == 0);
        FUZZ_CHECK(OsSendMessage(g_edit, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(u"x")) == 0);
        FUZZ_CHECK(OsGetWindowTextLength(g_edit) == 0);
        FUZZ_CHECK(host::EditLineCount(g_edit) == 0);
        g_edit = MakeEdit(geometry_);
        FUZZ_CHECK(g_edit != nullptr);
        OsSetFocus(g_edit);
        limit_ = CAPACITY;
    }

    FuzzInput& input_;
    const Geometry geometry_;
    std::size_t limit_ = CAPACITY;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    host::Reset();
    host::UseVirtualClock();
    g_notifications.clear();
    g_destroyOn = NO_CODE;
    const OsWndClass parentClass{0,       ParentProc, 0,       0,       host::ProgramInstance(),
                                 nullptr, nullptr,    nullptr, nullptr, PARENT_CLASS};
    FUZZ_CHECK(OsRegisterClass(&parentClass) != 0);
    g_parent = OsCreateWindowEx(0, PARENT_CLASS, u"Parent", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, 0, host::ProgramInstance(), nullptr);
    FUZZ_CHECK(g_parent != nullptr);

    const Geometry geometry = GeometryOperand(input);
    g_edit = MakeEdit(geometry);
    FUZZ_CHECK(g_edit != nullptr);
    OsSetFocus(g_edit);

    Script(input, geometry).Run();

    host::Reset();
    g_edit = g_parent = nullptr;
    return 0;
}
