#!/usr/bin/env bash
# Kills between the tray's files under Wine and Xvfb: an outbox of 250
# failed messages, each its own text, goes out with the retry button through
# the gateway simulator (the proxy of vorlix.vlx); the program is killed
# (-9) 0 to 4 seconds later, started again and closed. After each round no
# message may be in neither list, none the simulator took may be back in
# the outbox, and none may be twice in the sent items.
# Runs only when asked (ROUNDS=3 for a few rounds, ROUNDS=100 for the full
# measure): the moves of a retry of 250 still wait for the window's thread,
# which starts every job first, so accepted messages still come back. The
# figures go to the build folder's artifacts (tray_crash_rounds.txt).
# Usage: tray_crash_rounds_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
if [ -z "${ROUNDS:-}" ]; then
  echo "skipped: set ROUNDS to run the kill rounds"
  exit 77
fi
begin_windowed_check "$0" "$1" "$2"
trap 'for pid in $PROGRAM_PID $EXTRA_PIDS; do kill "$pid" 2>/dev/null; done; wineserver -k 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
sim="$build/../native/gatewaysim"
[ -x "$sim" ] || { echo "FAIL: no gateway simulator at $sim (build the native preset)"; exit 1; }
rounds=$ROUNDS
messages=250
figures="$artifacts/tray_crash_rounds.txt"
: > "$figures"
export LC_ALL=C

"$sim" --port-file port --summary summary.txt --lifetime 7200 >/dev/null 2>sim.err &
EXTRA_PIDS=$!
for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || { echo "FAIL: the simulator did not start"; cat sim.err; exit 1; }
port=$(cat port)

# The texts of a tray file, one a line, without the item marker.
items() { tail -n +2 "$1" 2>/dev/null | tr -d '\r' | sed 's/^.*\x01//'; }

total_neither=0
total_back=0
total_twice=0
for round in $(seq "$rounds"); do
  tag=$(printf 'r%03dm' "$round")
  rm -f noenviados.vlx enviados.vlx contactos.vlx movidos.vlx log.html summary.txt
  write_loopback_settings "$port"
  {
    printf '%d\r\n' "$messages"
    for i in $(seq -w 1 "$messages"); do printf '\002612345678\001%s%s\r\n' "$tag" "$i"; done
  } > noenviados.vlx
  items noenviados.vlx | sort > all.txt

  start_main_window
  xdotool mousemove 900 20
  sleep 1
  xdotool mousemove 402 350 click 1
  xdotool mousemove 900 20
  sleep "$(awk -v s="$RANDOM" 'BEGIN { printf "%.2f", (s % 401) / 100 }')"
  kill -9 "$PROGRAM_PID" 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
  wineserver -k 2>/dev/null
  PROGRAM_PID=""
  sleep 0.5
  # The simulator's view once the last request it had is done.
  grep -ao "${tag}[0-9]*" summary.txt 2>/dev/null | sort -u > accepted.txt
  before_outbox=$(items noenviados.vlx | wc -l)

  # The next start takes in what the crash left; its close writes it.
  start_main_window
  sleep 1
  xdotool mousemove 502 12 click 1
  wait_for_exit || { fail "round $round: the program did not end at the close spot"; kill -9 "$PROGRAM_PID"; PROGRAM_PID=""; }
  wineserver -w 2>/dev/null

  items noenviados.vlx | sort > outbox.txt
  items enviados.vlx | sort > sent.txt
  neither=$(sort -u outbox.txt sent.txt | comm -23 all.txt - | wc -l)
  back=$(comm -12 accepted.txt outbox.txt | wc -l)
  twice=$(uniq -d sent.txt | wc -l)
  echo "round $round: accepted $(wc -l < accepted.txt), outbox on the disk at the kill $before_outbox," \
       "then outbox $(wc -l < outbox.txt), sent $(wc -l < sent.txt); neither $neither, accepted back $back," \
       "twice $twice" | tee -a "$figures"
  total_neither=$((total_neither + neither))
  total_back=$((total_back + back))
  total_twice=$((total_twice + twice))
done
echo "$rounds rounds: $total_neither in neither list, $total_back accepted back in the outbox," \
     "$total_twice twice in the sent items" | tee -a "$figures"
[ "$total_neither" = 0 ] || fail "$total_neither messages were in neither list"
[ "$total_back" = 0 ] || fail "$total_back accepted messages were back in the outbox"
[ "$total_twice" = 0 ] || fail "$total_twice messages were twice in the sent items"

finish_check "kills between the tray's files"
