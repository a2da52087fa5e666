#!/usr/bin/env bash
# Runs a command while node.sh can be used: fetches the Windows builds of Node.js, makes the Wine
# prefix, starts PulseAudio, and stops what it started.
#   bash scripts/windows/with-wine.sh <command> [argument ...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if ! type wine pulseaudio pactl >/dev/null 2>&1; then
  echo "quillfen: Wine or PulseAudio is missing:" \
    "apt-get install wine wine64 pulseaudio pulseaudio-utils" >&2
  exit 1
fi

mkdir -p "$CACHE"
exec 9>"$CACHE/lock"
flock 9 # one run per checkout: they share the prefix and PulseAudio
trap 'wine_stop; pulse_stop' EXIT

for major in "${!NODE_VERSIONS[@]}"; do fetch_node "$major"; done
make_prefix
pulse_start
wine_stop && wineserver -w
wineserver -p </dev/null >/dev/null 2>&1 # or it would shut down and boot again between two programs
"$@"
