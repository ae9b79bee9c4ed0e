#!/usr/bin/env bash
# The Windows host's paints against memset, under Wine and Xvfb: runs
# paint_win32.exe (bench/paint_win32.cpp), one line per visible window of
# the main window and its panels. A measurement, not a test.
#
# Usage: bench/paint_wine.sh [BUILD_DIR]   (BUILD_DIR: build/win32)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/win32}" && pwd)

# Wine runs only where loopback is the sole network.
if ip -o link show | awk -F': ' '{print $2}' | grep -qvx lo; then
  exec unshare --net bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi

program="$build/paint_win32.exe"
[ -f "$program" ] || { echo "no $program: build the win32 preset first"; exit 1; }
. "$here/../scripts/lib.sh"
setup_wine_prefix "$build/wineprefix"
wineserver -k 2>/dev/null || true
start_xvfb || exit 1
xvfb=$XVFB_PID
work=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
out="$work/out.txt"
wine "$program" >"$out" 2>/dev/null
status=$?
grep -v '^[0-9a-f]*:\(fixme\|err\|warn\)' "$out"
exit $status
