#!/usr/bin/env bash
# The Debian package on a fresh Debian 12: builds qpz_<version>_amd64.deb, checks it and its
# desktop files with lintian, desktop-file-validate, appstreamcli and update-mime-database (the
# playlist and movie types), installs it with apt-get into a debootstrap chroot, and plays the
# demo there under xvfb-run into a UDP listener on loopback, and once more headless without any
# display. The players run in a network namespace of their own, so their default ports never
# meet those of other tests running meanwhile.
#
# Usage: package-test.sh SOURCE_DIR BUILD_DIR VERSION
# The chroot's base system is made once and kept in the user's cache folder
# (~/.cache/qpz/package-test/bookworm-base.tar), where every clone and build of the tree finds
# it; every run unpacks a fresh copy. QPZ_DEBIAN_MIRROR names another mirror. Needs root (chroot,
# mount); without it the test is skipped (exit 77).
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
version=$3
mirror=${QPZ_DEBIAN_MIRROR:-http://deb.debian.org/debian}
work=$build/package-test
cache=${XDG_CACHE_HOME:-$HOME/.cache}/qpz/package-test
base=$cache/bookworm-base.tar
deb=$build/qpz_${version}_amd64.deb

step() { echo "== $*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the package test needs root for debootstrap and chroot"
  exit 77
fi
for tool in debootstrap lintian desktop-file-validate appstreamcli update-mime-database \
  dpkg-shlibdeps python3 ip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

step "building the package"
rm -f "$deb"
cmake --build "$build" --target package >/dev/null
[ -f "$deb" ] || fail "no $deb"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 \
  || fail "the dependencies do not come from dpkg-shlibdeps: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libavcodec \
  || fail "the video libraries of qpz-convert are not among the dependencies"
# Read whole: "grep -q" would end the pipe early, and dpkg-deb fail on the broken pipe.
dpkg-deb -c "$deb" | grep ' \./usr/bin/qpz-convert$' >/dev/null \
  || fail "qpz-convert is not in the package"

step "checking the package and its desktop files"
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
echo "$lintian_out"
if echo "$lintian_out" | grep -q '^E: '; then fail "lintian reports errors"; fi
# The plug-ins are private: the maintainer scripts have no business with ldconfig.
if echo "$lintian_out" | grep -q 'maintscript-calls-ldconfig'; then
  fail "a maintainer script calls ldconfig"
fi
dpkg-deb -f "$deb" Recommends | grep -q qt6-wayland \
  || fail "the package does not recommend qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"
desktop-file-validate "$source/packaging/de.quarnoleds.qpz.desktop"
appstreamcli validate --no-net "$build/packaging/de.quarnoleds.qpz.metainfo.xml"

mkdir -p "$work" "$cache"
if [ ! -f "$base" ]; then
  step "making the Debian 12 base system (kept for later runs)"
  staging=$(mktemp -d "$work/base.XXXXXX")
  # xvfb and xauth are tools of this test, not of the package.
  debootstrap --variant=minbase --include=xvfb,xauth bookworm "$staging" "$mirror" \
    > "$work/debootstrap.log" 2>&1 || { tail -20 "$work/debootstrap.log"; fail "debootstrap"; }
  rm -rf "$staging"/var/cache/apt/archives/*.deb
  tar -C "$staging" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$staging"
fi

root=$(mktemp -d "$work/root.XXXXXX")
netns=qpz-package-$$
listener_pid=
pulse_runtime=
cleanup() {
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null || true
  ip netns delete "$netns" 2>/dev/null || true
  if [ -n "$pulse_runtime" ]; then
    XDG_RUNTIME_DIR=$pulse_runtime HOME=$pulse_runtime pactl exit 2>/dev/null || true
  fi
  for mount in "$root/proc" "$root/dev" "$root/tmp/pulse-runtime"; do
    mountpoint -q "$mount" && umount -l "$mount"
  done
  rm -rf --one-file-system "$root"
  [ -z "$pulse_runtime" ] || rm -rf "$pulse_runtime"
}
trap cleanup EXIT

step "installing the package into a fresh chroot"
tar -C "$root" -xf "$base"
# The player finds its program folder through /proc/self/exe.
mount -t proc proc "$root/proc" && mount --bind /dev "$root/dev" \
  || fail "cannot mount /proc and /dev in the chroot (the test needs a privileged root)"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
# The players and their listener see only the namespace's loopback.
ip netns add "$netns" && ip -n "$netns" link set lo up || fail "cannot make a network namespace"
in_netns() { ip netns exec "$netns" "$@"; }
in_root_netns() { in_netns chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
# The chroot is thrown away after the test: dpkg need not wait for every file to reach the disk.
in_root sh -c "apt-get update -q && cd /tmp && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io \
  ./$(basename "$deb")" > "$work/apt.log" 2>&1 \
  || { tail -30 "$work/apt.log"; fail "apt-get install"; }

step "the playlist and movie types, and the menu entry that opens them"
mime_xml=$root/usr/share/mime/packages/de.quarnoleds.qpz.xml
[ -f "$mime_xml" ] || fail "no $mime_xml"
# update-mime-database reports a broken file but still succeeds: what counts is the globs it
# made of the file.
mime_db=$work/mime
rm -rf "$mime_db" && mkdir -p "$mime_db/packages" && cp "$mime_xml" "$mime_db/packages/"
update-mime-database "$mime_db" > "$work/mime.log" 2>&1 || true
globs=$(grep -v '^#' "$mime_db/globs2" 2>/dev/null | sort || true)
[ "$globs" = "$(printf '%s\n' 50:application/x-qpz-movie:\*.qlm 50:application/x-qpz-playlist:\*.qpp)" ] \
  || { cat "$work/mime.log"; fail "the MIME types do not match *.qpp and *.qlm: $globs"; }
grep -qx 'MimeType=application/x-qpz-playlist;application/x-qpz-movie;' \
  "$root/usr/share/applications/de.quarnoleds.qpz.desktop" \
  || fail "the menu entry does not open playlists and movies"

step "qpz --version"
reported=$(in_root qpz --version)
echo "$reported"
[ "$reported" = "QuarnoPlayer ZORVIK $version" ] || fail "unexpected version line"

step "playing the demo into a UDP listener"
port_file=$root/tmp/udp-port
count_file=$root/tmp/udp-frames
# Started without a shell function between, so that $! is the listener itself.
ip netns exec "$netns" python3 - "$port_file" "$count_file" <<'PY' &
import socket, sys
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("127.0.0.1", 0))
open(sys.argv[1], "w").write(str(sock.getsockname()[1]))
frames = 0
while True:
    data = sock.recv(2048)
    # A frame: DE AD BE EF, four free bytes, width 18 and height 8, 144 cells.
    if len(data) == 156 and data[:4] == b"\xde\xad\xbe\xef" and data[8:12] == b"\x00\x12\x00\x08":
        frames += 1
        open(sys.argv[2], "w").write(str(frames))
PY
listener_pid=$!
# The listener counts every frame since it started; a step counts the frames of its own player.
frames_so_far() { cat "$count_file" 2>/dev/null || echo 0; }
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
[ -s "$port_file" ] || fail "the UDP listener did not start"
mkdir -p "$root/root/.config"
# The per-user settings: the UDP output switched on, sending to the listener.
cat > "$root/root/.config/QuarnoPlayer ZORVIK.ini" <<INI
[Plugins]
UDP.out.so\\Active=1
UDP.out.so\\Host=127.0.0.1
UDP.out.so\\Port=$(cat "$port_file")
INI
# A sound server of the test's own, started outside the chroot with its socket inside it: the
# player wants one for its audio displays and would otherwise stop at a message box.
# Its folder is short and bound into the chroot, as a socket path has a length limit.
pulse_runtime=$(mktemp -d /tmp/qpz-pulse.XXXXXX)
mkdir -p "$root/tmp/pulse-runtime"
mount --bind "$pulse_runtime" "$root/tmp/pulse-runtime"
XDG_RUNTIME_DIR=$pulse_runtime HOME=$pulse_runtime pulseaudio -n --daemonize=yes \
  --exit-idle-time=-1 --load="module-native-protocol-unix auth-anonymous=1" \
  --load="module-null-sink sink_name=qpztest" 2>/dev/null \
  || fail "cannot start a PulseAudio server for the player"
before=$(frames_so_far)
# The first start, without a playlist: the installed player finds the demo by itself. It is
# ended with SIGTERM, its ordinary shutdown.
in_root_netns env XDG_RUNTIME_DIR=/tmp DBUS_SESSION_BUS_ADDRESS=disabled: \
  PULSE_SERVER=unix:/tmp/pulse-runtime/pulse/native \
  xvfb-run -a timeout -s TERM 15 qpz -debug > "$work/play.log" 2>&1 || true
frames=$(($(frames_so_far) - before))
echo "frames received: $frames"
[ "$frames" -ge 10 ] || { tail -30 "$work/play.log"; fail "too few frames arrived"; }

step "the menu entry starts the player on the last playlist"
desktop_entry=$root/usr/share/applications/de.quarnoleds.qpz.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop_entry")
[ -n "$exec_line" ] || fail "no Exec line in $desktop_entry"
# The field code %f stands for a file handed over by the desktop; started from the menu there is
# none, and the desktop drops it.
exec_line=${exec_line//%f/}
echo "Exec=$exec_line"
before=$(frames_so_far)
# shellcheck disable=SC2086 # the Exec line is split into words as the desktop does
in_root_netns env XDG_RUNTIME_DIR=/tmp DBUS_SESSION_BUS_ADDRESS=disabled: \
  PULSE_SERVER=unix:/tmp/pulse-runtime/pulse/native \
  xvfb-run -a timeout -s TERM 15 $exec_line > "$work/menu.log" 2>&1 || true
frames=$(($(frames_so_far) - before))
echo "frames received: $frames"
[ "$frames" -ge 10 ] || { tail -30 "$work/menu.log"; fail "the menu entry played no playlist"; }

step "the service: its units, and the headless player without a display"
unit=$root/usr/lib/systemd/user/qpz.service
[ -f "$unit" ] || fail "no systemd user unit qpz.service"
grep -qx 'ExecStart=/usr/bin/qpz --headless' "$unit" || fail "the user unit does not run qpz --headless"
[ -f "$root/usr/share/doc/qpz/examples/qpz-system.service" ] || fail "no system unit example"
before=$(frames_so_far)
status=0
in_root_netns env XDG_RUNTIME_DIR=/tmp DBUS_SESSION_BUS_ADDRESS=disabled: \
  PULSE_SERVER=unix:/tmp/pulse-runtime/pulse/native \
  timeout --preserve-status -s TERM 10 qpz --headless > "$work/headless.log" 2>&1 || status=$?
frames=$(($(frames_so_far) - before))
echo "frames received: $frames, exit code $status"
[ "$frames" -ge 10 ] || { tail -30 "$work/headless.log"; fail "too few frames arrived headless"; }
[ "$status" -eq 0 ] || { tail -30 "$work/headless.log"; fail "SIGTERM did not end it cleanly"; }

step "the installed player keeps its files in the user's folders"
[ -s "$root/root/.config/qpz/QPZ.cfg" ] || fail "no ~/.config/qpz/QPZ.cfg"
[ ! -e "$root/usr/lib/qpz/QPZ.cfg" ] || fail "QPZ.cfg was written into the program folder"
echo "package test passed"
