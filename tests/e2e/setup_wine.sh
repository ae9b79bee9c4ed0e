#!/usr/bin/env bash
# The Windows setup (build/package/vorlix-2.0-setup.exe, from scripts/package)
# under Wine, in a fresh prefix of its own: run silently it installs the
# program, the README and the example gateways file for the user under
# %LOCALAPPDATA%\Programs\Vorlix, makes the data folder %APPDATA%\Vorlix and
# a Start menu shortcut to the program that starts in it, and registers its
# uninstaller. Started as the shortcut starts it, the program opens its
# window and writes its data files into the data folder when it is closed.
# The silent uninstall removes the program, the shortcut and the key and
# leaves the data folder with the user's files.
# Usage: setup_wine.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/../../scripts/lib.sh"
if [ "$1" != win32 ]; then
  echo "skipped: the setup is the Windows build's"
  exit 77
fi
enter_loopback_namespace "$0" "$1" "$2"
build=$(cd "$2" && pwd)
setup="$build/../package/vorlix-2.0-setup.exe"
[ -f "$setup" ] || { echo "skipped: no $setup (scripts/package makes it)"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d)
PROGRAM_PID=""
trap 'for pid in $PROGRAM_PID; do kill "$pid" 2>/dev/null; done; wineserver -k 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
# Nothing of the run reaches the user's own desktop menus or folders.
export HOME="$WORK/home"
mkdir -p "$HOME"
start_xvfb || { echo "FAIL: no display"; exit 1; }
setup_wine_prefix "$WORK/prefix"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
cd "$WORK" || exit 1
fails=0

# A silent setup ends when its work is done.
wine "$setup" /S || fail "the silent setup ended with status $?"
windows_folder() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
appdata=$(windows_folder APPDATA)
localappdata=$(windows_folder LOCALAPPDATA)
install_dir="$localappdata\\Programs\\Vorlix"
data_dir="$appdata\\Vorlix"
install_path=$(winepath -u "$install_dir" 2>/dev/null)
data_path=$(winepath -u "$data_dir" 2>/dev/null)
shortcut="$(winepath -u "$appdata" 2>/dev/null)/Microsoft/Windows/Start Menu/Programs/Vorlix.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix'

for f in vorlix.exe README.txt pasarelas-ejemplos.txt desinstalar.exe; do
  [ -f "$install_path/$f" ] || fail "$install_dir\\$f was not installed"
done
tr -d '\r' < "$install_path/pasarelas-ejemplos.txt" 2>/dev/null | cmp -s - "$here/../../doc/pasarelas-ejemplos.txt" ||
  fail "the installed pasarelas-ejemplos.txt is not doc/pasarelas-ejemplos.txt (a package older than it? scripts/package)"
[ -d "$data_path" ] || fail "the data folder $data_dir was not made"

if [ -f "$shortcut" ]; then
  { read -r target; read -r start_in; } < <(python3 "$here/shortcut_fields.py" "$shortcut")
  [ "${target,,}" = "${install_dir,,}\\vorlix.exe" ] || fail "the shortcut points at '$target'"
  [ "${start_in,,}" = "${data_dir,,}" ] || fail "the shortcut starts in '$start_in', expected $data_dir"
else
  fail "no Start menu shortcut"
fi

# value NAME: the data of one value of the uninstaller's key.
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 \{1,\}REG_[A-Z_]* \{1,\}//p"; }
[ "$(value DisplayName)" = "Vorlix 2.0" ] || fail "DisplayName is '$(value DisplayName)'"
[ "$(value DisplayVersion)" = "2.0" ] || fail "DisplayVersion is '$(value DisplayVersion)'"
[ -n "$(value Publisher)" ] || fail "no Publisher"
[ "$(value DisplayIcon)" = "$install_dir\\vorlix.exe,0" ] || fail "DisplayIcon is '$(value DisplayIcon)'"
[ "$(value UninstallString)" = "\"$install_dir\\desinstalar.exe\"" ] || fail "UninstallString is '$(value UninstallString)'"
size=$(value EstimatedSize)
[ $((size)) -ge $(( $(stat -c %s "$install_path/vorlix.exe") / 1024 )) ] || fail "EstimatedSize is '$size'"

# Started as the shortcut starts it, from another folder: nothing the
# window sends leaves the machine (the proxy at loopback).
(cd "$data_path" && write_loopback_settings 9)
wine start /wait /unix "$shortcut" >/dev/null 2>&1 &
PROGRAM_PID=$!
if wait_for_main_window; then
  sleep 1
  xdotool mousemove 502 12 click 1
  wait_for_exit || fail "the program did not end at the close spot"
  for f in contactos.vlx noenviados.vlx enviados.vlx vorlix.vlx; do
    [ -f "$data_path/$f" ] || fail "$f was not written into the data folder"
  done
  grep -q '^127\.0\.0\.1' "$data_path/vorlix.vlx" || fail "vorlix.vlx lost its proxy"
  stray=$(ls "$WORK"/*.vlx "$install_path"/*.vlx 2>/dev/null)
  [ -z "$stray" ] || fail "data files outside the data folder: $stray"
else
  fail "the main window did not appear"
fi

# The uninstaller hands its work to a copy of itself outside the folder and
# ends at once: wait (up to a minute) for the copy to take the folder away,
# which it does last.
wine "$install_path/desinstalar.exe" /S || fail "the silent uninstall ended with status $?"
for _ in $(seq 120); do [ -e "$install_path" ] || break; sleep 0.5; done
[ ! -e "$install_path" ] || fail "the program's folder is still there: $(ls "$install_path")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
wine reg query "$key" > /dev/null 2>&1 && fail "the uninstaller's key is still there"
for f in contactos.vlx vorlix.vlx; do
  [ -f "$data_path/$f" ] || fail "the uninstall took $f from the data folder"
done
finish_check "setup under Wine"
