#!/usr/bin/env bash
# What stops Tollwick before it shows anything: one line on standard error and a non-zero code.
. "$(dirname "$0")/lib.sh"

one_line_error() {  # NAME PATTERN
    expect_exit "$1" 1
    [ "$(wc -l <"$WORK/$1.stderr")" = 1 ] || fail "$1: not one line: $(cat "$WORK/$1.stderr")"
    grep -q "^tollwick: .*$2" "$WORK/$1.stderr" || fail "$1: $(cat "$WORK/$1.stderr")"
}

# Not in a terminal.
if "$TOLLWICK" </dev/null >"$WORK/out" 2>"$WORK/notty.stderr"; then fail "ran without a terminal"; fi
{ [ "$(wc -l <"$WORK/notty.stderr")" = 1 ] && grep -q 'must be a terminal' "$WORK/notty.stderr"; } ||
    fail "no terminal: $(cat "$WORK/notty.stderr")"

battery 80
chmod 0755 "$RUNTIME"
start wide
one_line_error wide "has mode 0755"
chmod 0700 "$RUNTIME"

ln -s "$RUNTIME" "$WORK/link"
start link "TOLLWICK_RUNTIME_DIR='$WORK/link'"
one_line_error link "is a symbolic link"

start minute TOLLWICK_MINUTE_MS=soon
one_line_error minute "TOLLWICK_MINUTE_MS"
start dumb TERM=dumb
one_line_error dumb "cannot place the cursor"
start unknown TERM=no-such-terminal
one_line_error unknown "is TERM set right"
echo "refusals: ok"
