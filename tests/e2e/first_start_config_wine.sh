#!/usr/bin/env bash
# A first start under Wine and Xvfb, in an empty folder: the configuration
# dialog opens centred on the screen; a signature and the proxy typed into
# its fields with their switches on and accepted are in vorlix.vlx once the
# program is closed by its close spot.
# Without a settings file the update check goes straight out, so this runs
# only where loopback is the sole network, like every windowed check.
# The screenshots stay in the build folder's artifacts.
# Usage: first_start_config_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
start_shot="$artifacts/first_start_config.png"
typed_shot="$artifacts/first_start_config_typed.png"
rm -f "$start_shot" "$typed_shot"


cd "$WORK"
start_main_window
dialog=$(wait_for_window '^VorlixCfgDlg$' --onlyvisible) ||
  { echo "FAIL: the configuration dialog did not open"; exit 1; }
xdotool mousemove 1000 20
sleep 1.5
import -window root "$start_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $start_shot"

# Centred on the screen (1024 x 768): across exactly, and down within the
# few pixels the system's caption and bars take from the work area.
geometry=$(xdotool getwindowgeometry "$dialog")
x=$(echo "$geometry" | awk '/Position/ {split($2, p, ","); print p[1]}')
y=$(echo "$geometry" | awk '/Position/ {split($2, p, ","); print p[2]}')
size=$(echo "$geometry" | awk '/Geometry/ {print $2}')
[ "$size" = 271x209 ] || fail "the dialog is $size, expected 271x209"
[ "$x" = $(((1024 - 271) / 2)) ] || fail "the dialog is at x $x, expected $(((1024 - 271) / 2))"
off=$((y + 209 / 2 - 768 / 2))
[ "${off#-}" -le 12 ] || fail "the dialog is at y $y, $off pixels off the middle"

# The dialog's client area starts at (3, 19) of it. Signature field at
# (62, 13), proxy host at (145, 104); the switches at x 218, the signature's
# at y 11 and the proxy's at 80; accept at (206, 154). A double click
# empties a field.
cx=$((x + 3))
cy=$((y + 19))
click_at() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.4
}
click_at $((cx + 80)) $((cy + 17))
xdotool type --delay 20 -- "-- Ana y Luis"
xdotool mousemove $((cx + 160)) $((cy + 108)) click --repeat 2 --delay 80 1
sleep 0.4
click_at $((cx + 160)) $((cy + 108))
xdotool type --delay 20 "127.0.0.1"
click_at $((cx + 226)) $((cy + 17))
click_at $((cx + 226)) $((cy + 86))
xdotool mousemove 1000 20
sleep 1
import -window root "$typed_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $typed_shot"
click_at $((cx + 226)) $((cy + 164))
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^VorlixCfgDlg$' 2>/dev/null)" ] || fail "accept left the dialog open"

# The close spot writes the settings.
xdotool mousemove 502 12 click 1
wait_for_exit || fail "the program did not end at the close spot"
[ -f vorlix.vlx ] || { echo "FAIL: no vorlix.vlx written"; exit 1; }
expected=$(printf -- '-- Ana y Luis\r\n511\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n127.0.0.1\r\n8080\r\n' | od -c)
got=$(od -c vorlix.vlx)
[ "$got" = "$expected" ] || { fail "vorlix.vlx is not as accepted:"; echo "$got"; }
for f in contactos.vlx noenviados.vlx enviados.vlx; do
  [ "$(od -c "$f" 2>/dev/null)" = "$(printf '0\r\n' | od -c)" ] || fail "$f is not an empty list"
done

finish_check "first start under Wine"
