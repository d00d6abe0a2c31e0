#!/usr/bin/env bash
# Builds Tollwick and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# The host suite builds and tests the window program (GTK 4) too, on X11 and on Wayland.
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOW_BUILD_PACKAGES[@]}" "${WINDOW_TEST_PACKAGES[@]}"

# Every C++ source formatted as .clang-format says, every shell script clean under shellcheck, and
# every include running down the layers.
tools/check-format.sh
tools/check-shell.sh
tools/check-includes.sh

jobs=$(nproc)
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"
ctest --preset host -j "$jobs"

# The package as users make it: the release build, with the hardening flags Debian builds with.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
tests/package/package_test.sh build/release --hardened

# The same unit and host suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# The whole tree built with clang, and each libFuzzer target run a fixed number of inputs from its
# seed corpus (docs/fuzzing.md says how to run them longer).
need_packages clang libclang-rt-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"

# The Win32 build: cross-compiled with mingw-w64, signed, packaged as an installer (wixl, msitools)
# and tested under Wine on a virtual display; llvm-readobj reads the executable's headers. The
# differential runs size the real edit control in the characters of a fixed-pitch font.
need_packages mingw-w64 zlib1g-dev wine wine64 xvfb osslsigncode openssl imagemagick llvm fonts-dejavu-core wixl msitools
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 -j "$jobs"

# The same Win32 suite as a 32-bit build under 32-bit Wine (Debian's i386 packages).
need_foreign_architecture i386
need_packages wine32:i386
cmake --preset win32-i686 >/dev/null
cmake --build --preset win32-i686 -j "$jobs"
ctest --preset win32-i686 -j "$jobs"

# Windows on ARM: the arm64 build under arm64 Wine through qemu-user, in a Debian root that the
# first run makes in build/arm-roots. The armv7 build runs with tools/test-arm.sh armv7 (docs/win32.md).
tools/test-arm.sh arm64
