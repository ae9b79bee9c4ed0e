#!/usr/bin/env bash
# The windowed mode under Wine and Xvfb: the main window opens at (0, 0)
# with its frame, help band, title line, fields, counters and buttons; a
# message typed into the message field shows in the counters; toggles change
# their look and the help toggle lays the window out; a click on the frame's
# close spot ends the program and the minimise spot takes the window away.
# The screenshots stay in the build folder's artifacts.
# Usage: main_window_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
shot="$artifacts/main_window.png"
typed_shot="$artifacts/main_window_typed.png"
toggled_shot="$artifacts/main_window_toggled.png"
minimised_shot="$artifacts/main_window_minimised.png"
rm -f "$shot" "$typed_shot" "$toggled_shot" "$minimised_shot"
write_loopback_settings 9

start_main_window
window=$MAIN_WINDOW
sleep 2
import -window root "$shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $shot"

# Colour of a pixel of the screenshot as RRGGBB; pixels of exactly colour
# RRGGBB within a box of it (width height x y RRGGBB).
colour_at() { pixel_colour "$shot" "$@"; }
count_in() { pixel_count "$shot" "$@"; }
expect_colour() {  # what x y RRGGBB...
  local what=$1 x=$2 y=$3; shift 3
  local got
  got=$(colour_at "$x" "$y")
  for want in "$@"; do [ "$got" = "$want" ] && return 0; done
  fail "$what at ($x, $y) is $got, expected $*"
}
expect_some() {  # what count-threshold w h x y RRGGBB
  local got
  got=$(count_in "$3" "$4" "$5" "$6" "$7")
  if [ "$got" -lt "$2" ]; then
    fail "$1: $got pixels of #$7, expected at least $2"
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
[ $((a + i)) -ge 40 ] || fail "title word: $a + $i letter pixels"
# The help band (client area from (3, 22)) with its text.
expect_colour "help band" 103 42 160C18
expect_colour "help band" 500 40 160C18
expect_some "help text" 40 440 16 5 25 FAFAF0
# The title line "Vorlix v2.0" centred at y = 131 of the client.
expect_some "title line" 20 70 10 273 153 D0D0FF
expect_some "web address line" 20 160 10 231 165 FFFF00

# The window's client area starts at screen (3, 22). Screen positions below
# are client positions from the layout plus (3, 22), help band shown.
# LCD fields (bevel colour 000010 at their top-left corner) and the counters
# at the first start: "005" and "01" (an empty text is one numbered part).
expect_colour "message field" 13 54 000010
expect_colour "name field" 163 126 000010
expect_colour "phone field" 373 126 000010
expect_colour "character counter" 471 54 000010
expect_colour "part counter" 477 76 000010
# Button faces: icons in lavender D8C6FC, or in D8FF3F when pressed. The
# settings file switches on servers, agenda, tray and help; configure is on
# only at a first start, without one.
for spot in "servers 13 150" "agenda 13 171" "tray 50 150" "help 50 171"; do
  set -- $spot
  expect_some "$1 toggle on" 10 32 19 "$2" "$3" D8FF3F
done
for spot in "send 455 97" "add-contact 465 125" "compact 87 150" "confirmation 87 171" \
    "log 124 150" "status-bar 124 171" "configure 456 167"; do
  set -- $spot
  expect_some "$1 button up" 5 32 19 "$2" "$3" D8C6FC
done

# Glyph ink is pure black in every LCD: the ink of n cells of one display
# against the ink of n cells of another (cells are 6 x 8 from (3, 3)).
expect_same_ink() {  # what file n x1 y1 x2 y2
  local what=$1 ink diff
  shift
  ink=$(pixel_count "$1" $((6 * $2)) 8 "$3" "$4" 000000)
  diff=$(ink_differs "$@")
  if [ "$ink" -lt $((6 * $2)) ] || [ "$diff" != 0 ]; then
    fail "$what: $ink ink pixels, $diff differ"
  fi
}

# Type a message of 136 characters that starts with "146": with numbering
# on (the first start) and 140 characters per part on the first server it
# needs two parts, so the counters show 136 + 2 x 5 = "146" and "02". The
# name field gets "02", so both counters can be read against typed ink.
message="146"
while [ ${#message} -lt 136 ]; do message="${message}hola mundo "; done
message=${message:0:136}
xdotool mousemove 200 80 click 1
sleep 0.5
xdotool type --delay 20 "$message"
xdotool mousemove 200 133 click 1
sleep 0.5
xdotool type --delay 20 "02"
# The pointer rests on the configure button: its tooltip shows 20 pixels
# below the pointer, here below the window.
xdotool mousemove 476 185
sleep 1.5
import -window root "$typed_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $typed_shot"
shot=$typed_shot
expect_same_ink "character counter shows the message's first three characters" \
  "$typed_shot" 3 474 57 16 57
expect_same_ink "part counter shows the name field's two characters" "$typed_shot" 2 480 79 166 129
expect_some "configure button's tooltip" 2000 300 30 480 210 FFFF80

# The status-bar toggle goes on, the help toggle off: the window loses its
# help band, every control moves up 22 pixels and the window is 179 high.
xdotool mousemove 140 180 click 1
sleep 0.3
xdotool mousemove 66 180 click 1
sleep 0.3
xdotool mousemove 300 300
sleep 1
import -window root "$toggled_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $toggled_shot"
shot=$toggled_shot
expect_some "status-bar toggle on" 10 32 19 124 149 D8FF3F
expect_some "help toggle off" 10 32 19 50 149 D8C6FC
if [ "$(count_in 440 16 5 25 FAFAF0)" -gt 0 ]; then
  fail "the help text still shows"
fi
expect_colour "message field moved up" 13 32 000010
expect_colour "phone field moved up" 373 104 000010
expect_colour "frame bottom row" 100 178 000000
expect_colour "below the window" 100 190 000000
# The counters moved with their text.
expect_same_ink "character counter after the move" "$toggled_shot" 3 474 35 16 35
geometry=$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')
if [ "$geometry" != 512x179 ]; then
  fail "window is $geometry after the help toggle, expected 512x179"
fi

# The close spot ends the program.
xdotool mousemove 502 8 click 1
for _ in $(seq 40); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  fail "the program still runs after a click on the close spot"
else
  PROGRAM_PID=""
fi

# A second start: the minimise spot takes the window off the screen and
# leaves the program running.
wine "$program" >/dev/null 2>&1 &
PROGRAM_PID=$!
if ! window=$(wait_for_window "Vorlix v2.0" --onlyvisible); then
  fail "the main window did not appear again"
else
  sleep 2
  xdotool mousemove 490 8 click 1
  sleep 1.5
  import -window root "$minimised_shot" || { echo "FAIL: no screenshot"; exit 1; }
  echo "screenshot: $minimised_shot"
  shot=$minimised_shot
  if [ "$(count_in 140 10 100 5 6D3B77)" -gt 0 ] || [ "$(count_in 101 14 7 3 C0C0FF)" -gt 0 ]; then
    fail "the frame still shows after a click on the minimise spot"
  fi
  if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    fail "the minimise spot ended the program"
    PROGRAM_PID=""
  fi
fi

finish_check "main window under Wine"
