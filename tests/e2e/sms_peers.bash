# Real SMS gateways on loopback, for the end-to-end scripts and the bench
# that send through a user's own gateway (source it): a Kannel (bearerbox,
# smsbox, an SMSC of kind loopback, which turns every message sent into an
# incoming one, and an sms-service that hands each incoming text to a
# recorder), a phone app's HTTP interface, and a forwarding proxy that
# reaches 127.0.0.1 only. stop_sms_peers stops whatever was started.
#
# Kannel listens on fixed ports, so a script that starts it first calls
# own_loopback_namespace: each such script has a network of its own, with
# only loopback, and two of them never meet.

sms_peers_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
smspeers=(python3 "$sms_peers_top/tools/smspeers/smspeers.py")

# The account every test and the README use.
kannel_user=vorlix
kannel_password=secreto
kannel_sender=600000000
kannel_port=13013       # sendsms
kannel_admin_port=13000
kannel_box_port=13001
sms_peer_pids=()

# own_loopback_namespace SCRIPT ARGS...: runs the script again in a new
# network namespace with only loopback up, unless this is that run.
own_loopback_namespace() {
  if [ "${VORLIX_OWN_NETNS:-}" != "$$" ]; then
    local how=(unshare --net)
    unshare --net true 2>/dev/null || how=(unshare -rn)
    # The inner shell keeps this shell's process id: exec all the way down.
    exec "${how[@]}" bash -c 'ip link set lo up && VORLIX_OWN_NETNS=$$ exec bash "$0" "$@"' "$@"
  fi
  if ip -o link show | awk -F': ' '{print $2}' | grep -qvx lo; then
    echo "FAIL: not in a loopback-only network namespace"; exit 1
  fi
}

# wait_for_port PORT: up to ten seconds for something to listen on it.
wait_for_port() {
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# start_peer NAME PORTVAR ARGS...: one of smspeers.py's peers in the current
# folder, its port in PORTVAR.
start_peer() {
  local name=$1 var=$2
  shift 2
  rm -f "$name.port"
  "${smspeers[@]}" "$name" --port-file "$name.port" "$@" >/dev/null 2>"$name.err" &
  sms_peer_pids+=($!)
  for _ in $(seq 100); do [ -s "$name.port" ] && break; sleep 0.05; done
  [ -s "$name.port" ] || { echo "the $name did not start: $(cat "$name.err")"; return 1; }
  printf -v "$var" '%s' "$(cat "$name.port")"
}

# start_kannel: a Kannel whose incoming messages go to recorded.txt in the
# current folder; its configuration and logs stay there too. Lines in
# kannel_core_lines and kannel_smsbox_lines join those groups (the HTTPS
# checks give its sendsms interface a certificate so). Fails (with
# the reason) unless its SMSC is online within twenty seconds.
start_kannel() {
  command -v bearerbox >/dev/null && command -v smsbox >/dev/null \
    || { echo "no Kannel here (scripts/test installs the package kannel)"; return 1; }
  start_peer recorder recorder_port --out recorded.txt || return 1
  cat > kannel.conf <<EOF
group = core
admin-port = $kannel_admin_port
admin-password = admin
admin-allow-ip = "127.0.0.1"
smsbox-port = $kannel_box_port
box-allow-ip = "127.0.0.1"
log-file = "$PWD/bearerbox.log"
log-level = 1
${kannel_core_lines:-}

group = smsc
smsc = loopback
smsc-id = loop

group = smsbox
bearerbox-host = 127.0.0.1
bearerbox-port = $kannel_box_port
sendsms-port = $kannel_port
log-file = "$PWD/smsbox.log"
log-level = 1
${kannel_smsbox_lines:-}

group = sendsms-user
username = $kannel_user
password = $kannel_password
default-sender = $kannel_sender

# Every incoming message: its raw bytes in their character set, so that the
# recorder keeps the text exactly; nothing is sent back.
group = sms-service
keyword = default
get-url = "http://127.0.0.1:$recorder_port/in?coding=%c&charset=%C&from=%p&to=%P&raw=%b"
max-messages = 0
EOF
  bearerbox kannel.conf >bearerbox.out 2>&1 &
  sms_peer_pids+=($!)
  wait_for_port $kannel_box_port || { echo "bearerbox did not start: $(tail -n 3 bearerbox.out)"; return 1; }
  smsbox kannel.conf >smsbox.out 2>&1 &
  sms_peer_pids+=($!)
  wait_for_port $kannel_port || { echo "smsbox did not start: $(tail -n 3 smsbox.out)"; return 1; }
  local status
  for _ in $(seq 200); do
    status=$(kannel_admin status.txt)
    [[ $status == *"loop"*"online"* ]] && return 0
    sleep 0.1
  done
  echo "Kannel's loopback SMSC is not online: $status"
  return 1
}

# kannel_gateway NAME PASSWORD [LINE...]: a section of pasarelas.txt for
# the Kannel of start_kannel, with more key = value lines if given.
kannel_gateway() {
  printf '[%s]\nkind = sendsms\nhost = 127.0.0.1\nport = %s\nusername = %s\npassword = %s\n' \
    "$1" "$kannel_port" "$kannel_user" "$2"
  shift 2
  printf '%s\n' "$@"
}

# kannel_admin PAGE: a page of Kannel's administration interface.
kannel_admin() {
  (
    exec 3<>"/dev/tcp/127.0.0.1/$kannel_admin_port" || exit 1
    printf 'GET /%s?password=admin HTTP/1.0\r\n\r\n' "$1" >&3
    timeout 5 cat <&3
  ) 2>/dev/null
}

# start_phone [USER PASSWORD]: the phone app, its requests in phone.txt
# (status, path, numbers, text); its port in phone_port.
start_phone() {
  start_peer phone phone_port --out phone.txt --user "${1:-sms}" --password "${2:-secreto}"
}

# start_proxy [SIMULATOR_PORT]: the forwarding proxy, its port in proxy_port,
# the request lines it got in proxied.txt; with the simulator's port, the
# ten services' requests go there.
start_proxy() {
  start_peer proxy proxy_port --out proxied.txt ${1:+--others "$1"}
}

# wait_for_lines FILE N [SECONDS]: until FILE holds at least N lines.
wait_for_lines() {
  local tries=$((${3:-30} * 10))
  for _ in $(seq "$tries"); do
    [ "$(wc -l < "$1" 2>/dev/null || echo 0)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

stop_sms_peers() {
  local pid
  # The smsbox before the bearerbox, which otherwise waits for it.
  for ((i = ${#sms_peer_pids[@]} - 1; i >= 0; i--)); do
    pid=${sms_peer_pids[i]}
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  sms_peer_pids=()
}
