#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's runs go without their per-click debug line, as the program runs by default.
#
# Benchmarks the program side by side with xdotool and with floors, what the machine itself allows,
# each run in turn with the program in the same rounds and reported as a ratio, all on one private
# Xvfb and seen by the same independent observer of left presses (tests/support/clickobserver):
# - bench/xtestlimit: the same three XTest requests per click, synced, in a bare loop; with a delay,
#   sleeping to each click's due time with the call a click run sleeps with;
# - bench/barewindow: an empty window of the program's size, for start-up and memory at rest;
# - bench/baretable: a table holding the same texts as the program's after an Import.
# Then the wlroots route against its own bare loop on a headless sway (bench/wayland.sh), USER32
# under Wine against its own (bench/windows.sh), and the portal route against its own on the real
# GNOME and KDE Plasma desktops (bench/portal.sh). Each
# case runs RUNS times (default 5) and reports medians. Prints a table and writes bench/RESULTS.md
# with the machine's load beside it. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# The X11 cases click through XTest on their Xvfb even when run from a Wayland session.
unset WAYLAND_DISPLAY

scripts/install-deps.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target clicker clickdriver filedriver xtestlimit barewindow baretable \
    windowshown clickobserver >/dev/null
driver=$(pwd)/$build/bench/clickdriver
filedriver=$build/bench/filedriver
limit=$build/bench/xtestlimit
barewindow=$(pwd)/$build/bench/barewindow
baretable=$build/bench/baretable
windowshown=$build/bench/windowshown
observer=$build/tests/clickobserver
program=$(pwd)/$build/app/clicker

work=$(mktemp -d)
mkdir -p "$work/cwd" # the program's working directory: its exit file goes there
watcher=""
clicker="" # the program, while one started here runs
. scripts/xvfb.sh
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
    [ -n "$clicker" ] && kill "$clicker" 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

observe() { # writes presses to $work/presses
    : >"$work/presses"
    "$observer" >"$work/presses" &
    watcher=$!
    until grep -q ready "$work/presses"; do sleep 0.05; done
}

presses() { grep -c '^press' "$work/presses" || true; }

end_observe() { # EXPECTED presses: waits for them (at most 20 s), then stops the observer
    local waited=0
    while [ "$(presses)" -lt "$1" ] && [ $waited -lt 400 ]; do
        sleep 0.05
        waited=$((waited + 1))
    done
    kill "$watcher"
    wait "$watcher" 2>/dev/null || true
    watcher=""
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "n/a" }'; }

# Clicks per second seen by the observer, first press to last.
rate() { awk '/^press/ { t[n++] = $4 } END { printf "%.0f\n", (n - 1) / ((t[n-1] - t[0]) / 1e6) }' "$work/presses"; }

# Interval error (median, p99, max, in ms) and drift (ms) of presses meant DELAY ms apart.
timing() {
    awk -v delay="$1" '/^press/ { t[n++] = $4 }
        END { for (i = 1; i < n; ++i) { e = (t[i] - t[i-1]) / 1000 - delay; print e < 0 ? -e : e } }' \
        "$work/presses" | sort -g >"$work/errors"
    local count
    count=$(wc -l <"$work/errors")
    printf '%.3f %.3f %.3f %.3f\n' "$(sed -n "$(((count + 1) / 2))p" "$work/errors")" \
        "$(sed -n "$(((count * 99 + 50) / 100))p" "$work/errors")" "$(tail -n 1 "$work/errors")" \
        "$(awk -v delay="$1" '/^press/ { t[n++] = $4 } END { print (t[n-1] - t[0]) / 1000 - (n - 1) * delay }' "$work/presses")"
}

results=$work/results.md
row() { printf '| %s |\n' "$(IFS='|'; echo "$*" | sed 's/|/ | /g')" | tee -a "$results"; }
header() { # a table's first row, and the line that makes it one
    row "$@"
    printf '|%s\n' "$(printf -- '---|%.0s' "$@")" | tee -a "$results"
}
# "met" or "**missed**", as the awk condition given holds or not.
verdict() { awk "BEGIN { print ($1) ? \"met\" : \"**missed**\" }"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

echo "## Throughput: one point, 0 ms delay, 20000 clicks (clicks per second seen by the observer; goal: at least 1.5 x xdotool and 0.95 x the bare XTest loop)" | tee -a "$results"
header "tool" "clicks/s (median of $runs)" "program ÷ tool" "goal"
start_xvfb 1920x1080
echo "960,540,0," >"$work/one-point.txt"
declare -A throughput
# Round by round, so that the run with and without the display (below) see the same machine.
for _ in $(seq "$runs"); do
    for tool in program window xdotool limit; do
        observe
        case $tool in
        program) "$driver" "$work/one-point.txt" 20000 >/dev/null 2>&1 ;;
        window) (cd "$work/cwd" && "$driver" "$work/one-point.txt" 20000 --window >/dev/null 2>&1) ;;
        xdotool) xdotool mousemove 960 540 click --repeat 20000 --delay 0 1 ;;
        limit) "$limit" 960 540 20000 ;;
        esac
        end_observe 20000
        rate >>"$work/rates-$tool"
    done
done
for tool in program window xdotool limit; do
    throughput[$tool]=$(median <"$work/rates-$tool")
done
declare -A least=([program]=1 [xdotool]=1.5 [limit]=0.95)
for tool in program xdotool limit; do
    share=$(ratio "${throughput[program]}" "${throughput[$tool]}")
    row "$tool" "${throughput[$tool]}" "$share" "$(verdict "$share >= ${least[$tool]}")"
done

echo | tee -a "$results"
echo "## Run display: the same 0 ms run started from the shown window, which shows runs, clicks and the row (clicks per second, median of $runs; goal: within 5 % of the run without it)" | tee -a "$results"
header "run" "clicks/s (median of $runs)" "÷ without the display" "goal"
share=$(ratio "${throughput[window]}" "${throughput[program]}")
row "without the display (the run alone)" "${throughput[program]}" "1.00" ""
row "with the display (Start in the window)" "${throughput[window]}" "$share" "$(verdict "$share >= 0.95")"

echo | tee -a "$results"
echo "## Precision: one point, clicks meant DELAY ms apart (ms; medians of $runs runs; the floor is bench/xtestlimit sleeping to the same due times with the same call; goal: p99 error at most 1.2 x the floor's, |drift| under 1 ms per 1000 clicks)" | tee -a "$results"
header "delay" "clicks" "tool" "median error" "p99 error" "max error" "drift per 1000 clicks" "p99 ÷ floor's" "goal"
for case in "1 1000" "10 1000" "100 200"; do
    read -r delay clicks <<<"$case"
    echo "960,540,$delay," >"$work/delay.txt"
    # Round by round, so that the program and the floor see the same machine.
    for _ in $(seq "$runs"); do
        for tool in program floor xdotool; do
            observe
            case $tool in
            program) "$driver" "$work/delay.txt" "$clicks" >/dev/null 2>&1 ;;
            floor) "$limit" 960 540 "$clicks" "$delay" ;;
            xdotool) xdotool mousemove 960 540 click --repeat "$clicks" --delay "$delay" 1 ;;
            esac
            end_observe "$clicks"
            timing "$delay" >>"$work/timings-$tool"
        done
    done
    floor_p99=$(cut -d' ' -f2 "$work/timings-floor" | median)
    for tool in program floor xdotool; do
        p99=$(cut -d' ' -f2 "$work/timings-$tool" | median)
        drift=$(cut -d' ' -f4 "$work/timings-$tool" | median |
            awk -v n="$clicks" '{ printf "%.3f", $1 * 1000 / n }')
        share=$(ratio "$p99" "$floor_p99")
        goal=""
        [ "$tool" = program ] && goal=$(verdict "$share <= 1.2 && $drift < 1 && $drift > -1")
        row "$delay" "$clicks" "$tool" "$(cut -d' ' -f1 "$work/timings-$tool" | median)" "$p99" \
            "$(cut -d' ' -f3 "$work/timings-$tool" | median)" "$drift" "$share" "$goal"
    done
    rm "$work"/timings-*
done

echo | tee -a "$results"
echo "## Exactness: random points, every press where the point says (goal: no misses)" | tee -a "$results"
header "screen" "points" "misses" "goal"
for case in "1920x1080 200" "3840x2160 50" "1366x768 50"; do
    read -r size count <<<"$case"
    start_xvfb "$size"
    awk -v size="$size" -v count="$count" 'BEGIN {
        split(size, s, "x"); srand(7)
        for (i = 0; i < count; ++i) printf "%d,%d,0,\n", int(rand() * s[1]), int(rand() * s[2])
    }' >"$work/random.txt"
    observe
    "$driver" "$work/random.txt" "$count" >/dev/null 2>&1
    end_observe "$count"
    misses=$(paste -d' ' <(tr ',' ' ' <"$work/random.txt" | cut -d' ' -f1,2) \
        <(grep '^press' "$work/presses" | head -n "$count" | cut -d' ' -f2,3) |
        awk '$1 != $3 || $2 != $4 { ++m } END { print m + 0 }')
    row "$size" "$count" "$misses" "$(verdict "$misses == 0")"
done

echo | tee -a "$results"
echo "## Stop latency: Stop half a second into a run (medians of $runs runs; goal: under 1 ms, no click after Stop)" | tee -a "$results"
header "run" "Stop to run ended (ms)" "clicks after Stop returned" "goal"
start_xvfb 1920x1080
for case in "60000 sleeping in a 60 s delay" "0 clicking with 0 ms delays"; do
    read -r delay label <<<"$case"
    echo "960,540,$delay," >"$work/stop.txt"
    for _ in $(seq "$runs"); do
        "$driver" "$work/stop.txt" 1 --stop-after 500 2>/dev/null
    done >"$work/stops"
    latency=$(awk '{ print $2 / 1000 }' "$work/stops" | median)
    after=$(awk '{ print $3 }' "$work/stops" | sort -n | tail -n 1)
    row "$label" "$latency" "$after" "$(verdict "$latency < 1 && $after == 0")"
done

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

echo | tee -a "$results"
echo "## Idle cost: CPU over 20 s, window shown, pointer at rest (% of one core; goal: 0.00 in all)" | tee -a "$results"
header "state" "program" "X server" "goal"
(cd "$work/cwd" && exec "$program" --lang zh 2>/dev/null) &
clicker=$!
window=$(xdotool search --sync --onlyvisible --name 鼠标连点器)
sleep 2
hz=$(getconf CLK_TCK)
measure_idle() {
    local p0 x0
    p0=$(cpu_ticks "$clicker")
    x0=$(cpu_ticks "$xvfb_pid")
    sleep 20
    local program server
    program=$(awk -v a="$p0" -v b="$(cpu_ticks "$clicker")" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) * 100 / hz / 20 }')
    server=$(awk -v a="$x0" -v b="$(cpu_ticks "$xvfb_pid")" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) * 100 / hz / 20 }')
    row "$1" "$program" "$server" "$(verdict "$program + $server == 0")"
}
measure_idle "pointer at rest"
xdotool windowfocus --sync "$window" key Tab Tab Tab Tab Tab space # Start with an empty list
sleep 2 # the window has drawn the run's start
measure_idle "run over an empty list"
kill "$clicker"
wait "$clicker" 2>/dev/null || true
clicker=""

echo | tee -a "$results"
echo "## Start-up: process start to the window shown, and memory at rest 2 s later, beside an empty window of the same size and that window with one label of the program's text, started in turn with it, each seen mapped by the same X client (medians of $runs runs; goal: start-up at most 1.1 x the empty window's)" | tee -a "$results"
header "window" "start to window (ms)" "resident memory at rest (MB)" "start-up ÷ floor's" "memory ÷ floor's" "goal"
started_window() { # COMMAND...: starts it, waits for a window named $title; prints "ms MB"
    local started shown
    # One client told of the map by the server: nothing polls while the window starts.
    "$windowshown" "$title" >"$work/shown" &
    watcher=$!
    until grep -q ready "$work/shown"; do sleep 0.005; done
    started=$(date +%s%N)
    (cd "$work/cwd" && exec "$@" >/dev/null 2>&1) &
    clicker=$!
    wait "$watcher"
    watcher=""
    shown=$(tail -n 1 "$work/shown")
    sleep 2
    echo "$(((shown - started) / 1000000)) $(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$clicker/status")"
    kill "$clicker"
    wait "$clicker" 2>/dev/null || true
    clicker=""
}
title=鼠标连点器
size=$( (cd "$work/cwd" && exec "$program" --lang zh >/dev/null 2>&1) &
    clicker=$!
    xdotool search --sync --onlyvisible --name "$title" getwindowgeometry --shell |
        awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w, h }'
    kill $clicker)
read -r width height <<<"$size"
# The program draws without the GL stack, and says so itself; the empty window is told the same.
for _ in $(seq "$runs"); do
    title=鼠标连点器 started_window "$program" --lang zh >>"$work/startups-program"
    title="empty window" started_window env QT_XCB_GL_INTEGRATION=none "$barewindow" "empty window" \
        "$width" "$height" >>"$work/startups-floor"
    title="window with text" started_window env QT_XCB_GL_INTEGRATION=none "$barewindow" \
        "window with text" "$width" "$height" "鼠标连点器：点击列表" >>"$work/startups-text"
done
floor_startup=$(cut -d' ' -f1 "$work/startups-floor" | median)
floor_resident=$(cut -d' ' -f2 "$work/startups-floor" | median)
for window in program floor text; do
    startup=$(cut -d' ' -f1 "$work/startups-$window" | median)
    resident=$(cut -d' ' -f2 "$work/startups-$window" | median)
    share=$(ratio "$startup" "$floor_startup")
    goal=""
    case $window in
    program)
        label="program"
        goal=$(verdict "$share <= 1.1")
        ;;
    floor) label="empty window (bench/barewindow)" ;;
    text) label="the same window with one label of the program's text" ;;
    esac
    row "$label" "$startup" "$resident" "$share" "$(ratio "$resident" "$floor_resident")" "$goal"
done

echo | tee -a "$results"
echo "## Files: Import (until the table is drawn) and Export on a shown window, then Clear and its undo; the floor is a bare table holding the same texts, drawn (bench/baretable); and the longest the window is held while an edit has the list saved to the exit file, beside the longest over as long at rest (medians of $runs runs; goal: import of 10k under 100 ms and of 100k under 1 s, export of 100k under 100 ms, undo of a Clear of 10k under 100 ms, peak memory with 100k shown at most 1.1 x the floor's, the save of 100k holding the window less than a frame, 16 ms)" | tee -a "$results"
header "points" "import (ms)" "export (ms)" "peak resident with the points shown (MB)" "floor's peak (MB)" "peak ÷ floor's" "peak resident after export (MB)" "clear (ms)" "undo of the clear (ms)" "held while saving (ms)" "held at rest (ms)" "goal"
start_xvfb 1920x1080
for count in 1000 10000 100000; do
    awk -v count="$count" 'BEGIN { srand(3)
        for (i = 0; i < count; ++i) printf "%d,%d,%d,note %d\n", int(rand() * 1920), int(rand() * 1080), int(rand() * 5000), i
    }' >"$work/points-$count.txt"
    # Without the GL stack, as the program itself starts.
    for _ in $(seq "$runs"); do
        (cd "$work/cwd" && QT_XCB_GL_INTEGRATION=none "$OLDPWD/$filedriver" "$work/points-$count.txt" "$work/exported.txt" 2>/dev/null) >>"$work/files"
        QT_XCB_GL_INTEGRATION=none "$baretable" "$work/points-$count.txt" 2>/dev/null >>"$work/floors"
    done
    cmp -s "$work/points-$count.txt" "$work/exported.txt" || echo "export differs from import" >&2
    imported=$(cut -d' ' -f1 "$work/files" | median)
    exported=$(cut -d' ' -f2 "$work/files" | median)
    undone=$(cut -d' ' -f5 "$work/files" | median)
    peak=$(cut -d' ' -f6 "$work/files" | median)
    floor_peak=$(median <"$work/floors")
    share=$(ratio "$peak" "$floor_peak")
    held=$(cut -d' ' -f7 "$work/files" | median)
    case $count in
    10000) goal=$(verdict "$imported < 100 && $undone < 100") ;;
    100000) goal=$(verdict "$imported < 1000 && $exported < 100 && $share <= 1.1 && $held < 16") ;;
    *) goal="" ;;
    esac
    row "$count" "$imported" "$exported" "$peak" "$floor_peak" "$share" \
        "$(cut -d' ' -f3 "$work/files" | median)" "$(cut -d' ' -f4 "$work/files" | median)" \
        "$undone" "$held" "$(cut -d' ' -f8 "$work/files" | median)" "$goal"
    rm "$work/files" "$work/floors"
done

echo | tee -a "$results"
RUNS=$runs bench/wayland.sh "$build" | tee -a "$results"
echo | tee -a "$results"
RUNS=$runs bench/windows.sh | tee -a "$results"
# A desktop that cannot be benchmarked here costs its table, not the results of the others.
RUNS=$runs bench/portal.sh "$build" | tee -a "$results" ||
    echo "The portal benchmark failed; its output above says why." | tee -a "$results"

{
    echo "# Benchmark results"
    echo
    echo "$(date -u +%Y-%m-%d), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), Xvfb, Qt $(pkg-config --modversion Qt5Core)."
    echo "Made by \`bench/run.sh\` (RUNS=$runs); load average (1, 5, 15 min) $load_before at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end."
    echo
    cat "$results"
} >bench/RESULTS.md
echo "wrote bench/RESULTS.md"
