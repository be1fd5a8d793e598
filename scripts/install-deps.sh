#!/usr/bin/env bash
# Installs the Debian packages QPZ needs to build, run and test, where they are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6svg6 libgl-dev
  libbenchmark-dev clang-14 libfuzzer-14-dev libclang-rt-14-dev llvm-14
  xvfb xauth imagemagick trayer dbus fonts-dejavu-core socat
  dpkg-dev file lintian desktop-file-utils appstream debootstrap python3 iproute2
  libpulse-dev libfftw3-dev pulseaudio pulseaudio-utils sox
  qt6-httpserver-dev qt6-websockets-dev chromium
  tshark
  libavformat-dev
  libavcodec-dev
  libswscale-dev
  libavutil-dev
  qt6-image-formats-plugins
  ffmpeg
  qt6-translations-l10n
  shared-mime-info
  openbox
  libxcb1-dev
  libmosquitto-dev
  mosquitto
  mosquitto-clients
)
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
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
