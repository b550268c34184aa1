#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the point-file reader with libFuzzer for a bounded time (seconds, default 60), starting
# from the test fixtures. Further arguments go to CMake (-DCLICKER_QT=6, say). Installs what it
# needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

scripts/install-deps.sh
out=build/fuzz
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCLICKER_FUZZ=ON -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$out" --target pointfile_fuzzer
mkdir -p "$out/corpus"
echo "=== fuzzing the point-file reader for ${seconds}s"
"$out/tests/fuzz/pointfile_fuzzer" -max_total_time="$seconds" -max_len=65536 \
    -print_final_stats=1 "$out/corpus" tests/data 2>&1 | tail -n 12
