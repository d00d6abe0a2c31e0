# shellcheck shell=bash
# Sourced by the measure scripts that take a build folder or a program: sets $tollwick to the
# program named by the first argument (a build folder holding it, or the program itself; by
# default build/host), and stops with a hint when it has not been built.
measured_program() {
    local target=${1:-build/host} program
    program=$target
    [ ! -d "$target" ] || program=$target/tollwick
    tollwick=$(realpath "$program")
    [ -x "$tollwick" ] || { echo "build $tollwick first (cmake --build --preset host)" >&2; exit 1; }
}
