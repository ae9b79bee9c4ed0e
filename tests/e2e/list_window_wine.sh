#!/usr/bin/env bash
# A list window and its scroll bar on real windows under Wine and Xvfb
# (the test-only list_window_demo.exe): rows in all three states, the
# selection bar, the frame and the bar show; a drag puts the third item
# first; the down arrow at the last position shows pressed until the
# release; Enter saves the list in its new order.
# The screenshots stay in the build folder's artifacts.
# Usage: list_window_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2" list_window_demo.exe
shot="$artifacts/list_window.png"
dragged_shot="$artifacts/list_window_dragged.png"
pressed_shot="$artifacts/list_window_pressed.png"
rm -f "$shot" "$dragged_shot" "$pressed_shot"
wine "$program" >/dev/null 2>&1 &
PROGRAM_PID=$!
window=""
for _ in $(seq 120); do
  window=$(xdotool search --name "Vorlix lista" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "FAIL: the demo window did not appear"; exit 1; }
sleep 1.5

expect_colour() {  # what file x y RRGGBB
  local got
  got=$(pixel_colour "$2" "$3" "$4")
  [ "$got" = "$5" ] || fail "$1 at ($3, $4) is $got, expected $5"
}

# The list's client area is at screen (10, 10), 200 x 114; the bar at (210, 10).
shoot "$shot"
expect_colour "frame, top edge" "$shot" 110 10 000000
expect_colour "frame, left edge" "$shot" 10 70 000000
expect_colour "frame, bottom edge" "$shot" 110 123 000000
# Row 3 (Carlos, failed and selected): the selection bar, the cross, grey text.
expect_colour "selection bar" "$shot" 207 34 000010
expect_colour "selection bar, last row" "$shot" 207 42 000010
expect_some "cross of the failed row" 5 "$shot" 6 8 10 34 FFFF00
expect_some "its red shadow" 5 "$shot" 6 8 11 35 FF0000
expect_some "grey text of the failed row" 20 "$shot" 60 8 22 34 A5A5A5
# Row 2 (Bea, sending): its arrow; row 1 in the odd rows' colour.
expect_some "arrow of the sending row" 5 "$shot" 6 8 10 26 FFFF00
expect_some "odd row text" 20 "$shot" 60 8 10 18 FFFFD0
expect_some "even row text" 20 "$shot" 60 8 10 10 FFFFFF
# The bar: arrows, thumb (58 pixels for 20 items in 14 rows), track.
expect_colour "up arrow" "$shot" 214 19 000005
expect_colour "down arrow" "$shot" 214 114 000005
expect_colour "thumb face" "$shot" 218 50 583060
expect_colour "track under the thumb" "$shot" 218 95 160C18

# Drag the third item (Bea) to the first row.
xdotool mousemove 40 27 mousedown 1
sleep 0.3
xdotool mousemove 40 20
sleep 0.3
xdotool mousemove 40 12
sleep 0.3
xdotool mouseup 1
sleep 0.5
shoot "$dragged_shot"
expect_some "the moved item selected on the first row" 20 "$dragged_shot" 60 8 22 10 FFFF00
expect_some "its sending arrow with it" 5 "$dragged_shot" 6 8 10 10 FFFF00
expect_none "no arrow on the third row any more" "$dragged_shot" 6 8 10 26 FFFF00

# Six clicks on the down arrow reach the last position; the seventh press
# moves nothing but shows the box pressed until the release.
for _ in 1 2 3 4 5 6; do
  xdotool mousemove 218 118 click 1
  sleep 0.2
done
xdotool mousemove 218 118 mousedown 1
sleep 0.5
shoot "$pressed_shot"
expect_colour "pressed down arrow, moved down and right" "$pressed_shot" 215 115 000005
expect_colour "pressed box face over its inner edge" "$pressed_shot" 211 121 583060
expect_colour "thumb at the end of the track" "$pressed_shot" 218 100 583060
xdotool mouseup 1
sleep 0.5
after=$artifacts/list_window_released.png
shoot "$after"
expect_colour "released down arrow" "$after" 214 114 000005
expect_colour "released box's inner edge" "$after" 212 122 000005

# Enter on the selection saves the list and ends the demo.
xdotool key Return
for _ in $(seq 40); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  fail "Enter did not end the demo"
else
  PROGRAM_PID=""
fi
if [ ! -f lista.vlx ]; then
  fail "no lista.vlx"
else
  # The names as the program writes them: Windows-1252 bytes.
  order=$(tr -d '\r' < lista.vlx | sed -n '2,4p' | LC_ALL=C cut -d $'\x01' -f 1 | tr '\n' ',')
  if [ "$order" != "$(printf 'Bea,\002Amigos,Ana Garc\355a,')" ]; then
    fail "saved order is $order"
  fi
  if [ "$(head -n 1 lista.vlx | tr -d '\r')" != 20 ]; then
    fail "saved count is $(head -n 1 lista.vlx)"
  fi
fi

finish_check "list window under Wine"
