# Sourced by the set-up scripts: makes sure the Debian packages named in "$@" are installed.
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
BUILD_PACKAGES=(cmake make g++ libncurses-dev pkg-config)
# What the host tests need beyond that: the test and benchmark libraries, a terminal to run the
# program in, the tools that make and read the Debian package, and the source formatter.
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev tmux dpkg-dev file man-db clang-format)
