#!/usr/bin/env bash
# What a Win32 tollwick.exe is, read from its headers with llvm-readobj: the machine it is for, a
# GUI program, the DLLs it imports (no others than those named) and its resources by type, number
# and language.
# Usage: executable_check.sh TOLLWICK_EXE MACHINE DLL...
#   MACHINE as llvm-readobj names it: AMD64, I386, ARM64 or ARMNT
set -euo pipefail
exe=$1 machine=$2
shift 2
allowed=" ${*^^} "
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

headers=$(llvm-readobj --file-headers "$exe")
grep -q "Machine: IMAGE_FILE_MACHINE_$machine " <<<"$headers" || fail "not a program for $machine: $(grep 'Machine:' <<<"$headers")"
grep -q 'Subsystem: IMAGE_SUBSYSTEM_WINDOWS_GUI ' <<<"$headers" || fail "not a GUI program: $(grep 'Subsystem:' <<<"$headers")"

imports=$(llvm-readobj --coff-imports "$exe" | sed -n 's/^ *Name: //p')
for dll in KERNEL32.DLL USER32.DLL GDI32.DLL COMCTL32.DLL; do
    grep -qix "$dll" <<<"$imports" || fail "does not import $dll"
done
while read -r dll; do
    [[ $allowed == *" ${dll^^} "* ]] || fail "imports $dll, which is not one of$allowed"
done <<<"$imports"

# One line per resource: type number, name number, language.
resources=$(llvm-readobj --coff-resources "$exe" | awk '
    /^  Type: /     { match($0, /ID [0-9]+/); type = substr($0, RSTART + 3, RLENGTH - 3) }
    /^    Name: /   { match($0, /ID [0-9]+/); name = substr($0, RSTART + 3, RLENGTH - 3) }
    /^      Language: / { match($0, /ID [0-9]+/); print type, name, substr($0, RSTART + 3, RLENGTH - 3) }')
# Icons 1 to 7 in groups 106 and 107, the string block of 40001 to 40015 in US English, the
# soft-key bar template 102, the version information 1 in US English, the manifest 1 in no language;
# everything else in UK English.
expected='3 1 2057
3 2 2057
3 3 2057
3 4 2057
3 5 2057
3 6 2057
3 7 2057
6 2501 1033
10 102 2057
14 106 2057
14 107 2057
16 1 1033
24 1 0'
[ "$(sort <<<"$resources")" = "$(sort <<<"$expected")" ] || fail "resources (type name language) are:
$resources
not:
$expected"

[ "$failures" -eq 0 ] || exit 1
echo "passed: $machine, GUI, imports $(tr '\n' ' ' <<<"$imports")"
