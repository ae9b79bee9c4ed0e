#!/usr/bin/env bash
# A three-part send from the command line through a real Kannel on
# loopback whose sendsms interface speaks only HTTPS, against curl
# (--cacert) making the same three requests: both timed from start to exit,
# run alternately, medians and their ratio. The certificates are made here;
# the gateway trusts their CA by its ca key. It enters a loopback-only
# network namespace of its own.
# Usage: bench/https_gateway_send.sh [native|win32 [BUILD_DIR [RUNS]]]
#        (default native, build/native or build/win32, 21 runs)
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tests/e2e/sms_peers.bash"
. "$top/tests/e2e/test_certs.bash"
own_loopback_namespace "$0" "$@"
flavour=${1:-native}
build=$(cd "${2:-$top/build/$flavour}" && pwd)
runs=${3:-21}
if [ "$flavour" = win32 ]; then
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -k 2>/dev/null
  program=(wine "$build/vorlix.exe")
  # One Wine server for the whole run, as a user's session has.
  wineserver -p 2>/dev/null
else
  program=("$build/vorlix")
fi
[ -x "${program[-1]}" ] || { echo "no ${program[-1]} (build the $flavour preset)"; exit 1; }
work=$(mktemp -d)
trap 'stop_sms_peers; rm -rf "$work"; [ "$flavour" = win32 ] && wineserver -k 2>/dev/null' EXIT
cd "$work"
mkdir certs
make_test_certs certs || { echo "the certificates could not be made"; exit 1; }
kannel_core_lines="ssl-server-cert-file = \"$work/certs/good.pem\"
ssl-server-key-file = \"$work/certs/good.key\""
kannel_smsbox_lines="sendsms-port-ssl = true"
start_kannel || exit 1

printf '[Kannel]\nkind = sendsms\nhost = localhost\nport = %s\ntls = yes\nca = certs/ca.pem\nusername = %s\npassword = %s\nfrom = Vorlix\n' \
  "$kannel_port" "$kannel_user" "$kannel_password" > pasarelas.txt
# Three numbered parts of the GSM alphabet.
for i in $(seq 40); do printf 'palabra%02d ' "$i"; done > msg.txt
export LC_ALL=C

send_vorlix() { "${program[@]}" -t 612345678 -m msg.txt -d -g Kannel >out.txt 2>&1; }

# The parts as Kannel received them from Vorlix give curl its three URLs.
send_vorlix || { echo "the send failed: $(cat out.txt)"; exit 1; }
wait_for_lines recorded.txt 3 || { echo "Kannel did not hand on three parts: $(cat recorded.txt)"; exit 1; }
mapfile -t urls < <(python3 - "$kannel_port" "$kannel_user" "$kannel_password" <<'PY'
import sys, urllib.parse
port, user, password = sys.argv[1:4]
for line in open('recorded.txt', encoding='utf-8'):
    coding, sender, to, text = line.rstrip('\n').split('\t')
    query = urllib.parse.urlencode({'username': user, 'password': password, 'to': to, 'text': text,
                                    'from': sender, 'charset': 'windows-1252'}, encoding='cp1252')
    print(f'https://localhost:{port}/cgi-bin/sendsms?{query}')
PY
)
((${#urls[@]} == 3)) || { echo "expected three parts, got ${#urls[@]}"; exit 1; }
# Three curl runs: a fresh connection and handshake for each request, as
# the program makes them.
send_curl_each() { for u in "${urls[@]}"; do curl -s --cacert certs/ca.pem "$u" >/dev/null || return 1; done; }

now() { date +%s%N; }
vorlix_ns=()
curl_ns=()
for ((i = 0; i < runs; i++)); do
  t0=$(now); send_vorlix || { echo "a send failed: $(cat out.txt)"; exit 1; }; t1=$(now)
  send_curl_each || { echo "curl failed"; exit 1; }; t2=$(now)
  vorlix_ns+=($((t1 - t0)))
  curl_ns+=($((t2 - t1)))
done
wait_for_lines recorded.txt $((3 + 6 * runs)) || echo "warning: Kannel handed on $(wc -l < recorded.txt) of $((3 + 6 * runs)) parts"
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
mv=$(median "${vorlix_ns[@]}")
mc=$(median "${curl_ns[@]}")
awk -v v="$mv" -v c="$mc" -v n="$runs" -v f="$flavour" 'BEGIN {
  printf "https_three_part_send/vorlix (%s)  median %8.2f ms  (%d runs)\n", f, v / 1e6, n
  printf "https_three_part_send/curl             median %8.2f ms  (%d runs)\n", c / 1e6, n
  printf "ratio vorlix/curl %.2f\n", v / c
}'
