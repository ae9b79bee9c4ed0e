#!/usr/bin/env bash
# `cmake --install` puts the program (and natively its compressed manual page, which
# must render cleanly and cover what a user looks up) under a prefix.
# Usage: install.sh native|win32 BUILD_DIR
set -u
flavour=$1
build=$(cd "$2" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fails=0
passes=0
expect() {  # description, command...
  local what=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $what"; fails=$((fails + 1)); fi
}

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; exit 1; }
if [ "$flavour" = win32 ]; then
  expect "bin/vorlix.exe installed" cmp -s "$build/vorlix.exe" "$prefix/bin/vorlix.exe"
else
  expect "bin/vorlix installed" test -x "$prefix/bin/vorlix"
  expect "the installed program runs" test "$("$prefix/bin/vorlix" --version)" = "vorlix 2.0"
  page=$prefix/share/man/man1/vorlix.1.gz
  expect "the manual page installed" test -f "$page"
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >"$prefix/page.txt")
  expect "the manual page renders without warnings: $warnings" test -z "$warnings"
  for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" FILES ENCODINGS; do
    expect "the manual page has $section" grep -q "^$section\$" "$prefix/page.txt"
  done
  for item in "-t num_telefono" "-m fichero_de_mensaje.txt" -d -r "-ph proxyhost -pp proxyport" "-h, --help" \
              --version 0 1 2 3 log.html respuesta.html; do
    expect "the manual page has an item for $item" grep -qE "^       $item( {2,}.*)?\$" "$prefix/page.txt"
  done
fi
echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
