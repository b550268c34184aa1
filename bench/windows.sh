#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Clicks per second under USER32, on Wine: the installed program's --play of one point at 0 ms,
# side by side with bench/win/winclicklimit (the same input calls in a bare loop), round by round
# in one Wine prefix on one private Xvfb, both seen by the same Windows window
# (bench/win/winpresstimes), first press to last: Wine hands synthetic input to Wine's windows,
# not to the X server. The program is built for Windows with Qt for Windows (scripts/test.sh
# unpacks it), packed by scripts/package-windows.sh and installed from its MSI. Each case runs
# RUNS times (default 5) and reports medians.
#
#   bench/windows.sh    (bench/run.sh calls it and adds its table to bench/RESULTS.md)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
clicks=5000
windows_qt=${XDG_CACHE_HOME:-$HOME/.cache}/clicker/qt5-mingw
if [ ! -d "$windows_qt/lib/cmake/Qt5" ]; then
    echo "## Throughput on Windows (Wine): not measured, no Qt for Windows in $windows_qt"
    exit 0
fi
build=build/bench-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_PREFIX_PATH="$windows_qt" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" >/dev/null
msi=$(scripts/package-windows.sh "$build" | grep '\.msi$')
compile() { # NAME SOURCES...: a console program of its own, with no DLL to find
    local name=$1
    shift
    x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -I. "$@" -static -luser32 -o "$build/$name.exe"
}
compile winclicklimit bench/win/winclicklimit.cpp platform/win/absolutecoordinate.cpp
compile winpresstimes bench/win/winpresstimes.cpp

work=$(mktemp -d)
observer=""
. scripts/xvfb.sh
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
cleanup() {
    [ -n "$observer" ] && kill "$observer" 2>/dev/null
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1024x768
"$wine" wineboot -i >/dev/null 2>&1
"$wine" msiexec /i "$msi" /qn
program=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/clicker/clicker.exe')
[ -n "$program" ] || { echo "the MSI installed no clicker.exe" >&2; exit 1; }
echo "512,384,0," >"$work/one-point.txt"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "n/a" }'; }
observe() { # starts the observer of $clicks presses, writing to $work/presses
    : >"$work/presses"
    "$wine" "$build/winpresstimes.exe" "$clicks" >"$work/presses" &
    observer=$!
    until grep -q ready "$work/presses"; do sleep 0.05; done
}
rate() { # waits for the observer to end; clicks per second it saw, first press to last
    wait "$observer" || true
    observer=""
    awk -v n="$clicks" '/^press/ { t[seen++] = $4 }
        END { if (seen == n) printf "%.0f\n", (n - 1) / ((t[n-1] - t[0]) / 1e6); else print "n/a" }' \
        "$work/presses"
}

# Round by round, so that the program and its floor see the same machine.
for _ in $(seq "$runs"); do
    observe
    (cd "$work" && "$wine" "$program" --play one-point.txt --rounds "$clicks" >/dev/null)
    rate >>"$work/rates-program"
    observe
    "$wine" "$build/winclicklimit.exe" 512 384 "$clicks"
    rate >>"$work/rates-limit"
done
program_rate=$(median <"$work/rates-program")
limit_rate=$(median <"$work/rates-limit")
share=$(awk -v a="$program_rate" -v b="$limit_rate" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')

echo "## Throughput on Windows (Wine $("$wine" --version | sed 's/^wine-//')): the installed program's --play of one point, 0 ms delay, $clicks clicks (clicks per second seen by a Windows window, bench/win/winpresstimes; goal: at least 0.95 x the bare loop of the same input calls)"
echo "| tool | clicks/s (median of $runs) | program ÷ tool | goal |"
echo "|---|---|---|---|"
echo "| program (installed from the MSI) | $program_rate | 1.00 | met |"
echo "| limit (bench/win/winclicklimit) | $limit_rate | $share | $(awk "BEGIN { print ($share >= 0.95) ? \"met\" : \"**missed**\" }") |"
