// The Win32 backend's one way into the Windows API. platform.h comes first: once <windows.h> is in,
// its macros (WM_CREATE, WS_CHILD, ...) shadow our constants of the same names, with the same values.
#pragma once

#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Handles and texts cross the seam unchanged; only their C++ types differ.
inline HWND ToHwnd(OsWindow window) { return reinterpret_cast<HWND>(window); }
inline OsWindow ToOsWindow(HWND window) { return reinterpret_cast<OsWindow>(window); }
inline HINSTANCE ToHinstance(OsInstance instance) { return reinterpret_cast<HINSTANCE>(instance); }
inline OsInstance ToOsInstance(HINSTANCE instance) { return reinterpret_cast<OsInstance>(instance); }
inline const wchar_t* ToWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* ToWide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
inline const char16_t* ToUtf16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are 16-bit units");
static_assert(sizeof(OsWParam) == sizeof(WPARAM) && sizeof(OsLParam) == sizeof(LPARAM) &&
                  sizeof(OsResult) == sizeof(LRESULT),
              "message arguments and results are passed through unchanged");

// Soft-key bar stand-in (soft_key_bar.cpp): F1 and F5, F2 and F6 press the left and right keys of the bar of
// the top-level window that `msg` is for. Returns true when the key pressed a soft key.
bool PressSoftKeyForKey(const MSG& msg);

// Drawing at the monitor's scale (dpi.cpp): a child the backend makes gets the system's message
// font at its window's DPI; a window moved to a monitor of another DPI takes the rectangle Windows
// suggests (WM_DPICHANGED) and its children the font for the new DPI.
void SetMessageFontForWindowDpi(HWND child);
void OnDpiChanged(HWND window, UINT dpi, const RECT& suggested);

// The DPI at which the system's metrics and SystemParametersInfoW's fonts are given (dpi.cpp).
UINT SystemDpi();

// The note bar (note_bar.cpp): a status bar along the foot of a top-level window, made when the
// window is created, placed again when its size changes, and showing the note of the latest power
// reading. Its height is taken off the client area that the application gets.
void AddNoteBar(HWND owner);
LONG NoteBarHeight(HWND owner);
void PlaceNoteBar(HWND owner);
void ShowPowerNote(const OsPowerStatus& status);
