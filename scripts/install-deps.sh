#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing the program need, and any
# further packages named on the command line. Does nothing when they are all there already.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config pkgconf dpkg-dev file git
    qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools qttranslations5-l10n
    libqt5x11extras5-dev
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qt6-5compat-dev
    libx11-dev libxtst-dev libxi-dev libxcb1-dev libxcb-xkb-dev
    xvfb xdotool xauth x11-utils x11-xserver-utils x11-xkb-utils desktop-file-utils trayer
    passwd util-linux
    libwayland-dev libwayland-bin wayland-protocols sway
    dbus-daemon dbus-bin python3 python3-dbus python3-gi gir1.2-glib-2.0 qtwayland5 qt6-wayland
    mutter kwin-wayland xdg-desktop-portal xdg-desktop-portal-gnome xdg-desktop-portal-kde
    pipewire pipewire-bin wireplumber libglib2.0-bin gir1.2-gtk-3.0 gir1.2-atspi-2.0 at-spi2-core dconf-service bc
    fonts-noto-cjk locales
    clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32 gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 librsvg2-bin icoutils zip zstd
    wine64 libwine fonts-wine xserver-xephyr msitools wixl
    clang-format
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
