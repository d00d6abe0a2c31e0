#!/usr/bin/env bash
# tollwick.exe or its installer package carries an Authenticode signature with a SHA-256 digest that
# verifies against the build's development certificate, and a copy changed by one byte no longer
# verifies.
# Usage: signature_test.sh TOLLWICK_EXE|PACKAGE CERTIFICATE
set -euo pipefail
signed=$1 certificate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! osslsigncode verify -CAfile "$certificate" -in "$signed" >"$work/verify.log" 2>&1; then
    cat "$work/verify.log"
    echo "FAIL: the signature does not verify"
    exit 1
fi
expect_line() {
    grep -q "$1" "$work/verify.log" || { cat "$work/verify.log"; echo "FAIL: $2"; exit 1; }
}
expect_line '^Message digest algorithm *: SHA256' "not a SHA-256 digest"
expect_line '^Signature verification: ok' "not verified"

# One byte changed: in a program, at 2048, inside the code section, which begins at 1024; in a
# package, in the publisher's name in its string pool.
case $signed in
*.msi) at=$(LC_ALL=C grep -obUa 'The Tollwick developers' "$signed" | head -n 1 | cut -d: -f1) ;;
*) at=2048 ;;
esac
changed=$work/changed.${signed##*.}
cp "$signed" "$changed"
printf '\x90' | dd of="$changed" bs=1 seek="$at" conv=notrunc status=none
if osslsigncode verify -CAfile "$certificate" -in "$changed" >"$work/changed.log" 2>&1; then
    echo "FAIL: a changed copy still verifies"
    exit 1
fi
echo "passed"
