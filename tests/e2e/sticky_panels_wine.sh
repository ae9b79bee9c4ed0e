#!/usr/bin/env bash
# The panels under Wine and Xvfb: at a first start the servers panel stands
# stuck under the main window; the status-bar toggle shows the status bar
# with "Listo." on its first line; a panel dragged by its frame 10 pixels
# away snaps back; the stuck panels follow a drag of the main window; a
# server dragged to the top of the list changes the counters.
# The screenshots stay in the build folder's artifacts; panels_shown.png
# has the main window with both panels stuck in place.
# Usage: sticky_panels_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
start_shot="$artifacts/panels_start.png"
shown_shot="$artifacts/panels_shown.png"
moved_shot="$artifacts/panels_moved.png"
ordered_shot="$artifacts/panels_servers_ordered.png"
rm -f "$start_shot" "$shown_shot" "$moved_shot" "$ordered_shot"

# The update check goes out at every start: the proxy is on at loopback.
write_loopback_settings 9
start_main_window
window=$MAIN_WINDOW
sleep 2

shoot() {
  import -window root "$1" || { echo "FAIL: no screenshot"; exit 1; }
  echo "screenshot: $1"
  shot=$1
}
# Pixels of exactly colour RRGGBB within a box (width height x y), and the
# colour of one pixel, in the last screenshot.
count_in() { pixel_count "$shot" "$@"; }
colour_at() { pixel_colour "$shot" "$@"; }
expect_colour() {  # what x y RRGGBB
  local got
  got=$(colour_at "$2" "$3")
  [ "$got" = "$4" ] || fail "$1 at ($2, $3) is $got, expected $4"
}
# "x,y wxh" of the panel with that title: its window class, in creation
# order (servers 1, agenda 2, tray 3, status bar 4).
panel_geometry() {
  local id
  id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && xdotool getwindowgeometry "$id" | awk '/Position/ {p=$2} /Geometry/ {print p, $2}'
}
expect_panel_at() {  # what title size x,y
  local got
  got=$(panel_geometry "$2")
  [ "$got" = "$4 $3" ] || fail "$1 is at '${got:-nowhere}', expected $4 $3"
}
# Frame of a panel at screen (x, y), width w: black first row, the title
# band shaded purple then yellow along its middle row.
expect_frame() {  # what x y w
  expect_colour "$1: frame top row" $(($2 + 100)) "$3" 000000
  if [ "$(count_in "$4" 1 "$2" $(($3 + 8)) 000000)" -gt $(($4 / 4)) ]; then
    fail "$1: no shaded title band at row $(($3 + 8))"
  fi
}

# ------------------------------------------------------------ first start
# The servers panel: created 5 pixels below the main window, it snapped up
# onto its bottom edge. Its list (at (4, 26) of the client area, which
# starts at (3, 19) of the panel) shows the ten servers, Navegalia first in
# white, Lycos second in pale yellow.
shoot "$start_shot"
expect_panel_at "servers panel" StickyWindow1 320x128 0,201
expect_frame "servers panel" 0 201 320
[ "$(count_in 100 8 7 246 FFFFFF)" -ge 40 ] || fail "no first server in the list"
[ "$(count_in 100 8 7 254 FFFFD0)" -ge 40 ] || fail "no second server in the list"
[ "$(count_in 100 8 7 310 FFFFFF)" -ge 40 ] || fail "no ninth server in view"

# ------------------------------------------------------------ the status bar
# Its toggle (client (121, 149) of the main window, whose client area starts
# at (3, 22)).
xdotool mousemove 140 180 click 1
sleep 0.5
xdotool mousemove 700 700
sleep 1
shoot "$shown_shot"
expect_panel_at "status bar" StickyWindow4 512x128 0,457
expect_frame "status bar" 0 457 512
# The display at (8, 10) of the panel's client area, which starts at
# (3, 19) of the panel: its bevel corner, then "Listo." in the first six
# cells of the first row (cells 6 x 8 from (3, 3)) and no ink after it.
# (The update check may have written the second line meanwhile.)
expect_colour "status display" 11 486 000010
[ "$(count_in 36 8 14 489 000000)" -ge 30 ] || fail "no Listo. on the status line's first line"
[ "$(count_in 200 8 50 489 000000)" -eq 0 ] || fail "more than Listo. on the first line"

# The servers panel dragged by its title band 10 pixels right and down
# snaps back onto the main window on both axes.
drag 200 206 210 216
expect_panel_at "servers panel dragged 10 px" StickyWindow1 320x128 0,201

# A drag of the status bar's title band 10 pixels right and down: it snaps
# back onto the main window's left edge (the only edge near it) and stays
# where it was dropped vertically.
drag 300 462 310 472
expect_panel_at "status bar dragged 10 px" StickyWindow4 512x128 0,467

# ------------------------------------------------------------ the servers' order
# A message of 125 characters starting with "135": one part of 130 on
# Navegalia's 140 characters (numbering is on at a first start), two parts
# and 135 characters on Terra's 120. The name field gets "02", so both
# counters can be read against typed ink.
message="135"
while [ ${#message} -lt 125 ]; do message="${message} hola mundo"; done
message=${message:0:125}
xdotool mousemove 200 80 click 1
sleep 0.5
xdotool type --delay 15 "$message"
xdotool mousemove 200 133 click 1
sleep 0.5
xdotool type --delay 20 "02"
xdotool mousemove 700 700
sleep 1
shoot "$WORK/typed.png"
[ "$(ink_differs "$shot" 3 474 57 16 57)" != 0 ] || fail "the counter shows 135 before Terra leads"
[ "$(ink_differs "$shot" 2 480 79 166 129)" != 0 ] || fail "the part counter shows 02 before Terra leads"
# Terra, the third server (row 2 of the list at (7, 246)), dragged to the
# top: the counters count the message on the new first server at the drop.
drag 60 266 60 250
xdotool mousemove 700 700
sleep 1
shoot "$ordered_shot"
[ "$(count_in 72 8 7 246 FFFF00)" -ge 40 ] || fail "the dragged server is not first and selected"
same=$(ink_differs "$shot" 3 474 57 16 57)
[ "$same" = 0 ] || fail "the character counter is not 135 on Terra ($same pixels differ)"
same=$(ink_differs "$shot" 2 480 79 166 129)
[ "$same" = 0 ] || fail "the part counter is not 02 on Terra ($same pixels differ)"

# ------------------------------------------------------------ the main window moves
# A drag of its title band by (100, 100): the stuck panels follow.
drag 200 8 300 108
geometry=$(xdotool getwindowgeometry "$window" | awk '/Position/ {print $2}')
[ "$geometry" = 100,100 ] || fail "the main window is at $geometry after the drag, expected 100,100"
expect_panel_at "servers panel after the main window's drag" StickyWindow1 320x128 100,301
expect_panel_at "status bar after the main window's drag" StickyWindow4 512x128 100,567
xdotool mousemove 900 20
sleep 1
shoot "$moved_shot"
expect_frame "servers panel after the main window's drag" 100 301 320
expect_frame "status bar after the main window's drag" 100 567 512
expect_colour "status display after the drag" 111 596 000010

finish_check "panels under Wine"
