#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and starts it (installs what it needs first).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release --target clicker
exec build/release/app/clicker "$@"
