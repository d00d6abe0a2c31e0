#!/usr/bin/env bash
# Tries the README's set-up as a new user would on a fresh Debian 12 or 13 machine: bootstraps a
# minimal root of that release from the Debian mirror this machine's apt already uses (whatever
# release this machine runs), puts a clean clone of HEAD in it, and runs `scripts/start.sh
# --build-only` and `scripts/test.sh` there as root. Everything happens in private mount, PID, UTS
# and IPC namespaces, so nothing is mounted or left running machine-wide. Exits non-zero when
# either command fails.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/fresh-machine-check.sh [--release 12|13] [--keep] [--cache DIR] [--help]

Bootstraps a minimal Debian root, clones HEAD into it and runs
`scripts/start.sh --build-only` and `scripts/test.sh` there as root, then says
which of the two passed. Needs root. Exit status: 0 when both pass, 1 when
either fails, 2 on a usage error.

  --release N  the Debian release to try: 12 (bookworm, the default) or
               13 (trixie), from this machine's own Debian mirror
  --keep       keep the root afterwards for inspection (its path is printed)
  --cache DIR  where the bootstrapped base root and the logs are kept
               (default: $FRESH_MACHINE_CACHE, else build/fresh-machine)
  --help       show this help

The base root of each release is bootstrapped once and kept as a tarball in
the cache folder; every run extracts it afresh. Delete the tarball to bootstrap
again. The logs of each release are in logs/debian-N/ there.
USAGE
}

# The part that runs inside the namespaces: mounts what a booted machine has, then runs the two
# commands in the root. Results go to $FRESH_MACHINE_LOGS/results, one line a command.
inside() {
    local root=$FRESH_MACHINE_ROOT logs=$FRESH_MACHINE_LOGS
    hostname fresh-machine
    # A mount point of its own, so that `unshare --propagation` inside the root can work on "/".
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    # A real sysfs: the tests mount their own power-supply trees over /sys/class/power_supply.
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs -o mode=0755,nosuid tmpfs "$root/dev"
    local node
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
    mount -t tmpfs -o mode=0755,nosuid,nodev tmpfs "$root/run"
    # Downloaded packages are kept between runs; what is installed is not.
    mount --bind "$FRESH_MACHINE_CACHE/apt-archives" "$root/var/cache/apt/archives"

    local status=0
    run_in_root start "scripts/start.sh --build-only" || status=1
    run_in_root test "scripts/test.sh" || status=1
    return $status
}

# run_in_root NAME COMMAND: runs COMMAND in the clone inside the root, as a root login would.
run_in_root() {
    local name=$1 command=$2 started status=0
    started=$(date +%s)
    echo "== $command"
    # The root becomes the mount namespace's own root (pivot_root, not chroot), as on a booted machine:
    # the kernel refuses a chrooted process a user namespace, which the ARM tests make.
    # shellcheck disable=SC2016  # the inner shell expands them
    unshare --mount --propagation private /bin/bash -c '
        cd "$1" && mkdir -p .old-root && pivot_root . .old-root && cd / && umount -l /.old-root &&
            rmdir /.old-root || exit 1
        exec /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${2:+TERM=$2} \
            /bin/bash -c "cd /root/tollwick && $3"' pivot "$FRESH_MACHINE_ROOT" "${TERM:-}" "$command" \
        </dev/null 2>&1 | tee "$FRESH_MACHINE_LOGS/$name.log" || status=$?
    echo "$name $status $(($(date +%s) - started)) $command" >>"$FRESH_MACHINE_LOGS/results"
    return $status
}

if [ -n "${FRESH_MACHINE_ROOT:-}" ]; then
    inside
    exit
fi

# A value the user gave, as an error line shows it: cut to 40 characters, anything unprintable as "?".
shown() {
    printf '%.40s' "$1" | LC_ALL=C tr -c '[:print:]' '?'
}

cache=${FRESH_MACHINE_CACHE:-}
keep=
release=12
while [ $# -gt 0 ]; do
    case $1 in
    --keep) keep=1 ;;
    --release)
        [ $# -ge 2 ] || { echo "fresh-machine-check: --release needs 12 or 13" >&2; exit 2; }
        release=$2
        shift
        ;;
    --cache)
        [ $# -ge 2 ] || { echo "fresh-machine-check: --cache needs a folder" >&2; exit 2; }
        cache=$2
        shift
        ;;
    --help) usage; exit 0 ;;
    *) echo "fresh-machine-check: unknown argument '$(shown "$1")' (see --help)" >&2; exit 2 ;;
    esac
    shift
done

cd "$(dirname "$0")/.."
top=$(pwd)
script=$top/scripts/fresh-machine-check.sh
. scripts/deps.sh
codename=$(debian_codename "$release") || {
    echo "fresh-machine-check: --release takes 12 or 13, not '$(shown "$release")'" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-check: needs root (debootstrap, mounts and namespaces)" >&2; exit 1; }
need_packages debootstrap git
cache=$(realpath -m "${cache:-$top/build/fresh-machine}")
logs=$cache/logs/debian-$release
mkdir -p "$cache/apt-archives/partial" "$logs"

entries=$(debian_entries "$codename")
mirror=$(debian_mirror "$codename")
[ -n "$mirror" ] || {
    echo "fresh-machine-check: no Debian entry in /etc/apt/sources.list or /etc/apt/sources.list.d/" >&2
    exit 1
}

base=$cache/debian-$codename-minbase-$(dpkg --print-architecture).tar.gz
run=
finish() {
    # The namespaces are gone by now, so the root holds no mounts; stay on its file system anyway.
    [ -z "$run" ] || [ -n "$keep" ] || rm -rf --one-file-system "$run"
}
trap finish EXIT

if [ ! -f "$base" ]; then
    echo "Bootstrapping Debian $release (minbase) from $mirror"
    started=$(date +%s)
    run=$(mktemp -d "$cache/bootstrap.XXXXXX")
    include=
    case $entries in *https://*) include=--include=ca-certificates ;; esac
    # debootstrap mounts /proc and /sys in the new root itself: in a namespace of its own, they
    # are gone with it even if it stops halfway.
    unshare --mount --propagation private \
        debootstrap --variant=minbase $include "$codename" "$run/root" "$mirror" >"$logs/bootstrap.log" 2>&1 || {
        tail -n 20 "$logs/bootstrap.log" >&2
        echo "fresh-machine-check: debootstrap failed; its log is $logs/bootstrap.log" >&2
        exit 1
    }
    rm -rf "$run/root/var/cache/apt/archives/"*.deb
    tar -C "$run/root" --numeric-owner -czf "$base.tmp" .
    mv "$base.tmp" "$base"
    rm -rf --one-file-system "$run"
    run=
    echo "Bootstrapped in $(($(date +%s) - started)) s: $base"
fi

run=$(mktemp -d "$cache/run.XXXXXX")
root=$run/root
mkdir "$root"
tar -C "$root" --numeric-owner -xzf "$base"
# The root's apt sees what a fresh install sees: this machine's Debian mirrors, nothing else.
awk '{ print "deb " $0 }' <<<"$entries" >"$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

head=$(git rev-parse HEAD)
git diff --quiet HEAD || echo "Note: uncommitted changes are not part of the check; it tries HEAD ($head)."
git clone --quiet --no-checkout "$top" "$root/root/tollwick"
git -C "$root/root/tollwick" checkout --quiet --detach "$head"

rm -f "$logs/results" "$logs/start.log" "$logs/test.log"
echo "Checking $head on Debian $release in $root"
status=0
FRESH_MACHINE_ROOT=$root FRESH_MACHINE_LOGS=$logs FRESH_MACHINE_CACHE=$cache \
    unshare --mount --propagation private --pid --fork --uts --ipc "$script" || status=$?

echo
echo "Fresh-machine check of $head on Debian $release:"
while read -r name code seconds command; do
    if [ "$code" -eq 0 ]; then
        echo "  passed: $command ($((seconds / 60)) min $((seconds % 60)) s)"
    else
        echo "  FAILED: $command (exit code $code, $((seconds / 60)) min $((seconds % 60)) s)"
        sed -n '/The following tests FAILED/,/^Errors while running/p' "$logs/$name.log" | sed 's/^/    /'
    fi
done < <(cat "$logs/results" 2>/dev/null)
if [ "$(wc -l 2>/dev/null <"$logs/results" || echo 0)" -ne 2 ]; then
    echo "  the check stopped before both commands ran (exit code $status)"
    status=1
fi
echo "Logs: $logs/start.log, $logs/test.log"
[ -z "$keep" ] || echo "Root kept: $root"
[ "$status" -eq 0 ] || exit 1
