#!/usr/bin/env bash
# Fails, with shellcheck's findings, when a shell script of the tree is not clean under shellcheck.
# The scripts are every file git knows or would add (committed, staged or new, not ignored) that
# ends in .sh or starts with a #! line for sh or bash; sourced files are followed from the script
# that sources them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue  # deleted, not yet staged
    if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba)?sh\b'; then
        scripts+=("$file")
    fi
done < <(git ls-files -z --cached --others --exclude-standard | sort -zu)
if [ ${#scripts[@]} -eq 0 ]; then
    echo "shellcheck: git lists no shell script here: run it in a git checkout of the tree" >&2
    exit 1
fi
shellcheck --external-sources --source-path=SCRIPTDIR "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"
