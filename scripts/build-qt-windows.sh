#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes Qt 5 for Windows (x86_64), the one the program's Windows build and its tests under Wine
# use: Debian's own qtbase source, cross-built with mingw-w64's posix-thread compilers (Core,
# Gui, Widgets, Network and the windows platform plugin, shared, release), installed into
# ${XDG_CACHE_HOME:-~/.cache}/clicker/qt5-mingw, outside the checkout. About an hour on two
# cores, once; scripts/test.sh then builds and tests the program for Windows.
# Needs root (or sudo) to add Debian's source lines to apt's sources and install the tools.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=${XDG_CACHE_HOME:-$HOME/.cache}/clicker/qt5-mingw
work=${XDG_CACHE_HOME:-$HOME/.cache}/clicker/qt5-mingw-build
if [ -d "$prefix/lib/cmake/Qt5" ]; then
    echo "Qt for Windows is already in $prefix (remove it to build it again)"
    exit 0
fi

scripts/install-deps.sh dpkg-dev perl python3 make g++-mingw-w64-x86-64-posix

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# The source package: Debian's archive as apt already knows it, as deb-src.
if ! apt-get source --print-uris qtbase-opensource-src >/dev/null 2>&1; then
    sources=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$sources" ]; then
        echo "no $sources to take Debian's archive from: add deb-src lines for it by hand" >&2
        exit 1
    fi
    sed 's/^Types: deb$/Types: deb-src/' "$sources" |
        $sudo tee /etc/apt/sources.list.d/debian-source.sources >/dev/null
    $sudo apt-get update -qq
fi

rm -rf "$work"
mkdir -p "$work"
cd "$work"
apt-get source qtbase-opensource-src # dpkg-source -x applies Debian's patches
source=$(find . -maxdepth 1 -type d -name 'qtbase-opensource-src-*' | head -n 1)

# Every tool of the posix thread model (the $$ are qmake's, not the shell's), the DLLs' linker included: Qt's own mkspec links with
# plain g++, which is the win32 thread model's, with another libstdc++.
qmakeConf=$source/mkspecs/win32-g++/qmake.conf
# shellcheck disable=SC2016
sed -i -e 's/^\(QMAKE_\(CC\|CXX\|LINK\|LINK_C\)[[:space:]]*=.*\)$/\1$${CROSS_COMPILE_SUFFIX}/' "$qmakeConf"
# shellcheck disable=SC2016
printf '%s\n' 'QMAKE_LINK_SHLIB = $$QMAKE_LINK' 'QMAKE_LINK_C_SHLIB = $$QMAKE_LINK_C' >>"$qmakeConf"

mkdir build
cd build
# Debian's source leaves out src/3rdparty/wintab and sqlite: no tablet events, no SQL.
"../$source/configure" -xplatform win32-g++ \
    -device-option CROSS_COMPILE=x86_64-w64-mingw32- -device-option CROSS_COMPILE_SUFFIX=-posix \
    -opensource -confirm-license -release -shared -nomake examples -nomake tests \
    -no-opengl -no-dbus -prefix "$prefix" -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-pcre \
    -no-feature-tabletevent -no-feature-sql
make -j"$(nproc)"
make install
cd /
rm -rf "$work"
echo "Qt for Windows is in $prefix"
