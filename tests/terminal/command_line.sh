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

for argument in --bogus -x extra --help=yes; do
    status=0
    "$TOLLWICK" "$argument" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "$argument: exit code $status, not 2"
    [ ! -s "$WORK/out" ] || fail "$argument wrote to standard output"
    { [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q -- "'$argument'.*--help" "$WORK/err"; } ||
        fail "$argument: $(cat "$WORK/err")"
done
echo "command line: ok"
