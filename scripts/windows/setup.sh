#!/usr/bin/env bash
# Prepares this machine for the Windows suites; safe to run again, it redoes nothing done.
#   bash scripts/windows/setup.sh         apt packages, node.exe, the Wine prefix, PulseAudio
#   bash scripts/windows/setup.sh stop    stops this checkout's PulseAudio and wineserver
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
mkdir -p "$CACHE"

if [ "${1:-}" = stop ]; then
  wine_stop
  pulse_stop
  exit 0
fi

install_packages
fetch_node
make_prefix
pulse_start
log "ready: $(wine --version), node.exe $NODE_WIN_VERSION, sinks: $(pactl list short sinks | cut -f2 | tr '\n' ' ')"
