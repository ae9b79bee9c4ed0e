#!/usr/bin/env bash
# The groups dialog under Wine and Xvfb: opened with the agenda's groups
# toggle, a group named in its field and made with the new-group button
# takes two contacts double-clicked in the contacts list; accepted, the
# dialog hides and the agenda ends with the group's bold entry; closed by
# the main window's close spot, the program writes the group with its two
# members into contactos.vlx.
# The screenshots stay in the build folder's artifacts.
# Usage: groups_dialog_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
dialog_shot="$artifacts/groups_dialog.png"
accepted_shot="$artifacts/groups_dialog_accepted.png"
rm -f "$dialog_shot" "$accepted_shot"

# "x,y" of the window of that title, empty when there is none shown.
window_at() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && xdotool getwindowgeometry "$id" | awk '/Position/ {print $2}'
}

# Three contacts (CR LF, \001 the field separator); the proxy on at
# loopback, so nothing the program sends leaves the machine; the agenda and
# the helps shown.
cd "$WORK"
printf '3\r\nAna\001600111222\r\nLuis\001600333444\r\nEva\001600555666\r\n' > contactos.vlx
write_loopback_settings 9
start_main_window
xdotool mousemove 900 20
sleep 2

# The agenda (the second panel made) at (0, 329), its client area 3, 19
# inside; the groups toggle at client (129, 86), 61 x 17.
[ "$(window_at StickyWindow2)" = 0,329 ] || fail "agenda at '$(window_at StickyWindow2)', expected 0,329"
xdotool mousemove 162 442 click 1
dialog=$(wait_for_window '^VorlixGroupsDlg$' --onlyvisible) ||
  { echo "FAIL: the groups dialog did not appear"; exit 1; }
geometry=$(xdotool getwindowgeometry "$dialog")
position=$(echo "$geometry" | awk '/Position/ {print $2}')
size=$(echo "$geometry" | awk '/Geometry/ {print $2}')
dx=${position%,*}
dy=${position#*,}
# Centred on the screen (1024 x 768): across exactly, and down within the
# few pixels the system's caption and bars take from the work area.
[ "$size" = 458x239 ] || fail "the dialog is $size, expected 458x239"
[ "$dx" = $(((1024 - 458) / 2)) ] || fail "dialog at x $dx, expected $(((1024 - 458) / 2))"
off=$((dy + 239 / 2 - 768 / 2))
[ "${off#-}" -le 12 ] || fail "the dialog is at y $dy, $off pixels off the middle"
# Client point (x, y) of the dialog on the screen: the client starts at (3, 19).
at() { echo "$((dx + 3 + $1)) $((dy + 19 + $2))"; }

# The name field at client (64, 192), then the new-group button at
# (185, 191); the contacts Ana and Eva (rows 0 and 2 of the list at (4, 4)).
xdotool mousemove $(at 80 198) click 1
sleep 0.3
xdotool type --delay 20 "Amigos"
xdotool mousemove $(at 200 199) click 1
sleep 0.3
xdotool mousemove $(at 30 7) click --repeat 2 --delay 80 1
sleep 0.3
xdotool mousemove $(at 30 23) click --repeat 2 --delay 80 1
sleep 0.3
xdotool mousemove 900 20
sleep 1
import -window root "$dialog_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $dialog_shot"

# The frame's title word in the active look's letters and its shadow.
read -r tx ty <<<"$dx $dy"
expect_some "title word" 150 "$dialog_shot" 130 16 "$((tx + 7))" "$((ty + 3))" C0C0FF
# The label "Grupo" at client (10, 194), 40 x 14, beside the name field.
read -r lx ly <<<"$(at 10 194)"
label=$(convert "$dialog_shot" -crop "40x14+$lx+$ly" -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 && $3 + 0 > 150 && $5 + 0 > 200 {n++} END {print n + 0}')
[ "$label" -ge 40 ] || fail "label: $label light purple pixels, expected at least 40"
# Members list at client (229, 4): Ana white in row 0, Eva pale yellow in
# row 1, nothing in row 2.
read -r mx my <<<"$(at 229 4)"
expect_some "member row 0" 15 "$dialog_shot" 60 8 "$mx" "$my" FFFFFF
expect_some "member row 1" 15 "$dialog_shot" 60 8 "$mx" "$((my + 8))" FFFFD0
expect_none "member row 2" "$dialog_shot" 190 8 "$mx" "$((my + 16))" FFFFFF
# Groups list at client (4, 134): the new group, bold, in row 0.
read -r gx gy <<<"$(at 4 134)"
expect_some "group row 0 (bold)" 40 "$dialog_shot" 60 8 "$gx" "$gy" FFFFFF

# The accept button at client (393, 184), 42 x 22: the dialog hides, the
# agenda's fourth row shows the group in bold.
xdotool mousemove $(at 414 195) click 1
sleep 0.5
xdotool mousemove 900 20
sleep 1
[ -z "$(window_at VorlixGroupsDlg)" ] || fail "the dialog is still shown after accept"
import -window root "$accepted_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $accepted_shot"
# Agenda list at screen (7, 374) with the helps on: rows of 8 pixels.
expect_some "agenda row 3 (group, bold)" 40 "$accepted_shot" 60 8 7 398 FFFFD0

# The close spot; the contacts file then holds the group and its members.
xdotool mousemove 502 12 click 1
wait_for_exit || fail "the program did not end at the close spot"
printf '4\r\nAna\001600111222\r\nLuis\001600333444\r\nEva\001600555666\r\n\002Amigos\001 \r\n2\r\nAna\001600111222\r\nEva\001600555666\r\n' > expected.vlx
cmp -s expected.vlx contactos.vlx || {
  fail "contactos.vlx does not hold the group with its two members"
  od -c contactos.vlx | head -n 12
}

finish_check "groups dialog under Wine"
