#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Clicks per second on the wlroots route: the program's click run through its virtual pointer,
# side by side with bench/wlrootslimit (the same requests in a bare loop, flushed once per
# click), on one private headless sway. Each counts from its first click until the compositor
# has handled the last. No window lies under the pointer: a client that reads its events more
# slowly than these arrive is dropped by the compositor, and then the cases would differ. Each case runs
# RUNS times (default 5) and reports medians.
#
#   bench/wayland.sh BUILD_DIR    (bench/run.sh calls it and adds its table to bench/RESULTS.md)
#
# sway refuses to run as root; run by root, this starts it as the unprivileged user the tests
# use, in a runtime directory only that user (and root) can enter.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${RUNS:-5}
clicks=20000
cmake --build "$build" --target clickdriver wlrootslimit >/dev/null
driver=$build/bench/clickdriver
limit=$build/bench/wlrootslimit

work=$(mktemp -d)
runtime=$(mktemp -d) # sway's own, made 0700 by mktemp
sway=""
cleanup() {
    [ -n "$sway" ] && kill "$sway" 2>/dev/null
    rm -rf "$work" "$runtime"
}
trap cleanup EXIT

printf 'xwayland disable\noutput HEADLESS-1 pos 0 0 scale 1\n' >"$runtime/config"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    user=clicker-wayland-test
    id "$user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin --home-dir /nonexistent "$user"
    chown "$user:" "$runtime"
    run_as=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups)
fi
env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    "${run_as[@]}" sway -c "$runtime/config" >"$work/sway.log" 2>&1 &
sway=$!
for _ in $(seq 400); do
    socket=$(find "$runtime" -name 'wayland-*' ! -name '*.lock' -print -quit)
    [ -n "$socket" ] && break
    sleep 0.05
done
[ -n "$socket" ] || { echo "sway did not start:" >&2; cat "$work/sway.log" >&2; exit 1; }
mkdir -m 0700 "$work/client"
export WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$work/client QT_QPA_PLATFORM=offscreen
unset DISPLAY

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "n/a" }'; }

echo "640,360,0," >"$work/one-point.txt"
declare -A rate
for tool in program limit; do
    for _ in $(seq "$runs"); do
        case $tool in
        program) "$driver" "$work/one-point.txt" "$clicks" 2>/dev/null |
            awk '/^stop/ { n = $4 } /^span/ { printf "%.0f\n", n / ($2 / 1e6) }' ;;
        limit) "$limit" "$clicks" | awk -v n="$clicks" '{ printf "%.0f\n", n / ($2 / 1e6) }' ;;
        esac
    done >"$work/rates"
    rate[$tool]=$(median <"$work/rates")
done
share=$(awk -v a="${rate[program]}" -v b="${rate[limit]}" 'BEGIN { printf "%.2f", a / b }')

echo "## Throughput on Wayland (wlroots): one point, 0 ms delay, $clicks clicks, headless sway $(sway --version | awk '{ print $3 }') (clicks per second until sway had handled them; goal: at least 0.9 x the limit)"
echo "| tool | clicks/s (median of $runs) | program ÷ tool | goal |"
echo "|---|---|---|---|"
echo "| program | ${rate[program]} | 1.00 | met |"
echo "| limit (bench/wlrootslimit) | ${rate[limit]} | $share | $(awk "BEGIN { print ($share >= 0.9) ? \"met\" : \"**missed**\" }") |"
