# Shared by the installer tests, which source it: Wine's view of a Unix path, failing with a
# message, and removing whatever a failure left installed, so that the next run starts from the
# same prefix.
# shellcheck shell=bash

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

fail() {
    echo "FAIL: $*"
    exit 1
}

# Usage: remove_packages PACKAGE...
remove_packages() {
    local package
    for package in "$@"; do
        wine msiexec /x "$(windows_path "$package")" /qn >/dev/null 2>&1 || true
    done
}
