// What the runner's pieces share while a script runs: the windows it made, by name, and what they
// were told; the step runner (steps.cpp) changes them, the runner (runner.cpp) prints them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "tests/differential/script.h"

namespace differential {

// The classes that scripts make windows of; the first is the edit control's parent.
inline constexpr const char16_t* CLASSES[] = {u"differential window", u"Differential Find", u"differential other"};
inline constexpr std::uint16_t EDIT_ID = 101;
inline constexpr std::uint16_t NO_CODE = 0xFFFF;
inline constexpr std::uint32_t WM_USER_FIRST = 0x0400;
inline constexpr std::uint32_t WM_USER_LAST = 0x7FFF;
inline constexpr std::uint32_t UNSET_OUT = 0xA5A5A5A5u;
inline constexpr char16_t GUARD = 0xA5A5;
inline constexpr std::size_t GUARD_UNITS = 8;
inline constexpr std::size_t SHOWN_WHOLE = 160;  // longer texts are shown by their ends, length and hash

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

extern Run g_run;

// A window's name in the trace: its script name, "none" or "other".
std::string NameOf(OsWindow window);
// The live window of that script name, or nullptr.
OsWindow WindowNamed(const std::string& name);
// A window about to be destroyed: the run stops naming it.
void Forget(OsWindow window);
OsWindow CreateTopLevel(const char16_t* className, const char16_t* title, bool visible);
// A text for the trace: quoted and escaped, a long one by its ends, length and hash.
std::string ShownText(std::u16string_view text);
// The edit control made (again) in the geometry last asked for; "made", or why not.
std::string RemakeEdit();

// Carries out one step; its result for the trace. A wrong step sets `error` and stops the script.
std::string RunStep(const Step& step, std::string* error);

}  // namespace differential
