#!/usr/bin/env bash
# Fuzzes the point-file reader with libFuzzer for a bounded time (seconds, default 60),
# starting from the test fixtures. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh
out=build/fuzz
mkdir -p "$out/corpus"
echo "=== fuzzing the point-file reader for ${seconds}s"
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -I. \
    $(pkg-config --cflags Qt5Core) \
    tests/fuzz/pointfile_fuzzer.cpp pointfile/pointfile.cpp pointfile/atomicwrite.cpp \
    points/clickpoint.cpp points/absolutescale.cpp \
    $(pkg-config --libs Qt5Core) -o "$out/pointfile_fuzzer"
"$out/pointfile_fuzzer" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    "$out/corpus" tests/data 2>&1 | tail -n 12
