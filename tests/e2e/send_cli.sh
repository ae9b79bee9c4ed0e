#!/usr/bin/env bash
# Whole sends from the command line through the gateway simulator on
# loopback: progress lines, exit statuses, the requests the simulator saw,
# log.html and respuesta.html. Usage: send_cli.sh native|win32 BUILD_DIR
# Runs only inside a loopback-only network namespace (scripts/test makes one).
set -u
. "$(dirname "$0")/simulator.bash" "$@"

# expect_first_998 TEXT: eight parts on Navegalia sent TEXT, then padding.
expect_first_998() {
  [ "$(wc -l < summary.txt)" -eq 8 ] || fail "parts: $(wc -l < summary.txt)"
  local joined
  joined=$(column 4 | tr -d '\n')
  [ "${joined:0:998}" = "$1" ] && [ -z "$(printf '%s' "${joined:998}" | tr -d ' ')" ] \
    || fail "the first 998 characters, then padding"
}

phone=612345678
navegalia='Contactando con www.navegalia.com...\n'

# ------------------------------------------------------------------ cases
begin "one part accepted at once"
start_sim && {
  printf 'Hola' > msg.txt
  send -t $phone -m msg.txt
  expect_rc 0
  expect_out "Enviando Mensaje...\n${navegalia}Mensaje (1/1) \"Hola$(spaces 16)......\" enviado correctamente\n"
  [ "$(cat summary.txt)" = "0	sent	$phone	Hola$(spaces 136)" ] || fail "summary: $(cat summary.txt)"
  [ "$(log_colours)" = "#00CE00" ] || fail "log colours: $(log_colours)"
  [ "$(log_parts)" = "Hola$(spaces 136)" ] || fail "log part"
  tr -d '\r' < log.html | grep -q '<p align="right">612345678</td>' || fail "log phone"
  [ "$(log_servers)" = "$(printf 'Navegalia\t\t(140)')" ] || fail "log server: $(log_servers)"
  [ "$(head -c 6 log.html)" = "<html>" ] && tail -c 20 log.html | tr -d '\r' | grep -q '</html>' || fail "log frame"
  grep -q 'correctamente' respuesta.html || fail "respuesta.html lacks the reply page"
  # Through the proxy: absolute target, the gateway's host in Host.
  grep -q '^GET http://sms.navegalia.com/cgi-bin/cgi-nav?tNumber=612345678&nAddress=&mBody=Hola++' requests.txt \
    || fail "query request line"
  grep -q $'^Host: sms.navegalia.com\r$' requests.txt || fail "Host header"
}
end

begin "first gateway fails three times, the second takes the part"
start_sim --fail 0:status:500 && {
  printf 'Prueba de reintento' > msg.txt
  send -t $phone -m msg.txt
  expect_rc 0
  excerpt="Prueba de reintento "
  expect_out "Enviando Mensaje...\n${navegalia}\
Mensaje (1/1) \"$excerpt......\" no se ha podico enviar.Reintentando\n\
Mensaje (1/1) \"$excerpt......\" no se ha podico enviar.Reintentando\n\
Mensaje (1/1) \"$excerpt......\" no se ha podico enviar\n\
Contactando con www.lycos.es...\n\
Mensaje (1/1) \"$excerpt......\" enviado correctamente\n"
  [ "$(column 1-2 | tr '\t\n' ' ;')" = "0 status 500;0 status 500;0 status 500;1 sent;" ] || fail "summary: $(column 1-2)"
  # Newest first: the success on Lycos, then the three failures.
  [ "$(log_colours | tr '\n' ' ')" = "#00CE00 #D50000 #D50000 #D50000 " ] || fail "log colours: $(log_colours)"
  [ "$(tr -d '\r' < log.html | grep -o 'Enviado [A-Z]* exito' | tr '\n' ' ')" = \
    "Enviado CON exito Enviado SIN exito Enviado SIN exito Enviado SIN exito " ] || fail "log titles"
  [ "$(log_servers | head -2 | tr '\t\n' '_;')" = "Lycos______(160);Navegalia__(140);" ] || fail "log servers"
  # The part as cut for each gateway: Lycos pads to 160, Navegalia to 140.
  [ "$(log_parts | head -n 1)" = "Prueba de reintento$(spaces 141)" ] || fail "Lycos's part in the log"
  [ "$(log_parts | tail -n 3 | sort -u)" = "Prueba de reintento$(spaces 121)" ] || fail "Navegalia's parts in the log"
}
end

begin "all ten gateways fail"
# Latinia takes any page: it gets an error status instead.
start_sim --fail 0-4:nophrase --fail 5:status:500 --fail 6-9:nophrase && {
  printf 'Nadie lo acepta' > msg.txt
  send -t $phone -m msg.txt
  expect_rc 1
  [ "$(grep -c '^Contactando con ' out.txt)" -eq 10 ] || fail "gateway lines"
  [ "$(grep -c 'no se ha podico enviar$' out.txt)" -eq 10 ] || fail "final failure lines"
  [ "$(grep -c 'Reintentando$' out.txt)" -eq 20 ] || fail "retry lines"
  [ "$(column 1 | uniq -c | awk '{print $1 "x" $2}' | tr '\n' ' ')" = "3x0 3x1 3x2 3x3 3x4 3x5 3x6 3x7 3x8 3x9 " ] \
    || fail "attempts per gateway: $(column 1 | uniq -c | tr '\n' ' ')"
  [ "$(log_colours | grep -c '#D50000')" -eq 30 ] && [ "$(log_colours | wc -l)" -eq 30 ] || fail "30 red entries"
  grep -q 'Servicio no disponible' respuesta.html || fail "respuesta.html keeps the last reply"
  # Every form reached its post: cookies, hidden value and fields as the gateways want them.
  grep -q 'bad:' summary.txt && fail "malformed request: $(grep 'bad:' summary.txt | head -1)"
}
end

# Each gateway, reached by failing the ones before it: its cookies, hidden
# value, fields and (Jumpy) the double escaping, as the simulator checks them.
accents=$(printf 'A\361o+1 & 50%% \277qu\351?\nadi\363s')
accents_sent=$(printf 'A\361o+1 & 50%% \277qu\351? adi\363s')
maximums=(140 160 120 130 160 134 120 130 140 160)
for g in 0 1 2 3 4 5 6 7 8 9; do
  begin "gateway $g takes the part when those before it fail"
  failing=()
  ((g > 0)) && failing=(--fail "0-$((g - 1)):status:503")
  start_sim "${failing[@]}" && {
    printf '%s' "$accents" > msg.txt
    send -t $phone -m msg.txt
    expect_rc 0
    last=$(tail -n 1 summary.txt)
    want="$g	sent	$phone	$accents_sent$(spaces $((maximums[g] - ${#accents_sent})))"
    [ "$last" = "$want" ] || fail "last form request: $(printf '%s' "$last" | od -c | head -3)"
    [ "$(wc -l < summary.txt)" -eq $((3 * g + 1)) ] || fail "form requests: $(wc -l < summary.txt)"
  }
  end
done

# Message files as editors save them. Windows-1252 and UTF-8 with or without
# the byte-order mark send the same requests and print the same lines.
hola='Hola, \277qu\351 tal? Ma\361ana'
hola_utf8='Hola, \302\277qu\303\251 tal? Ma\303\261ana'
mark='\357\273\277'
rm -f "$work/hola-requests" "$work/hola-out"
for row in "windows-1252|$hola|$hola" "utf-8|$hola_utf8|$hola" "utf-8 with the mark|$mark$hola_utf8|$hola" \
           "utf-8 outside windows-1252|Dzie\305\204 5\342\202\254 \360\237\230\200!|Dzie? 5\200 ?!" \
           "invalid utf-8, byte for byte|qu\303\251\361|qu\303\251\361" "only the mark|$mark|"; do
  IFS='|' read -r name file sent <<< "$row"
  begin "message file: $name"
  start_sim && {
    printf "$file" > msg.txt
    send -t $phone -m msg.txt
    expect_rc 0
    sent=$(printf "$sent")
    [ "$(cat summary.txt)" = "0	sent	$phone	$sent$(spaces $((140 - ${#sent})))" ] || fail "summary: $(od -c summary.txt | head -3)"
    if [ "$sent" = "$(printf "$hola")" ]; then
      if [ -e "$work/hola-requests" ]; then
        cmp -s requests.txt "$work/hola-requests" || fail "requests differ from the Windows-1252 file's"
        cmp -s out.txt "$work/hola-out" || fail "output differs from the Windows-1252 file's: $(od -c out.txt | tail -4)"
      else
        cp requests.txt "$work/hola-requests" && cp out.txt "$work/hola-out"
      fi
    fi
  }
  end
done

begin "a UTF-8 message file of 1200 accented letters sends 998"
start_sim && {
  for i in $(seq 1200); do printf '\303\261'; done > msg.txt
  send -t $phone -m msg.txt
  expect_rc 0
  expect_first_998 "$(printf '\361%.0s' $(seq 998))"
}
end

begin "progress lines under a UTF-8 locale"
start_sim && {
  printf "$hola" > msg.txt
  LC_ALL=C.UTF-8 send -t $phone -m msg.txt
  expect_rc 0
  # Natively in the locale's UTF-8; the Windows build writes Windows-1252 to a pipe.
  excerpt='Hola, \302\277qu\303\251 tal? Ma\303\261a'
  [ "$flavour" = win32 ] && excerpt='Hola, \277qu\351 tal? Ma\361a'
  expect_out "Enviando Mensaje...\n${navegalia}Mensaje (1/1) \"$excerpt......\" enviado correctamente\n"
}
end

begin "a closed connection is retried; a slow reply shows in the log's time"
start_sim --fail 0:close@1 --fail 0:delay:1500 && {
  printf 'Despacio' > msg.txt
  send -t $phone -m msg.txt
  expect_rc 0
  [ "$(grep -c 'Reintentando$' out.txt)" -eq 1 ] && [ "$(grep -c 'enviado correctamente$' out.txt)" -eq 1 ] \
    || fail "one retry, then sent: $(cat out.txt)"
  [ "$(column 2 | tr '\n' ' ')" = "closed sent " ] || fail "summary: $(column 2)"
  taken=$(tr -d '\r' < log.html | grep -o '[0-9]* segundos' | head -n 1)
  [ "$taken" = "1 segundos" ] || [ "$taken" = "2 segundos" ] || fail "time taken: $taken"
}
end

begin "numbering and reversed order in the requests"
start_sim && {
  # 300 characters: three numbered parts on Navegalia (135 characters each and the prefix).
  text=""
  for i in $(seq 100); do text+=$(printf '%03d' "$i"); done
  printf '%s' "$text" > msg.txt
  send -t $phone -m msg.txt -d -r
  expect_rc 0
  [ "$(column 4 | cut -c1-5 | tr '\n' ' ')" = "(3/3) (2/3) (1/3) " ] || fail "prefixes in sending order: $(column 4 | cut -c1-5)"
  [ "$(grep -o '^Mensaje ([0-9]/[0-9])' out.txt | tr '\n' ' ')" = "Mensaje (1/3) Mensaje (2/3) Mensaje (3/3) " ] \
    || fail "reported in sending order"
  # Reversed, the short part is the first of the text; each part is padded.
  joined=$(column 4 | tac | cut -c6- | sed 's/ *$//' | tr -d '\n')
  [ "$joined" = "$text" ] || fail "parts do not rebuild the text"
  # The log shows the parts as sent, newest (the first part of the text) first.
  [ "$(log_parts | cut -c1-5 | tr '\n' ' ')" = "(1/3) (2/3) (3/3) " ] || fail "log parts"
  send -t $phone -m msg.txt -d
  expect_rc 0
  [ "$(column 4 | tail -n 3 | cut -c1-5 | tr '\n' ' ')" = "(1/3) (2/3) (3/3) " ] || fail "forward order"
}
end

begin "a message of 998 characters"
start_sim && {
  long=""
  for i in $(seq 120); do long+="Palabra$(printf '%02d' $((i % 100))) "; done  # 1200 characters
  printf '%s' "$long" > msg.txt
  send -t $phone -m msg.txt
  expect_rc 0
  expect_first_998 "${long:0:998}"
  [ "$(grep -c 'enviado correctamente$' out.txt)" -eq 8 ] || fail "eight success lines"
}
end

begin "an empty message file"
start_sim && {
  : > msg.txt
  send -t $phone -m msg.txt
  expect_rc 0
  [ "$(cat summary.txt)" = "0	sent	$phone	$(spaces 140)" ] || fail "one part of spaces: $(cat summary.txt)"
}
end

for mode in absolute relative; do
  begin "respuesta.html after a redirect ($mode)"
  redirect=0; [ $mode = relative ] && redirect=0:relative
  start_sim --redirect $redirect && {
    printf 'Redirigido' > msg.txt
    send -t $phone -m msg.txt
    expect_rc 0
    grep -q 'correctamente' respuesta.html && ! grep -q 'Redirigiendo' respuesta.html || fail "respuesta.html: $(head -c 200 respuesta.html)"
    grep -q '^GET http://sms.navegalia.com/gatewaysim/done/0 HTTP/1.1' requests.txt || fail "redirect request"
  }
  end
done

begin "partly sent"
start_sim --fail 0:nophrase@1+ --fail 1-4:nophrase --fail 5:status:500 --fail 6-9:nophrase && {
  long=""
  for i in $(seq 20); do long+="parte$(printf '%02d' "$i") "; done  # 180 characters, two parts
  printf '%s' "$long" > msg.txt
  send -t $phone -m msg.txt
  expect_rc 3
  [ "$(grep -c 'enviado correctamente$' out.txt)" -eq 1 ] || fail "one part sent"
  [ "$(log_colours | wc -l)" -eq 31 ] || fail "31 log entries: $(log_colours | wc -l)"
}
end

begin "the proxy cannot be reached"
start_sim && {
  printf 'x' > msg.txt
  dead=$port
  stop_sim
  port=$dead
  send -t $phone -m msg.txt
  expect_rc 1
  # A script's log says why it stopped.
  expect_out 'Proxy no accesible, revise la configuraci\363n proxy o desactivelo\n'
  [ ! -e log.html ] || fail "nothing was attempted, nothing is logged"
}
end

begin "a refused command line"
start_sim && {
  printf 'x' > msg.txt
  send -t 123 -m msg.txt
  expect_rc 2
  [ ! -s summary.txt ] || fail "sent something"
}
end

finish
