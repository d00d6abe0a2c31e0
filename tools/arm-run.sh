#!/usr/bin/env bash
# Inside arm-namespace.sh: makes a Debian ARM root (arm-root.sh) ready to run Wine programs for the
# tests, then runs a command with TOLLWICK_WINE_ROOT naming the root. The root gets this system's
# /proc, /sys, /dev and X sockets, and the project's source and build folders at the same paths, so
# that a path means the same inside and outside. All of it is undone when the namespace ends.
# Usage: arm-run.sh ROOT COMMAND [ARG...]
set -euo pipefail
root=$1
shift
project=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$root/.tollwick-root-ready" ] || { echo "arm-run.sh: $root is not a finished root (arm-root.sh)" >&2; exit 1; }
bind() {
    mkdir -p "$root$1"
    mount --rbind "$1" "$root$1"
}
bind /proc
bind /sys
bind /dev
mkdir -p /tmp/.X11-unix
bind /tmp/.X11-unix
# Not recursive: the root itself lies in the build folder.
mkdir -p "$root$project"
mount --bind "$project" "$root$project"
TOLLWICK_WINE_ROOT=$root exec "$@"
