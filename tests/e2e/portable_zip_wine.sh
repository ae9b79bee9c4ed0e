#!/usr/bin/env bash
# The portable zip (build/package/vorlix-2.0-win32.zip, from scripts/package):
# one folder with the program, the README as text and the example gateways
# file; unpacked, the program runs there under Wine and refuses a bad
# command line as usual.
# Usage: portable_zip_wine.sh native|win32 BUILD_DIR
set -u
export LC_ALL=C
[ "$1" = win32 ] || { echo "skipped: the zip is the Windows build's"; exit 77; }
build=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
zip="$build/../package/vorlix-2.0-win32.zip"
[ -f "$zip" ] || { echo "skipped: no $zip (scripts/package makes it)"; exit 77; }
export WINEPREFIX="$build/wineprefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listed" = "vorlix-2.0/ vorlix-2.0/README.txt vorlix-2.0/pasarelas-ejemplos.txt vorlix-2.0/vorlix.exe " ] \
  || fail "the zip holds $listed"
unzip -q "$zip" || fail "the zip does not unpack"
cd vorlix-2.0 || exit 1
[ "$(head -c 12 README.txt)" = $'\xef\xbb\xbf# Vorlix\r' ] || fail "README.txt is no UTF-8 text with CR LF: $(head -c 16 README.txt | od -c | head -2)"
[ "$(grep -c $'[^\r]$' README.txt pasarelas-ejemplos.txt | grep -v ':0$')" = "" ] || fail "a line without CR"
tail -c +4 README.txt | tr -d '\r' | cmp -s - "$top/README.md" || fail "README.txt is not README.md (a package older than it? scripts/package)"
tr -d '\r' < pasarelas-ejemplos.txt | cmp -s - "$top/doc/pasarelas-ejemplos.txt" ||
  fail "pasarelas-ejemplos.txt is not doc/pasarelas-ejemplos.txt"

printf 'Hola' > msg.txt
"$top/scripts/wine-run" vorlix.exe -t 61234567 -m msg.txt -ph 127.0.0.1 -pp 9 > out.txt 2>/dev/null
rc=$?
# Refused as every build refuses it: the error, then the usage.
{ read -r error; read -r usage; } < out.txt
[ $rc -eq 2 ] && [ "$error" = $'ERROR: El telefono debe ser de 9 d\355gitos' ] && [[ $usage == "Uso: vorlix -t "* ]] \
  || { fail "vorlix.exe -t: exit $rc"; od -c out.txt | head -5; }
[ $fails -eq 0 ] && echo "portable zip: all checks passed"
[ $fails -eq 0 ]
