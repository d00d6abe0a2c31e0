#!/usr/bin/env bash
# Typed text whatever the locale: nothing typed is dropped. In the C locale each character it
# cannot show has a one-cell stand-in; in a UTF-8 locale a wide character takes two cells, on its
# line and in the wrapping, where it never straddles the right edge.
. "$(dirname "$0")/lib.sh"

battery 80
wide=$(printf '漢%.0s' {1..30})  # 60 cells: wider than the view's 59
# NAME LOCALE VIEW CARET_COLUMN: types the same text in that locale and checks what shows.
try_locale() {
    start "$1" "LC_ALL=$2"
    expect_view "$1" "$FIRST_REPORT_ON_BATTERY_80"
    keys "$1" -l 'aé€漢😀b'
    keys "$1" Enter
    keys "$1" -l "$wide"
    expect_view "$1" "$FIRST_REPORT_ON_BATTERY_80$3"
    # The caret stands after the last character typed, counted in cells.
    [ "$(pane_value "$1" '#{cursor_x}')" = "$4" ] || fail "the caret is at column $(pane_value "$1" '#{cursor_x}'), not $4"
    keys "$1" C-c
    expect_exit "$1" 0
}

try_locale ascii C "a????b
${wide//漢/?}" 30
try_locale utf8 C.UTF-8 "aé€漢😀b
${wide%漢}
漢" 2
echo "typing: ok"
