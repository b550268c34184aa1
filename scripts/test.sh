#!/usr/bin/env bash
# Builds the program and runs every test: the suite as built normally with Qt 5 and with Qt 6,
# again under AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer, the
# Windows backend compiled with mingw-w64, a bounded fuzz run of the point-file reader, and the
# format check.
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

echo "=== Windows backend (mingw-w64)"
for source in platform/win/*.cpp platform/hotkeyname.cpp; do
    x86_64-w64-mingw32-g++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -I. -c "$source" \
        -o /dev/null
done
echo "compiled: $(ls platform/win/*.cpp | tr '\n' ' ')"

echo "=== Windows resources (mingw-w64)"
x86_64-w64-mingw32-windres app/clicker.rc -O coff -o /dev/null
echo "compiled: app/clicker.rc"

scripts/fuzz.sh 30

echo "=== format"
clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.h')
echo "all checks passed"
