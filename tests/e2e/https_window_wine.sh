#!/usr/bin/env bash
# Sending from the window under Wine and Xvfb through a Kannel whose
# sendsms interface speaks only HTTPS, its certificate of a CA made here
# that the gateway trusts by its ca key; Kannel stands first in the servers
# panel and no proxy is set. The outbox's failed message (accents outside
# the GSM alphabet) goes out with the retry button; a sent item put back
# into the fields goes out with the send button as three numbered parts.
# Both reach the recorder exactly. The screenshot stays in the build
# folder's artifacts.
# Usage: https_window_wine.sh native|win32 BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sms_peers.bash"
. "$here/test_certs.bash"
[ "$1" = win32 ] && own_loopback_namespace "$0" "$@"
. "$here/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
trap 'for pid in $PROGRAM_PID; do kill "$pid" 2>/dev/null; done; stop_sms_peers; wineserver -k 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
sent_shot="$artifacts/https_window_sent.png"
rm -f "$sent_shot"
export LC_ALL=C

mkdir certs kannel
make_test_certs "$WORK/certs" || { echo "FAIL: the test certificates could not be made"; exit 1; }
kannel_core_lines="ssl-server-cert-file = \"$WORK/certs/good.pem\"
ssl-server-key-file = \"$WORK/certs/good.key\""
kannel_smsbox_lines="sendsms-port-ssl = true"
# In this shell, not a subshell: stop_sms_peers must know its processes.
cd kannel || exit 1
start_kannel > "$WORK/kannel.err" || { echo "FAIL: $(cat "$WORK/kannel.err")"; exit 1; }
cd "$WORK" || exit 1
recorded=$WORK/kannel/recorded.txt
cp certs/ca.pem mi-ca.pem

cat > pasarelas.txt <<EOF
[Kannel]
kind = sendsms
host = localhost
port = $kannel_port
tls = yes
ca = mi-ca.pem
username = $kannel_user
password = $kannel_password
from = Vorlix
prefix = 34
EOF

accents='¿Qué tal, Íñigo?'
long=""
for i in $(seq 17); do long+="Año $(printf '%02d' "$i") sí "; done   # 187 characters, three parts
cp1252() { printf '%s' "$1" | iconv -f UTF-8 -t WINDOWS-1252; }
# The outbox's failed item and a sent item; \001 separates the fields.
{ printf '1\r\n\002612345678\001'; cp1252 "$accents"; printf '\r\n'; } > noenviados.vlx
{ printf '1\r\n\002612345678\001'; cp1252 "$long"; printf '\r\n'; } > enviados.vlx
# Numbering on, every panel and the helps shown, no proxy; Kannel first,
# then the ten ("-" each).
{
  printf '\r\n574\r\n'
  for i in 0 1 2 3 4 5 6 7 8 9; do printf '%d\r\n' "$i"; done
  printf '127.0.0.1\r\n9\r\n'
} > vorlix.vlx
{ printf 'Kannel\r\n'; for i in $(seq 10); do printf -- '-\r\n'; done; } > pasarelas.orden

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
colours=$(tr -d '\r' < log.html | grep -o 'colspan="2" bgcolor="#\(00CE00\|D50000\)">$' | sort | uniq -c | awk '{print $1 $3}' | tr '\n' ' ')
[ "$colours" = '4bgcolor="#00CE00"> ' ] || fail "the log's successes and refusals: $colours"

xdotool mousemove 502 12 click 1
wait_for_exit || fail "the program did not end at the close spot"
[ "$(head -n 1 noenviados.vlx | tr -d '\r')" = 0 ] || fail "the outbox is not empty: $(head -c 200 noenviados.vlx)"

finish_check "sending from the window through an HTTPS Kannel"
