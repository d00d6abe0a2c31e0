#!/usr/bin/env bash
# The command's conventions: --help and --version answer on standard output without taking over the
# terminal; any other argument is refused in one line that names it, with exit code 2.
. "$(dirname "$0")/lib.sh"

for option in --help -h; do
    "$TOLLWICK" "$option" </dev/null >"$WORK/help" 2>"$WORK/help.err" || fail "$option: exit code $?"
    grep -q '^Usage: tollwick' "$WORK/help" || fail "$option: $(head -3 "$WORK/help")"
    for word in Ctrl-C F1 TOLLWICK_MINUTE_MS TOLLWICK_RUNTIME_DIR 'Exit status'; do
        grep -q -- "$word" "$WORK/help" || fail "$option does not mention $word"
    done
    [ ! -s "$WORK/help.err" ] || fail "$option wrote to standard error"
done

[ "$("$TOLLWICK" --version </dev/null)" = "tollwick 0.7" ] || fail "--version: $("$TOLLWICK" --version)"

# Every argument is checked, wherever it stands: "ARGUMENTS|REFUSED".
for case in "--bogus|--bogus" "-x|-x" "extra|extra" "--help=yes|--help=yes" "--version extra|extra" \
    "--help --bogus|--bogus" "-h -x|-x"; do
    read -ra arguments <<<"${case%|*}"
    refused=${case#*|}
    status=0
    "$TOLLWICK" "${arguments[@]}" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "${arguments[*]}: exit code $status, not 2"
    [ ! -s "$WORK/out" ] || fail "${arguments[*]} wrote to standard output"
    { [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q -- "'$refused'.*--help" "$WORK/err"; } ||
        fail "${arguments[*]}: $(cat "$WORK/err")"
done

# An answer that cannot be written is a failure, said in one line.
for option in --version --help; do
    status=0
    "$TOLLWICK" "$option" </dev/null >/dev/full 2>"$WORK/err" || status=$?
    [ "$status" = 1 ] || fail "$option >/dev/full: exit code $status, not 1"
    { [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q "^tollwick: .*No space left on device" "$WORK/err"; } ||
        fail "$option >/dev/full said: $(cat "$WORK/err")"
done

# A refused argument is shown with its control characters escaped, and cut short when long.
status=0
"$TOLLWICK" $'\e[2J\e[Hcleared' </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" = 2 ] || fail "an argument with escapes: exit code $status"
! grep -q $'\e' "$WORK/err" || fail "an escape sequence reached the terminal: $(cat -v "$WORK/err")"
grep -qF "'\x1b[2J\x1b[Hcleared'" "$WORK/err" || fail "the argument is not shown escaped: $(cat -v "$WORK/err")"
"$TOLLWICK" "$(printf 'x%.0s' {1..5000})" </dev/null >"$WORK/out" 2>"$WORK/err" || true
{ [ "$(wc -l <"$WORK/err")" = 1 ] && [ "$(wc -c <"$WORK/err")" -lt 200 ]; } ||
    fail "a long argument gave $(wc -c <"$WORK/err") characters of error"
echo "command line: ok"
