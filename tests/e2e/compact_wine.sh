#!/usr/bin/env bash
# The compact button under Wine and Xvfb: a message typed into the message
# field is shortened in place and the character counter follows. The name
# field holds the compacted text and the phone field the counter's new
# value, typed by hand, so the screenshot can compare their ink.
# The screenshots stay in the build folder's artifacts.
# Usage: compact_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
begin_windowed_check "$0" "$1" "$2"
typed_shot="$artifacts/compact_typed.png"
compacted_shot="$artifacts/compact_done.png"
rm -f "$typed_shot" "$compacted_shot"

# The update check goes out at every start: the proxy is on at loopback.
write_loopback_settings 9
start_main_window
sleep 2

# Pixels of glyph ink (pure black) in n cells of 6 x 8 from (x, y), and how
# many of them differ from n cells at (x2, y2).
ink_count() {  # file n x y
  convert "$1" -crop "$((6 * $2))x8+$3+$4" -depth 8 txt:- | grep -c '#000000' || true
}
expect_ink() {  # what same|different file n x1 y1 x2 y2
  local what=$1 want=$2 file=$3 n=$4 ink diff
  shift 2
  ink=$(ink_count "$file" "$n" "$3" "$4")
  diff=$(ink_differs "$@")
  if [ "$ink" -lt $((6 * n)) ]; then
    fail "$what: only $ink ink pixels"
  elif [ "$want" = same ] && [ "$diff" != 0 ]; then
    fail "$what: $diff pixels differ"
  elif [ "$want" = different ] && [ "$diff" = 0 ]; then
    fail "$what: the ink is the same"
  fi
}

# Screen positions: the client area starts at (3, 22); text starts 3 pixels
# inside each field. Message text (16, 57), name text (166, 129), phone text
# (376, 129), character counter text (474, 57). Numbering is on, so the
# counter shows the length plus 5.
xdotool mousemove 200 80 click 1
sleep 0.5
xdotool type --delay 20 "que te quiero"
xdotool mousemove 200 133 click 1
sleep 0.5
xdotool type --delay 20 "q t quiero"
xdotool mousemove 400 133 click 1
sleep 0.5
xdotool type --delay 20 "015"
xdotool mousemove 300 300
sleep 1
import -window root "$typed_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $typed_shot"
expect_ink "message before compacting" different "$typed_shot" 10 16 57 166 129
expect_ink "counter before compacting (018)" different "$typed_shot" 3 474 57 376 129

# The compact button at client (84, 128), 32 x 18.
xdotool mousemove 103 159 click 1
sleep 0.3
xdotool mousemove 300 300
sleep 1
import -window root "$compacted_shot" || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $compacted_shot"
expect_ink "compacted message" same "$compacted_shot" 10 16 57 166 129
expect_ink "counter after compacting (015)" same "$compacted_shot" 3 474 57 376 129
# Nothing is left after the compacted text.
if [ "$(ink_count "$compacted_shot" 3 76 57)" -ne 0 ]; then
  fail "ink after the compacted message"
fi

finish_check "compact button under Wine"
