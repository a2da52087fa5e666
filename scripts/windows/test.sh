#!/usr/bin/env bash
# Inside with-wine.sh: cross-builds the module, checks its image, and runs test/windows/ in each
# Windows Node.js. Arguments go to ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$ROOT"

node scripts/build-windows.js -DQUILLFEN_TESTS=ON -DQUILLFEN_NODE="$ROOT/scripts/windows/node.sh"
node test/image/dll-image.test.js

cd build-windows
for major in $(printf '%s\n' "${!NODE_VERSIONS[@]}" | sort); do
  log "Node.js ${NODE_VERSIONS[$major]} under $(wine --version)"
  QUILLFEN_NODE_MAJOR=$major ctest --output-on-failure "$@"
done
log "without an output device"
QUILLFEN_NO_AUDIO=1 ctest --output-on-failure --label-exclude wine "$@"
