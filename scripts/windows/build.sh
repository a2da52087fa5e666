#!/usr/bin/env bash
# Cross-builds the module for 64-bit Windows with MinGW-w64 into build-windows/:
#   build-windows/Release/quillfen.node  (and keys.node, the suites' key-press helper)
# Needs g++-mingw-w64-x86-64-posix (scripts/windows/setup.sh installs it) and `npm ci` done.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${QUILLFEN_WINDOWS_BUILD:-$ROOT/build-windows}

if [ ! -f "$ROOT/node_modules/node-api-headers/def/node_api.def" ] ||
   [ ! -f "$ROOT/node_modules/node-addon-api/napi.h" ]; then
  echo "build.sh: node_modules lacks node-api-headers or node-addon-api; run npm ci first" >&2
  exit 1
fi

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "build.sh: no MinGW-w64 cross compiler; bash scripts/windows/setup.sh installs it" >&2
  exit 1
fi

generator=()
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); else generator=(-G "Unix Makefiles"); fi
fi
cmake -S "$ROOT" -B "$BUILD" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DQUILLFEN_WINDOWS_TESTS=ON >/dev/null
cmake --build "$BUILD" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
ls -l "$BUILD/Release/quillfen.node"
