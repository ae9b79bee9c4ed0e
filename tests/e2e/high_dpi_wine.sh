#!/usr/bin/env bash
# Crisp at every scale, under Wine at 192 DPI (LogPixels 192, in a Wine
# prefix of this check's own so that no other check sees that setting): the
# screen shows the whole interface at twice its size, pixel for pixel what
# 96 DPI shows, each pixel a 2 x 2 block. A move to a screen of 96 DPI
# (WM_DPICHANGED) brings it to 1:1 and the way back to 2x again, in the same
# process, so the shots share the background texture the process drew. A
# click lands on the control under the pointer at its 2x place.
# Usage: high_dpi_wine.sh native|win32 BUILD_DIR
set -u
export XVFB_SIZE=2048x1536  # a 1024 x 768 screen at 2x
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
other="$build/other_program.exe"
[ -f "$other" ] || { echo "FAIL: $other is missing"; exit 1; }
setup_wine_prefix "$build/wineprefix-192dpi"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
twice="$artifacts/high_dpi_192.png"
once="$artifacts/high_dpi_96.png"
again="$artifacts/high_dpi_192_again.png"
clicked="$artifacts/high_dpi_192_clicked.png"
rm -f "$twice" "$once" "$again" "$clicked"
write_loopback_settings 9

# differing A B: how many pixels of two images differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

start_main_window
sleep 3
shoot "$twice"
wine "$other" dpi 96 || fail "no main window to tell the DPI"
sleep 2
shoot "$once"
wine "$other" dpi 192
sleep 2
shoot "$again"

# The 1:1 shot shows the frame (black top row, purple title band) where 96
# DPI puts it; nothing lies beyond the 1024 x 768 that the 2x shot fills.
[ "$(pixel_colour "$once" 100 0)" = 000000 ] || fail "1:1: no frame top row at (100, 0)"
case $(pixel_colour "$once" 140 9) in 6D3B77 | 241327) ;; *) fail "1:1: no title band at (140, 9)" ;; esac
[ "$(pixel_count "$once" 1024 1536 1024 0 000000)" -eq $((1024 * 1536)) ] || fail "1:1: something right of x = 1024"
[ "$(pixel_count "$once" 1024 768 0 768 000000)" -eq $((1024 * 768)) ] || fail "1:1: something below y = 768"
convert "$once" -crop 1024x768+0+0 +repage -filter point -resize 200% "$WORK/enlarged.png"
d=$(differing "$WORK/enlarged.png" "$twice")
[ "$d" = 0 ] || { fail "the 192-DPI shot is not the 1:1 shot doubled: $d pixels differ"; cp "$WORK/enlarged.png" "$artifacts/high_dpi_96_doubled.png"; }
d=$(differing "$again" "$twice")
[ "$d" = 0 ] || fail "back at 192 DPI the shot differs from the first one in $d pixels"

# The servers toggle "S" at (30, 158) of the 1:1 screen: clicked at (60, 316)
# it hides the servers panel, whose list's right side shows at (300, 300) of
# 1:1 (clear of the tooltip).
[ "$(pixel_colour "$twice" 600 600)" != 000000 ] || fail "no servers panel before the click"
xdotool mousemove 61 317 click 1
sleep 2
shoot "$clicked"
[ "$(pixel_colour "$clicked" 600 600)" = 000000 ] || fail "the click at 2x did not hide the servers panel"
# Against a 96-DPI run of its own (not a rescale in this process): every
# panel is twice as wide at 2x; the tray panel, 192 wide, was 420 when the
# system's smallest window size was trusted.
panel_widths() {
  for name in StickyWindow1 StickyWindow2 StickyWindow3 StickyWindow4; do
    id=$(xdotool search --name "^$name\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p'
  done | tr '\n' ' '
}
wide=$(panel_widths)
kill "$PROGRAM_PID" 2>/dev/null; wait_for_exit || fail "the 192-DPI run did not end"
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
export WINEPREFIX="$build/wineprefix"  # 96 DPI
start_main_window
sleep 3
shoot "$artifacts/high_dpi_96_own_run.png"
narrow=$(panel_widths)
doubled=$(for w in $narrow; do printf '%s ' $((2 * w)); done)
[ -n "$narrow" ] && [ "$wide" = "$doubled" ] || fail "panel widths at 192 DPI: $wide; at 96 DPI: $narrow"
case " $wide " in *" 384 "*) ;; *) fail "no 384-pixel tray panel at 192 DPI: $wide" ;; esac

finish_check "high DPI"
