#!/usr/bin/env bash
# Builds the Windows on ARM presets and runs their Win32 suites under Debian's ARM Wine through
# qemu-user, each in a Debian root kept in build/arm-roots (made on the first run, about 600 MB
# each). Nothing is registered, mounted or installed for the rest of the machine beyond Debian
# packages: see arm-namespace.sh. Needs root.
# Usage: tools/test-arm.sh [arm64] [armv7]     (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}" clang lld llvm mingw-w64 qemu-user-static debootstrap xvfb osslsigncode openssl \
    imagemagick wixl msitools

architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=(arm64 armv7)
jobs=$(nproc)
for arch in "${architectures[@]}"; do
    case $arch in
    arm64) debian=arm64 ;;
    armv7) debian=armhf ;;
    *) echo "usage: tools/test-arm.sh [arm64] [armv7]" >&2; exit 2 ;;
    esac
    root=$PWD/build/arm-roots/$debian
    tools/arm-root.sh "$debian" "$root"
    cmake --preset "win32-$arch" >/dev/null
    cmake --build --preset "win32-$arch" -j "$jobs"
    tools/arm-namespace.sh tools/arm-run.sh "$root" ctest --preset "win32-$arch" -j "$jobs"
done
