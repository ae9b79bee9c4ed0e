#!/usr/bin/env bash
# A three-part send from the command line through a real Kannel on
# loopback, against curl making the same three sendsms requests: both timed
# from start to exit, run alternately, medians and their ratio. It enters a
# loopback-only network namespace of its own.
# Usage: bench/own_gateway_send.sh [BUILD_DIR [RUNS]]   (default build/native, 21)
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tests/e2e/sms_peers.bash"
own_loopback_namespace "$0" "$@"
build=$(cd "${1:-$top/build/native}" && pwd)
runs=${2:-21}
[ -x "$build/vorlix" ] || { echo "no $build/vorlix (build the native preset)"; exit 1; }
work=$(mktemp -d)
trap 'stop_sms_peers; rm -rf "$work"' EXIT
cd "$work"
start_kannel || exit 1

kannel_gateway Kannel "$kannel_password" "from = Vorlix" > pasarelas.txt
# Three numbered parts of the GSM alphabet.
for i in $(seq 40); do printf 'palabra%02d ' "$i"; done > msg.txt
export LC_ALL=C

send_vorlix() { "$build/vorlix" -t 612345678 -m msg.txt -d -g Kannel >out.txt 2>&1; }

# The parts as Kannel received them from Vorlix give curl its three URLs.
send_vorlix || { echo "the send failed: $(cat out.txt)"; exit 1; }
wait_for_lines recorded.txt 3 || { echo "Kannel did not hand on three parts: $(cat recorded.txt)"; exit 1; }
mapfile -t urls < <(python3 - "$kannel_port" "$kannel_user" "$kannel_password" <<'EOF'
import sys, urllib.parse
port, user, password = sys.argv[1:4]
for line in open('recorded.txt', encoding='utf-8'):
    coding, sender, to, text = line.rstrip('\n').split('\t')
    query = urllib.parse.urlencode({'username': user, 'password': password, 'to': to, 'text': text,
                                    'from': sender, 'charset': 'windows-1252'}, encoding='cp1252')
    print(f'http://127.0.0.1:{port}/cgi-bin/sendsms?{query}')
EOF
)
((${#urls[@]} == 3)) || { echo "expected three parts, got ${#urls[@]}"; exit 1; }
# A fresh connection for each request, as the program makes them.
send_curl() { curl -s -H 'Connection: close' "${urls[@]}" >/dev/null; }

now() { date +%s%N; }
vorlix_ns=()
curl_ns=()
for ((i = 0; i < runs; i++)); do
  t0=$(now); send_vorlix || { echo "a send failed: $(cat out.txt)"; exit 1; }; t1=$(now)
  send_curl || { echo "curl failed"; exit 1; }; t2=$(now)
  vorlix_ns+=($((t1 - t0)))
  curl_ns+=($((t2 - t1)))
done
wait_for_lines recorded.txt $((3 + 6 * runs)) || echo "warning: Kannel handed on $(wc -l < recorded.txt) of $((3 + 6 * runs)) parts"
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
mv=$(median "${vorlix_ns[@]}")
mc=$(median "${curl_ns[@]}")
awk -v v="$mv" -v c="$mc" -v n="$runs" 'BEGIN {
  printf "three_part_send/vorlix  median %8.2f ms  (%d runs)\n", v / 1e6, n
  printf "three_part_send/curl    median %8.2f ms  (%d runs)\n", c / 1e6, n
  printf "ratio vorlix/curl %.2f\n", v / c
}'
