# shellcheck shell=bash
# Sourced by the set-up scripts: makes sure the Debian packages they need are installed, and tells
# which Debian mirror this machine uses.
# As root it installs what is missing with apt-get; otherwise it names the missing packages and stops.
need_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get -o DPkg::Lock::Timeout=900 update -q
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
}

# Makes Debian's packages of another architecture (i386 for 32-bit Wine) installable; as root only.
need_foreign_architecture() {
    dpkg --print-foreign-architectures | grep -qx "$1" && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Debian's $1 packages are needed: sudo dpkg --add-architecture $1 && sudo apt-get update" >&2
        exit 1
    fi
    dpkg --add-architecture "$1"
    apt-get -o DPkg::Lock::Timeout=900 update -q
}

# What every build of the program needs.
# shellcheck disable=SC2034  # read by the scripts that source this file
BUILD_PACKAGES=(cmake make g++ libncurses-dev pkg-config zlib1g-dev)
# What the host tests need beyond that: the test and benchmark libraries, a terminal to run the
# program in with the descriptions of the terminal types it is tried under, the tools that make,
# read and check the Debian package, Python to read the icons back, and the source and shell
# checkers with git, which lists the tree's files for them.
# shellcheck disable=SC2034  # read by the scripts that source this file
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev tmux ncurses-term dpkg-dev file man-db lintian python3 clang-format
    shellcheck git)
# What the window program (GTK 4 and libadwaita) needs to build, and what its tests need to run it
# as a person would: a virtual X display, a session bus and the accessibility bus, the
# accessibility tree read from Python (with GLib's bindings, which also serve the stand-in settings
# portal), the application's actions called on the bus (gdbus), typed keys on X11, a headless
# Wayland compositor, and the desktop's checkers of its .desktop file and AppStream metainfo.
# shellcheck disable=SC2034  # read by the scripts that source this file
WINDOW_BUILD_PACKAGES=(cmake make g++ pkg-config libgtk-4-dev libadwaita-1-dev zlib1g-dev)
# shellcheck disable=SC2034  # read by the scripts that source this file
WINDOW_TEST_PACKAGES=(xvfb dbus-daemon at-spi2-core python3-pyatspi python3-gi libglib2.0-bin xdotool xclip weston
    desktop-file-utils appstream)

# This machine's Debian entries for bookworm and its updates and security suites, as
# "URI SUITE COMPONENTS" lines, from both the one-line and the deb822 formats.
debian_entries() {
    local lists=() sources=() file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && lists+=("$file")
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && sources+=("$file")
    done
    {
        [ ${#lists[@]} -eq 0 ] ||
            awk '$1 == "deb" { sub(/^[ \t]*deb[ \t]+(\[[^]]*\][ \t]+)?/, ""); print }' "${lists[@]}"
        [ ${#sources[@]} -eq 0 ] || awk 'BEGIN { RS = "" } {
            delete field
            n = split($0, line, "\n")
            for (i = 1; i <= n; i++) {
                # Comments, and the continuation lines of an inline key.
                if (line[i] ~ /^[ \t]*#/ || line[i] ~ /^[ \t]/ || index(line[i], ":") == 0) continue
                key = tolower(substr(line[i], 1, index(line[i], ":") - 1))
                value = substr(line[i], index(line[i], ":") + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", value)
                field[key] = value
            }
            if (field["types"] !~ /(^| )deb( |$)/ || tolower(field["enabled"]) == "no") next
            nu = split(field["uris"], uri, " ")
            ns = split(field["suites"], suite, " ")
            for (u = 1; u <= nu; u++)
                for (s = 1; s <= ns; s++) print uri[u], suite[s], field["components"]
        }' "${sources[@]}"
    } | awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u
}

# The mirror of this machine's bookworm entry, for debootstrap; empty when there is none.
debian_mirror() {
    debian_entries | awk '$2 == "bookworm" { print $1; exit }'
}
