#!/usr/bin/env bash
# The README's own-gateway example as a user follows it: its kannel.conf
# started as it stands (bearerbox, smsbox), the recorder it names, its
# pasarelas.txt, and a message sent with -g; the message must reach the
# recorder whole.
# Usage: readme_gateway_example.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/sms_peers.bash"
own_loopback_namespace "$0" "$@"
. "$(dirname "$0")/simulator.bash" "$@"
[ "$flavour" = win32 ] && wineserver -k 2>/dev/null
trap 'stop_sms_peers; cleanup; [ "$flavour" = win32 ] && wineserver -k 2>/dev/null' EXIT
readme=$top/README.md

# block FIRST_LINE: the README's fenced block that starts with that line.
block() {
  awk -v first="$1" '/^```/ { if (inside) exit; fence = 1; next }
    fence && !inside { fence = 0; if ($0 == first) inside = 1; else next }
    inside' "$readme"
}
begin "the README's Kannel example"
block '# pasarelas.txt' > pasarelas.txt
block 'group = core' > kannel.conf
recorder_command=$(grep -o 'python3 tools/smspeers/smspeers.py recorder [^`]*' "$readme" | head -n 1)
[ -s pasarelas.txt ] || fail "no pasarelas.txt block"
[ -s kannel.conf ] || fail "no kannel.conf block"
[ -n "$recorder_command" ] || fail "no recorder command"
if ((case_ok)); then
  (cd "$top" && exec ${recorder_command/--out recibidos.txt/--out "$work/recibidos.txt"}) >/dev/null 2>recorder.err &
  sms_peer_pids+=($!)
  bearerbox kannel.conf >bearerbox.out 2>&1 &
  sms_peer_pids+=($!)
  wait_for_port 13001 || fail "bearerbox did not start: $(tail -n 3 bearerbox.out)"
  smsbox kannel.conf >smsbox.out 2>&1 &
  sms_peer_pids+=($!)
  wait_for_port 13013 || fail "smsbox did not start: $(tail -n 3 smsbox.out)"
  printf 'Hola desde el ejemplo, \277qu\351 tal? Ma\361ana aqu\355' > msg.txt
  for _ in $(seq 100); do [[ $(kannel_admin status.txt) == *online* ]] && break; sleep 0.1; done
  "${program[@]}" -t 612345678 -m msg.txt -g Kannel > out.txt 2>&1
  rc=$?
  expect_rc 0
  wait_for_lines "$work/recibidos.txt" 1 20
  [ "$(cut -f1,4 "$work/recibidos.txt" 2>/dev/null)" = "2	Hola desde el ejemplo, ¿qué tal? Mañana aquí" ] \
    || fail "the recorder got: $(cat "$work/recibidos.txt" 2>/dev/null), the program said: $(cat out.txt)"
  # Nothing more: the loopback SMSC's message is not answered back.
  sleep 2
  [ "$(wc -l < "$work/recibidos.txt")" -eq 1 ] || fail "the recorder got $(wc -l < "$work/recibidos.txt") messages, expected 1"
fi
end

finish
