#!/usr/bin/env bash
# The update check under Wine and Xvfb: started with the proxy set to the
# gateway simulator, which serves another version in the version file, the
# program asks for it once and the status bar shows the new-version line
# under "Listo.". The screenshot stays in the build folder's artifacts.
# Usage: update_check_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
sim="$build/../native/gatewaysim"
[ -x "$sim" ] || { echo "FAIL: no gateway simulator at $sim (build the native preset)"; exit 1; }
shot="$artifacts/update_check_new_version.png"
rm -f "$shot"
"$sim" --port-file port --log requests.txt --lifetime 300 --version-file other >/dev/null 2>sim.err &
EXTRA_PIDS=$!
for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || { echo "FAIL: the simulator did not start"; cat sim.err; exit 1; }

# The loopback settings with the status bar shown too (flag 512).
write_loopback_settings "$(cat port)"
sed -i '2s/.*/1022/' vorlix.vlx

start_main_window
xdotool mousemove 900 20
for _ in $(seq 40); do grep -q 'vorlixvr.txt' requests.txt 2>/dev/null && break; sleep 0.5; done
sleep 1.5
import -window root "$shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $shot"

[ "$(grep -c 'GET http://www.vorlix.invalid/vorlixvr.txt HTTP/1.1' requests.txt)" = 1 ] \
  || fail "the version file was not asked for once through the proxy"
# The status display's text rows start at (14, 489): "Listo." on the first,
# the new-version line (79 characters) across the second.
expect_some "Listo. on the first line" 30 "$shot" 36 8 14 489 000000
expect_some "new-version line on the second line (left half)" 150 "$shot" 240 8 14 497 000000
expect_some "new-version line on the second line (right half)" 150 "$shot" 230 8 254 497 000000
expect_none "a third line" "$shot" 480 8 14 505 000000

finish_check "update check under Wine"
