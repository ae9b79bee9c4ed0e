#!/usr/bin/env bash
# The command line against files and pipes that are not what they should be:
# message paths that are no readable file, logs that cannot be written, a
# standard output whose reader goes away, a proxy name too long to hold.
# Usage: cli_files.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/simulator.bash" "$@"

usage='Uso: vorlix -t <num_telefono> -m <fichero_de_mensaje.txt> [-d] [-r] [-ph <proxyhost> -pp <proxyport>]\n'
nofile='ERROR: No se puede abrir el fichero de texto que contiene el mensaje\n'
unlogged='No se ha podido escribir en log.html\n'
phone=612345678
sent_line() { printf 'Mensaje (1/1) "%-20.20s......" enviado correctamente\n' "$1"; }
navegalia='Contactando con www.navegalia.com...\n'

# ------------------------------------------------------------------ message files
# Paths that are no message: the file error, the usage line, exit 2, nothing sent.
refused=(. no-such-file.txt)
[ "$flavour" = native ] && refused+=(/dev/zero /proc/self/mem)
for path in "${refused[@]}"; do
  begin "message path $path"
  start_sim && {
    send -t $phone -m "$path"
    expect_rc 2
    expect_out "$nofile$usage"
    [ ! -s summary.txt ] && [ ! -e log.html ] || fail "something was sent or logged"
  }
  end
done

# Files and pipes that are read to their end and sent as they are.
begin "message files that are sent"
start_sim && {
  : > empty.txt
  printf 'A\001\377z' > binary.bin
  for path in empty.txt binary.bin; do
    send -t $phone -m "$path"
    expect_rc 0
  done
  [ "$(column 4 | head -n 1)" = "$(spaces 140)" ] || fail "empty file: $(column 4 | head -n 1)"
  [ "$(column 4 | sed -n 2p | cut -c1-4)" = "$(printf 'A\001\377z')" ] || fail "binary file: $(column 4 | sed -n 2p | od -c | head -2)"
  if [ "$flavour" = native ]; then
    mkfifo fifo
    (printf 'Por la tuberia' > fifo) &
    send -t $phone -m fifo
    expect_rc 0
    printf 'Por la entrada' | "${program[@]}" -t $phone -m /dev/stdin -ph 127.0.0.1 -pp "$port" > out.txt 2>&1
    rc=$?
    expect_rc 0
    [ "$(column 4 | sed -n 3,4p | cut -c1-14 | tr '\n' ';')" = "Por la tuberia;Por la entrada;" ] ||
      fail "pipes: $(column 4 | sed -n 3,4p)"
  fi
}
end

# A final line end is dropped; UTF-16 with its mark is read as such; a zero
# byte without the mark is refused, nothing sent.
begin "message files: final line end, UTF-16, zero bytes"
start_sim && {
  printf 'Hola, llego a las 9.\n' > linea.txt
  printf '\377\376H\000o\000l\000\341\000\r\000\n\000' > unicode.txt
  printf '\376\377\000H\000o\000l\000\341\000\n' > unicode-be.txt
  for path in linea.txt unicode.txt unicode-be.txt; do
    send -t $phone -m "$path"
    expect_rc 0
  done
  [ "$(column 4 | head -n 1)" = "Hola, llego a las 9.$(spaces 120)" ] || fail "final line end: $(column 4 | head -n 1 | od -c | head -3)"
  for row in 2 3; do
    [ "$(column 4 | sed -n ${row}p)" = "$(printf 'Hol\341')$(spaces 136)" ] || fail "UTF-16 row $row: $(column 4 | sed -n ${row}p | od -c | head -3)"
  done
  printf 'abc\000def' > zeros.txt
  sent_before=$(wc -l < summary.txt)
  send -t $phone -m zeros.txt
  expect_rc 2
  expect_out "ERROR: El fichero del mensaje contiene bytes nulos: no es un texto (un fichero UTF-16 debe empezar con su marca de orden de bytes)\n$usage"
  [ "$(wc -l < summary.txt)" -eq "$sent_before" ] || fail "a file with a zero byte was sent"
}
end

# ------------------------------------------------------------------ logs that cannot be written
# The part is sent and said so, then one line says the log was not written;
# exit 0, and whatever stood there is as it was.
old_log=$'<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>\nvieja</body>\n</html>\n'
# as_nobody COMMAND...: runs COMMAND without root's right to write anywhere.
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
expect_unlogged() {
  expect_rc 0
  expect_out "Enviando Mensaje...\n$navegalia$(sent_line Hola)\n$unlogged"
  [ "$(wc -l < summary.txt)" -eq 1 ] || fail "the part was not sent once"
}
unwritable=(folder)
if [ "$flavour" = native ]; then
  unwritable+=(dangling-link)
  command -v setpriv >/dev/null && unwritable+=(read-only-folder write-only-log)
fi
for kind in "${unwritable[@]}"; do
  begin "a log that cannot be written: $kind"
  start_sim && {
    printf 'Hola' > msg.txt
    case $kind in
      folder)
        mkdir log.html
        send -t $phone -m msg.txt
        expect_unlogged
        [ -d log.html ] && [ -z "$(ls -A log.html)" ] || fail "the folder changed"
        ;;
      dangling-link)
        ln -s "$work/elsewhere/log.html" log.html
        mkdir -p "$work/elsewhere"
        send -t $phone -m msg.txt
        expect_unlogged
        [ -L log.html ] && [ ! -e "$work/elsewhere/log.html" ] || fail "the link was followed"
        ;;
      read-only-folder | write-only-log)
        # Root writes anywhere: these two run as nobody, which the
        # permissions do stop.
        chmod 755 "$work"
        printf '%s' "$old_log" > log.html
        chown -R 65534:65534 .
        if [ $kind = read-only-folder ]; then chmod 555 .; else chmod 222 log.html; fi
        # (The shell, still root, writes out.txt.)
        as_nobody "${program[@]}" -t $phone -m msg.txt -ph 127.0.0.1 -pp "$port" > out.txt 2>/dev/null
        rc=$?
        chmod 755 . && chmod 644 log.html
        expect_unlogged
        [ "$(cat log.html; echo .)" = "$old_log." ] || fail "the old log changed: $(head -c 300 log.html)"
        ;;
    esac
    [ -z "$(ls -A | grep -E '^log\.html\.new|^vlx')" ] || fail "temporary files left: $(ls -A)"
  }
  end
done

# ------------------------------------------------------------------ closed standard output
begin "standard output read only to its first line"
# Each part waits a little, so the reader is gone before the later lines come.
start_sim --fail 0:delay:300 && {
  text=""
  for i in $(seq 40); do text+="trozo$(printf '%02d' "$i") "; done  # 320 characters, three parts
  printf '%s' "$text" > msg.txt
  "${bare_program[@]}" -t $phone -m msg.txt -ph 127.0.0.1 -pp "$port" 2>/dev/null | head -n 1 > out.txt
  rc=${PIPESTATUS[0]}
  expect_rc 0
  [ "$(cat out.txt)" = "Enviando Mensaje..." ] || fail "first line: $(cat out.txt)"
  [ "$(column 2 | tr '\n' ' ')" = "sent sent sent " ] || fail "parts sent: $(column 2 | tr '\n' ' ')"
  [ "$(log_entries)" -eq 3 ] && [ -z "$(log_whole)" ] || fail "log: $(log_entries) entries, $(log_whole)"
}
end

# ------------------------------------------------------------------ a proxy name too long
begin "a proxy name longer than its field"
start_sim && {
  printf 'Hola' > msg.txt
  long=$(printf 'p%.0s' $(seq 60))
  "${program[@]}" -t $phone -m msg.txt -ph "$long" -pp "$port" > out.txt 2>/dev/null
  rc=$?
  expect_rc 1
  expect_out 'Proxy no accesible, revise la configuraci\363n proxy o desactivelo\n'
  [ ! -s summary.txt ] && [ ! -e log.html ] || fail "something was sent or logged"
}
end

finish
