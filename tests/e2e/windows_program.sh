#!/usr/bin/env bash
# vorlix.exe is a whole Windows program: its version, its manifest (supported
# systems, no elevation, per-monitor DPI awareness) and its icon at every
# size, made from the icon's generator; only system DLLs, under 1.25 MB (a
# whole HTTPS client and the providers' templates fit in it).
# Usage: windows_program.sh native|win32 BUILD_DIR
set -u
flavour=$1
build=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fails=0
passes=0
expect() {  # description, command...
  local what=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $what"; fails=$((fails + 1)); fi
}

# The committed icon is what its generator draws.
python3 "$top/tools/icon/make_icon.py" "$work/vorlix.ico"
expect "vorlix.ico is tools/icon/make_icon.py's output" cmp -s "$work/vorlix.ico" "$top/src/platform/win32/vorlix.ico"
if [ "$flavour" != win32 ]; then
  echo "$passes passed, $fails failed"
  [ $fails -eq 0 ]; exit
fi

exe=$build/vorlix.exe
size=$(stat -c %s "$exe")
expect "vorlix.exe under 1.25 MB ($size bytes)" test "$size" -lt 1310720
dlls=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
# CRYPT32 and SECUR32: Schannel, the TLS of the system.
system=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL CRYPT32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL SECUR32.DLL SHELL32.DLL USER32.DLL WS2_32.DLL WSOCK32.DLL "
others=$(for dll in $dlls; do [[ $system == *" $dll "* ]] || echo "$dll"; done)
expect "only system DLLs (imports: $dlls)" test -z "$others" -a -n "$dlls"

i686-w64-mingw32-windres -i "$exe" -O rc -o "$work/resources.rc" || { echo "FAIL: windres cannot read vorlix.exe"; exit 1; }
rc() { grep -qF -- "$1" "$work/resources.rc"; }
for line in ' FILEVERSION 2, 0, 0, 0' ' PRODUCTVERSION 2, 0, 0, 0' ' FILETYPE 0x1' \
            'VALUE "FileVersion", "2.0"' 'VALUE "ProductVersion", "2.0"' 'VALUE "ProductName", "Vorlix"' \
            'VALUE "FileDescription", L"Vorlix: env\355o de SMS gratis por la web"' \
            'VALUE "OriginalFilename", "vorlix.exe"' '132 14 /* RT_GROUP_ICON */' '1 24 /* RT_MANIFEST */'; do
  expect "resource line: $line" rc "$line"
done
# The icon group's sizes (256 is written as 0), each with its own image.
sizes=$(sed -n 's/^ *"\\\([0-7]*\)\\\([0-7]*\)\\000\\000", 1, 32, .*Element no.*/\1/p' "$work/resources.rc" | tr '\n' ' ')
expect "icon sizes 256 48 32 16 (octal: $sizes)" test "$sizes" = "000 060 040 020 "

# The manifest, as the system reads it.
manifest=$(tr -d '\000' < "$exe" | sed -n '/<assembly /,/<\/assembly>/p')
for part in '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' \
            '{e2011457-1546-43c5-a5fe-008deee3d3f0}' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' \
            '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' \
            '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>'; do
  expect "manifest has $part" grep -qF -- "$part" <<<"$manifest"
done
expect "the manifest is well-formed XML" python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.read())' <<<"$manifest"
echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
