#!/usr/bin/env bash
# Installs what is missing, builds QPZ and starts it on its bundled demo playlist: in its window
# where there is a display, else without one (headless), to be watched through the web remote.
# QPZ_DEMO_NO_BUILD=1 starts the player already built in build/bin, without installing or
# building anything.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
bin=$root/build/bin
if [ "${QPZ_DEMO_NO_BUILD:-}" != 1 ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/qpz" demo.qpp -nohide "$@"
fi

settings=${XDG_CONFIG_HOME:-${HOME:-}/.config}/"QuarnoPlayer ZORVIK.ini"

# The web remote's setting Web/NAME in the section [QPZ] of the user's settings, where the player
# reads it from; empty when it is not set. The file is written with "\" in keys where it is
# edited by hand with "/".
web_setting() {
  [ -r "$settings" ] || return 0
  awk -v wanted="Web/$1" '
    /^[ \t]*\[/ { section = $0; gsub(/^[ \t]*\[|\][ \t\r]*$/, "", section); next }
    section == "QPZ" && /=/ {
      key = $0; sub(/=.*/, "", key); gsub(/^[ \t]+|[ \t]+$/, "", key); gsub(/\\/, "/", key)
      if (key != wanted) next
      value = $0; sub(/^[^=]*=/, "", value); gsub(/^[ \t"]+|[ \t"\r]+$/, "", value)
    }
    END { print value }' "$settings"
}

# The address to open in a browser on this machine, by the player's own rules: a port outside
# 1..65535 counts as unset, and listening on every address includes loopback.
port=$(web_setting Port)
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  port=8930
fi
host=$(web_setting Address)
case $host in
  "" | 0.0.0.0) host=127.0.0.1 ;;
  ::) host="[::1]" ;;
  *:*) host="[$host]" ;;
esac
enabled=$(web_setting Enabled)
url="http://$host:$((10#$port))/"

echo "Kein Bildschirm (DISPLAY und WAYLAND_DISPLAY sind leer): QPZ spielt die Demo ohne Fenster."
# Switched off as the player reads a switch: a zero, or false, off or no in any case.
if [[ ${enabled,,} =~ ^(false|off|no)$ ]] || [[ $enabled =~ ^[+-]?0*\.?0*$ && $enabled =~ 0 ]]; then
  echo "Die Web-Fernsteuerung ist ausgeschaltet: Web/Enabled=1 im Abschnitt [QPZ] von"
  echo "\"$settings\" schaltet sie ein."
else
  echo "Die Anzeige läuft live unter $url"
fi
cat <<MSG
Strg+C beendet die Demo.

Das Fenster zeigt ./run-demo.sh auf einem Desktop, auch über "ssh -X". Auf einem virtuellen
Bildschirm braucht es einen Tonserver: ohne ihn hält die Meldung "Auf ihrem System ist kein
PulseAudio-Tonserver erreichbar." den Start an, bis jemand OK klickt, und dort sieht sie niemand.
  pulseaudio --start && xvfb-run -a $bin/qpz demo.qpp -nohide

MSG
exec "$bin/qpz" --headless demo.qpp "$@"
