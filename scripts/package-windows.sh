#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes clicker-<version>-windows-x86_64.zip and clicker-<version>-windows-x86_64.msi from a
# Windows build of the program (README, "Windows"): clicker.exe, every DLL it loads that Windows
# lacks (Qt's, found beside the Qt it was built with, and the mingw-w64 runtime's, found beside the
# compiler), the windows platform plugin and the native style, LICENSE.txt and README-windows.txt;
# in the zip in one folder of that name, and the installer (app/data/clicker.wxs) of the same files.
#   scripts/package-windows.sh [--version VERSION] BUILD_DIR [OUTPUT_DIR]
# OUTPUT_DIR defaults to BUILD_DIR; VERSION, the build's own by default, names a package of the
# same build as another version, as a test of upgrades needs.
set -euo pipefail
version=""
if [ "${1:-}" = --version ] && [ $# -ge 2 ]; then
    version=$2
    shift 2
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 [--version VERSION] BUILD_DIR [OUTPUT_DIR]" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
output=${2:-$build}
mkdir -p "$output"
output=$(cd "$output" && pwd)

if ! command -v wixl >/dev/null || ! command -v wixl-heat >/dev/null; then
    echo "the installer needs wixl and wixl-heat (Debian: wixl, of msitools)" >&2
    exit 1
fi

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=${version:-$(cached CMAKE_PROJECT_VERSION)}
qt_cmake=$(cached Qt5Core_DIR)
if [ ! -f "$build/app/clicker.exe" ] || [ -z "$qt_cmake" ]; then
    echo "$build holds no Windows build with Qt 5 (app/clicker.exe, Qt5Core_DIR)" >&2
    exit 1
fi
qt=$(cd "$qt_cmake/../../.." && pwd)
# The toolchain of cmake/mingw-w64-x86_64.cmake.
compiler=x86_64-w64-mingw32-g++-posix
objdump=x86_64-w64-mingw32-objdump
# Where the DLLs that Windows does not have are found; every other import is the system's.
dll_dirs=("$qt/bin" "$(dirname "$("$compiler" -print-file-name=libstdc++-6.dll)")"
          "$(dirname "$("$compiler" -print-file-name=libwinpthread-1.dll)")")

name=clicker-$version-windows-x86_64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/$name
mkdir -p "$root/platforms" "$root/styles"
cp "$build/app/clicker.exe" "$root/"
cp "$qt/plugins/platforms/qwindows.dll" "$root/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$root/styles/"

# The DLLs the program and its plugins import, and those they import in turn.
pending=("$root/clicker.exe" "$root/platforms/qwindows.dll" "$root/styles/qwindowsvistastyle.dll")
while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    for dll in $imports; do
        [ -e "$root/$dll" ] && continue
        for dir in "${dll_dirs[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$root/"
                pending+=("$root/$dll")
                break
            fi
        done
    done
done

# The toolchain's runtime comes with its debugging information (libstdc++ alone is 23 MB).
x86_64-w64-mingw32-strip --strip-unneeded "$root"/*.dll "$root"/*/*.dll

# Notepad reads either line ending; older versions and some editors only Windows' own.
sed 's/$/\r/' "$source_dir/LICENSE" >"$root/LICENSE.txt"
sed -e 's/$/\r/' -e "s/@VERSION@/$version/g" "$source_dir/app/data/README-windows.txt" \
    >"$root/README-windows.txt"

rm -f "$output/$name.zip"
(cd "$stage" && zip -qrX "$output/$name.zip" "$name")
echo "$output/$name.zip"

# wixl-heat lists every file as a component of its own, whose identity follows from its path:
# the same in every version, as an upgrade wants.
(cd "$stage" && find "$name" -type f | sort |
    wixl-heat -p "$name/" --directory-ref INSTALLDIR --var var.SourceDir \
        --component-group ProgramFiles --win64) >"$stage/files.wxs"
cp "$build/app/clicker.ico" "$stage/"
rm -f "$output/$name.msi"
# wixl finds the files by paths relative to where it runs.
(cd "$stage" && wixl -a x64 -D Win64=yes -D Version="$version" -D SourceDir="$name" \
    -D Icon=clicker.ico -o "$output/$name.msi" "$source_dir/app/data/clicker.wxs" files.wxs)
echo "$output/$name.msi"
