#!/usr/bin/env bash
# The gateway simulator behind a standard HTTP proxy: a real tinyproxy on
# loopback between the program and the simulator, which checks the header
# names and their order whether the program's requests come straight or
# rewritten as a proxy rewrites them. Usage: standard_proxy.sh native|win32 BUILD_DIR
# Runs only inside a loopback-only network namespace (scripts/test makes one).
set -u
. "$(dirname "$0")/simulator.bash" "$@"
command -v tinyproxy >/dev/null || { echo "standard_proxy.sh: no tinyproxy (scripts/test installs it)"; exit 1; }

phone=612345678
tp_pid=
stop_proxy() { [ -n "$tp_pid" ] && { kill "$tp_pid" 2>/dev/null; wait "$tp_pid" 2>/dev/null; }; tp_pid=; }
trap 'stop_proxy; cleanup' EXIT

# start_proxy: tinyproxy in front of the running simulator; sets tp_port.
# Other tests run beside this one, so a port that is taken means another try;
# the ports lie below the kernel's own range, and the port counts as open only
# once tinyproxy itself listens there (a connect could reach another test's
# listener while tinyproxy is still failing to bind). A loaded machine may
# take long to start it: the wait is generous, and a proxy that never comes
# up is stopped.
tp_listens() { ss -Hltnp "sport = :$tp_port" 2>/dev/null | grep -q "pid=$tp_pid,"; }
start_proxy() {
  stop_proxy
  local _ low
  low=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null)
  ((low > 11000)) || low=32768
  for _ in $(seq 20); do
    tp_port=$((10000 + RANDOM % (low - 10000)))
    printf 'Port %s\nListen 127.0.0.1\nTimeout 60\nMaxClients 40\nLogLevel Warning\nUpstream http 127.0.0.1:%s\n' \
      "$tp_port" "$port" > tinyproxy.conf
    tinyproxy -d -c tinyproxy.conf > tinyproxy.log 2>&1 &
    tp_pid=$!
    local i
    for i in $(seq 600); do
      kill -0 "$tp_pid" 2>/dev/null || break
      tp_listens && return 0
      sleep 0.05
    done
    stop_proxy
  done
  fail "tinyproxy did not start: $(cat tinyproxy.log)"; return 1
}
# send_by_proxy ARGS...: the program with tinyproxy as its proxy; sets rc.
send_by_proxy() {
  "${program[@]}" "$@" -ph 127.0.0.1 -pp "$tp_port" > out.txt 2>/dev/null
  rc=$?
}

# ------------------------------------------------------------------ the simulator's own check
# Raw form requests straight to the simulator (the build's own program is not
# needed for them, so only the native run does this).
if [ "$flavour" = native ]; then
  body='messaggio=Hola&telefono=612345&prefisso=%2B34&pluto=pippo&imageField3.x=0&imageField3.y=0'
  accept='Accept: image/gif, */*'
  referer='Referer: http://www.gsmbox.com/freesms/preview.gsmbox'
  rest=$'Accept-Language: es\r\nContent-Type: application/x-www-form-urlencoded\r\nAccept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)'
  host='Host: www.gsmbox.com'
  length="Content-Length: ${#body}"
  # answer HEADER-LINES...: the status the simulator gives the Gsmbox form
  # with these header lines.
  answer() {
    local request="POST http://www.gsmbox.com/freesms/conf_invio.gsmbox HTTP/1.1"$'\r\n'
    local line
    for line in "$@"; do request+="$line"$'\r\n'; done
    request+=$'\r\n'"$body"
    exec 3<>"/dev/tcp/127.0.0.1/$port" || { echo "no connection"; return; }
    printf '%s' "$request" >&3
    local status
    read -r _ status _ <&3
    exec 3<&-
    echo "$status"
  }
  begin "the simulator takes what a proxy does to headers and refuses what the program would not send"
  start_sim && {
    while IFS='|' read -r want what lines; do
      eval "set -- $lines"
      got=$(answer "$@")
      [ "$got" = "$want" ] || fail "$what: status $got, expected $want"
    done <<'CASES'
200|as the program sends it|"$accept" "$referer" "$rest" "$host" "$length" "Connection: Keep-Alive" "Cookie:"
200|rewritten by a proxy|"$host" "Connection: close" "Via: 1.1 proxy" "accept: image/gif, */*" "$referer" "$rest" "content-length: ${#body}" "X-Forwarded-For: 127.0.0.1" "Cookie: "
200|X-Forwarded-For alone marks a proxy|"$host" "X-Forwarded-For: 127.0.0.1" "$accept" "$referer" "$rest" "$length" "Cookie:  "
400|without Referer|"$accept" "$rest" "$host" "$length" "Connection: Keep-Alive" "Cookie:"
400|Referer after Accept-Language|"$accept" "Accept-Language: es" "$referer" "Content-Type: application/x-www-form-urlencoded" "Accept-Encoding: gzip, deflate" "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)" "$host" "$length" "Connection: Keep-Alive" "Cookie:"
400|a header the program never sends|"Via: 1.1 proxy" "$accept" "$referer" "$rest" "$host" "$length" "Pragma: no-cache" "Cookie:"
400|straight, with Host first|"$host" "$accept" "$referer" "$rest" "$length" "Connection: Keep-Alive" "Cookie:"
400|through a proxy with two Host lines|"$host" "Via: 1.1 proxy" "$accept" "$referer" "$rest" "$host" "$length" "Cookie:"
400|a cookie the page never set|"$accept" "$referer" "$rest" "$host" "$length" "Connection: Keep-Alive" "Cookie: a=b"
400|the Cookie line missing|"$accept" "$referer" "$rest" "$host" "$length" "Connection: Keep-Alive"
CASES
  }
  end
fi

# ------------------------------------------------------------------ through tinyproxy
# Gateway g takes the message once every gateway before it fails. Terra sets
# two cookies, and tinyproxy 1.11 forwards only the first Set-Cookie of a
# reply: its form then lacks CFTOKEN, is refused, and Amena takes the part.
names=(Navegalia Lycos Terra Amena Movistar Latinia Gsmbox Jumpy GSMnet Peoplecall)
for g in 0 1 2 3 4 5 6 7 8 9; do
  begin "through tinyproxy to ${names[g]}"
  failures=()
  for ((k = 0; k < g; k++)); do failures+=(--fail "$k:status:500"); done
  start_sim "${failures[@]}" && start_proxy && {
    printf 'Hola desde el proxy' > msg.txt
    send_by_proxy -t $phone -m msg.txt
    expect_rc 0
    grep -aq '^Via: .*tinyproxy' requests.txt || fail "the requests did not come through tinyproxy"
    taker=$g
    if [ $g -eq 2 ]; then  # (and every later case passes Terra so)
      [ "$(grep -c "^2	bad: cookie line 'Cookie: HC=y; CFID=4711'	" summary.txt)" -eq 3 ] ||
        fail "Terra through tinyproxy: $(grep '^2' summary.txt)"
      taker=3
    fi
    [ "$(tail -n 1 summary.txt | cut -f1-3)" = "$taker	sent	$phone" ] || fail "summary: $(tail -n 3 summary.txt)"
    refused=$(grep 'bad:' summary.txt | grep -v "^2	bad: cookie line 'Cookie: HC=y; CFID=4711'	")
    [ -z "$refused" ] || fail "refused: $refused"
  }
  stop_proxy
  end
done
finish
