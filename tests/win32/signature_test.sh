#!/usr/bin/env bash
# tollwick.exe carries an Authenticode signature with a SHA-256 digest that verifies against the
# build's development certificate, and a copy changed by one byte no longer verifies.
# Usage: signature_test.sh TOLLWICK_EXE CERTIFICATE
set -euo pipefail
exe=$1 certificate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! osslsigncode verify -CAfile "$certificate" -in "$exe" >"$work/verify.log" 2>&1; then
    cat "$work/verify.log"
    echo "FAIL: the signature does not verify"
    exit 1
fi
expect_line() {
    grep -q "$1" "$work/verify.log" || { cat "$work/verify.log"; echo "FAIL: $2"; exit 1; }
}
expect_line '^Message digest algorithm *: SHA256' "not a SHA-256 digest"
expect_line '^Signature verification: ok' "not verified"

# One byte of the code changed: 2048 is inside the code section, which begins at 1024.
cp "$exe" "$work/changed.exe"
printf '\x90' | dd of="$work/changed.exe" bs=1 seek=2048 conv=notrunc status=none
if osslsigncode verify -CAfile "$certificate" -in "$work/changed.exe" >"$work/changed.log" 2>&1; then
    echo "FAIL: a changed copy still verifies"
    exit 1
fi
echo "passed"
