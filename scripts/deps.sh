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
# program in with the descriptions of the terminal types it is tried under and strace to watch
# what it opens, the tools that make, read and check the Debian package, Python to read the icons
# back, and the source and shell checkers with git, which lists the tree's files for them.
# shellcheck disable=SC2034  # read by the scripts that source this file
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev tmux ncurses-term strace dpkg-dev file man-db lintian python3
    clang-format shellcheck git)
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

# The Debian releases the set-up is tried on, by number, and the code name of each; 12 when none is
# named. Fails on any other number.
debian_codename() {
    case ${1:-12} in
    12) echo bookworm ;;
    13) echo trixie ;;
    *) return 1 ;;
    esac
}

# This machine's Debian entries, as "URI SUITE COMPONENTS" lines, from both the one-line and the
# deb822 formats, each named for the release CODENAME (bookworm when none is given) whatever release
# this machine runs: a Debian suite is a release's code name or alias, alone or with -updates or
# -security, and it keeps its part after the name ("bookworm-security" becomes "trixie-security").
debian_entries() {
    local codename=${1:-bookworm} lists=() sources=() file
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
    } | awk -v codename="$codename" '{
        name = $2
        part = ""
        if (index(name, "-") > 0) {
            part = substr(name, index(name, "-"))
            name = substr(name, 1, index(name, "-") - 1)
        }
        if (name !~ /^(buster|bullseye|bookworm|trixie|forky|duke|sid|oldstable|stable|testing|unstable)$/) next
        if (part != "" && part != "-updates" && part != "-security") next
        $2 = codename part
        print
    }' | sort -u
}

# The mirror of this machine's main Debian entry, for debootstrap of the release CODENAME (bookworm
# when none is given); empty when there is none.
debian_mirror() {
    local codename=${1:-bookworm}
    debian_entries "$codename" | awk -v codename="$codename" '$2 == codename { print $1; exit }'
}
