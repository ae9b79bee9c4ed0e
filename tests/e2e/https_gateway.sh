#!/usr/bin/env bash
# Sends from the command line through an own gateway reached over HTTPS, to
# TLS peers on loopback whose certificates are made here with openssl: each
# kind of certificate against each way of trusting one is accepted, or
# refused in its own words before a byte of the request goes out (the peer
# records no request line); then the transport: records cut in 7-byte pieces,
# a close before and after the reply's length, a peer that never answers the
# handshake, a server of old TLS versions only, and the tunnel through a real
# proxy, granted and refused.
# The "system's roots" are the test CA alone: natively through OpenSSL's
# SSL_CERT_FILE, under Wine in the prefix's root store (taken out at the
# end); the machine's own store is never touched.
# Usage: https_gateway.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/sms_peers.bash"
own_loopback_namespace "$0" "$@"
. "$(dirname "$0")/simulator.bash" "$@"
. "$top/tests/e2e/test_certs.bash"
command -v openssl >/dev/null || { echo "https_gateway.sh: no openssl (scripts/test installs it)"; exit 1; }
tlspeer=(python3 "$top/tools/tlspeer/tlspeer.py")
certs=$work/certs
mkdir -p "$certs"
make_test_certs "$certs" || { echo "FAIL: the test certificates could not be made"; exit 1; }

peer_pids=()
stop_peers() {
  local pid
  for pid in "${peer_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  peer_pids=()
}
if [ "$flavour" = win32 ]; then
  wineserver -k 2>/dev/null
  ca_key="HKCU\\Software\\Microsoft\\SystemCertificates\\ROOT\\Certificates\\$(openssl x509 -in "$certs/ca.pem" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g')"
  trust_test_ca() {
    wine "$build/trust_root.exe" add "$(winepath -w "$certs/ca.pem")" >/dev/null 2>&1 \
      || { echo "FAIL: the test CA is not in the prefix's root store"; exit 1; }
  }
  trap 'stop_peers; wine reg delete "$ca_key" /f >/dev/null 2>&1; cleanup; wineserver -k 2>/dev/null' EXIT
  in_store=()
else
  trap 'stop_peers; cleanup' EXIT
  trust_test_ca() { in_store=(env SSL_CERT_FILE="$certs/ca.pem"); }
  in_store=()
fi
phone=612345678

# start_peer_of KIND VAR ARGS...: a peer of tlspeer.py, its port in VAR.
start_peer_of() {
  local kind=$1 var=$2
  shift 2
  rm -f "$kind.port"
  "${tlspeer[@]}" "$kind" --port-file "$kind.port" "$@" 2>"$kind.err" &
  peer_pids+=($!)
  for _ in $(seq 200); do [ -s "$kind.port" ] && break; sleep 0.05; done
  [ -s "$kind.port" ] || { fail "the $kind did not start: $(cat "$kind.err")"; return 1; }
  printf -v "$var" '%s' "$(cat "$kind.port")"
}
# start_case NAME CERT [SERVER OPTIONS...]: a fresh folder and a TLS server
# with that certificate, its port in tls_port and its request lines in
# requests.txt.
start_case() {
  begin "$1"
  local cert=$2
  shift 2
  stop_peers
  rm -rf "$work/case" && mkdir -p "$work/case" && cd "$work/case" || return 1
  : > requests.txt
  start_peer_of server tls_port --out requests.txt --cert "$certs/$cert.pem" --key "$certs/$cert.key" "$@"
}
# gateway PORT [LINE...]: pasarelas.txt with the HTTPS gateway K on localhost.
gateway() {
  local port=$1
  shift
  printf '[K]\nkind = sendsms\nhost = localhost\nport = %s\ntls = yes\nusername = u\npassword = p\n' "$port" > pasarelas.txt
  printf '%s\n' "$@" >> pasarelas.txt
}
# send_k [PROGRAM PREFIX...]: Hola through K without a proxy (or with the
# options in proxy_args); sets rc.
proxy_args=()
send_k() {
  printf 'Hola' > msg.txt
  "${in_store[@]}" "${program[@]}" -t $phone -m msg.txt -g K "${proxy_args[@]}" > out.txt 2>/dev/null
  rc=$?
}
requests() { grep -c '^GET /cgi-bin/sendsms?' requests.txt; }
# expect_sent / expect_refused WORDS: the outcome, what the user reads after
# each attempt and in the log, and what the peer saw.
expect_sent() {
  expect_rc 0
  grep -q 'enviado correctamente$' out.txt || fail "no success line: $(cat out.txt)"
  [ "$(requests)" -eq 1 ] || fail "the peer got $(requests) requests: $(cat requests.txt)"
}
expect_refused() {
  expect_rc 1
  [ "$(grep -cxF "K: $1" out.txt)" -eq 3 ] || fail "expected \"K: $1\" after each attempt: $(cat out.txt)"
  grep -qF "K (160) - $1" log.html || fail "the log does not say \"$1\""
  [ "$(requests)" -eq 0 ] || fail "a request reached the peer: $(cat requests.txt)"
}

# ------------------------------------------------------------------ certificates x trust
start_case "the system's roots hold no test CA unless it is put there" good && {
  gateway "$tls_port"
  send_k
  expect_refused "Certificado no fiable, emitido por: Vorlix Test Root"
}
end
trust_test_ca

pin_of() { cert_pin "$certs/$1.pem"; }
untrusted="Certificado no fiable, emitido por:"
other_name="El certificado es de otro nombre: otro.example"
expired="Certificado caducado o aun no valido"
# certificate | trust line (none: the system's roots) | outcome (sent, or the words)
while IFS='|' read -r cert trust outcome; do
  trust=${trust//@PIN@/$(pin_of "$cert")}
  trust=${trust//@CERTS@/$certs}
  start_case "$cert, ${trust:-system roots}" "$cert" && {
    gateway "$tls_port" "$trust"
    send_k
    if [ "$outcome" = sent ]; then expect_sent; else expect_refused "$outcome"; fi
    # No check is never silent: every attempt's line and log entry say so.
    unchecked="sin comprobar el certificado (insecure = yes)"
    if [ "$trust" = "insecure = yes" ]; then
      grep -qxF "K: $unchecked" out.txt || fail "the attempt does not say \"$unchecked\": $(cat out.txt)"
      grep -qF "K (160) - $unchecked" log.html || fail "the log entry does not say \"$unchecked\""
    elif grep -q "$unchecked" out.txt log.html; then
      fail "a checked gateway said \"$unchecked\""
    fi
  }
  end
done <<EOF
good||sent
good|ca = @CERTS@/ca.pem|sent
good|pin = @PIN@|sent
good|insecure = yes|sent
good|ca = @CERTS@/other-ca.pem|$untrusted Vorlix Test Root
wrongname||$other_name
wrongname|ca = @CERTS@/ca.pem|$other_name
wrongname|pin = @PIN@|sent
wrongname|insecure = yes|sent
selfsigned||$untrusted localhost
selfsigned|ca = @CERTS@/ca.pem|$untrusted localhost
selfsigned|pin = @PIN@|sent
selfsigned|insecure = yes|sent
nointer||$untrusted Vorlix Test Intermediate
nointer|ca = @CERTS@/ca.pem|$untrusted Vorlix Test Intermediate
nointer|pin = @PIN@|sent
nointer|insecure = yes|sent
withinter||sent
withinter|ca = @CERTS@/ca.pem|sent
withinter|pin = @PIN@|sent
expired||$expired
expired|ca = @CERTS@/ca.pem|$expired
expired|pin = @PIN@|sent
expired|insecure = yes|sent
EOF

start_case "a pin of another certificate names the one found" good && {
  gateway "$tls_port" "pin = $(pin_of selfsigned)"
  send_k
  expect_refused "La huella del certificado no coincide: $(pin_of good)"
}
end

start_case "a CA file beside the gateways file, named without a folder" good && {
  cp "$certs/ca.pem" mi-ca.pem
  gateway "$tls_port" "ca = mi-ca.pem"
  send_k
  expect_sent
}
end

# ------------------------------------------------------------------ transport
start_case "records cut in 7-byte pieces both ways" good && {
  start_peer_of relay relay_port --to "$tls_port" --piece 7
  gateway "$relay_port" "ca = $certs/ca.pem"
  send_k
  expect_sent
}
end

start_case "a close without notice after the reply's length" good --close abrupt && {
  gateway "$tls_port" "ca = $certs/ca.pem"
  send_k
  expect_sent
}
end

start_case "a close without notice before the reply's length is no whole reply" good --cut && {
  gateway "$tls_port" "ca = $certs/ca.pem"
  send_k
  expect_rc 1
  grep -q 'enviado correctamente$' out.txt && fail "a cut reply counted as sent: $(cat out.txt)"
  [ "$(requests)" -eq 3 ] || fail "three attempts reach the peer: $(cat requests.txt)"
}
end

start_case "a server of TLS 1.0 and 1.1 only" good --old && {
  gateway "$tls_port" "ca = $certs/ca.pem"
  send_k
  expect_refused "El servidor no habla ninguna version de TLS que conozcamos"
}
end

start_case "a peer that never answers the handshake: each attempt ends in 20 seconds" good && {
  start_peer_of silent silent_port --out requests.txt
  gateway "$silent_port" "ca = $certs/ca.pem"
  started=$(date +%s)
  send_k
  took=$(($(date +%s) - started))
  expect_refused "La negociacion TLS no termino a tiempo"
  ((took >= 57 && took <= 80)) || fail "three attempts took $took seconds"
}
end

# tinyproxy_with [LINES...]: a real proxy, its port in tp_port.
tinyproxy_with() {
  command -v tinyproxy >/dev/null || { fail "no tinyproxy (scripts/test installs it)"; return 1; }
  local low
  low=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null)
  ((low > 11000)) || low=32768
  tp_port=$((10000 + RANDOM % (low - 10000)))
  { printf 'Port %s\nListen 127.0.0.1\nTimeout 60\nLogLevel Info\n' "$tp_port"; printf '%s\n' "$@"; } > tinyproxy.conf
  tinyproxy -d -c tinyproxy.conf > tinyproxy.log 2>&1 &
  peer_pids+=($!)
  wait_for_port "$tp_port" || { fail "tinyproxy did not start: $(cat tinyproxy.log)"; return 1; }
}
start_case "through a proxy: a CONNECT tunnel, the request inside it" good && tinyproxy_with && {
  gateway "$tls_port" "ca = $certs/ca.pem"
  proxy_args=(-ph 127.0.0.1 -pp "$tp_port")
  send_k
  expect_sent
  grep -q "CONNECT localhost:$tls_port" tinyproxy.log || fail "no CONNECT at the proxy: $(grep -i connect tinyproxy.log)"
}
end
start_case "through a proxy that refuses the tunnel" good && tinyproxy_with "ConnectPort 443" && {
  gateway "$tls_port" "ca = $certs/ca.pem"
  proxy_args=(-ph 127.0.0.1 -pp "$tp_port")
  send_k
  expect_rc 1
  [ "$(grep -c '^K: El proxy no abre el tunel (CONNECT): HTTP/1.[01] 403' out.txt)" -eq 3 ] \
    || fail "the proxy's refusal after each attempt: $(cat out.txt)"
  [ "$(requests)" -eq 0 ] || fail "a request reached the peer: $(cat requests.txt)"
}
end
proxy_args=()

finish
