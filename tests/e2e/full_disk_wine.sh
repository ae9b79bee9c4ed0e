#!/usr/bin/env bash
# A disk that fills during a send, under Wine (whose close of a file says
# nothing of a flush that failed): the folder is a 64 KiB tmpfs of the
# check's own. A command-line send and a send from the window both run out
# of room while their gateway answers late; every file that stood there
# before (agenda, outbox, sent items, settings, log) keeps its old bytes,
# the command line says the log could not be written, and the window asks
# at its close and, refused, ends with status 1.
# Usage: full_disk_wine.sh native|win32 BUILD_DIR
set -u
[ "$1" = win32 ] || { echo "skipped: the native build has no windows to show"; exit 77; }
# A mount of its own needs a mount namespace of its own, and root for that.
if [ -z "${VORLIX_OWN_MOUNTS:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "skipped: a tmpfs of its own needs root"; exit 77; }
  exec unshare --mount --propagation private env VORLIX_OWN_MOUNTS=1 bash "$0" "$@"
fi
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
sim="$build/../native/gatewaysim"
[ -x "$sim" ] || { echo "FAIL: no gateway simulator at $sim (build the native preset)"; exit 1; }
trap 'for pid in $PROGRAM_PID $EXTRA_PIDS; do kill "$pid" 2>/dev/null; done; wineserver -k 2>/dev/null;
      kill "$XVFB_PID" 2>/dev/null; cd /; umount "$WORK/disk" 2>/dev/null; rm -rf "$WORK"' EXIT

mkdir "$WORK/disk" "$WORK/sim" "$WORK/old"
mount -t tmpfs -o size=64k tmpfs "$WORK/disk" || { echo "FAIL: no tmpfs"; exit 1; }

# Every first request to Navegalia answers three seconds late: the disk is
# filled meanwhile.
"$sim" --port-file "$WORK/sim/port" --summary "$WORK/sim/summary.txt" --lifetime 300 \
  --fail 0:delay:3000 >/dev/null 2>"$WORK/sim/err" &
EXTRA_PIDS=$!
for _ in $(seq 50); do [ -s "$WORK/sim/port" ] && break; sleep 0.1; done
[ -s "$WORK/sim/port" ] || { echo "FAIL: the simulator did not start"; cat "$WORK/sim/err"; exit 1; }
port=$(cat "$WORK/sim/port")

cd "$WORK/disk"
printf '2\r\nAna\001600111222\r\nLuis\001600333444\r\n' > contactos.vlx
printf '1\r\n\002611222333\001Pendiente\r\n' > noenviados.vlx
printf '1\r\n\002600333444\001Ya enviado\r\n' > enviados.vlx
write_loopback_settings "$port"
printf '<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>\n<div align="center">vieja</div></body>\n</html>\n' > log.html
printf 'Hola' > msg.txt
cp contactos.vlx noenviados.vlx enviados.vlx vorlix.vlx log.html "$WORK/old/"

# Fills what is left of the disk.
fill_disk() {
  dd if=/dev/zero of="filler$1" bs=1k 2>/dev/null
  [ "$(df --output=avail . | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the disk is not full"
}
# Each file that stood there holds its old bytes.
expect_old_files() {
  local f
  for f in contactos.vlx noenviados.vlx enviados.vlx vorlix.vlx log.html; do
    cmp -s "$WORK/old/$f" "$f" || { fail "$1: $f lost its old bytes ($(wc -c < "$f") bytes now)"; od -c "$f" | head -n 4; }
  done
}

# The command line.
wine "$program" -t 612345678 -m msg.txt -ph 127.0.0.1 -pp "$port" > "$WORK/sim/out.txt" 2>&1 &
cli=$!
sleep 1.5
fill_disk 1
wait "$cli"
grep -q 'No se ha podido escribir en log.html' "$WORK/sim/out.txt" \
  || fail "the command line did not say the log was not written: $(tr -d '\r' < "$WORK/sim/out.txt")"
expect_old_files "command line"
grep -q $'\tsent\t612345678' "$WORK/sim/summary.txt" || fail "the command line's send did not arrive"
rm -f filler1

# The window: a message typed and sent, the disk filled while the gateway
# answers; fields as in send_window_wine.sh.
start_main_window
xdotool mousemove 200 80 click 1
sleep 0.3
xdotool type --delay 20 "Desde la ventana"
xdotool mousemove 400 129 click 1
sleep 0.3
xdotool type --delay 20 "699000111"
xdotool mousemove 476 108 click 1
xdotool mousemove 900 20
sleep 1
fill_disk 2
# The outbox took the message while there was room: what stands now stays.
cp contactos.vlx noenviados.vlx enviados.vlx vorlix.vlx log.html "$WORK/old/"
for _ in $(seq 40); do
  grep -q $'\tsent\t699000111' "$WORK/sim/summary.txt" && break
  sleep 0.5
done
grep -q $'\tsent\t699000111' "$WORK/sim/summary.txt" || fail "the window's send did not arrive"
sleep 2  # the saves on change
expect_old_files "window, while it runs"
# The close: the files cannot be written, the user is asked; refused.
xdotool mousemove 502 12 click 1
box=$(wait_for_window "^Vorlix\$" --onlyvisible) || fail "no question at the close"
shoot "$artifacts/full_disk_question.png"
# Cancel: the right one of the two buttons, 98 and 24 pixels from the box's
# lower right corner.
if [ -n "$box" ]; then
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove $((X + WIDTH - 98)) $((Y + HEIGHT - 24)) click 1
fi
for _ in $(seq 40); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  fail "the program did not end"
else
  wait "$PROGRAM_PID"
  rc=$?
  PROGRAM_PID=""
  [ "$rc" -eq 1 ] || fail "the window ended with status $rc, expected 1"
fi
expect_old_files "window, after its close"
[ -z "$(ls -A | grep -v -e '^filler' -e '\.vlx$' -e '^log\.html$' -e '^msg\.txt$' -e '\.lock$')" ] \
  || fail "files left beside them: $(ls -A)"

finish_check "a disk that fills during a send under Wine"
