#!/usr/bin/env bash
# The windowed mode under Wine and Xvfb: the main window opens at (0, 0)
# with its frame, help band and title line, a screenshot is kept in the
# build folder's artifacts, and a click on the frame's close spot ends the
# program. Usage: main_window_wine.sh native|win32 BUILD_DIR
set -u
flavour=$1
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "$flavour" != win32 ]; then
  echo "skipped: the native build has no windows to show"
  exit 0
fi

# Wine and the program run only where loopback is the sole network.
if ip -o link show | awk -F': ' '{print $2}' | grep -qvx lo; then
  exec unshare --net bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi

program="$build/vorlix.exe"
[ -f "$program" ] || { echo "FAIL: $program is missing"; exit 1; }
artifacts="$build/artifacts"
mkdir -p "$artifacts"
shot="$artifacts/main_window.png"

export WINEPREFIX="$build/wineprefix-windowed"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k 2>/dev/null || true

display=""
for n in $(seq 120 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display

work=$(mktemp -d)
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# Without a window manager Wine must draw the non-client area itself, as
# Windows does, so that the program's own frame is painted and clicked.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

# Settings with the proxy on at loopback (flags: the first-start ones plus
# the proxy bit), so that nothing the program might send leaves the machine.
cd "$work"
{
  printf '\n510\n'
  for i in 0 1 2 3 4 5 6 7 8 9; do printf '%d\n' "$i"; done
  printf '127.0.0.1\n9\n'
} > vorlix.vlx

wine "$program" >/dev/null 2>&1 &
program_pid=$!

window=""
for _ in $(seq 120); do
  window=$(xdotool search --name "Vorlix v2.0" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "FAIL: the main window did not appear"; exit 1; }
sleep 2
import -window root "$shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $shot"

fails=0
# Colour of a screen pixel as RRGGBB.
colour_at() {
  convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-F]\{6\}' | head -n 1 | tr -d '#'
}
# Pixels of exactly colour RRGGBB within a box (width height x y).
count_in() {
  convert "$shot" -crop "$1x$2+$3+$4" -depth 8 txt:- | grep -c "#$5" || true
}
expect_colour() {  # what x y RRGGBB...
  local what=$1 x=$2 y=$3; shift 3
  local got
  got=$(colour_at "$x" "$y")
  for want in "$@"; do [ "$got" = "$want" ] && return 0; done
  echo "FAIL: $what at ($x, $y) is $got, expected $*"
  fails=$((fails + 1))
}
expect_some() {  # what count-threshold w h x y RRGGBB
  local got
  got=$(count_in "$3" "$4" "$5" "$6" "$7")
  if [ "$got" -lt "$2" ]; then
    echo "FAIL: $1: $got pixels of #$7, expected at least $2"
    fails=$((fails + 1))
  fi
}

# The frame (window at (0, 0), 512 x 201; title band 19 rows): black first
# and last rows, purple left and yellow right of the slanted split in the
# middle row (active 6D3B77 / FEFE0F, inactive 24141 / 545405).
expect_colour "frame top row" 100 0 000000
expect_colour "frame top row" 400 0 000000
expect_colour "frame bottom row" 100 200 000000
expect_colour "title band, purple side" 140 9 6D3B77 241327
expect_colour "title band, yellow side" 300 9 FEFE0F 545405
# The title word in the frame: active or inactive letter colour.
a=$(count_in 101 14 7 3 C0C0FF)
i=$(count_in 101 14 7 3 404055)
if [ $((a + i)) -lt 40 ]; then echo "FAIL: title word: $a + $i letter pixels"; fails=$((fails + 1)); fi
# The help band (client area from (3, 22)) with its text.
expect_colour "help band" 103 42 160C18
expect_colour "help band" 500 40 160C18
expect_some "help text" 40 440 16 5 25 FAFAF0
# The title line "Vorlix v2.0" centred at y = 131 of the client.
expect_some "title line" 20 70 10 273 153 D0D0FF
expect_some "web address line" 20 160 10 231 165 FFFF00

# The close spot ends the program.
xdotool mousemove 502 8 click 1
for _ in $(seq 40); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "FAIL: the program still runs after a click on the close spot"
  fails=$((fails + 1))
else
  program_pid=""
fi

if [ "$fails" -ne 0 ]; then echo "$fails check(s) failed"; exit 1; fi
echo "main window under Wine: all checks passed"
