#!/usr/bin/env bash
# A group of 1024 sent from the window under Wine and Xvfb, through the
# gateway simulator, twice: with every form answered two seconds late, so
# that many senders are busy at once (none may fail for want of a thread),
# and with every form answered at once, so that connections open and close
# on many threads at once (none may fail: a failed attempt is a red entry in
# log.html). Each time every member gets the message and enviados.vlx holds
# all of them once the program is closed. The program is large-address-aware.
# Prints the wall time from the click to the last member and the process's
# peak memory.
# Usage: big_group_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
sim="$build/../native/gatewaysim"
[ -x "$sim" ] || { echo "FAIL: no gateway simulator at $sim (build the native preset)"; exit 1; }
members=1024

i686-w64-mingw32-objdump -p "$program" | grep -qi 'large address aware' \
  || fail "vorlix.exe is not large-address-aware"

# send_group NAME DELAY_MS: one whole pass in a folder of its own.
send_group() {
  local name=$1 delay=$2
  mkdir "$WORK/$name" && cd "$WORK/$name" || exit 1
  local late=()
  ((delay > 0)) && late=(--fail "0:delay:$delay")
  "$sim" --port-file port --summary summary.txt --lifetime 290 "${late[@]}" >/dev/null 2>sim.err &
  local sim_pid=$!
  EXTRA_PIDS="$EXTRA_PIDS $sim_pid"
  for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
  [ -s port ] || { echo "FAIL: the simulator did not start"; cat sim.err; exit 1; }
  port=$(cat port)

  # The agenda: the group "Todos" and its members, numbers 600000000 onwards.
  {
    printf '1\r\n\002Todos\001 \r\n%d\r\n' "$members"
    for i in $(seq 0 $((members - 1))); do printf 'Socio %d\001%d\r\n' "$i" $((600000000 + i)); done
  } > contactos.vlx
  write_loopback_settings "$port"

  start_main_window
  xdotool mousemove 900 20
  sleep 2

  # Fields: message at screen (200, 80), name (250, 129); the send button's
  # middle (476, 108).
  xdotool mousemove 250 129 click 1
  sleep 0.3
  xdotool type --delay 20 "todos"
  xdotool mousemove 200 80 click 1
  sleep 0.3
  xdotool type --delay 20 "Reunion el jueves"
  started=$(date +%s%N)
  xdotool mousemove 476 108 click 1
  xdotool mousemove 900 20
  # Until every member is in, or nothing new came for half a minute.
  sent=0 still=0
  while [ "$still" -lt 60 ]; do
    now=$(cut -f2,3 summary.txt 2>/dev/null | grep '^sent' | sort -u | wc -l)
    [ "$now" -gt "$sent" ] && still=0 || still=$((still + 1))
    sent=$now
    [ "$sent" -ge "$members" ] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.5
  done
  wall_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$PROGRAM_PID/status" 2>/dev/null)
  echo "$name: members sent: $sent of $members, failed: $((members - sent)), wall time: ${wall_ms} ms, peak memory: $(( ${peak_kb:-0} / 1024 )) MiB"
  [ "$sent" -eq "$members" ] || fail "$name: $((members - sent)) members got nothing"
  # The simulator counts a form when it arrives; its answer may come later.
  sleep $((delay / 1000 + 4))

  # The close spot: the sent items are in enviados.vlx.
  xdotool mousemove 502 12 click 1
  wait_for_exit || fail "the program did not end at the close spot"
  [ "$(head -n 1 enviados.vlx 2>/dev/null | tr -d '\r')" = "$members" ] \
    || fail "$name: enviados.vlx holds $(head -n 1 enviados.vlx 2>/dev/null | tr -d '\r') items, expected $members"
  local failed_attempts
  failed_attempts=$(grep -c '#D50000' log.html 2>/dev/null)
  [ "${failed_attempts:-0}" -eq 0 ] || fail "$name: $failed_attempts attempts failed"
  kill "$sim_pid" 2>/dev/null
  cd "$WORK" || exit 1
}

send_group late 2000
send_group at_once 0

finish_check "a group of $members sent from the window under Wine, late and at once"
