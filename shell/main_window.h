// The main window: its procedure, its identity and the resources it reads.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "resources/version.h"

inline constexpr char16_t MAIN_WINDOW_CLASS[] = u"tollwick";
inline constexpr char16_t MAIN_WINDOW_TITLE[] = u"Tollwick " TOLLWICK_VERSION;

inline constexpr std::uintptr_t ID_MINUTE_TIMER = 1;
inline constexpr std::uint32_t MINUTE_TIMER_PERIOD_MS = 60000;
inline constexpr std::uintptr_t ID_REPORT_VIEW = 101;

// Process-wide: the instance whose resources the window uses, stored before the window is made.
extern OsInstance g_instance;

OsResult MainWindowProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);

// A read-only pointer into the instance's string table, or nullptr when there is no such text.
const char16_t* LoadResourceText(std::uint32_t number);
