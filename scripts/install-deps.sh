#!/usr/bin/env bash
# Usage: scripts/install-deps.sh [build]
# Installs the Debian packages QPZ needs to build, run and test, where they are missing; with
# "build", only those the build needs (run-tests.sh installs the others beside the build).
set -euo pipefail
build_packages=(
  cmake ninja-build g++ pkg-config lld-14
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libbenchmark-dev clang-14 libfuzzer-14-dev libclang-rt-14-dev
  libpulse-dev libfftw3-dev
  qt6-httpserver-dev qt6-websockets-dev
  libavformat-dev
  libavcodec-dev
  libswscale-dev
  libavutil-dev
  libxcb1-dev
  libmosquitto-dev
)
# What the tests, the sanitizer reports and the package test run.
test_packages=(
  libqt6svg6 llvm-14
  xvfb xauth imagemagick trayer dbus fonts-dejavu-core socat
  dpkg-dev file lintian desktop-file-utils appstream debootstrap python3 iproute2
  pulseaudio pulseaudio-utils sox
  pipewire pipewire-pulse wireplumber
  chromium
  tshark
  qt6-image-formats-plugins
  ffmpeg
  qt6-translations-l10n
  shared-mime-info
  openbox
  libglib2.0-bin
  mosquitto
  mosquitto-clients
  zip
)
packages=("${build_packages[@]}")
[ "${1:-}" = build ] || packages+=("${test_packages[@]}")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
# Only what is named: the recommended packages (a printing system, Vulkan drivers, GTK themes,
# ...) would add some 200 packages and minutes to a fresh machine, and nothing here uses them.
# Without a sync after every unpacked file, dpkg spends its time unpacking rather than waiting
# for the disk; a package cut short by a power loss is reinstalled by the next run.
"${sudo[@]}" apt-get install -y -q --no-install-recommends \
  -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
