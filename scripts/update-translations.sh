#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Brings the translations (translations/clicker_*.ts, or the .ts files named) up to date with the
# texts in the sources: new texts come in unfinished, texts gone from the sources go. Run it after
# changing a text, then translate what is new with Qt Linguist.
# Always Qt 5's lupdate, so that every run writes the files the same way.
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate=${LUPDATE:-/usr/lib/qt5/bin/lupdate}
[ -x "$lupdate" ] || scripts/install-deps.sh
ts_files=("$@")
[ ${#ts_files[@]} -gt 0 ] || ts_files=(translations/clicker_*.ts)
# No line numbers: the files change only when a text does.
"$lupdate" -silent -locations none -no-obsolete -source-language zh_CN -extensions cpp,h,ui app platform window \
    -ts "${ts_files[@]}"
