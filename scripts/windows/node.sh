#!/usr/bin/env bash
# The Windows node.exe under Wine, inside with-wine.sh. QUILLFEN_NODE_MAJOR chooses the version;
# with QUILLFEN_NO_AUDIO set it finds no output device.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -z "${QUILLFEN_NO_AUDIO:-}" ] || PULSE_SERVER=unix:/dev/null

# node.exe cannot write to a pipe under Wine, and Wine's own processes would keep one open.
output=$(mktemp)
trap 'cat "$output"; rm "$output"' EXIT
wine "$(node_exe "${QUILLFEN_NODE_MAJOR:-20}")" "$@" </dev/null >"$output" 2>&1
