#!/usr/bin/env bash
# The data files under Wine and Xvfb: started in a folder holding a set of
# the four files in Windows form, the program shows the contacts in the
# agenda, the outbox items crossed and grey, the sent items and the status
# bar, all stuck under the main window; a double click on a contact puts it
# into the name and number fields; closed by its close spot, it writes the
# four files back byte for byte. Started again, a contact added is on the
# disk within a moment: killed then, the program loses nothing.
# The screenshots stay in the build folder's artifacts.
# Usage: data_files_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
loaded_shot="$artifacts/data_files_loaded.png"
selected_shot="$artifacts/data_files_contact_selected.png"
rm -f "$loaded_shot" "$selected_shot"

# The files, CR LF; \001 is the field separator, \002 the bold marker.
mkdir "$WORK/prepared" "$WORK/run"
cd "$WORK/prepared"
printf '4\r\nAna\001600111222\r\n\002Familia\001 \r\n2\r\nAna\001600111222\r\nLuis\001600333444\r\nLuis\001600333444\r\n\001611222333\r\n' > contactos.vlx
printf '2\r\n\002600111222\001Hola, llego tarde\r\n\002611222333\001Hasta luego\r\n' > noenviados.vlx
printf '3\r\n\002600333444\001Nos vemos a las nueve\r\n\002600111222\001Vale\r\n\002699000111\001Adi\363s\r\n' > enviados.vlx
# Signature on, numbering, every panel and the helps shown, reversed order,
# the servers in an order of the user's, the proxy on at loopback (nothing
# the program sends leaves the machine).
{
  printf -- '-- Ana\r\n1023\r\n'
  for i in 4 0 9 1 2 3 5 6 7 8; do printf '%d\r\n' "$i"; done
  printf '127.0.0.1\r\n9\r\n'
} > vorlix.vlx
cp ./*.vlx "$WORK/run/"

cd "$WORK/run"
start_main_window
xdotool mousemove 900 20
sleep 2
import -window root "$loaded_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $loaded_shot"

# "x,y" of the panel of that title.
panel_at() {
  local id
  id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && xdotool getwindowgeometry "$id" | awk '/Position/ {print $2}'
}

# The panels in creation order: servers (StickyWindow1), agenda, tray,
# status bar, stuck where they were made (the servers and the tray pulled
# onto the main window's lower edge). Client areas start at (3, 19) of a
# panel; with the helps on, the lists start 26 pixels down.
[ "$(panel_at StickyWindow1)" = 0,201 ] || fail "servers at '$(panel_at StickyWindow1)', expected 0,201"
[ "$(panel_at StickyWindow2)" = 0,329 ] || fail "agenda at '$(panel_at StickyWindow2)', expected 0,329"
[ "$(panel_at StickyWindow3)" = 320,201 ] || fail "tray at '$(panel_at StickyWindow3)', expected 320,201"
[ "$(panel_at StickyWindow4)" = 0,457 ] || fail "status bar at '$(panel_at StickyWindow4)', expected 0,457"
# Agenda list at screen (7, 374): row 0 "Ana" white, row 1 the group bold
# in the odd rows' pale yellow, row 2 "Luis", row 3 the nameless contact's
# number from column 32 and nothing before it, row 4 empty.
expect_some "agenda row 0" 15 "$loaded_shot" 60 8 7 374 FFFFFF
expect_some "agenda row 0 number" 30 "$loaded_shot" 60 8 199 374 FFFFFF
expect_some "agenda row 1 (group)" 40 "$loaded_shot" 60 8 7 382 FFFFD0
expect_some "agenda row 2" 15 "$loaded_shot" 60 8 7 390 FFFFFF
expect_none "agenda row 3 before column 32" "$loaded_shot" 180 8 7 398 FFFFD0
expect_some "agenda row 3 number" 30 "$loaded_shot" 60 8 199 398 FFFFD0
expect_none "agenda row 4" "$loaded_shot" 280 8 7 406 FFFFFF
# Outbox at screen (327, 246): both items come back failed, a cross in
# column 0 (red shadow, yellow) and grey text.
for row in 0 1; do
  y=$((246 + 8 * row))
  expect_some "outbox row $row cross shadow" 3 "$loaded_shot" 8 8 327 "$y" FF0000
  expect_some "outbox row $row cross" 3 "$loaded_shot" 8 8 327 "$y" FFFF00
  expect_some "outbox row $row grey text" 30 "$loaded_shot" 120 8 339 "$y" A5A5A5
done
# Sent items at screen (327, 366): three plain rows, no icons.
expect_some "sent row 0" 30 "$loaded_shot" 120 8 327 366 FFFFFF
expect_some "sent row 1" 15 "$loaded_shot" 120 8 327 374 FFFFD0
expect_some "sent row 2" 15 "$loaded_shot" 120 8 327 382 FFFFFF
expect_none "sent items without icons" "$loaded_shot" 8 24 327 366 FF0000

# A double click on the agenda's first contact, then its name and number
# typed into the message field as reference ink.
xdotool mousemove 30 377 click --repeat 2 --delay 80 1
sleep 0.5
xdotool mousemove 200 80 click 1
sleep 0.5
xdotool type --delay 20 "Ana600111222"
xdotool mousemove 900 20
sleep 1
import -window root "$selected_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $selected_shot"
# Fields' text: message (16, 57), name (166, 129), number (376, 129).
expect_some "name in the name field" 20 "$selected_shot" 18 8 166 129 000000
[ "$(ink_differs "$selected_shot" 3 166 129 16 57)" = 0 ] || fail "the name field does not show Ana"
[ "$(ink_differs "$selected_shot" 9 376 129 34 57)" = 0 ] || fail "the number field does not show 600111222"

# The close spot, then the files as they were.
xdotool mousemove 502 12 click 1
wait_for_exit || fail "the program did not end at the close spot"
for f in contactos.vlx noenviados.vlx enviados.vlx vorlix.vlx; do
  cmp -s "$WORK/prepared/$f" "$WORK/run/$f" || {
    fail "$f was not written back byte for byte"
    od -c "$WORK/run/$f" | head -n 8
  }
done
[ -z "$(find "$WORK/run" -name 'vlx*' -newer "$WORK/prepared/vorlix.vlx")" ] || fail "a temporary file was left"

# Name and number typed (the main window's client area starts at (3, 19)),
# the plus button, a second, then a kill.
start_main_window
xdotool mousemove 190 130 click 1
xdotool type --delay 20 "Zoe"
xdotool mousemove 390 130 click 1
xdotool type --delay 20 "699000222"
xdotool mousemove 481 131 click 1
sleep 1.5
kill -9 "$PROGRAM_PID" 2>/dev/null
wait "$PROGRAM_PID" 2>/dev/null
grep -q "Zoe"$'\001'"699000222"$'\r' contactos.vlx || {
  fail "the contact added was not on the disk when the program was killed"
  od -c contactos.vlx | head -n 8
}
[ -z "$(find "$WORK/run" -name '*.new')" ] || fail "a .new file was left"

finish_check "data files under Wine"
