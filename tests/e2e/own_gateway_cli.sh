#!/usr/bin/env bash
# Sends from the command line through the user's own gateways (pasarelas.txt)
# to real peers on loopback: a Kannel whose loopback SMSC hands every message
# back to a recorder, and a phone app's HTTP interface. The texts must reach
# them exactly, in the coding Kannel needs; a refused attempt shows the
# gateway's own reply; the password is never shown or logged. The sends go
# without a proxy, as a user's gateway needs no Internet, except the
# one-part ones, which go through the loopback proxy.
# Usage: own_gateway_cli.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/sms_peers.bash"
own_loopback_namespace "$0" "$@"
. "$(dirname "$0")/simulator.bash" "$@"
if [ "$flavour" = win32 ]; then
  # The prefix's server is started in here, not found running outside.
  wineserver -k 2>/dev/null
  trap 'stop_sms_peers; cleanup; wineserver -k 2>/dev/null' EXIT
else
  trap 'stop_sms_peers; cleanup' EXIT
fi

mkdir -p "$work/kannel"
# In this shell, not a subshell: stop_sms_peers must know its processes.
cd "$work/kannel" || exit 1
start_kannel > "$work/kannel.err" || { echo "FAIL: $(cat "$work/kannel.err")"; exit 1; }
cd "$work" || exit 1
recorded=$work/kannel/recorded.txt
phone=612345678

# The gateways every case finds beside its data files: Kannel on loopback
# with the right account and a wrong one, the phone app with the right
# password (its reply must hold "state") and a wrong one.
phone_gateway() {  # name password [line]
  cat <<EOF
[$1]
kind = template
host = 127.0.0.1
port = $phone_port
method = POST
path = /message
header = Content-Type: application/json
username = sms
password = $2
body = {"phoneNumbers": ["+{phone}"], "message": "{text}"}
body_format = json
prefix = 34
${3:-}
EOF
}
gateways() {
  kannel_gateway Kannel "$kannel_password" "from = Vorlix" "prefix = 34"
  kannel_gateway Mala clave-mala "prefix = 34"
  phone_gateway Movil secreto 'success = "state"'
  phone_gateway "Movil mal" otra-clave
}

# start_case NAME: a fresh folder with the simulator of the ten services,
# the phone app and a proxy that takes each request where it belongs.
start_case() {
  begin "$1"
  stop_sms_peers_but_kannel
  start_sim || return 1
  start_phone sms secreto || { fail "phone app: $(cat phone.err)"; return 1; }
  start_proxy "$port" || { fail "proxy: $(cat proxy.err)"; return 1; }
  port=$proxy_port
  gateways > pasarelas.txt
  recorded_before=$(wc -l < "$recorded")
}
kannel_pids=("${sms_peer_pids[@]}")
stop_sms_peers_but_kannel() {
  local pid
  for pid in "${sms_peer_pids[@]:${#kannel_pids[@]}}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  sms_peer_pids=("${kannel_pids[@]}")
}
# new_records N: waits for N messages more at the recorder since the case
# began and puts them in got.txt, sorted (Kannel may hand them on in any
# order): coding, sender, receiver, text.
new_records() {
  wait_for_lines "$recorded" $((recorded_before + $1)) 20 || true
  tail -n +$((recorded_before + 1)) "$recorded" | sort > got.txt
  [ "$(wc -l < got.txt)" -eq "$1" ] || fail "the recorder got $(wc -l < got.txt) messages, expected $1: $(cat got.txt)"
}
# no_secret: the password is nowhere the user can read.
no_secret() {
  local f
  for f in out.txt log.html respuesta.html; do
    [ -f "$f" ] && grep -aq -e "$kannel_password" -e clave-mala -e otra-clave "$f" && fail "a password in $f"
  done
  return 0
}
# send_direct ARGS...: the program without a proxy (a job that only has the
# user's gateways checks no Internet); sets rc.
send_direct() {
  "${program[@]}" "$@" > out.txt 2>/dev/null
  rc=$?
}
cp1252() { printf '%s' "$1" | iconv -f UTF-8 -t WINDOWS-1252; }

# ------------------------------------------------------------------ Kannel
# name | message (UTF-8 here, Windows-1252 in the file) | coding Kannel got
while IFS='|' read -r name text coding; do
  start_case "Kannel, one part: $name" && {
    cp1252 "$text" > msg.txt
    send -t $phone -m msg.txt -g Kannel
    expect_rc 0
    new_records 1
    [ "$(cat got.txt)" = "$coding	Vorlix	34$phone	$text" ] || fail "recorded: $(cat got.txt)"
    grep -q 'enviado correctamente$' out.txt || fail "no success line: $(cat out.txt)"
    grep -q "^GET http://127.0.0.1:$kannel_port/cgi-bin/sendsms?" proxied.txt || fail "not through the proxy: $(cat proxied.txt)"
    [ "$(log_colours)" = "#00CE00" ] || fail "log colours: $(log_colours)"
    log_servers | grep -q '^Kannel' || fail "log server: $(log_servers)"
    no_secret
  }
  end
done <<'EOF'
letters outside the GSM alphabet go as UCS-2|¿Qué tal, Íñigo? Mañana aquí|2
ç, which the GSM alphabet has only as Ç|Garçon|2
the GSM alphabet, its accents and € included|Hola, ¿qué tal? ¡Ñoño! Él, ü, à, è, ò, ß: 5€ [ok]|0
EOF

# too_long: the first recorded part that does not fit one message (160
# septets, where € [ ] { } \ ^ ~ | take two, or 70 UCS-2 characters).
too_long() {
  python3 -c '
import sys
for line in open("got.txt", encoding="utf-8"):
    coding, _, _, text = line.rstrip("\n").split("\t")
    text = text.replace("\\\\", "\\")
    size = len(text) + sum(c in "€[]{}\\^~|" for c in text) if coding == "0" else len(text)
    if size > (160 if coding == "0" else 70):
        print(text); break'
}

# A long numbered message: three parts, each fitting one message, that give
# back the whole text once their numbers are taken away.
# name | message | coding
long_gsm=""
for i in $(seq 34); do long_gsm+="palabra$(printf '%02d' "$i") "; done   # 340 characters
long_ucs2=""
for i in $(seq 17); do long_ucs2+="Año $(printf '%02d' "$i") sí "; done     # 187 characters
# 250 characters, 400 septets: € [ ] take two septets each.
long_ext=""
for i in $(seq 50); do long_ext+="[5€] "; done
while IFS='|' read -r name text coding; do
  start_case "Kannel, three numbered parts: $name" && {
    cp1252 "$text" > msg.txt
    send_direct -t $phone -m msg.txt -d -g Kannel
    expect_rc 0
    new_records 3
    [ "$(cut -f1-3 got.txt | sort -u)" = "$coding	Vorlix	34$phone" ] || fail "codings and numbers: $(cut -f1-3 got.txt)"
    [ "$(cut -f4 got.txt | cut -c1-5 | tr '\n' ' ')" = "(1/3) (2/3) (3/3) " ] || fail "numbers: $(cut -f4 got.txt)"
    [ "$(cut -f4 got.txt | cut -c6- | tr -d '\n')" = "$text" ] || fail "the parts do not give back the text: $(cut -f4 got.txt)"
    [ -z "$(too_long)" ] || fail "a part too long for one message: $(too_long)"
    [ "$(grep -c 'enviado correctamente$' out.txt)" -eq 3 ] || fail "three success lines: $(cat out.txt)"
  }
  end
done <<EOF
GSM alphabet, 160 a part|$long_gsm|0
GSM alphabet with € and brackets, two septets each|$long_ext|0
UCS-2, 70 a part|$long_ucs2|2
EOF

start_case "Kannel refuses a wrong password" && {
  printf 'Hola' > msg.txt
  send_direct -t $phone -m msg.txt -g Mala
  expect_rc 1
  [ "$(grep -c '^Mala: Authorization failed for sendsms$' out.txt)" -eq 3 ] || fail "Kannel's reply after the three attempts: $(cat out.txt)"
  [ ! -s summary.txt ] || fail "the ten services were tried: $(cat summary.txt)"
  [ "$(log_colours | tr '\n' ' ')" = "#D50000 #D50000 #D50000 " ] || fail "log colours: $(log_colours)"
  grep -q 'Authorization failed for sendsms' log.html || fail "Kannel's reply is not in the log"
  grep -q 'Authorization failed for sendsms' respuesta.html || fail "Kannel's reply is not in respuesta.html"
  new_records 0
  no_secret
}
end

start_case "broken entries are named once, the good ones still send" && {
  printf '[Rota]\nkind = sendsms\nhost = 127.0.0.1\nusername = u\npassword = p\n[Rara]\nkind = sendsms\nhost = 127.0.0.1\nport = 1\ncolor = rojo\nusername = u\npassword = p\n' >> pasarelas.txt
  printf 'Hola' > msg.txt
  send_direct -t $phone -m msg.txt -g Kannel
  expect_rc 0
  [ "$(grep -c '^Pasarela Rota no valida: ' out.txt)" -eq 1 ] && [ "$(grep -c '^Pasarela Rara no valida: ' out.txt)" -eq 1 ] \
    || fail "each broken entry named once: $(cat out.txt)"
  new_records 1
  [ "$(cut -f4 got.txt)" = Hola ] || fail "recorded: $(cat got.txt)"
  send_direct -t $phone -m msg.txt -g Rota
  expect_rc 2
  grep -q '^ERROR: Pasarela desconocida: Rota' out.txt || fail "a refused entry is unknown to -g: $(cat out.txt)"
}
end

# ------------------------------------------------------------------ phone app
start_case "phone app: a JSON body with Basic authorization" && {
  text='Dijo "sí" \ y {phone} se fue; mañana {más}'
  cp1252 "$text" > msg.txt
  send_direct -t $phone -m msg.txt -g Movil
  expect_rc 0
  [ "$(cat phone.txt)" = "201	/message	+34$phone	${text//\\/\\\\}" ] || fail "the phone app got: $(cat phone.txt)"
  grep -q 'enviado correctamente$' out.txt || fail "no success line: $(cat out.txt)"
  grep -q '"state": "Pending"' respuesta.html || fail "the app's reply is not in respuesta.html"
  no_secret
}
end

start_case "phone app: a wrong password is answered 401" && {
  printf 'Hola' > msg.txt
  send_direct -t $phone -m msg.txt -g Movil_mal
  expect_rc 1
  [ "$(cut -f1 phone.txt | tr '\n' ' ')" = "401 401 401 " ] || fail "the phone app got: $(cat phone.txt)"
  [ "$(grep -c '^Movil mal: Unauthorized$' out.txt)" -eq 3 ] || fail "the app's reply after the three attempts: $(cat out.txt)"
  [ ! -s summary.txt ] || fail "the ten services were tried: $(cat summary.txt)"
  [ "$(log_colours | tr '\n' ' ')" = "#D50000 #D50000 #D50000 " ] || fail "log colours: $(log_colours)"
  no_secret
}
end

finish
