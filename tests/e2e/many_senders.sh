#!/usr/bin/env bash
# Many copies of the program sending at once from one folder, and copies
# killed at random moments: log.html keeps one whole entry per attempt under
# one header and one footer, and no more than one temporary copy is ever left.
# Usage: many_senders.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/simulator.bash" "$@"

# Wine starts slowly and heavily: fewer copies there.
copies=20
[ "$flavour" = win32 ] && copies=8

# Temporary files of the log beside it.
temporaries() { ls -A | grep -c '^log\.html\.new'; }

# ------------------------------------------------------------------ cases
begin "$copies sends at once in one folder, each with failures"
# Navegalia refuses everything: each send makes three attempts there, then
# Lycos takes the part. Every attempt is a form request in the summary.
start_sim --fail 0:status:500 && {
  printf 'Todos a la vez' > msg.txt
  pids=()
  for i in $(seq "$copies"); do
    "${program[@]}" -t "$(printf '6%08d' "$i")" -m msg.txt -ph 127.0.0.1 -pp "$port" > "out$i.txt" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail "a copy ended with $?"; done
  attempts=$(wc -l < summary.txt)
  [ "$attempts" -eq $((4 * copies)) ] || fail "simulator saw $attempts attempts, expected $((4 * copies))"
  problems=$(log_whole)
  [ -z "$problems" ] || fail "log not whole: $problems"
  [ "$(log_entries)" -eq "$attempts" ] || fail "$(log_entries) entries for $attempts attempts"
  [ "$(log_colours | grep -c '#D50000')" -eq $((3 * copies)) ] || fail "red entries: $(log_colours | grep -c '#D50000')"
  for i in $(seq "$copies"); do
    number=$(printf '6%08d' "$i")
    n=$(tr -d '\r' < log.html | grep -c "<p align=\"right\">$number</td>")
    [ "$n" -eq 4 ] || { fail "$number has $n entries"; break; }
    grep -q 'enviado correctamente' "out$i.txt" || fail "$number: $(cat "out$i.txt")"
  done
  grep -q 'No se ha podido' out*.txt && fail "a copy could not log"
  [ "$(temporaries)" -eq 0 ] || fail "temporary files left: $(ls -A)"
}
end

begin "copies waiting for the log leave their entries to whoever writes it first"
# The lock file held here by a record lock (which copies under Wine see as
# well): every copy makes its attempt, leaves its entry beside the log and
# waits.
start_sim && {
  printf 'Esperando' > msg.txt
  coproc holder { python3 -c '
import fcntl, sys
lock = open("log.html.lock", "a+")
fcntl.lockf(lock, fcntl.LOCK_EX, 1, 0)
print("held", flush=True)
sys.stdin.read()
'; }
  read -r held <&"${holder[0]}"
  [ "$held" = held ] || fail "the lock file could not be held"
  pids=()
  for i in $(seq "$copies"); do
    "${program[@]}" -t "$(printf '6%08d' "$i")" -m msg.txt -ph 127.0.0.1 -pp "$port" > "out$i.txt" 2>&1 &
    pids+=($!)
  done
  for _ in $(seq 600); do
    [ "$(ls -A | grep -c '^log\.html\.wait')" -eq "$copies" ] && break
    sleep 0.1
  done
  left=$(ls -A | grep -c '^log\.html\.wait')
  [ "$left" -eq "$copies" ] || fail "$left of $copies copies left their entry waiting"
  [ ! -e log.html ] || fail "a copy wrote the log while the lock was held"
  eval "exec ${holder[1]}>&-"
  wait "$holder_PID"
  for pid in "${pids[@]}"; do wait "$pid" || fail "a copy ended with $?"; done
  problems=$(log_whole)
  [ -z "$problems" ] || fail "log not whole: $problems"
  [ "$(log_entries)" -eq "$copies" ] || fail "$(log_entries) entries for $copies attempts"
  [ "$(ls -A | grep -c '^log\.html\.wait')" -eq 0 ] || fail "waiting files left: $(ls -A)"
  grep -q 'No se ha podido' out*.txt && fail "a copy could not log"
}
end

native_program=$build/../native/vorlix
if [ "$flavour" = win32 ] && [ -x "$native_program" ]; then
begin "native copies and copies under Wine in one folder share one lock"
# Each with failures: four attempts a copy, every one an entry.
start_sim --fail 0:status:500 && {
  printf 'Mezclados' > msg.txt
  natives=24
  pids=()
  for i in $(seq "$copies"); do
    "${program[@]}" -t "$(printf '6%08d' "$i")" -m msg.txt -ph 127.0.0.1 -pp "$port" > "out$i.txt" 2>&1 &
    pids+=($!)
  done
  for i in $(seq "$natives"); do
    "$native_program" -t "$(printf '7%08d' "$i")" -m msg.txt -ph 127.0.0.1 -pp "$port" > "native$i.txt" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail "a copy ended with $?"; done
  attempts=$(wc -l < summary.txt)
  [ "$attempts" -eq $((4 * (copies + natives))) ] || fail "simulator saw $attempts attempts"
  problems=$(log_whole)
  [ -z "$problems" ] || fail "log not whole: $problems"
  [ "$(log_entries)" -eq "$attempts" ] || fail "$(log_entries) entries for $attempts attempts"
  grep -q 'No se ha podido' out*.txt native*.txt && fail "a copy could not log"
  [ "$(ls -A | grep -c -e '^log\.html\.wait' -e '^log\.html\.new')" -eq 0 ] || fail "files left: $(ls -A)"
}
end
fi

begin "copies killed at random moments leave a whole log"
start_sim && {
  printf 'Uno cada vez' > msg.txt
  # A large log, made of the entry of a real send, so that the copy of the
  # old entries takes long enough to be cut by a kill.
  send -t 612345678 -m msg.txt
  expect_rc 0
  header_lines=5 footer_lines=2
  total=$(wc -l < log.html)
  head -n "$header_lines" log.html > header.part
  sed -n "$((header_lines + 1)),$((total - footer_lines))p" log.html > entries.part
  tail -n "$footer_lines" log.html > footer.part
  for _ in $(seq 12); do cat entries.part entries.part > twice.part && mv twice.part entries.part; done
  cat header.part entries.part footer.part > log.html
  rm -f ./*.part
  before=$(log_entries)
  # How long one send takes here: the kills fall anywhere within it.
  started=$(date +%s%N)
  send -t 612345678 -m msg.txt
  span_ms=$(( ($(date +%s%N) - started) / 1000000 + 1 ))
  before=$((before + 1))
  [ "$(log_entries)" -eq "$before" ] || fail "a whole send added $(( $(log_entries) - before + 1)) entries"
  most=0
  for round in $(seq 50); do
    "${bare_program[@]}" -t 612345678 -m msg.txt -ph 127.0.0.1 -pp "$port" > /dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % span_ms % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    problems=$(log_whole)
    [ -z "$problems" ] || { fail "round $round: log not whole: $problems"; break; }
    now=$(log_entries)
    if [ "$now" -ne "$before" ] && [ "$now" -ne $((before + 1)) ]; then
      fail "round $round: $before entries became $now"; break
    fi
    before=$now
    left=$(temporaries)
    ((left > most)) && most=$left
  done
  ((most <= 1)) || fail "$most temporary files at once"
  # The lock of a killed copy is gone with it: the next send logs at once.
  send -t 612345678 -m msg.txt
  expect_rc 0
  [ "$(log_entries)" -eq $((before + 1)) ] || fail "the send after the kills did not log"
  [ "$(temporaries)" -eq 0 ] || fail "a temporary copy outlived the next send: $(ls -A)"
  echo "kill rounds within ${span_ms} ms; at most $most temporary file"
}
end

finish
