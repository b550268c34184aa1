#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the translations: each .ts is built into the program, translates every text, keeps no
# text the sources no longer have, and is what lupdate makes of the sources now.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for ts in translations/*.ts; do
    name=$(basename "$ts")
    grep -q "translations/$name" window/CMakeLists.txt ||
        { echo "$ts: not in window/CMakeLists.txt, so not built into the program"; failed=1; }
    if grep -n -E 'type="(unfinished|obsolete|vanished)"' "$ts"; then
        echo "$ts: the entries above are unfinished or left over"
        failed=1
    fi
    cp "$ts" "$scratch/$name"
    scripts/update-translations.sh "$scratch/$name"
    diff -u "$ts" "$scratch/$name" ||
        { echo "$ts: not up to date with the sources; run scripts/update-translations.sh"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "translations: $(ls translations/*.ts | wc -l) complete and up to date"
exit "$failed"
