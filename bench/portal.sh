#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Clicks per second on the RemoteDesktop portal route, on the real GNOME (mutter) and KDE Plasma
# (kwin_wayland) desktops, headless with two monitors (tests/support/realdesktop.py): the
# program's `--play` of alternating spots with no delay, side by side with a bare loop in the same
# desktop that makes the same three calls per click through a session of its own, each waiting
# for its answer as the program's do. The program's time is its own summary's (from its first
# click to its last answer); the loop's from its first call to its last answer. Each case runs
# RUNS times (default 3) and reports medians. A desktop that is not installed is left out.
#
#   bench/portal.sh BUILD_DIR    (bench/run.sh calls it and adds its table to bench/RESULTS.md)
#
# Run by root, each desktop runs as the unprivileged user of the desktop tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${RUNS:-3}
clicks=1000
cmake --build "$build" --target clicker >/dev/null
program=$(pwd)/$build/app/clicker
harness=$(pwd)/tests/support/realdesktop.py

work=""
desktop_pid=""
cleanup() {
    [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null
    [ -n "$work" ] && rm -rf "$work"
    return 0
}
trap cleanup EXIT

run_as=()
if [ "$(id -u)" -eq 0 ]; then
    user=clickerdesktop
    id "$user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin --home-dir /nonexistent "$user"
    run_as=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups)
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "n/a" }'; }

ask() { # COMMAND: sends it to the desktop and waits for its answer (at most 5 minutes)
    echo "$1" >&"${desktop[1]}"
    local line
    while IFS= read -r -t 300 line <&"${desktop[0]}"; do
        case $line in
        "done $1") return 0 ;;
        "failed $1"*) echo "$line" >&2; return 1 ;;
        seconds*) loop_seconds=${line#seconds } ;;
        esac
    done
    echo "no answer to $1" >&2
    return 1
}

bench_desktop() { # gnome|kde
    local kind=$1
    work=$(mktemp -d)
    [ ${#run_as[@]} -gt 0 ] && chown "$user:" "$work"
    coproc desktop { exec "${run_as[@]}" env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" \
        dbus-run-session -- python3 "$harness" "$kind" "$work" 2>"$work/harness.log"; }
    desktop_pid=$desktop_PID
    local to_desktop=${desktop[1]}
    local environment=() line monitor=""
    while IFS= read -r -t 120 line <&"${desktop[0]}"; do
        case $line in
        env*) environment+=("${line#env }") ;;
        monitor*) [ -z "$monitor" ] && monitor=${line#monitor } ;;
        ready) break ;;
        esac
    done
    [ "$line" = ready ] || { echo "the $kind desktop did not start" >&2; return 1; }
    # Two spots on the first monitor, far apart.
    local x y w h
    read -r x y w h <<<"$monitor"
    local a="$((x + w / 4)),$((y + h / 4))" b="$((x + w * 3 / 4)),$((y + h * 3 / 4))"
    printf '%s,0,\n%s,0,\n' "$a" "$b" >"$work/spots.txt"
    chmod 644 "$work/spots.txt"

    local program_rates=() loop_rates=() run seconds
    for ((run = 0; run < runs; run++)); do
        [ "$kind" = gnome ] && ask "consent allow"
        seconds=$(cd "$work" && "${run_as[@]}" env -i PATH="$PATH" LANG=C.UTF-8 \
            QT_QPA_PLATFORM=wayland "${environment[@]}" \
            "$program" --play spots.txt --rounds $((clicks / 2)) 2>"$work/program.log" | tail -1 |
            sed -n 's/.* rounds, \([0-9.]*\) s$/\1/p')
        program_rates+=("$(echo "$clicks / $seconds" | bc -l)")
        [ "$kind" = gnome ] && ask "consent allow"
        loop_seconds=""
        ask "click-loop $clicks $a $b"
        loop_rates+=("$(echo "$clicks / $loop_seconds" | bc -l)")
    done
    local program_rate loop_rate
    program_rate=$(printf '%s\n' "${program_rates[@]}" | median)
    loop_rate=$(printf '%s\n' "${loop_rates[@]}" | median)
    local ratio
    ratio=$(echo "$program_rate / $loop_rate" | bc -l)
    printf '| %s | %.0f | %.0f | %.2f | %s |\n' "$kind" "$program_rate" "$loop_rate" "$ratio" \
        "$(echo "$ratio >= 0.9" | bc -l | sed 's/1/met/; s/0/**missed**/')"
    eval "exec $to_desktop>&-" # the desktop ends with its input
    wait "$desktop_pid" 2>/dev/null || true
    desktop_pid=""
    rm -rf "$work"
    work=""
}

echo
echo "## Throughput on GNOME and KDE Plasma (the RemoteDesktop portal): two spots, 0 ms delay, $clicks clicks, medians of $runs (clicks per second; goal: at least 0.9 x the bare loop)"
echo "| desktop | program | bare loop, each call answered | program ÷ loop | goal |"
echo "|---|---|---|---|---|"
command -v mutter >/dev/null && bench_desktop gnome
command -v kwin_wayland >/dev/null && bench_desktop kde
