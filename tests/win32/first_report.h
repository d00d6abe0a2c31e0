// What the window tests expect of tollwick.exe: its window's identity and the first report for the
// power-supply tree that window_test.sh gives Wine (on battery, 80 percent, nothing seen before).
#pragma once

constexpr wchar_t MAIN_CLASS[] = L"tollwick";
constexpr wchar_t MAIN_TITLE[] = L"Tollwick 0.7";
constexpr int VIEW_ID = 101;

constexpr wchar_t FIRST_REPORT[] =
    L" battery level : 80%\r\n"
    L" start level : 3%\r\n"
    L" time running: 0h:0m\r\n"
    L" time left: 31h:40m\r\n"
    L" talk time left: 2h:18m\r\n"
    L" \r\n"
    L" this is an estimate on how\r\n"
    L" long your battery will last\r\n"
    L" in your smartphone \r\n"
    L" Tollwick 0.7, made with care by its developers";
