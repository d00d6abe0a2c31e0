#!/usr/bin/env bash
# Fails, naming each include, when a folder of the programs includes from a layer above its own or
# from a folder beside it (docs/architecture.md, "The layers"), when a front end includes a header of
# the host backend that is not in its public face (the FILE_SET of platform/host/CMakeLists.txt), or
# when the Linux services include anything of the host but host.h. The tests, benchmarks and fuzzers
# include what they test and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may include from beyond itself, from the top layer down. "platform" is the seam:
# platform.h and the files beside it.
declare -A may_include=(
    [frontends/terminal]="platform/linux platform/host resources platform"
    [frontends/gtk]="platform/linux platform/host resources platform"
    [platform/linux]="platform/host resources platform"
    [shell]="estimate resources platform"
    [estimate]="resources platform"
    [platform/host]="resources platform"
    [platform/win32]="resources platform"
    [resources]="platform"
    [platform]=""
)

# The folder a path of the tree belongs to: a backend's or a front end's subfolders are its own.
folder_of() {
    case $1 in
    frontends/*/* | platform/*/*) cut -d/ -f1-2 <<<"$1" ;;
    */*) echo "${1%%/*}" ;;
    *) echo . ;;
    esac
}

mapfile -t face < <(sed -n '/FILE_SET HEADERS/,/)/p' platform/host/CMakeLists.txt | grep -oE '[a-z0-9_]+\.h')
if [ ${#face[@]} -eq 0 ]; then
    echo "includes: platform/host/CMakeLists.txt declares no public face" >&2
    exit 1
fi
mapfile -t sources < <(git ls-files -- 'frontends/*' 'platform/*' 'shell/*' 'estimate/*' 'resources/*' |
    grep -E '\.(cpp|h|c)$')
if [ ${#sources[@]} -eq 0 ]; then
    echo "includes: git lists no source here: run it in a git checkout of the tree" >&2
    exit 1
fi

wrong=()
for file in "${sources[@]}"; do
    from=$(folder_of "$file")
    if [[ ! -v may_include[$from] ]]; then
        wrong+=("$file: its folder $from is in no layer of this check")
        continue
    fi
    while IFS=: read -r line included; do
        to=$(folder_of "$included")
        [ "$to" = "$from" ] && continue
        if [[ " ${may_include[$from]} " != *" $to "* ]]; then
            wrong+=("$file:$line includes $included, which is not below $from")
        elif [ "$to" = platform/host ] && [ "$from" = platform/linux ] && [ "$included" != platform/host/host.h ]; then
            wrong+=("$file:$line includes $included: the Linux services use only platform/host/host.h")
        elif [ "$to" = platform/host ] && [[ " ${face[*]} " != *" ${included#platform/host/} "* ]]; then
            wrong+=("$file:$line includes $included, which is not in the host's public face")
        fi
    done < <(grep -noE '^#include "[a-z0-9_/.]+"' "$file" | sed -E 's/#include "(.*)"/\1/')
done
if [ ${#wrong[@]} -ne 0 ]; then
    echo "Includes against the layers (docs/architecture.md):" >&2
    printf '  %s\n' "${wrong[@]}" >&2
    exit 1
fi
echo "includes: ${#sources[@]} files include only from the layers below them"
