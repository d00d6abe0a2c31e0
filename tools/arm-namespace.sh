#!/usr/bin/env bash
# Runs a command as root in private namespaces (user, mount, process ids) with a binfmt_misc of
# its own that runs ARM programs through qemu-user, so that nothing is registered or mounted for
# the rest of the machine. Needs root outside, to map every user and group id through unchanged.
# Usage: arm-namespace.sh COMMAND [ARG...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: arm-namespace.sh COMMAND [ARG...]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "arm-namespace.sh: needs root, to map every id into the namespace" >&2; exit 1; }

if [ "${TOLLWICK_ARM_NAMESPACE:-}" = inside ]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    # Debian's own patterns for the two processors; "F" opens the emulator now, so that it runs
    # inside any root the programs are started in.
    for arch in aarch64 arm; do
        sed "s|:[^:]*:[A-Z]*\$|:/usr/bin/qemu-$arch-static:F|" "/usr/lib/binfmt.d/qemu-$arch.conf" \
            >/proc/sys/fs/binfmt_misc/register
    done
    exec "$@"
fi

# The namespace's ids are mapped from outside once it exists; until then its first program waits.
# The namespaces end with their first process (unshare's child), taking every process started in
# them along; so an interrupted run ends that one.
own_namespace=$(readlink /proc/self/ns/user)
# shellcheck disable=SC2016  # the inner shell expands them
TOLLWICK_ARM_NAMESPACE=inside unshare --user --mount --propagation private --pid --fork --mount-proc \
    bash -c 'until [ "$(id -u)" = 0 ]; do sleep 0.02; done; exec "$@"' bash "$0" "$@" &
pid=$!
# shellcheck disable=SC2317  # called by the trap
end_namespace() {
    local first
    mapfile -t first < <(pgrep -P "$pid" || true)
    kill -KILL "${first[@]}" "$pid" 2>/dev/null || true
}
trap end_namespace EXIT
trap 'exit 143' TERM INT
for _ in $(seq 500); do
    [ "$(readlink "/proc/$pid/ns/user" 2>/dev/null)" != "$own_namespace" ] && break
    sleep 0.01
done
echo '0 0 4294967295' >"/proc/$pid/uid_map"
echo '0 0 4294967295' >"/proc/$pid/gid_map"
status=0
wait "$pid" || status=$?
trap - EXIT
exit "$status"
