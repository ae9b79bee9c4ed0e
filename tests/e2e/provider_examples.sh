#!/usr/bin/env bash
# The ready sections of doc/pasarelas-ejemplos.txt, each sent through from
# the command line to a loopback peer that checks the request as the
# provider documents it and answers its documented replies: a three-part
# accented message is judged sent, a wrong secret is judged failed in the
# provider's own words (Vonage's 200 with an error status included), a part
# sent again after a failed attempt carries the same {uuid}, and no secret
# shows in any file the program wrote, in any of its encodings. The peers
# speak plain HTTP on loopback: each section's `tls` line is left out and
# its host and port pointed at the peer.
# Usage: provider_examples.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/sms_peers.bash"
own_loopback_namespace "$0" "$@"
. "$(dirname "$0")/simulator.bash" "$@"
if [ "$flavour" = win32 ]; then
  wineserver -k 2>/dev/null
  trap 'stop_sms_peers; cleanup; wineserver -k 2>/dev/null' EXIT
else
  trap 'stop_sms_peers; cleanup' EXIT
fi
examples=$top/doc/pasarelas-ejemplos.txt
peer_script=$top/tests/e2e/provider_peers.py
phone=612345678

# section NAME: the example's section, up to the blank line after it.
section() { awk -v head="[$1]" '$0 == head { on = 1 } on && /^$/ { exit } on' "$examples"; }

# filled NAME NEWNAME PORT KEY=VALUE...: the section pointed at the peer,
# renamed, its tls line left out and the given keys set (a key the section
# has is replaced where it stands).
filled() {
  local name=$1 new=$2 port=$3
  shift 3
  section "$name" | python3 -c '
import sys
new, port, pairs = sys.argv[1], sys.argv[2], dict(a.split("=", 1) for a in sys.argv[3:])
for line in sys.stdin.read().splitlines():
    key = line.split("=", 1)[0].strip()
    if line.startswith("["):
        line = "[" + new + "]"
    elif key == "tls":
        continue
    elif key == "host":
        line = "host = 127.0.0.1"
    elif key == "port":
        line = "port = " + port
    elif key in pairs:
        line = key + " = " + pairs[key]
    print(line)
' "$new" "$port" "$@"
  echo
}

# start_api API SECRETS_JSON [ARGS...]: the peer, its port in api_port and
# its records in $work/peer/API.txt (outside the folder the program writes).
start_api() {
  local api=$1 secrets=$2
  shift 2
  mkdir -p "$work/peer"
  rm -f "$work/peer/$api.port" "$work/peer/$api.txt"
  python3 "$peer_script" "$api" --port-file "$work/peer/$api.port" --out "$work/peer/$api.txt" \
    --secrets "$secrets" "$@" 2>"$work/peer/$api.err" &
  sms_peer_pids+=($!)
  for _ in $(seq 100); do [ -s "$work/peer/$api.port" ] && break; sleep 0.05; done
  api_port=$(cat "$work/peer/$api.port" 2>/dev/null)
  [ -n "$api_port" ] || { fail "the $api peer did not start: $(cat "$work/peer/$api.err")"; return 1; }
  touch "$work/peer/$api.txt"
}

# A message of three parts at the section's length: accents, an ampersand,
# quotes, a backslash, a slash and a plus, which each encoding escapes.
message_for() {  # MAX
  python3 -c '
import sys
most = int(sys.argv[1])
words = "Año ñandú «sí» & \"qué\" \\ 1/2+3 € "
text = (words * 100)[: 2 * most + most // 2].rstrip()
sys.stdout.buffer.write(text.encode("cp1252"))' "$1"
}
max_of() { section "$1" | sed -n 's/^max = //p' | grep . || echo 160; }

# every_form SECRET: the secret as written, percent-escaped in both cases and
# with + for blanks, JSON-escaped, in base64; one a line.
every_form() {
  python3 -c '
import base64, json, sys, urllib.parse
s = sys.argv[1]
forms = {s, urllib.parse.quote(s, safe=""), urllib.parse.quote(s, safe="").lower(),
         urllib.parse.quote_plus(s), json.dumps(s)[1:-1], json.dumps(s, ensure_ascii=False)[1:-1]}
if len(sys.argv) > 2:
    forms.add(base64.b64encode((sys.argv[2] + ":" + s).encode()).decode())
print("\n".join(f for f in forms if f))' "$@"
}
# no_secret SECRET [USER]: in no file the program wrote, in no encoding.
no_secret() {
  local f form
  while IFS= read -r form; do
    for f in $(find . -type f ! -name pasarelas.txt); do
      grep -aqF -- "$form" "$f" && fail "the secret $1 as \"$form\" in $f"
    done
  done < <(every_form "$@")
  return 0
}

# sent_through NAME API SECRETS_JSON GOOD_KEYS... -- BAD_KEYS...: the case.
# The good section sends the message whole; the bad one fails in the
# provider's words ($refusal).
sent_through() {
  local name=$1 api=$2 secrets=$3
  shift 3
  local good=() bad=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do good+=("$1"); shift; done
  shift
  bad=("$@")
  begin "$name: three accented parts, then a wrong secret"
  rm -rf "$work/case" && mkdir -p "$work/case" && cd "$work/case" || return
  start_api "$api" "$secrets" || { end; return; }
  { filled "$name" "$name" "$api_port" "${good[@]}"; filled "$name" "$name mal" "$api_port" "${bad[@]}"; } > pasarelas.txt
  message_for "$(max_of "$name")" > msg.txt
  "${program[@]}" -t $phone -m msg.txt -g "${name// /_}" > out.txt 2>&1
  rc=$?
  expect_rc 0
  grep -q 'no valida' out.txt && fail "a section refused: $(grep 'no valida' out.txt)"
  local got
  got=$(grep -c '^ok' "$work/peer/$api.txt")
  [ "$got" -eq 3 ] || fail "the peer accepted $got parts, expected 3: $(cat "$work/peer/$api.txt")"
  grep -q '^BAD' "$work/peer/$api.txt" && fail "the peer found: $(grep '^BAD' "$work/peer/$api.txt")"
  # The parts give back the message, in order.
  local joined want
  joined=$(grep '^ok' "$work/peer/$api.txt" | cut -f3 | python3 -c '
import sys
print("".join(l.rstrip("\n").replace("\\\\", "\x00").replace("\\t", "\t").replace("\x00", "\\") for l in sys.stdin))')
  want=$(iconv -f WINDOWS-1252 -t UTF-8 msg.txt)
  [ "$joined" = "$want" ] || fail "the parts give \"$joined\", sent \"$want\""
  [ "$(grep -c 'enviado correctamente$' out.txt)" -eq 3 ] || fail "three success lines: $(cat out.txt)"
  if [ -n "${logged_id:-}" ]; then
    [ "$(grep -c -- "$logged_id" log.html)" -eq 3 ] || fail "the gateway's id \"$logged_id\" not in each log entry"
  fi

  : > "$work/peer/$api.txt"
  "${program[@]}" -t $phone -m msg.txt -g "${name// /_}_mal" > out.txt 2>&1
  rc=$?
  expect_rc 1
  [ "$(grep -c '^refused' "$work/peer/$api.txt")" -eq 3 ] || fail "three refusals: $(cat "$work/peer/$api.txt")"
  [ "$(grep -cxF -- "$name mal: $refusal" out.txt)" -eq 3 ] || fail "the refusal \"$refusal\" not said 3 times: $(cat out.txt)"
  grep -qF -- "$(sed 's/&/\&amp;/g; s/"/\&quot;/g' <<<"$refusal")" log.html || fail "the refusal not in log.html"
  local s
  for s in "${secret_list[@]}"; do no_secret $s; done
  end
  cd "$work" || exit 1
}

phone_user=vorlix-app
logged_id="id 0A0000000123ABCD1"
refusal='messages.0.status es "4"; error-text: Bad Credentials'
secret_list=("k3y-AbCd" "s3cr/t+K=y" "0ther-K3y" "wr0ng/S+cr")
sent_through Vonage vonage '{"api_key":"k3y-AbCd","api_secret":"s3cr/t+K=y"}' \
  secret.api_key=k3y-AbCd secret.api_secret=s3cr/t+K=y -- secret.api_key=0ther-K3y secret.api_secret=wr0ng/S+cr

logged_id="id SM1f0e8ae6ade43cb3c0ce4525424e404f"
refusal='HTTP 401; message: Authentication Error - invalid username'
secret_list=("t0ken/Tw+lio ACfeed" "0ther-T0ken ACfeed")
sent_through Twilio twilio '{"user":"ACfeed","password":"t0ken/Tw+lio"}' \
  username=ACfeed password=t0ken/Tw+lio secret.account=ACfeed -- \
  username=ACfeed password=0ther-T0ken secret.account=ACfeed

logged_id="id 4711"
refusal='HTTP 401; text: Invalid login details'
secret_list=("1nf0b1p-K3y" "wr0ng-K3y")
sent_through Infobip infobip '{"token":"1nf0b1p-K3y"}' token=1nf0b1p-K3y -- token=wr0ng-K3y

logged_id="id 01FC66621XXXXX119Z8PMV1QPQ"
refusal='HTTP 401; text: Unauthorized'
secret_list=("s1nch-T0ken" "pl4n-0001" "wr0ng-T0ken")
sent_through Sinch sinch '{"token":"s1nch-T0ken","plan":"pl4n-0001"}' token=s1nch-T0ken secret.plan=pl4n-0001 -- \
  token=wr0ng-T0ken secret.plan=pl4n-0001

logged_id="id 32343a19-da5e-4b1b-a767-3298a73703cb"
refusal='HTTP 401; message: Cannot authenticate the request'
secret_list=("httpSMS-K3y" "wr0ng-K3y")
sent_through httpSMS httpsms '{"token":"httpSMS-K3y"}' token=httpSMS-K3y -- token=wr0ng-K3y

logged_id=""
refusal='HTTP 401; error: Unauthorized'
secret_list=("b33-K3y" "d3v1ce-0001" "wr0ng-K3y")
sent_through textbee textbee '{"token":"b33-K3y","device":"d3v1ce-0001"}' token=b33-K3y secret.device=d3v1ce-0001 -- \
  token=wr0ng-K3y secret.device=d3v1ce-0001

refusal='HTTP 401; message: Unauthorized'
secret_list=("tr4ccar-T0ken" "wr0ng-T0ken")
sent_through Traccar traccar '{"token":"tr4ccar-T0ken"}' token=tr4ccar-T0ken -- token=wr0ng-T0ken

secret_list=("s3cr3t-App $phone_user" "wr0ng-App $phone_user")
sent_through SMSGate smsgate '{"user":"vorlix-app","password":"s3cr3t-App"}' \
  username=$phone_user password=s3cr3t-App -- username=$phone_user password=wr0ng-App

# A part whose first attempts fail goes again with the same {uuid}; the
# next part has its own.
begin "SMSGate: attempts of one part carry one {uuid}"
rm -rf "$work/case" && mkdir -p "$work/case" && cd "$work/case" || exit 1
if start_api smsgate '{"user":"vorlix-app","password":"s3cr3t-App"}' --fail-first 2; then
  filled SMSGate SMSGate "$api_port" username=$phone_user password=s3cr3t-App > pasarelas.txt
  message_for 160 > msg.txt
  "${program[@]}" -t $phone -m msg.txt -g SMSGate > out.txt 2>&1
  rc=$?
  expect_rc 0
  ids=$(cut -f4 "$work/peer/smsgate.txt")
  [ "$(cut -f1 "$work/peer/smsgate.txt" | tr '\n' ' ')" = "busy busy ok ok ok " ] \
    || fail "the peer saw: $(cut -f1 "$work/peer/smsgate.txt" | tr '\n' ' ')"
  [ "$(sed -n 1,3p <<<"$ids" | sort -u | wc -l)" -eq 1 ] || fail "three attempts of part 1 with ids: $ids"
  [ "$(sort -u <<<"$ids" | wc -l)" -eq 3 ] || fail "three parts with three ids: $ids"
fi
end
cd "$work" || exit 1

# Kannel over HTTPS: the same section on a plain loopback Kannel.
begin "Kannel HTTPS: the section sends through a Kannel"
if command -v bearerbox >/dev/null; then
  mkdir -p "$work/kannel" && cd "$work/kannel" || exit 1
  if start_kannel > "$work/kannel.err"; then
    rm -rf "$work/case" && mkdir -p "$work/case" && cd "$work/case" || exit 1
    filled "Kannel HTTPS" "Kannel HTTPS" "$kannel_port" username=$kannel_user password=$kannel_password > pasarelas.txt
    printf 'Ma\361ana \277s\355?' > msg.txt
    "${program[@]}" -t $phone -m msg.txt -g Kannel_HTTPS > out.txt 2>&1
    rc=$?
    expect_rc 0
    wait_for_lines "$work/kannel/recorded.txt" 1 20
    [ "$(cut -f1,3,4 "$work/kannel/recorded.txt")" = "2	34$phone	Mañana ¿sí?" ] \
      || fail "Kannel got: $(cat "$work/kannel/recorded.txt"), the program said: $(cat out.txt)"
    no_secret "$kannel_password" "$kannel_user"
  else
    fail "$(cat "$work/kannel.err")"
  fi
  cd "$work" || exit 1
else
  echo "skipped: no Kannel here"
fi
end

# The file as shipped loads whole (nothing refused) beside the names used.
begin "the examples file loads whole"
rm -rf "$work/case" && mkdir -p "$work/case" && cd "$work/case" || exit 1
cp "$examples" pasarelas.txt
printf 'Hola' > msg.txt
"${program[@]}" -t $phone -m msg.txt -g Nadie > out.txt 2>&1
rc=$?
expect_rc 2
refused=$(grep -a 'no valida' out.txt)
[ -z "$refused" ] || fail "refused: $refused"
[ "$(grep -c '^\[' "$examples")" -eq 9 ] || fail "$(grep -c '^\[' "$examples") sections, expected 9"
end
cd "$work" || exit 1

finish
