#!/usr/bin/env bash
# respuesta.html opened from the disk in a real browser (headless Chromium)
# fetches nothing: a gateway on loopback answers with a page that names a
# "remote" server (also on loopback) in every way a page can make a browser
# reach out (image, style sheet, @import, font, script, frame, object,
# media, prefetch, preconnect, a meta refresh); that server must get no
# request. The same page opened without the program's guard must reach
# it, or the check could not fail.
# Usage: reply_page_browser.sh native|win32 BUILD_DIR
set -u
. "$(dirname "$0")/simulator.bash" "$@"

browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "reply_page_browser: no chromium (scripts/test installs it)"; exit 77; }

# One process, two servers: the gateway (its page on every request) and the
# remote one, which writes a line for every connection and every request.
cat > "$work/servers.py" <<'EOF'
import socket, sys, threading
out = sys.argv[1]
def listen():
    s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0)); s.listen(64); return s
gateway, remote = listen(), listen()
port = remote.getsockname()[1]
page = open(out + "/page.html").read().replace("REMOTE", "127.0.0.1:%d" % port).encode()
open(out + "/hostile.html", "wb").write(page)
def serve_gateway():
    while True:
        c, _ = gateway.accept()
        data = b""
        while b"\r\n\r\n" not in data:
            more = c.recv(4096)
            if not more: break
            data += more
        c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(page) + page)
        c.close()
def serve_remote():
    while True:
        c, _ = remote.accept()
        with open(out + "/remote.log", "a") as log: log.write("connection\n")
        def talk(c=c):
            try:
                c.settimeout(5)
                data = c.recv(4096)
                with open(out + "/remote.log", "a") as log:
                    log.write("request " + data.split(b"\r\n")[0].decode("latin-1") + "\n")
                c.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            except Exception:
                pass
            c.close()
        threading.Thread(target=talk, daemon=True).start()
threading.Thread(target=serve_remote, daemon=True).start()
open(out + "/ports", "w").write("%d %d\n" % (gateway.getsockname()[1], port))
serve_gateway()
EOF

cat > "$work/page.html" <<'EOF'
<html><head>
<meta http-equiv="refresh" content="0;url=http://REMOTE/away">
<link rel="stylesheet" href="http://REMOTE/style.css">
<link rel="preconnect" href="http://REMOTE/">
<link rel="prefetch" href="http://REMOTE/prefetch">
<link rel="preload" as="image" href="http://REMOTE/preload.png">
<style>@import url(http://REMOTE/import.css); @font-face { font-family: f; src: url(http://REMOTE/font.woff); }
body { background: url(http://REMOTE/background.png); font-family: f; }</style>
<script src="http://REMOTE/script.js"></script>
</head><body>state: Queued
<img src="http://REMOTE/tracker.png">
<iframe src="http://REMOTE/frame"></iframe>
<object data="http://REMOTE/object"></object>
<video poster="http://REMOTE/poster.png" src="http://REMOTE/video.mp4" autoplay muted></video>
<form action="http://REMOTE/form"><input type="image" src="http://REMOTE/input.png"></form>
</body></html>
EOF

begin "the kept reply page fetches nothing in a browser"
cd "$work" || exit 1
python3 "$work/servers.py" "$work" 2> servers.err &
servers_pid=$!
trap 'kill $servers_pid 2>/dev/null; cleanup' EXIT
for _ in $(seq 100); do [ -s ports ] && break; sleep 0.1; done
read -r gateway_port remote_port < ports || { fail "servers did not start: $(cat servers.err)"; finish; exit; }

mkdir case && cd case || exit 1
cat > pasarelas.txt <<EOF
[Pagina]
kind = template
host = 127.0.0.1
port = $gateway_port
success = state: Queued
EOF
printf 'Hola' > msg.txt
"${program[@]}" -t 612345678 -m msg.txt -g Pagina > out.txt 2>&1
rc=$?
expect_rc 0
grep -q "default-src 'none'" respuesta.html || fail "no guard: $(head -c 300 respuesta.html)"

# open_page FILE: the file in headless Chromium until its virtual time runs
# out (a meta refresh of 0 seconds has fired by then).
open_page() {
  local flags=(--headless --disable-gpu --no-first-run --disable-background-networking
               --disable-component-update --disable-sync --user-data-dir="$(mktemp -d "$work/profile.XXXX")"
               --virtual-time-budget=3000 --dump-dom)
  [ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
  timeout 60 "$browser" "${flags[@]}" "file://$1" > "$1.dom" 2> "$1.err"
}
: > "$work/remote.log"
open_page "$PWD/respuesta.html"
grep -q 'state: Queued' "$PWD/respuesta.html.dom" || fail "the page did not open: $(tail -3 "$PWD/respuesta.html.err")"
# Chromium still opens a connection, sending nothing on it, for a frame's
# address and a preconnect link, though the policy refuses both: a request
# is what must never come.
! grep -q '^request .' "$work/remote.log" ||
  fail "the kept page sent the remote server a request: $(grep '^request' "$work/remote.log" | sort | uniq -c | tr '\n' ';')"

# The same page without the guard: the remote server is reached.
cp "$work/hostile.html" bare.html
open_page "$PWD/bare.html"
grep -q 'request GET /tracker.png' "$work/remote.log" || fail "the bare page fetched nothing, so the check proves nothing: $(cat "$work/remote.log")"
end
finish
