#!/usr/bin/env bash
# Tooltips and activation under Wine and Xvfb: resting the pointer on the
# message field, the send button and the log button shows each tooltip
# whole above the main window (its fill at its four corners, every letter
# of its first line); a click on a shown tooltip reaches the field beneath
# it, and moving away hides it. While another program is in
# front no tooltip shows and the frame looks inactive; once that program's
# window closes, the main window is in front again, its frame active, and a
# tooltip shows. The screenshots (three tooltips, the pressed icons) stay in
# the build folder's artifacts.
# Usage: tooltips_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
other="$build/other_program.exe"
for f in "$program" "$other"; do [ -f "$f" ] || { echo "FAIL: $f is missing"; exit 1; }; done
write_loopback_settings 9
start_main_window
sleep 2

# shoot_until FILE X Y RRGGBB: waits until that pixel has the colour, for
# some seconds at most (a busy machine is slow to repaint), lets the rest of
# the picture settle and takes the screenshot.
shoot_until() {
  for _ in $(seq 24); do
    import -window root "$1" 2>/dev/null && [ "$(pixel_colour "$1" "$2" "$3")" = "$4" ] && break
    sleep 0.25
  done
  sleep 0.5
  shoot "$1"
}
# The frame's title band, purple and yellow sides: active 6D3B77 / FEFE0F,
# inactive 241327 / 545405.
expect_frame() {  # file active|inactive
  local purple yellow
  purple=$(pixel_colour "$1" 140 9)
  yellow=$(pixel_colour "$1" 300 9)
  case $2 in
    active) [ "$purple $yellow" = "6D3B77 FEFE0F" ] || fail "frame $purple $yellow, expected the active look" ;;
    inactive) [ "$purple $yellow" = "241327 545405" ] || fail "frame $purple $yellow, expected the inactive look" ;;
  esac
}

# A tooltip of a text whose longest line has L characters and which has N
# lines is 6 L + 5 by 8 N + 5 pixels, border included, with its top-left
# corner 20 pixels below the pointer. Inside the one-pixel border: the fill
# FFFF80 at the four corners, and the text grid from 1, 1.
expect_tooltip() {  # what file pointer-x pointer-y width height first-line
  local what=$1 file=$2 left=$3 top=$(($4 + 20)) w=$5 h=$6 line=$7
  local corner c
  for corner in "$((left + 1)) $((top + 1))" "$((left + w - 2)) $((top + 1))" \
      "$((left + 1)) $((top + h - 2))" "$((left + w - 2)) $((top + h - 2))"; do
    set -- $corner
    c=$(pixel_colour "$file" "$1" "$2")
    [ "$c" = FFFF80 ] || fail "$what tooltip: ($1, $2) is $c, not the tooltip's fill"
  done
  # Every letter cell of the first line holds black ink.
  local n=${#line} k missing=""
  for ((k = 0; k < n; k++)); do
    [ "${line:k:1}" = " " ] && continue
    [ "$(pixel_count "$file" 6 8 $((left + 2 + 6 * k)) $((top + 2)) 000000)" -gt 0 ] || missing="$missing $k"
  done
  [ -z "$missing" ] || fail "$what tooltip: first line \"$line\" lacks the letters at$missing"
}

# The settings file switches on the servers, agenda, tray and help toggles:
# their icons show pressed. The configure toggle is switched on here (its
# dialog opens in the middle of the screen, clear of the main window), and
# the compact button is held down too. (The pointer leaves it while held,
# so that no tooltip covers the icons.)
xdotool mousemove 474 167 click 1
sleep 0.5
xdotool mousemove 103 158 mousedown 1 mousemove 300 400
sleep 1
shoot "$WORK/pressed.png"
xdotool mouseup 1
xdotool mousemove 474 167 click 1 mousemove 300 400
sleep 0.5
convert "$WORK/pressed.png" -crop 150x46+8+146 +repage \( "$WORK/pressed.png" -crop 50x46+452+146 +repage \) \
  +append -scale 400% "$artifacts/pressed_icons.png"
echo "screenshot: $artifacts/pressed_icons.png"
for spot in "servers 13 150" "agenda 13 171" "tray 50 150" "help 50 171" "configure 456 167" \
    "compact 87 150"; do
  set -- $spot
  [ "$(pixel_count "$WORK/pressed.png" 32 19 "$2" "$3" D8FF3F)" -ge 10 ] || fail "$1 does not look pressed"
  # The face's transparent corner shows the window's background.
  [ "$(pixel_colour "$WORK/pressed.png" "$2" "$3")" != 000000 ] || fail "$1 has a black corner"
done

# Message field (10, 32) in the client, the send button (452, 75) and the
# log button (121, 128); the client starts at screen (3, 22).
for spot in "message 200 80 323 69 TEXTO_DEL_MENSAJE" "send 470 105 299 37 ENVIAR_EL_MENSAJE" \
    "log 140 158 203 37 MOSTRAR_LOG_DE_EVENTOS"; do
  set -- $spot
  xdotool mousemove "$2" "$3"
  shot="$artifacts/tooltip_$1.png"
  shoot_until "$shot" $(($2 + 1)) $(($3 + 21)) FFFF80
  expect_tooltip "$1" "$shot" "$2" "$3" "$4" "$5" "${6//_/ }"
  expect_frame "$shot" active
  if [ "$1" = message ]; then
    # A click on the shown tooltip, here on its left border, goes to the
    # name field beneath it.
    xdotool mousemove 200 133 click 1
    sleep 0.5
    xdotool type --delay 20 77
    sleep 1
    shoot "$WORK/through.png"
    [ "$(pixel_count "$WORK/through.png" 12 8 166 129 000000)" -gt 0 ] ||
      fail "the click on the tooltip did not reach the name field"
    [ "$(pixel_count "$WORK/through.png" 12 8 16 57 000000)" -eq 0 ] ||
      fail "the digits typed after a click on the tooltip went to the message field"
  fi
done
# Moving away hides it.
xdotool mousemove 300 400
sleep 1
shoot "$WORK/away.png"
[ "$(pixel_count "$WORK/away.png" 1024 768 0 0 FFFF80)" -eq 0 ] || fail "a tooltip still shows after the pointer moved away"

# Another program's window for MS milliseconds; waits until it shows.
other_opens() {
  wine "$other" window "$1" >/dev/null 2>&1 &
  EXTRA_PIDS=$!
  wait_for_window "Other program" >/dev/null && return 0
  fail "the other program's window did not appear"
  return 1
}
other_closes() {
  wait "$EXTRA_PIDS"
  EXTRA_PIDS=""
  local front
  for _ in 1 2 3 4 5 6; do
    sleep 0.5
    front=$(wine "$other" foreground 2>/dev/null | tr -d '\r')
    [ "$front" = "Vorlix v2.0|Vorlix v2.0" ] && return 0
  done
  fail "the foreground is \"$front\" once the other program closed$1"
}

# Another program in front: no tooltip, the frame inactive.
if other_opens 6000; then
  xdotool mousemove 66 158
  shoot_until "$WORK/other.png" 140 9 241327
  sleep 1.2  # long enough for a tooltip to show if it were to
  shoot "$WORK/other.png"
  [ "$(pixel_count "$WORK/other.png" 1024 768 0 0 FFFF80)" -eq 0 ] || fail "a tooltip shows while another program is in front"
  expect_frame "$WORK/other.png" inactive
fi
# It closes: the main window is in front again and the tray button's
# tooltip shows.
other_closes ""
xdotool mousemove 67 159
shot="$artifacts/tooltip_after_other_program.png"
shoot_until "$shot" 68 180 FFFF80
expect_frame "$shot" active
expect_tooltip tray "$shot" 67 159 233 37 "MOSTRAR/OCULTAR LA BANDEJA DE MENSAJES"

# The same while that tooltip stays shown (the pointer does not move): the
# system would hand the foreground to the shown popup.
other_opens 2500
other_closes " over a shown tooltip"
shoot_until "$WORK/back.png" 140 9 6D3B77
expect_frame "$WORK/back.png" active

finish_check "tooltips under Wine"
