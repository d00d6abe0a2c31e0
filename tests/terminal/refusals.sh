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

start link_slash "TOLLWICK_RUNTIME_DIR='$WORK/link/'"
one_line_error link_slash "is a symbolic link"
start link_dot "TOLLWICK_RUNTIME_DIR='$WORK/link/.'"
one_line_error link_dot "is a symbolic link"

# A folder named by a setting is made only when the folder above it is there.
start missing_parent "TOLLWICK_RUNTIME_DIR='$WORK/nowhere/run'"
one_line_error missing_parent "runtime folder $WORK/nowhere/run (from TOLLWICK_RUNTIME_DIR): .*$WORK/nowhere"
[ ! -e "$WORK/nowhere" ] || fail "the missing parent was made"

# A folder above the runtime folder that other users can write could be swapped under it.
mkdir -m 0777 "$WORK/open"
mkdir -m 0700 "$WORK/open/run"
start open_parent "TOLLWICK_RUNTIME_DIR='$WORK/open/run'"
one_line_error open_parent "$WORK/open .*other users"

ln -s "$WORK/elsewhere" "$RUNTIME/tollwick.lock"
start lock_link
one_line_error lock_link "tollwick.lock: .*is a symbolic link"
rm "$RUNTIME/tollwick.lock"

start minute TOLLWICK_MINUTE_MS=soon
one_line_error minute "TOLLWICK_MINUTE_MS"
start dumb TERM=dumb
one_line_error dumb "cannot place the cursor"
start unknown TERM=no-such-terminal
one_line_error unknown "is TERM set right"

# What the user gave is shown with its control characters escaped, and cut short when long.
start escaped "TERM=\"\$(printf '\\033[2Jx')\""
one_line_error escaped 'type "\\x1b\[2Jx"'
! grep -q $'\e' "$WORK/escaped.stderr" || fail "an escape sequence reached the terminal: $(cat -v "$WORK/escaped.stderr")"
start long_term "TERM=$(printf 'x%.0s' {1..5000})"
one_line_error long_term "is TERM set right"
[ "$(wc -c <"$WORK/long_term.stderr")" -lt 300 ] || fail "TERM of 5,000 characters: $(wc -c <"$WORK/long_term.stderr") characters of error"
echo "refusals: ok"
