#!/usr/bin/env bash
# Makes (once) a Debian root for an ARM architecture with that architecture's Wine, to run the ARM
# builds of tollwick.exe under qemu-user. The root is kept in the build folder: a second run finds
# it ready and does nothing. Everything runs inside arm-namespace.sh's private namespaces.
# Usage: arm-root.sh arm64|armhf ROOT_DIR
set -euo pipefail
arch=${1:-} root=${2:-}
case $arch in
arm64) wine_packages=wine64 ;;
armhf) wine_packages=wine32 ;;
*) echo "usage: arm-root.sh arm64|armhf ROOT_DIR" >&2; exit 2 ;;
esac
[ -n "$root" ] || { echo "usage: arm-root.sh arm64|armhf ROOT_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
ready=$root/.tollwick-root-ready
[ -f "$ready" ] && exit 0

# A root left half made by an interrupted run is made again from nothing.
rm -rf "$root"
mkdir -p "$(dirname "$root")"
. "$here/../scripts/deps.sh"
# Debian 12 whatever release this machine runs: its Wine 8 runs the suites under the qemu-user of
# Debian 12 and 13 alike, where Debian 13's arm64 Wine 10 has been seen to spin making its prefix.
mirror=$(debian_mirror bookworm)
[ -n "$mirror" ] || { echo "arm-root.sh: no Debian entry in this machine's apt sources" >&2; exit 1; }
# Inside a user namespace no device node can be made; debootstrap then binds the host's, as it
# does in an unprivileged container.
container=lxc "$here/arm-namespace.sh" debootstrap --arch="$arch" --variant=minbase \
    --include="$wine_packages" bookworm "$root" "$mirror"
touch "$ready"
