#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and runs every test: the suite as built normally with Qt 5 and with Qt 6,
# again under AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer, the
# Windows backend compiled with mingw-w64, a bounded fuzz run of the point-file reader, the
# check of the translations and the format check.
# Installs what it needs first. Tests of real input start their own Xvfb servers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

suite() { # build directory, ctest arguments, extra CMake arguments...
    local dir=$1 select=$2
    shift 2
    echo "=== $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" $select
}

# The plain build also runs the Windows backend under Wine; once is enough.
suite build/tests "" -DCLICKER_WINE_TESTS=ON
suite build/qt6 "" -DCLICKER_QT=6 -DCLICKER_WINE_TESTS=OFF
# Full unwinding on allocation, so leaks can be matched to the system library that made them.
ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    suite build/asan "" -DCLICKER_SANITIZE=address,undefined -DCLICKER_WINE_TESTS=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    suite build/tsan "-L threads" -DCLICKER_SANITIZE=thread -DCLICKER_WINE_TESTS=OFF

echo "=== Windows side (mingw-w64)"
# Compiled, never linked: there is no Qt for Windows here. The sources that need no Qt are
# compiled as they are; app/main.cpp (with the headers it includes) and pointfile/atomicwrite.cpp
# against the stand-ins in tests/mingw. The rest (window/, run/, points/, pointfile/pointfile.cpp,
# app/commandline.cpp, app/play.cpp, app/commandchannel.cpp and app/remoterequests.cpp) is Qt
# throughout with no Windows branch of its own, and only the builds above compile it. The posix thread model: the program's runs use std::thread,
# which the win32 one lacks.
mingw=(x86_64-w64-mingw32-g++-posix -std=c++17 -Wall -Wextra -Wpedantic -Werror -I.)
plain=(platform/win/*.cpp platform/hotkeyname.cpp platform/hotkeytrigger.cpp pointfile/win/*.cpp app/peeruser_win.cpp)
standins=(app/main.cpp pointfile/atomicwrite.cpp)
for source in "${plain[@]}"; do
    "${mingw[@]}" -c "$source" -o /dev/null
done
for source in "${standins[@]}"; do
    "${mingw[@]}" -Itests/mingw/qt -DCLICKER_VERSION='"0"' -c "$source" -o /dev/null
done
echo "compiled: ${plain[*]} ${standins[*]} (the last two with Qt stand-ins)"

echo "=== Windows resources (mingw-w64)"
x86_64-w64-mingw32-windres app/clicker.rc -O coff -o /dev/null
echo "compiled: app/clicker.rc"

scripts/fuzz.sh 30

echo "=== translations"
tests/translations.sh

echo "=== format"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c')
if [ ${#sources[@]} -eq 0 ]; then
    echo "format check: found no source files to check (is this a git checkout?)" >&2
    exit 1
fi
clang-format --dry-run --Werror "${sources[@]}"
echo "format: ${#sources[@]} files as .clang-format wants them"
echo "all checks passed"
