#!/usr/bin/env bash
# Sending from the window under Wine and Xvfb through the ready Vonage
# section of doc/pasarelas-ejemplos.txt, pointed at a loopback peer that
# checks the request as documented: first with a wrong secret (Vonage
# answers 200 with an error status: three refusals in the provider's words,
# in the log and on the status line), then with the right one, which takes
# the outbox's accented message whole in three parts; the gateway's id goes
# into each accepted entry and no secret shows in any file written.
# Usage: provider_window_wine.sh native|win32 BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sms_peers.bash"
[ "$1" = win32 ] && own_loopback_namespace "$0" "$@"
. "$here/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
trap 'for pid in $PROGRAM_PID $EXTRA_PIDS; do kill "$pid" 2>/dev/null; done; wineserver -k 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
export LC_ALL=C
top=$(cd "$here/../.." && pwd)

mkdir peer
python3 "$here/provider_peers.py" vonage --port-file peer/port --out peer/got.txt \
  --secrets '{"api_key":"k3y-AbCd","api_secret":"s3cr/t+K=y"}' 2>peer/err &
EXTRA_PIDS=$!
for _ in $(seq 100); do [ -s peer/port ] && break; sleep 0.05; done
[ -s peer/port ] || { echo "FAIL: the peer did not start: $(cat peer/err)"; exit 1; }
port=$(cat peer/port)

# The section as shipped, pointed at the peer (plain HTTP on loopback).
section() {  # NAME API_KEY API_SECRET
  awk '$0 == "[Vonage]" { on = 1 } on && /^$/ { exit } on' "$top/doc/pasarelas-ejemplos.txt" |
    sed -e "s/^\[Vonage\]/[$1]/" -e '/^tls = /d' -e 's/^host = .*/host = 127.0.0.1/' -e "s/^port = .*/port = $port/" \
        -e "s|^secret.api_key = .*|secret.api_key = $2|" -e "s|^secret.api_secret = .*|secret.api_secret = $3|"
  echo
}
{ section "Vonage mal" 0ther-K3y wr0ng/S+cr; section Vonage k3y-AbCd s3cr/t+K=y; } > pasarelas.txt

accented=""
for i in $(seq 9); do accented+="Año $(printf '%02d' "$i") sí & más "; done   # 171 characters: three parts of 70
cp1252() { printf '%s' "$1" | iconv -f UTF-8 -t WINDOWS-1252; }
{ printf '1\r\n\002612345678\001'; cp1252 "$accented"; printf '\r\n'; } > noenviados.vlx
# Every panel and the helps shown, the proxy on at loopback (it reaches
# 127.0.0.1 only); the two sections first, then the ten.
start_proxy || { echo "FAIL: no proxy"; exit 1; }
EXTRA_PIDS="$EXTRA_PIDS ${sms_peer_pids[*]}"
{
  printf '\r\n702\r\n'
  for i in 0 1 2 3 4 5 6 7 8 9; do printf '%d\r\n' "$i"; done
  printf '127.0.0.1\r\n%s\r\n' "$proxy_port"
} > vorlix.vlx
{ printf 'Vonage mal\r\nVonage\r\n'; for i in $(seq 10); do printf -- '-\r\n'; done; } > pasarelas.orden

start_main_window
xdotool mousemove 900 20
sleep 2
# The retry button, between the tray's lists: the outbox's message.
xdotool mousemove 402 350 click 1
xdotool mousemove 900 20
wait_for_lines peer/got.txt 6 90 || fail "the peer got $(wc -l < peer/got.txt 2>/dev/null) requests, expected 6"
sleep 1
shoot "$artifacts/provider_window_sent.png"

[ "$(cut -f1 peer/got.txt | tr '\n' ' ')" = "refused refused refused ok ok ok " ] || fail "the peer saw: $(cut -f1 peer/got.txt | tr '\n' ' ')"
# Numbering is on: each part starts with "(p/3)".
[ "$(grep '^ok' peer/got.txt | cut -f3 | cut -c1-5 | tr '\n' ' ')" = "(1/3) (2/3) (3/3) " ] || fail "the parts' numbers: $(cut -f3 peer/got.txt)"
[ "$(grep '^ok' peer/got.txt | cut -f3 | cut -c6- | tr -d '\n')" = "$accented" ] || fail "the parts do not give back the text: $(cut -f3 peer/got.txt)"
log=$(tr -d '\r' < log.html)
[ "$(grep -c 'Vonage mal (70) - messages.0.status es &quot;4&quot;; error-text: Bad Credentials' <<< "$log")" -eq 3 ] \
  || fail "the provider's words are not in the log 3 times"
[ "$(grep -c 'Vonage (70) - id 0A0000000123ABCD1' <<< "$log")" -eq 3 ] || fail "the gateway's id is not in the 3 accepted entries"

# The provider's words on the status line: one of its ten rows (from
# (14, 489), 8 pixels apart) shows the same ink as the words typed into the
# message field at (16, 57), as far as a row shows them.
reply='Vonage mal: messages.0.status es "4"'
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

xdotool mousemove 502 12 click 1
wait_for_exit || fail "the program did not end at the close spot"
[ "$(head -n 1 noenviados.vlx | tr -d '\r')" = 0 ] || fail "the outbox is not empty: $(head -c 200 noenviados.vlx)"
for f in $(find . -type f ! -name pasarelas.txt ! -path './peer/*' ! -path './wineprefix/*'); do
  grep -aqF -e k3y-AbCd -e 's3cr/t+K=y' -e 's3cr%2Ft%2BK%3Dy' -e 's3cr%2ft%2bk%3dy' -e 0ther-K3y -e 'wr0ng/S+cr' \
    -e 'wr0ng%2FS%2Bcr' "$f" && fail "a secret in $f"
done

finish_check "sending from the window through a provider's ready section"
