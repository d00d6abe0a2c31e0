#!/bin/sh
# Finishes a package that wixl made with what wixl 0.101 cannot write:
#   - the program's size in Programs and Features (ARPSIZE, in KB, rounded up): Windows Installer
#     works one out where the property is missing, Wine does not;
#   - the helper that closes a running copy as an executable from the Binary table (custom action
#     type 2, and 64: the installation goes on whatever it returns), where wixl writes a DLL's;
#   - the version and language of tollwick.exe in the File table, from the program's own version
#     resource, so that Windows Installer treats it as the versioned file it is;
#   - for ARM64, which wixl does not know: the package is made as an x64 one (64-bit components, a
#     page count of 500) and the platform in its Summary Information's Template becomes Arm64, which
#     is all that Windows Installer asks more of an ARM64 package. The rest of the summary stays as
#     wixl wrote it, its package code among it.
# Usage: finish_package.sh PACKAGE PROGRAM PLATFORM   (PLATFORM: x64, x86 or arm64)
set -eu
package=$1 program=$2 platform=$3

# VS_FIXEDFILEINFO begins with its signature, 0xFEEF04BD; the file version's four 16-bit parts
# follow the structure's version, high word of each pair first.
at=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$program" | head -n 1 | cut -d: -f1)
[ -n "$at" ] || { echo "finish_package.sh: $program has no version resource" >&2; exit 1; }
read -r ms_low ms_high ls_low ls_high <<WORDS
$(od -An -tu2 -j $((at + 8)) -N 8 "$program")
WORDS
version=$ms_high.$ms_low.$ls_high.$ls_low
size_kb=$((($(wc -c <"$program") + 1023) / 1024))
msibuild "$package" -q "INSERT INTO \`Property\` (\`Property\`, \`Value\`) VALUES ('ARPSIZE', '$size_kb')"
msibuild "$package" -q "UPDATE \`CustomAction\` SET \`Type\` = 66 WHERE \`Action\` = 'CloseRunningCopy'"
msibuild "$package" -q "UPDATE \`File\` SET \`Version\` = '$version', \`Language\` = '1033' WHERE \`File\` = 'tollwick.exe'"

[ "$platform" = arm64 ] || exit 0
summary=$(msiinfo suminfo "$package")
field() { printf '%s\n' "$summary" | sed -n "s/^$1: //p"; }
template=$(field Template)
pages=$(field Version | cut -d' ' -f1)
case $template in
"x64;"*) ;;
*) echo "finish_package.sh: $package is not an x64 package (Template $template)" >&2; exit 1 ;;
esac
[ "$pages" -ge 500 ] || { echo "finish_package.sh: $package asks for installer version $pages, under 500" >&2; exit 1; }
msibuild "$package" -s "$(field Subject)" "$(field Author)" "Arm64;${template#x64;}" "$(field 'Revision number (UUID)')"
