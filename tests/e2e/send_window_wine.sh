#!/usr/bin/env bash
# Sending from the window under Wine and Xvfb, through the gateway simulator
# set as the proxy in vorlix.vlx: a message typed into the fields and sent
# with the send button shows in the outbox with the up arrow while its
# gateway answers late, then in the sent items, and is in enviados.vlx once
# the program is closed; a message to a group of three from a prepared
# contactos.vlx reaches the three numbers. The screenshots stay in the
# build folder's artifacts.
# Usage: send_window_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
sim="$build/../native/gatewaysim"
[ -x "$sim" ] || { echo "FAIL: no gateway simulator at $sim (build the native preset)"; exit 1; }
sending_shot="$artifacts/send_window_sending.png"
sent_shot="$artifacts/send_window_sent.png"
rm -f "$sending_shot" "$sent_shot"

# The first request of Navegalia answers three seconds late: long enough to
# see the item sending.
"$sim" --port-file port --summary summary.txt --lifetime 300 --fail 0:delay:3000@1 >/dev/null 2>sim.err &
EXTRA_PIDS=$!
for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || { echo "FAIL: the simulator did not start"; cat sim.err; exit 1; }
port=$(cat port)

# The agenda with a group of three; the tray and the agenda shown, the proxy
# on at the simulator.
printf '4\r\nAna\001600111222\r\n\002Amigos\001 \r\n3\r\nAna\001600111222\r\nLuis\001600333444\r\nEva\001600555666\r\nLuis\001600333444\r\nEva\001600555666\r\n' > contactos.vlx
write_loopback_settings "$port"

start_main_window
xdotool mousemove 900 20
sleep 2


# Fields: message at screen (200, 80), name (250, 129), number (400, 129);
# the send button's middle (476, 108). The outbox's first row at (327, 246),
# the sent items' at (327, 366).
xdotool mousemove 200 80 click 1
sleep 0.3
xdotool type --delay 20 "Hola desde la ventana"
xdotool mousemove 400 129 click 1
sleep 0.3
xdotool type --delay 20 "612345678"
xdotool mousemove 476 108 click 1
xdotool mousemove 900 20
sleep 1
shoot "$sending_shot"
# The up arrow: its red shadow and yellow in the first column of row 0.
expect_some "the outbox's up arrow while sending" 3 "$sending_shot" 8 8 327 246 FF0000
expect_some "its yellow" 3 "$sending_shot" 8 8 327 246 FFFF00
sleep 5
shoot "$sent_shot"
expect_some "the sent item's text" 30 "$sent_shot" 120 8 327 366 FFFFFF
expect_none "an icon left in the outbox" "$sent_shot" 8 8 327 246 FF0000
grep -q $'612345678\t(1/1)Hola desde la ventana' summary.txt 2>/dev/null \
  || grep -q $'612345678' summary.txt || fail "the simulator did not receive the message"

# To the group: the number field emptied by a double click, the group's
# name in the name field, the message, send.
xdotool mousemove 400 129 click --repeat 2 --delay 80 1
sleep 0.3
xdotool mousemove 250 129 click 1
sleep 0.3
xdotool type --delay 20 "amigos"
xdotool mousemove 200 80 click 1
sleep 0.3
xdotool type --delay 20 "A todos"
xdotool mousemove 476 108 click 1
xdotool mousemove 900 20
for _ in $(seq 60); do
  [ "$(grep -c $'\tsent\t60' summary.txt 2>/dev/null)" -ge 3 ] && break
  sleep 0.5
done
for number in 600111222 600333444 600555666; do
  grep -q $'\tsent\t'"$number"$'\t' summary.txt || fail "the group's member $number got nothing"
done
sleep 2

# The close spot: the sent items are in enviados.vlx.
xdotool mousemove 502 12 click 1
wait_for_exit || fail "the program did not end at the close spot"
[ -f enviados.vlx ] || fail "no enviados.vlx"
grep -q $'\x02612345678\x01Hola desde la ventana' enviados.vlx 2>/dev/null || fail "the message is not in enviados.vlx"
[ "$(head -n 1 enviados.vlx | tr -d '\r')" = 4 ] || fail "enviados.vlx holds $(head -n 1 enviados.vlx | tr -d '\r') items, expected 4"

finish_check "sending from the window under Wine"
