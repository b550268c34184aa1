#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the program on a private Xvfb, in Chinese into docs/NAME.png and in English into
# docs/NAME-en.png: the window with two points in it (window), with its run options shown
# (options), the keys dialog (keys) and the pick overlay over the window (pick).
set -euo pipefail
cd "$(dirname "$0")/.."

# xcompmgr: without a compositor the pick overlay, which is see-through, would show black.
scripts/install-deps.sh imagemagick xcompmgr
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release --target clicker

workdir=$(mktemp -d)
program_pid=""
compositor_pid=""
. scripts/xvfb.sh
trap '[ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null; [ -z "$compositor_pid" ] || kill "$compositor_pid" 2>/dev/null; stop_xvfb; rm -rf "$workdir"' EXIT
start_xvfb 1024x768
xcompmgr &
compositor_pid=$!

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

start_program() { # language, title
    rm -rf "${workdir:?}"/* "$workdir/settings"
    # Settings of its own: the user's would show their run options, or none.
    export XDG_CONFIG_HOME="$workdir/settings"
    # Where the read-out will show it: the read-out reads the pointer when the window starts.
    xdotool mousemove 700 500
    (cd "$workdir" && exec "$OLDPWD/build/release/app/clicker" --lang "$1") 2>/dev/null &
    program_pid=$!
    window=$(xdotool search --sync --onlyvisible --name "^$2\$")
    xdotool windowfocus --sync "$window"
}

stop_program() {
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

shoot() { # language, title, keys dialog's title, suffix of the pictures
    start_program "$1" "$2"
    xdotool key Tab # focus starts in the table
    add_point 640 360 1000 ok
    add_point 900 120 250 next
    sleep 0.3 # let the read-out catch up with the pointer
    import -window "$window" "docs/window$4.png"
    # Back from the x field to the table, then to the last controls of the focus chain: Record
    # and, before it, the button that shows the run options.
    xdotool key shift+Tab shift+Tab shift+Tab shift+Tab space
    sleep 0.3
    import -window "$window" "docs/options$4.png"
    # The overlay shows where the pointer is and what a click there would take.
    xdotool key ctrl+p
    sleep 0.5
    xdotool mousemove 520 300
    sleep 0.5
    import -window root "docs/pick$4.png"
    xdotool key Escape
    stop_program

    # The keys dialog, from the button last in the focus chain, before the table.
    start_program "$1" "$2"
    xdotool key shift+Tab space
    local dialog
    dialog=$(xdotool search --sync --onlyvisible --name "^$3\$")
    sleep 0.3
    import -window "$dialog" "docs/keys$4.png"
    stop_program
    echo "wrote docs/window$4.png, docs/options$4.png, docs/pick$4.png and docs/keys$4.png"
}
shoot zh 鼠标连点器 热键 ""
shoot en "Mouse Click Replayer" Hotkeys -en
