#!/usr/bin/env bash
# Puts the MinGW-w64 cross build where the package entry and the install step look for it,
# so that installing on Windows x64 needs no compiler.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${QUILLFEN_WINDOWS_BUILD:-$ROOT/build-windows}

bash "$ROOT/scripts/windows/build.sh"
mkdir -p "$ROOT/prebuilds/win32-x64"
cp "$BUILD/Release/quillfen.node" "$ROOT/prebuilds/win32-x64/quillfen.node"
echo "prebuilds/win32-x64/quillfen.node"
