#!/usr/bin/env bash
# The Linux program is one file that needs only the C library (and its
# loader) at run time, and still reads the locale: its texts come out in
# UTF-8 exactly when the locale's character set is UTF-8. A refused line's
# error and usage go out in one write.
# Usage: native_program.sh native|win32 BUILD_DIR
set -u
[ "$1" = native ] || { echo "native build only"; exit 0; }
program=$(cd "$2" && pwd)/vorlix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fails=0

needed=$(readelf -d "$program" | sed -n "s/.*(NEEDED).*\[\(.*\)\]/\1/p" | grep -v "^ld-linux" | sort | tr "\n" " ")
[ "$needed" = "libc.so.6 " ] || { echo "FAIL: needs $needed"; fails=$((fails + 1)); }

utf8='ERROR: El telefono debe ser de 9 d\303\255gitos\n'
cp1252='ERROR: El telefono debe ser de 9 d\355gitos\n'
# environment | the text it gives
while IFS='|' read -r environment expected; do
  printf "${!expected}" > expected.txt
  env -u LC_ALL -u LC_CTYPE -u LANG $environment "$program" -t 61234567 -m none.txt -ph 127.0.0.1 -pp 9 2>/dev/null |
    head -n 1 > actual.txt
  cmp -s expected.txt actual.txt || { echo "FAIL: $environment: $(od -c actual.txt | head -2)"; fails=$((fails + 1)); }
done <<'CASES'
LC_ALL=C.UTF-8|utf8
LC_CTYPE=C.UTF-8|utf8
LANG=C.UTF-8|utf8
LC_ALL=C LANG=C.UTF-8|cp1252
LC_CTYPE=C LANG=C.UTF-8|cp1252
LANG=C|cp1252
|cp1252
CASES
LC_ALL=C strace -e trace=write,writev -o trace.txt "$program" -t 61234567 -m none.txt -ph 127.0.0.1 -pp 9 > /dev/null
writes=$(grep -cE '^(write|writev)\(1,' trace.txt)
[ "$writes" = 1 ] || { echo "FAIL: the refused line took $writes writes"; fails=$((fails + 1)); }
echo "$fails failed"
[ $fails -eq 0 ]
