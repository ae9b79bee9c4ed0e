#!/usr/bin/env bash
# Sending from the window under Wine and Xvfb through the user's own
# gateways, which stand first in the servers panel: a Kannel account with a
# wrong password, then the right one, both on a real Kannel on loopback whose
# loopback SMSC hands every message back to a recorder. The outbox's failed
# message (accents outside the GSM alphabet) goes out with the retry button;
# a sent item put back into the fields goes out with the send button as
# three numbered parts. Each message is refused by the wrong account three
# times (Kannel's reply in the log and on the status line), then reaches the
# recorder exactly. The screenshots stay in the build folder's artifacts.
# Usage: own_gateway_window_wine.sh native|win32 BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sms_peers.bash"
[ "$1" = win32 ] && own_loopback_namespace "$0" "$@"
. "$here/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
trap 'for pid in $PROGRAM_PID $EXTRA_PIDS; do kill "$pid" 2>/dev/null; done; stop_sms_peers; wineserver -k 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
sent_shot="$artifacts/own_gateway_window_sent.png"
rm -f "$sent_shot"
export LC_ALL=C

sim="$build/../native/gatewaysim"
[ -x "$sim" ] || { echo "FAIL: no gateway simulator at $sim (build the native preset)"; exit 1; }
"$sim" --port-file sim.port --summary summary.txt --lifetime 300 >/dev/null 2>sim.err &
EXTRA_PIDS=$!
for _ in $(seq 50); do [ -s sim.port ] && break; sleep 0.1; done
[ -s sim.port ] || { echo "FAIL: the simulator did not start"; exit 1; }
mkdir kannel
# In this shell, not a subshell: stop_sms_peers must know its processes.
cd kannel || exit 1
start_kannel > "$WORK/kannel.err" || { echo "FAIL: $(cat "$WORK/kannel.err")"; exit 1; }
cd "$WORK" || exit 1
recorded=$WORK/kannel/recorded.txt
start_proxy "$(cat sim.port)" || { echo "FAIL: no proxy"; exit 1; }

cat > pasarelas.txt <<EOF
[Kannel]
kind = sendsms
host = 127.0.0.1
port = $kannel_port
username = $kannel_user
password = $kannel_password
from = Vorlix
prefix = 34

[Mala]
kind = sendsms
host = 127.0.0.1
port = $kannel_port
username = $kannel_user
password = clave-mala
prefix = 34
EOF

accents='¿Qué tal, Íñigo? Mañana aquí'
long=""
for i in $(seq 17); do long+="Año $(printf '%02d' "$i") sí "; done   # 187 characters, three parts
cp1252() { printf '%s' "$1" | iconv -f UTF-8 -t WINDOWS-1252; }
# The outbox's failed item and a sent item; \001 separates the fields.
{ printf '1\r\n\002612345678\001'; cp1252 "$accents"; printf '\r\n'; } > noenviados.vlx
{ printf '1\r\n\002612345678\001'; cp1252 "$long"; printf '\r\n'; } > enviados.vlx
# Numbering on, every panel and the helps shown, the proxy on at loopback;
# the user's gateways first (Mala, then Kannel), then the ten ("-" each).
{
  printf '\r\n702\r\n'
  for i in 0 1 2 3 4 5 6 7 8 9; do printf '%d\r\n' "$i"; done
  printf '127.0.0.1\r\n%s\r\n' "$proxy_port"
} > vorlix.vlx
{ printf 'Mala\r\nKannel\r\n'; for i in $(seq 10); do printf -- '-\r\n'; done; } > pasarelas.orden

start_main_window
xdotool mousemove 900 20
sleep 2

# The retry button, between the tray's lists: the outbox's message.
xdotool mousemove 402 350 click 1
xdotool mousemove 900 20
wait_for_lines "$recorded" 1 60 || fail "nothing reached the recorder after the retry"
# The sent item put back into the fields by a double click, then sent.
xdotool mousemove 360 369 click --repeat 2 --delay 80 1
sleep 0.5
xdotool mousemove 476 108 click 1
xdotool mousemove 900 20
wait_for_lines "$recorded" 4 90 || fail "the recorder got $(wc -l < "$recorded") messages, expected 4"
sleep 1
shoot "$sent_shot"

sort "$recorded" > got.txt
# Numbering is on: the one part is "(1/1)".
grep -qxF "2	Vorlix	34612345678	(1/1)$accents" got.txt || fail "the accented message: $(cat got.txt)"
grep -v -xF "2	Vorlix	34612345678	(1/1)$accents" got.txt > parts.txt
[ "$(cut -f1-3 parts.txt | sort -u)" = "2	Vorlix	34612345678" ] || fail "the parts' codings and numbers: $(cut -f1-3 parts.txt)"
[ "$(cut -f4 parts.txt | cut -c1-5 | tr '\n' ' ')" = "(1/3) (2/3) (3/3) " ] || fail "the parts' numbers: $(cut -f4 parts.txt)"
[ "$(cut -f4 parts.txt | cut -c6- | tr -d '\n')" = "$long" ] || fail "the parts do not give back the text: $(cut -f4 parts.txt)"

# Each message: three refusals by Mala, then Kannel takes its parts (a job
# that has fallen back never goes back).
log=$(tr -d '\r' < log.html)
[ "$(grep -c 'Authorization failed for sendsms' <<< "$log")" -ge 6 ] || fail "Kannel's reply is not in the log 6 times"
colours=$(grep -o 'colspan="2" bgcolor="#\(00CE00\|D50000\)">$' <<< "$log" | sort | uniq -c | awk '{print $1 $3}' | tr '\n' ' ')
[ "$colours" = '4bgcolor="#00CE00"> 6bgcolor="#D50000"> ' ] || fail "the log's successes and refusals: $colours"
grep -q "^GET http://127.0.0.1:$kannel_port/cgi-bin/sendsms?" proxied.txt || fail "the window's sends did not go through its proxy"
for f in log.html respuesta.html; do
  grep -aq -e "$kannel_password" -e clave-mala "$f" && fail "a password in $f"
done

# Kannel's reply on the status line: one of its ten rows (from (14, 489),
# 8 pixels apart) shows the same ink as the reply typed into the message
# field at (16, 57).
reply="Mala: Authorization failed for sendsms"
xdotool mousemove 200 80 click 1
sleep 0.3
xdotool type --delay 20 "$reply"
xdotool mousemove 900 20
sleep 1
shoot "$WORK/reply.png"
shown=0
for row in 0 1 2 3 4 5 6 7 8 9; do
  [ "$(ink_differs "$WORK/reply.png" ${#reply} 14 $((489 + 8 * row)) 16 57)" = 0 ] && shown=1
done
[ $shown = 1 ] || fail "the status line does not show \"$reply\""

# The close spot: both messages are sent items now.
xdotool mousemove 502 12 click 1
wait_for_exit || fail "the program did not end at the close spot"
[ "$(head -n 1 noenviados.vlx | tr -d '\r')" = 0 ] || fail "the outbox is not empty: $(head -c 200 noenviados.vlx)"

finish_check "sending from the window through the user's gateways"
