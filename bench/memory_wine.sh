#!/usr/bin/env bash
# The memory of vorlix.exe with every list full (1024 contacts, 1024 items
# in the outbox, 1024 sent), under Wine and Xvfb, against Wine's own notepad
# in the same prefix, display and run: the resident set (VmRSS) and its
# anonymous part (RssAnon) of each Windows process, a few seconds after its
# window shows, and the program's largest anonymous mappings.
#
# Usage: bench/memory_wine.sh [BUILD_DIR [OTHER_EXE]]   (BUILD_DIR: build/win32)
#   OTHER_EXE: another build of vorlix.exe measured in the same run (an
#   earlier one, to compare).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/win32}" && pwd)
other=${2:+$(cd "$(dirname "$2")" && pwd)/$(basename "$2")}

# Wine and the program run only where loopback is the sole network.
if ip -o link show | awk -F': ' '{print $2}' | grep -qvx lo; then
  exec unshare --net bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi

program="$build/vorlix.exe"
[ -f "$program" ] || { echo "no $program: build the win32 preset first"; exit 1; }
. "$here/../scripts/lib.sh"
setup_wine_prefix "$build/wineprefix"
wineserver -k 2>/dev/null || true
start_xvfb || exit 1
xvfb=$XVFB_PID
work=$(mktemp -d)
running=""
cleanup() {
  [ -n "$running" ] && kill "$running" 2>/dev/null
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# The Windows process whose command line names the program: of the
# processes that do (the launcher, the shell), the largest.
process_of() {
  local pid best="" most=0 rss
  for pid in $(pgrep -f "$1"); do
    rss=$(awk '$1 == "VmRSS:" {print $2}' "/proc/$pid/status" 2>/dev/null)
    [ -n "$rss" ] && [ "$rss" -gt "$most" ] && { most=$rss; best=$pid; }
  done
  echo "$best"
}
# kB of a field of /proc/PID/status.
field() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }

# measure NAME TITLE COMMAND...: starts the program, waits for its window
# and three seconds more, prints its figures, stops it.
measure() {
  local name=$1 title=$2 pid
  shift 2
  wine "$@" >/dev/null 2>&1 &
  running=$!
  wait_for_window "$title" --onlyvisible >/dev/null || { echo "FAIL: no window of $name"; exit 1; }
  sleep 3
  pid=$(process_of "$(basename "$1")")
  [ -n "$pid" ] || { echo "FAIL: no process of $name"; exit 1; }
  rss=$(field "$pid" VmRSS)
  anon=$(field "$pid" RssAnon)
  printf '%-8s VmRSS %6.1f MB  RssAnon %6.1f MB\n' "$name" "$(echo "$rss / 1024" | bc -l)" "$(echo "$anon / 1024" | bc -l)"
  eval "${name}_rss=$rss ${name}_anon=$anon"
  if [ "$name" != notepad ]; then
    echo "  largest anonymous mappings (kB resident, address range):"
    awk '/^[0-9a-f]+-[0-9a-f]+ / {range=$1; path=$6} /^Anonymous:/ && path == "" {print $2, range}' \
      "/proc/$pid/smaps" | sort -rn | head -n 8 | sed 's/^/    /'
  fi
  kill "$running" 2>/dev/null
  wait "$running" 2>/dev/null
  running=""
  wineserver -k 2>/dev/null
  sleep 1
}

measure notepad Notepad notepad

# Every list full.
items=1024
{
  printf '%d\r\n' "$items"
  for i in $(seq 0 $((items - 1))); do printf 'Contacto numero %d\001%d\r\n' "$i" $((600000000 + i)); done
} > contactos.vlx
for file in noenviados.vlx enviados.vlx; do
  {
    printf '%d\r\n' "$items"
    for i in $(seq 0 $((items - 1))); do printf '%d\001Reunion el jueves a las nueve, %d\r\n' $((600000000 + i)) "$i"; done
  } > "$file"
done
write_loopback_settings 9
measure vorlix "Vorlix v2.0" "$program"
[ -n "$other" ] && measure other "Vorlix v2.0" "$other"

for name in vorlix ${other:+other}; do
  eval "rss=\$${name}_rss anon=\$${name}_anon"
  printf '%s/notepad: VmRSS %.2fx  RssAnon %.2fx\n' "$name" "$(echo "$rss / $notepad_rss" | bc -l)" \
    "$(echo "$anon / $notepad_anon" | bc -l)"
done
