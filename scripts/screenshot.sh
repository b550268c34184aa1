#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the window with two points in it on a private Xvfb, in Chinese into docs/window.png
# and in English into docs/window-en.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh imagemagick
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release --target clicker

workdir=$(mktemp -d)
program_pid=""
. scripts/xvfb.sh
trap '[ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null; stop_xvfb; rm -rf "$workdir"' EXIT
start_xvfb 1024x768

# From the x field: fill the four fields, Tab over Start, Import and Clear to Add, press it, and
# go back over Clear, Import, Start and the four fields.
add_point() {
    for field in "$@"; do
        xdotool key ctrl+a BackSpace
        xdotool type --delay 10 "$field"
        xdotool key Tab
    done
    xdotool key Tab Tab Tab space shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab \
        shift+Tab
}

shoot() { # language, title, picture
    rm -f "$workdir"/*
    # Where the read-out will show it: the read-out reads the pointer when the window starts.
    xdotool mousemove 700 500
    (cd "$workdir" && exec "$OLDPWD/build/release/app/clicker" --lang "$1") 2>/dev/null &
    program_pid=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name "$2")
    xdotool windowfocus --sync "$window"
    xdotool key Tab # focus starts in the table
    add_point 640 360 1000 ok
    add_point 900 120 250 next
    sleep 0.3 # let the read-out catch up with the pointer
    import -window "$window" "$3"
    echo "wrote $3"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}
shoot zh 鼠标连点器 docs/window.png
shoot en "Mouse Click Replayer" docs/window-en.png
