# Shell helpers shared by scripts/ and tests/e2e/ (source it).

# start_xvfb: starts Xvfb on a display it picks itself (-displayfd), so two
# runs side by side never take the same one; sets DISPLAY and XVFB_PID. The
# screen is XVFB_SIZE (WIDTHxHEIGHT) when set, else 1024x768.
start_xvfb() {
  local out
  out=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "${XVFB_SIZE:-1024x768}x24" -nolisten tcp >"$out" 2>/dev/null &
  XVFB_PID=$!
  local n=""
  for _ in $(seq 100); do
    n=$(head -n 1 "$out" 2>/dev/null)
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$out"
  [ -n "$n" ] || { echo "!! Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
}

# setup_wine_prefix DIR: makes the Wine prefix once (wineboot), set for a
# desktop without a window manager: Wine draws the non-client area itself,
# as Windows does, so that the program's own frames are painted and clicked,
# and manages no window, or every popup shown or destroyed waits for a
# window manager in vain. Call it only inside the loopback-only namespace.
setup_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/.vorlix-ready" ] && return 0
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vorlix-ready"
}

# write_loopback_settings PORT: a settings file vorlix.vlx in the current
# folder with the proxy on at 127.0.0.1:PORT (flags: the first-start ones
# plus the proxy bit), so that nothing a windowed start sends leaves the
# machine.
write_loopback_settings() {
  {
    printf '\n510\n'
    for i in 0 1 2 3 4 5 6 7 8 9; do printf '%d\n' "$i"; done
    printf '127.0.0.1\n%s\n' "$1"
  } > vorlix.vlx
}

# wait_for_window TITLE [xdotool search options]: prints the id of the first
# window of that title once it is there (within a minute); fails without.
wait_for_window() {
  local title=$1 found=""
  shift
  for _ in $(seq 120); do
    found=$(timeout 10 xdotool search "$@" --name "$title" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.5
  done
  return 1
}

# wait_for_main_window: waits up to a minute for the visible main window and
# sets MAIN_WINDOW to its id; fails when it never shows.
wait_for_main_window() {
  MAIN_WINDOW=$(wait_for_window "Vorlix v2.0" --onlyvisible)
}

# start_main_window: starts the check's program under Wine in the work
# folder (PROGRAM_PID, stopped at exit) and waits for its main window
# (MAIN_WINDOW); the check ends failed when the window never shows.
start_main_window() {
  wine "$program" >/dev/null 2>&1 &
  PROGRAM_PID=$!
  wait_for_main_window || { echo "FAIL: the main window did not appear"; exit 1; }
}

# pixel_colour FILE X Y: the colour of one pixel of an image, as RRGGBB.
pixel_colour() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-F]\{6\}' | head -n 1 | tr -d '#'
}

# pixel_count FILE W H X Y RRGGBB: the pixels of exactly that colour in a box.
pixel_count() {
  convert "$1" -crop "$2x$3+$4+$5" -depth 8 txt:- | grep -c "#$6" || true
}

# expect_some WHAT AT_LEAST FILE W H X Y RRGGBB, expect_none WHAT FILE W H X Y
# RRGGBB: the check fails unless the box holds at least that many pixels of
# the colour, or none of them.
expect_some() {
  local what=$1 want=$2 got
  shift 2
  got=$(pixel_count "$@")
  [ "$got" -ge "$want" ] || fail "$what: $got pixels of #$6, expected at least $want"
}
expect_none() {
  local what=$1 got
  shift
  got=$(pixel_count "$@")
  [ "$got" -eq 0 ] || fail "$what: $got pixels of #$6, expected none"
}

# ink_differs FILE N X1 Y1 X2 Y2: how many pixels differ between the black
# ink of two rows of N glyph cells (6 x 8 each) of an image, from (X1, Y1)
# and from (X2, Y2); 0 when both show the same characters.
ink_differs() {
  local w=$((6 * $2)) dir
  dir=$(mktemp -d)
  convert "$1" -crop "${w}x8+$3+$4" +repage -fill white +opaque '#000000' "$dir/a.png"
  convert "$1" -crop "${w}x8+$5+$6" +repage -fill white +opaque '#000000' "$dir/b.png"
  compare -metric AE "$dir/a.png" "$dir/b.png" null: 2>&1 | cut -d' ' -f1
  rm -rf "$dir"
}

# enter_loopback_namespace SCRIPT ARGS...: runs the script again inside a
# network namespace of its own with only loopback up, unless it runs in
# one already; call it first thing in a windowed check.
enter_loopback_namespace() {
  if ip -o link show | awk -F': ' '{print $2}' | grep -qvx lo; then
    exec unshare --net bash -c 'ip link set lo up && exec bash "$0" "$@"' "$@"
  fi
}

# start_wine_check BUILD: what a windowed check under Wine needs: the build's
# Wine prefix with no server left from an earlier run, a display, and an
# empty folder WORK. At exit the program (PROGRAM_PID, when set), any other
# process the check started (EXTRA_PIDS), the Wine server and the display
# are stopped and WORK is removed.
start_wine_check() {
  setup_wine_prefix "$1/wineprefix"
  wineserver -k 2>/dev/null || true
  start_xvfb || { echo "FAIL: no display"; return 1; }
  WORK=$(mktemp -d)
  PROGRAM_PID=""
  EXTRA_PIDS=""
  trap 'for pid in $PROGRAM_PID $EXTRA_PIDS; do kill "$pid" 2>/dev/null; done; wineserver -k 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
}

# begin_windowed_check SCRIPT FLAVOUR BUILD_DIR [PROGRAM]: the start every
# windowed check under Wine shares. The native build has no windows (the
# check is skipped: exit 77, which ctest counts as skipped); the check runs again in a loopback-only namespace
# of its own; then the program (vorlix.exe unless named) must be in the
# build folder, the artifacts folder is made and start_wine_check gives the
# prefix, a display and WORK, which becomes the working folder. Sets build,
# program and artifacts, and fails=0 for fail and finish_check.
begin_windowed_check() {
  local script=$1 flavour=$2 build_dir=$3 name=${4:-vorlix.exe}
  if [ "$flavour" != win32 ]; then
    echo "skipped: the native build has no windows to show"
    exit 77
  fi
  enter_loopback_namespace "$script" "$flavour" "$build_dir"
  if ip -o link show | awk -F': ' '{print $2}' | grep -qvx lo; then
    echo "FAIL: not in a loopback-only network namespace"
    exit 1
  fi
  build=$(cd "$build_dir" && pwd)
  program="$build/$name"
  [ -f "$program" ] || { echo "FAIL: $program is missing"; exit 1; }
  artifacts="$build/artifacts"
  mkdir -p "$artifacts"
  start_wine_check "$build" || exit 1
  cd "$WORK" || exit 1
  fails=0
}

# fail TEXT: one failed check, said and counted.
fail() {
  echo "FAIL: $*"
  fails=$((fails + 1))
}

# shoot FILE: a screenshot of the whole display.
shoot() {
  import -window root "$1" || { echo "FAIL: no screenshot of $1"; exit 1; }
  echo "screenshot: $1"
}

# drag X0 Y0 X1 Y1: a drag with the left button from one screen point to
# another, in small steps, as a hand makes it.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.3
  xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 ))
  sleep 0.2
  xdotool mousemove "$3" "$4"
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
}

# finish_check WHAT: the check's last line and its exit status.
finish_check() {
  if [ "$fails" -ne 0 ]; then
    echo "$fails check(s) failed"
    exit 1
  fi
  echo "$1: all checks passed"
}

# wait_for_exit: waits up to twenty seconds for PROGRAM_PID to end; clears
# it when it did, fails when it did not.
wait_for_exit() {
  for _ in $(seq 40); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || { PROGRAM_PID=""; return 0; }
    sleep 0.5
  done
  return 1
}
