#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and runs every test: the suite as built normally with Qt 5 and with Qt 6,
# again under AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer, the
# program built for Windows with mingw-w64 and run under Wine (where Qt for Windows is at hand),
# a bounded fuzz run of the point-file reader, the check of the translations and the format check.
# Installs what it needs first. Tests of real input start their own Xvfb servers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
# In a locale that cannot spell Chinese, Qt 5 puts the window's title into WM_NAME as mangled
# Latin-1, and `xdotool search --name` reads WM_NAME: the tests find none of the windows they
# start. A machine or a container with no locale set has no UTF-8 one; C.UTF-8 is on every Debian
# system.
[ "$(locale charmap)" = UTF-8 ] || export LC_ALL=C.UTF-8

suite() { # build directory, ctest arguments, extra CMake arguments...
    local dir=$1 select=$2
    shift 2
    echo "=== $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" $select
}

# Qt for Windows: made by scripts/build-qt-windows.sh into the cache, or unpacked there from the
# prebuilt copy that CI keeps beside the checkout.
windows_qt=${XDG_CACHE_HOME:-$HOME/.cache}/clicker/qt5-mingw
prebuilt=../shared/qt5-mingw/qt5-mingw.tar.zst
if [ ! -d "$windows_qt/lib/cmake/Qt5" ] && [ -f "$prebuilt" ]; then
    mkdir -p "$(dirname "$windows_qt")"
    unpacking=$(mktemp -d "$(dirname "$windows_qt")/unpacking.XXXXXX")
    tar --zstd -xf "$prebuilt" -C "$unpacking"
    rm -rf "$windows_qt"
    mv "$unpacking/qt5-mingw" "$windows_qt"
    rm -rf "$unpacking"
fi
if [ ! -d "$windows_qt/lib/cmake/Qt5" ]; then
    echo "=== the program for Windows: skipped, no Qt for Windows in $windows_qt" \
        "(scripts/build-qt-windows.sh makes it, in about an hour)"
    windows_qt=""
fi

# The plain build also runs the Windows side under Wine; once is enough.
suite build/tests "" -DCLICKER_WINE_TESTS=ON -DCLICKER_WINDOWS_QT="$windows_qt"
suite build/qt6 "" -DCLICKER_QT=6 -DCLICKER_WINE_TESTS=OFF
# Full unwinding on allocation, so leaks can be matched to the system library that made them.
ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    suite build/asan "" -DCLICKER_SANITIZE=address,undefined -DCLICKER_WINE_TESTS=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    suite build/tsan "-L threads" -DCLICKER_SANITIZE=thread -DCLICKER_WINE_TESTS=OFF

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
