#!/usr/bin/env bash
# What users do to the windows under Wine and Xvfb: the main window
# minimised by its frame's spot takes all four panels out of sight and,
# restored from its icon, brings them back stuck at their places, and a
# drag carries them; Alt+F4 in the agenda switches it off and in the
# configuration dialog discards it, the toggle and the gear bring them back
# and the group follows a drag; a click into the agenda with another
# program in front leaves the keys with its list; after the groups dialog's
# accept, typed text goes into the message field.
# The screenshots stay in the build folder's artifacts; gestures_restored.png
# has the restored main window with its four panels.
# Usage: window_gestures_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
restored_shot="$artifacts/gestures_restored.png"
typed_shot="$artifacts/gestures_typed.png"
rm -f "$restored_shot" "$typed_shot"

# "x,y wxh" of the shown window of that title, empty when none is shown.
geometry_of() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && xdotool getwindowgeometry "$id" | awk '/Position/ {p=$2} /Geometry/ {print p, $2}'
}
expect_at() {  # what title "x,y wxh"
  local got
  got=$(geometry_of "$2")
  [ "$got" = "$3" ] || fail "$1 is at '${got:-nowhere}', expected $3"
}
expect_hidden() {  # what title
  [ -z "$(geometry_of "$2")" ] || fail "$1 is shown at $(geometry_of "$2"), expected hidden"
}
# The four panels stuck under the main window at (X, Y): servers, agenda,
# tray, status bar.
expect_panels_at() {  # when x y
  expect_at "servers panel $1" StickyWindow1 "$2,$(($3 + 201)) 320x128"
  expect_at "agenda $1" StickyWindow2 "$2,$(($3 + 329)) 320x128"
  expect_at "tray $1" StickyWindow3 "$(($2 + 320)),$(($3 + 201)) 192x256"
  expect_at "status bar $1" StickyWindow4 "$2,$(($3 + 457)) 512x128"
}

# A fresh start for each part, so that each fails on its own: the program
# started before is stopped; two contacts (CR LF, \001 the field
# separator); the update check goes out at every start, so the proxy is on
# at loopback; then the status bar's toggle (client (121, 149) of the main
# window, whose client area starts at (3, 22)), off at a first start.
fresh_start() {
  if [ -n "$PROGRAM_PID" ]; then
    kill "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
    PROGRAM_PID=""
    sleep 1
  fi
  rm -f ./*.vlx
  printf '2\r\nAna\001600111222\r\nLuis\001600333444\r\n' > contactos.vlx
  write_loopback_settings 9
  start_main_window
  sleep 2
  xdotool mousemove 140 180 click 1
  sleep 0.5
  xdotool mousemove 700 700
  sleep 0.5
  expect_panels_at "at start" 0 0
}

# ------------------------------------------------------------ minimise and restore
# The minimise spot, right - 28 < x < right - 16 on the title band; the
# icon then stands at the screen's bottom left, and a double click on it
# restores the window.
fresh_start
xdotool mousemove 490 12 click 1
sleep 1.5
for panel in 1 2 3 4; do expect_hidden "panel $panel while minimised" StickyWindow$panel; done
xdotool mousemove 60 756 click --repeat 2 --delay 80 1
sleep 1.5
xdotool mousemove 900 20
sleep 1
expect_at "the restored main window" "Vorlix v2.0" "0,0 512x201"
expect_panels_at "after the restore" 0 0
shoot "$restored_shot"
# Each panel's frame: its black first row across the middle.
for y in 201 329 457; do
  expect_some "frame top row at y $y" 100 "$restored_shot" 300 1 10 "$y" 000000
done
drag 200 8 300 108
expect_at "the dragged main window" "Vorlix v2.0" "100,100 512x201"
expect_panels_at "after the drag" 100 100

# ------------------------------------------------------------ Alt+F4 in the agenda
# A click on its list (client (4, 26) of the panel, whose client area
# starts at (3, 19)), then Alt+F4: the agenda hides, its toggle (client
# (10, 149) of the main window) brings it back in its place.
fresh_start
xdotool mousemove 60 390 click 1
sleep 0.5
xdotool key alt+F4
sleep 1
expect_hidden "the agenda after Alt+F4" StickyWindow2
expect_at "the main window after Alt+F4 in the agenda" "Vorlix v2.0" "0,0 512x201"
xdotool mousemove 29 180 click 1
sleep 1
expect_at "the agenda shown again" StickyWindow2 "0,329 320x128"

# ------------------------------------------------------------ Alt+F4 in the configuration dialog
# The gear (client (453, 145)) shows it, centred; a click on its background
# and Alt+F4 hide it, and the gear shows it again.
xdotool mousemove 472 176 click 1
sleep 1
dialog=$(geometry_of VorlixCfgDlg)
[ -n "$dialog" ] || fail "the gear did not show the configuration dialog"
read -r dx dy <<<"$(echo "${dialog% *}" | tr ',' ' ')"
xdotool mousemove $((dx + 20)) $((dy + 180)) click 1
sleep 0.5
xdotool key alt+F4
sleep 1
expect_hidden "the configuration dialog after Alt+F4" VorlixCfgDlg
xdotool mousemove 472 176 click 1
sleep 1
[ "$(geometry_of VorlixCfgDlg)" = "$dialog" ] || fail "the gear did not bring the dialog back at $dialog"
# Its discard button (from its lower right corner: (w - 115, h - 55)).
xdotool mousemove $((dx + 3 + 271 - 115 + 10)) $((dy + 19 + 209 - 55 + 8)) click 1
sleep 1
expect_hidden "the configuration dialog after its discard" VorlixCfgDlg
# Everything still follows the main window.
drag 200 8 250 58
expect_panels_at "after the drag" 50 50

# ------------------------------------------------------------ a click into the agenda from another program
# With another program in front, a click on the agenda's first contact
# (row 0 of its list, at (7, 374)) selects it and leaves the keys with the
# list: Down then selects the second.
fresh_start
wine "$build/other_program.exe" window 4000 >/dev/null 2>&1 &
EXTRA_PIDS=$!
wait_for_window "Other program" >/dev/null || fail "the other program's window did not appear"
sleep 0.5
xdotool mousemove 70 377 click 1
sleep 1
xdotool key Down
sleep 0.5
xdotool mousemove 900 20
sleep 0.5
shoot "$WORK/agenda_down.png"
expect_none "the first contact still selected after Down" "$WORK/agenda_down.png" 60 8 7 374 FFFF00
expect_some "the second contact selected by Down" 20 "$WORK/agenda_down.png" 60 8 7 382 FFFF00
wait "$EXTRA_PIDS"
EXTRA_PIDS=""
sleep 1

# ------------------------------------------------------------ the keys after the groups dialog
# The agenda's groups toggle (client (129, 86) of the agenda), a name typed
# into the dialog's field (client (64, 192)) and its accept button (client
# (393, 184)); then typed text goes into the message field, whose first
# row of cells (6 x 8 from (3, 3) of the field at client (10, 32) of the
# main window) was empty.
xdotool mousemove 162 442 click 1
sleep 1
groups=$(geometry_of VorlixGroupsDlg)
[ -n "$groups" ] || { fail "the groups dialog did not appear"; finish_check "gestures under Wine"; }
read -r gx gy <<<"$(echo "${groups% *}" | tr ',' ' ')"
xdotool mousemove $((gx + 3 + 80)) $((gy + 19 + 198)) click 1
sleep 0.3
xdotool type --delay 20 "Amigos"
xdotool mousemove $((gx + 3 + 414)) $((gy + 19 + 195)) click 1
sleep 1
expect_hidden "the groups dialog after its accept" VorlixGroupsDlg
xdotool type --delay 20 "hola, ya puedo escribir"
xdotool mousemove 900 20
sleep 1
shoot "$typed_shot"
expect_some "typed text in the message field" 40 "$typed_shot" 138 8 16 57 000000

finish_check "gestures under Wine"
