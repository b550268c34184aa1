#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the soak test (random actions on the real window, offscreen, under AddressSanitizer and
# UndefinedBehaviorSanitizer) for MINUTES minutes (default 30), in the build tree of the
# sanitizer suite. SOAK_SEED=<seed> replays the run that printed it. Installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}

scripts/install-deps.sh
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCLICKER_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --target tst_soak
echo "=== soak for $minutes min"
ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    QT_QPA_PLATFORM=offscreen SOAK_SECONDS=$((minutes * 60)) "$build/tests/tst_soak"
