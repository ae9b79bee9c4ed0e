#!/usr/bin/env bash
# Sends from the command line through a real Kannel whose sendsms interface
# speaks only HTTPS (sendsms-port-ssl), with a certificate of a CA made here
# that the gateway trusts by its ca key: a text outside the GSM alphabet and
# a three-part numbered message reach the recorder exactly, and Kannel's own
# refusal of a wrong password comes back through TLS.
# Usage: kannel_https.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/sms_peers.bash"
own_loopback_namespace "$0" "$@"
. "$(dirname "$0")/simulator.bash" "$@"
. "$top/tests/e2e/test_certs.bash"
if [ "$flavour" = win32 ]; then
  wineserver -k 2>/dev/null
  trap 'stop_sms_peers; cleanup; wineserver -k 2>/dev/null' EXIT
else
  trap 'stop_sms_peers; cleanup' EXIT
fi
mkdir -p "$work/certs" "$work/kannel"
make_test_certs "$work/certs" || { echo "FAIL: the test certificates could not be made"; exit 1; }
kannel_core_lines="ssl-server-cert-file = \"$work/certs/good.pem\"
ssl-server-key-file = \"$work/certs/good.key\""
kannel_smsbox_lines="sendsms-port-ssl = true"
cd "$work/kannel" || exit 1
start_kannel > "$work/kannel.err" || { echo "FAIL: $(cat "$work/kannel.err")"; exit 1; }
cd "$work" || exit 1
recorded=$work/kannel/recorded.txt
phone=612345678

gateway() {  # name password
  printf '[%s]\nkind = sendsms\nhost = localhost\nport = %s\ntls = yes\nca = %s\nusername = %s\npassword = %s\nfrom = Vorlix\nprefix = 34\n' \
    "$1" "$kannel_port" "$work/certs/ca.pem" "$kannel_user" "$2"
}
start_case() {
  begin "$1"
  rm -rf "$work/case" && mkdir -p "$work/case" && cd "$work/case" || return 1
  { gateway Kannel "$kannel_password"; gateway Mala clave-mala; } > pasarelas.txt
  recorded_before=$(wc -l < "$recorded")
}
new_records() {
  wait_for_lines "$recorded" $((recorded_before + $1)) 20 || true
  tail -n +$((recorded_before + 1)) "$recorded" | sort > got.txt
  [ "$(wc -l < got.txt)" -eq "$1" ] || fail "the recorder got $(wc -l < got.txt) messages, expected $1: $(cat got.txt)"
}
send_direct() {
  "${program[@]}" "$@" > out.txt 2>/dev/null
  rc=$?
}
cp1252() { printf '%s' "$1" | iconv -f UTF-8 -t WINDOWS-1252; }

start_case "one part outside the GSM alphabet, as UCS-2" && {
  text='¿Qué tal, Íñigo?'
  cp1252 "$text" > msg.txt
  send_direct -t $phone -m msg.txt -g Kannel
  expect_rc 0
  new_records 1
  [ "$(cat got.txt)" = "2	Vorlix	34$phone	$text" ] || fail "recorded: $(cat got.txt)"
  grep -q 'enviado correctamente$' out.txt || fail "no success line: $(cat out.txt)"
}
end

start_case "three numbered parts" && {
  text=""
  for i in $(seq 34); do text+="palabra$(printf '%02d' "$i") "; done   # 340 characters
  cp1252 "$text" > msg.txt
  send_direct -t $phone -m msg.txt -d -g Kannel
  expect_rc 0
  new_records 3
  [ "$(cut -f1-3 got.txt | sort -u)" = "0	Vorlix	34$phone" ] || fail "codings and numbers: $(cut -f1-3 got.txt)"
  [ "$(cut -f4 got.txt | cut -c1-5 | tr '\n' ' ')" = "(1/3) (2/3) (3/3) " ] || fail "numbers: $(cut -f4 got.txt)"
  [ "$(cut -f4 got.txt | cut -c6- | tr -d '\n')" = "$text" ] || fail "the parts do not give back the text: $(cut -f4 got.txt)"
  [ "$(grep -c 'enviado correctamente$' out.txt)" -eq 3 ] || fail "three success lines: $(cat out.txt)"
}
end

start_case "Kannel refuses a wrong password, over TLS too" && {
  printf 'Hola' > msg.txt
  send_direct -t $phone -m msg.txt -g Mala
  expect_rc 1
  [ "$(grep -c '^Mala: Authorization failed for sendsms$' out.txt)" -eq 3 ] || fail "Kannel's reply after the three attempts: $(cat out.txt)"
  new_records 0
}
end

finish
