#!/usr/bin/env bash
# Cross-builds the module, checks the DLL's exports and imports, and runs the suites of
# test/windows/wine/ with the Windows node.exe under Wine. Installs what it needs, stops
# what it started, exits non-zero on any failure.
#   bash scripts/windows/test.sh [test/windows/wine/<name>.test.js ...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$ROOT"
export QUILLFEN_WINDOWS_BUILD=${QUILLFEN_WINDOWS_BUILD:-$ROOT/build-windows}
OUT=$QUILLFEN_WINDOWS_BUILD/test-results
export NO_COLOR=1

mkdir -p "$CACHE"
exec 9>"$CACHE/lock"
flock 9 # one run per checkout: they share the prefix and PulseAudio

pulse_was_running=0
teardown() {
  wine_stop
  [ "$pulse_was_running" = 1 ] || pulse_stop
}
trap teardown EXIT

install_packages
# Builds, and puts the binary where the package entry finds it on Windows.
bash scripts/prebuild-windows.sh
rm -rf "$OUT" && mkdir -p "$OUT"

log "DLL image (Linux node, objdump)"
image_rc=0
node --test --test-reporter=tap --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$OUT/image.tap" \
  test/windows/dll-image.test.js || image_rc=$?

fetch_node
make_prefix
pulse_running && pulse_was_running=1
pulse_start

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(test/windows/wine/*.test.js)
log "Windows node.exe $NODE_WIN_VERSION under $(wine --version): ${files[*]}"
# One node.exe per file, all at once, rather than `node --test`: that runner reads each file's
# output through a pipe, and explorer.exe, which Wine starts from the first process that
# uses the desktop, inherits that pipe and keeps it open, so the runner never ends. node.exe
# cannot write to a pipe under Wine anyway: everything goes to files, read afterwards.
pids=()
for f in "${files[@]}"; do
  name=$(basename "$f" .js)
  timeout -k 10 600 wine "$NODE_EXE" \
    --test-reporter=tap --test-reporter-destination="$OUT/$name.txt" \
    --test-reporter=tap --test-reporter-destination="$OUT/$name.tap" \
    "$f" </dev/null >"$OUT/$name.log" 2>&1 &
  pids+=($!)
done
bad=()
for i in "${!files[@]}"; do
  name=$(basename "${files[$i]}" .js)
  rc=0
  wait "${pids[$i]}" || rc=$?
  echo "--- ${files[$i]} (node.exe exit code $rc)"
  cat "$OUT/$name.txt" 2>/dev/null || true
  if [ "$rc" != 0 ]; then
    bad+=("$name: exit code $rc")
    if [ -s "$OUT/$name.log" ]; then
      echo "--- its own output:"
      cat "$OUT/$name.log"
    fi
  fi
done

# TAP's last "# pass N" / "# fail N" of a file; 0 when the file is missing.
tap_count() { awk -v k="$2" '$1 == "#" && $2 == k { n = $3 } END { print n + 0 }' "$1"; }
passed=0 failed=0
for tap in "$OUT"/*.tap; do
  passed=$(( passed + $(tap_count "$tap" pass) ))
  failed=$(( failed + $(tap_count "$tap" fail) ))
done
[ "$image_rc" = 0 ] || bad+=("dll-image.test: exit code $image_rc")
summary="windows: $passed passed, $failed failed"
[ ${#bad[@]} -eq 0 ] || summary+=" ($(IFS=';'; echo "${bad[*]}" | sed 's/;/; /g'))"
echo "$summary"
[ ${#bad[@]} -eq 0 ] && [ "$failed" = 0 ] && [ "$passed" -gt 0 ]
