# Shared by the end-to-end scripts that send through the gateway simulator
# (source it with the script's arguments: native|win32 BUILD_DIR). Sets
# flavour, build, top, program and bare_program (the commands that start the
# program), sim, work (a folder removed on exit, made the working folder) and
# offers a simulator per case, the case bookkeeping and readers of log.html.
# Runs only inside a loopback-only network namespace (scripts/test makes one).
export LC_ALL=C  # messages are Windows-1252 bytes
flavour=$1
build=$(cd "$2" && pwd)
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
script_name=$(basename "$0")

if command -v ip >/dev/null && ip -o link show | grep -qv ': lo:'; then
  echo "$script_name: run me inside a loopback-only namespace (unshare --net)"; exit 1
fi

# The simulator is always the native one.
sim=${VORLIX_GATEWAYSIM:-}
if [ -z "$sim" ]; then
  if [ "$flavour" = win32 ]; then sim=$build/../native/gatewaysim; else sim=$build/gatewaysim; fi
fi
[ -x "$sim" ] || { echo "$script_name: no gateway simulator at $sim (build the native preset)"; exit 1; }

# bare_program: the same with no wrapper between, so that its process is the
# program itself (to be killed, or to write into a pipe of the caller's).
if [ "$flavour" = win32 ]; then
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  program=("$top/scripts/wine-run" "$build/vorlix.exe")
  bare_program=(wine "$build/vorlix.exe")
else
  program=("$build/vorlix")
  bare_program=("${program[@]}")
fi

work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

passes=0
fails=0
case_name=
fail() { echo "FAIL [$case_name]: $*"; fails=$((fails + 1)); case_ok=0; }
begin() { case_name=$1; case_ok=1; }
end() { ((case_ok)) && passes=$((passes + 1)); }
# The last line of every script.
finish() {
  stop_sim
  echo "$passes passed, $fails failed"
  [ $fails -eq 0 ]
}

# start_sim OPTIONS...: a fresh simulator, folder and files for one case.
start_sim() {
  stop_sim
  rm -rf "$work/case" && mkdir -p "$work/case" && cd "$work/case"
  "$sim" --port-file port --summary summary.txt --log requests.txt --lifetime 300 "$@" >/dev/null 2>sim.err &
  sim_pid=$!
  # (a loaded machine may take long to start it)
  for _ in $(seq 600); do [ -s port ] && break; kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.05; done
  port=$(cat port 2>/dev/null)
  [ -n "$port" ] || { fail "simulator did not start: $(cat sim.err)"; return 1; }
}
stop_sim() {
  [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
  sim_pid=
}
# send ARGS...: the program with the simulator as its proxy; sets rc.
send() {
  "${program[@]}" "$@" -ph 127.0.0.1 -pp "$port" > out.txt 2>/dev/null
  rc=$?
}

expect_rc() { [ "$rc" -eq "$1" ] || fail "exit status $rc, expected $1"; }
expect_out() {  # printf-format of the whole standard output
  printf "$1" > expected.txt
  cmp -s expected.txt out.txt || { fail "output differs"; diff expected.txt out.txt | head -20; }
}
# Column N of the summary (gateway, outcome, number, message), one per line.
column() { cut -f"$1" summary.txt; }
spaces() { printf '%*s' "$1" ''; }
# The parts in the log, newest first, and the title colours.
log_parts() { tr -d '\r' < log.html | grep -A1 'Contenido</font>' | grep '<p>' | sed 's/^      <p>//; s/<\/p>$//'; }
log_colours() { tr -d '\r' < log.html | grep -o 'colspan="2" bgcolor="#[0-9A-F]*">$' | sed 's/.*bgcolor="//; s/">//'; }
log_servers() { tr -d '\r' < log.html | grep -A3 'Servidor de Env' | grep '<p align' | sed 's/.*">//; s/<\/td>$//'; }
# log_whole [FILE]: a header at the start, a footer at the end and neither in
# between; says what is wrong, or nothing.
log_whole() {
  local log=${1:-log.html}
  [ -f "$log" ] || { echo "no $log"; return; }
  [ "$(head -n 5 "$log" | tr -d '\r')" = $'<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>' ] || echo "header"
  [[ $(tail -c 18 "$log" | tr -d '\r'; echo .) == *$'</body>\n</html>\n.' ]] || echo "footer"
  [ "$(grep -c '<title>' "$log")" -eq 1 ] && [ "$(grep -c '</html>' "$log")" -eq 1 ] || echo "two frames"
}
# Entries in the log: every entry opens with one of these.
log_entries() { grep -o '<div align="center">' "${1:-log.html}" | wc -l; }
