#!/usr/bin/env bash
# What vorlix.exe costs while nobody touches it, under Wine and Xvfb: the
# processor time of the program, of the Wine server and of the X server over
# SECONDS seconds (30 by default), against Wine's own notepad in the same
# prefix and display. A rough check of the idle cost, not a test: the figures
# drift with the machine's load.
#
# Phases: notepad; vorlix.exe as it starts (pointer away from its windows);
# vorlix.exe with the message field focused (its caret blinks). ROUNDS rounds
# of the three (3 by default), alternated; each round prints the program's
# two ratios to notepad, and the end their medians.
#
# Usage: bench/idle_cpu_wine.sh [BUILD_DIR [SECONDS [ROUNDS]]]   (BUILD_DIR: build/win32)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/win32}" && pwd)
seconds=${2:-30}
rounds=${3:-3}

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
write_loopback_settings 9

ticks=$(getconf CLK_TCK)
# User plus system time of a process, in clock ticks.
cpu_of() {
  if [ -n "$1" ] && [ -r "/proc/$1/stat" ]; then
    awk '{print $14 + $15}' "/proc/$1/stat"
  else
    echo 0
  fi
}
# The Wine server of this prefix: the one working in its server folder
# (.../server-DEVICE-INODE of the prefix, in hexadecimal).
wineserver_pid() {
  local dir pid
  dir=$(printf 'server-%x-%x' "$(stat -L -c %d "$WINEPREFIX")" "$(stat -L -c %i "$WINEPREFIX")")
  for pid in $(pgrep wineserver); do
    case $(readlink "/proc/$pid/cwd") in */"$dir") echo "$pid"; return ;; esac
  done
}
# Prints the share of one core each process used over the measuring time;
# the whole share (program + wineserver + Xvfb) is left in $share.
measure() {  # label pid
  local label=$1 pid=$2 server p0 s0 x0 p1 s1 x1
  server=$(wineserver_pid)
  p0=$(cpu_of "$pid"); s0=$(cpu_of "$server"); x0=$(cpu_of "$xvfb")
  sleep "$seconds"
  p1=$(cpu_of "$pid"); s1=$(cpu_of "$server"); x1=$(cpu_of "$xvfb")
  awk -v l="$label" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v t="$ticks" -v n="$seconds" \
    'BEGIN { f = 100 / (t * n); printf "%-34s program %6.2f %%  wineserver %6.2f %%  Xvfb %6.2f %%  all %6.2f %%\n", l, p * f, s * f, x * f, (p + s + x) * f }'
  share=$(awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v t="$ticks" -v n="$seconds" \
    'BEGIN { printf "%.4f", (p + s + x) * 100 / (t * n) }')
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

away_ratios=()
focused_ratios=()
for round in $(seq 1 "$rounds"); do
  echo "round $round"
  xdotool mousemove 1000 760
  wine notepad >/dev/null 2>&1 &
  running=$!
  wait_for_window Notepad >/dev/null || { echo "notepad did not appear"; exit 1; }
  sleep 3
  measure "notepad" "$running"
  notepad=$share
  kill "$running" 2>/dev/null
  wineserver -w 2>/dev/null
  running=""

  wine "$program" >/dev/null 2>&1 &
  running=$!
  wait_for_window "Vorlix v2.0" --onlyvisible >/dev/null || { echo "the main window did not appear"; exit 1; }
  sleep 3
  measure "vorlix.exe, pointer away" "$running"
  away=$share
  xdotool mousemove 200 80 click 1 mousemove 1000 760
  sleep 1
  measure "vorlix.exe, message field focused" "$running"
  focused=$share
  kill "$running" 2>/dev/null
  wineserver -w 2>/dev/null
  running=""
  away_ratios+=("$(ratio "$away" "$notepad")")
  focused_ratios+=("$(ratio "$focused" "$notepad")")
  echo "  ratio to notepad: pointer away ${away_ratios[-1]}x, field focused ${focused_ratios[-1]}x"
done
echo "median ratio to notepad over $rounds rounds of $seconds s: pointer away $(median "${away_ratios[@]}")x, field focused $(median "${focused_ratios[@]}")x"
