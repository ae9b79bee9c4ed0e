#!/usr/bin/env bash
# Every refused command line prints its exact Windows-1252 text and the usage
# line, exits with 2 and sends nothing. Usage: cli_errors.sh native|win32 BUILD_DIR
set -u
export LC_ALL=C  # the texts are Windows-1252 bytes
flavour=$1
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

if [ "$flavour" = win32 ]; then
  program=("$top/scripts/wine-run" "$build/vorlix.exe")
else
  program=("$build/vorlix")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'Hola' > msg.txt

usage='Uso: vorlix -t <num_telefono> -m <fichero_de_mensaje.txt> [-d] [-r] [-ph <proxyhost> -pp <proxyport>]\n'
digits='ERROR: El telefono debe ser de 9 d\355gitos\n'
alldigits='ERROR: El telefono debe ser de 9 d\355gitos, todo d\355gitos\n'
format='ERROR: Formato incorrecto\n'
nofile='ERROR: No se puede abrir el fichero de texto que contiene el mensaje\n'
missing='ERROR: Al menos se debe especificar un n\372mero de tel\351fono y un mensaje a mandar\n'

fails=0
passes=0
check() {  # expected-format, arguments...
  local expected=$1; shift
  printf "$expected$usage" > expected.txt
  "${program[@]}" "$@" -ph 127.0.0.1 -pp 9 > actual.txt 2>/dev/null
  local rc=$?
  if [ $rc -ne 2 ] || ! cmp -s expected.txt actual.txt; then
    echo "FAIL: $* (exit $rc)"; od -c actual.txt | head -5
    fails=$((fails + 1))
  else
    passes=$((passes + 1))
  fi
}

check "$digits" -t 61234567 -m msg.txt
check "$alldigits" -t 6123456x8 -m msg.txt
check "$format" -t -m msg.txt
check "$format" -m msg.txt -t
check "$nofile" -t 612345678 -m no-such-file.txt
check "$missing" -t 612345678
check "$missing" -T 612345678 -m msg.txt
if [ "$flavour" = native ]; then
  # Under a UTF-8 locale the native build writes the same texts in UTF-8.
  LC_ALL=C.UTF-8 check 'ERROR: El telefono debe ser de 9 d\303\255gitos, todo d\303\255gitos\n' -t 6123456x8 -m msg.txt
fi
# "-h" and "--version" alone are the native command's own; among other
# options they are ignored, and on Windows they are refused as always.
check "$missing" -h
check "$missing" --version
alone() {  # expected-status expected-output, arguments...
  local status=$1 expected=$2; shift 2
  printf "$expected" > expected.txt
  "${program[@]}" "$@" > actual.txt 2>/dev/null
  local rc=$?
  if [ $rc -ne "$status" ] || ! cmp -s expected.txt actual.txt; then
    echo "FAIL: [$*] (exit $rc)"; head -c 400 actual.txt
    fails=$((fails + 1))
  else
    passes=$((passes + 1))
  fi
}
if [ "$flavour" = native ]; then
  # The help starts with the usage line; its accents follow the locale.
  for option in -h --help; do
    LC_ALL=C.UTF-8 "${program[@]}" $option > help.txt; rc=$?
    printf "$usage" | cmp -s - <(head -n 1 help.txt) && [ $rc -eq 0 ] &&
      grep -q '^Envía un SMS a un móvil español' help.txt && grep -q '^Estado de salida: 0 enviado' help.txt &&
      passes=$((passes + 1)) || { echo "FAIL: $option (exit $rc):"; cat help.txt; fails=$((fails + 1)); }
  done
  "${program[@]}" --help | grep -q $'^Env\xeda un SMS' && passes=$((passes + 1)) ||
    { echo "FAIL: --help under LC_ALL=C is not Windows-1252"; fails=$((fails + 1)); }
  alone 0 'vorlix 2.0\n' --version
  alone 2 'vorlix: la ventana del programa es la de vorlix.exe (en Windows o con Wine); vea vorlix --help\n'
  alone 2 'vorlix: la ventana del programa es la de vorlix.exe (en Windows o con Wine); vea vorlix --help\n' '' ' '
else
  alone 2 "$missing$usage" --help
  alone 2 "$missing$usage" --version
fi
[ -e log.html ] && { echo "FAIL: a refused command line wrote log.html"; fails=$((fails + 1)); }
echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
