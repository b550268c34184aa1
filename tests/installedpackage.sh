#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the build in $1, unpacks it into a scratch root, checks that the
# installed program names itself when it finds no display, starts it on a private Xvfb, waits
# for its window, ends it with SIGTERM and checks that it exits cleanly and saves its list.
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
program=""
. "$(dirname "$0")/../scripts/xvfb.sh"
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    stop_xvfb
    rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build_dir" && cpack -B "$scratch/package" >/dev/null)
dpkg -x "$scratch"/package/clicker_*.deb "$scratch/root"
cmp "$scratch/root/usr/share/doc/clicker/copyright" "$(dirname "$0")/../LICENSE" ||
    { echo "the package's /usr/share/doc/clicker/copyright is not the licence"; exit 1; }

# Without a display it says so, and how to start it on a virtual one.
status=0
env -u DISPLAY "$scratch/root/usr/bin/clicker" 2>"$scratch/stderr" || status=$?
if [ "$status" -ne 1 ] || ! grep -q "xvfb-run -a clicker" "$scratch/stderr"; then
    echo "without a display the installed program exited with status $status and said:"
    cat "$scratch/stderr"
    exit 1
fi

start_xvfb 1024x768
export XDG_RUNTIME_DIR="$scratch"
unset QT_QPA_PLATFORM

mkdir "$scratch/work"
cd "$scratch/work"
# In English, whose texts the program carries inside it: no file beside it is needed.
LANGUAGE=en "$scratch/root/usr/bin/clicker" 2>"$scratch/stderr" &
program=$!
timeout 20 xdotool search --sync --onlyvisible --name "Mouse Click Replayer" >/dev/null

kill -TERM "$program"
status=0
wait "$program" || status=$?
program=""
if [ "$status" -ne 0 ]; then
    echo "the installed program exited with status $status:"
    cat "$scratch/stderr"
    exit 1
fi
[ -f tempPoint.txt ] || { echo "the installed program saved no list"; exit 1; }
echo "the installed program showed its window and exited cleanly on SIGTERM"
