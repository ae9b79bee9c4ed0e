#!/usr/bin/env python3
"""Loopback peers for the HTTPS sends.

  server  a TLS server with the certificate (and chain) given: it writes the
          request line of each connection to --out ("-" when the handshake or
          the request never came) and answers one sendsms-style reply,
          whole (--close notify|abrupt) or cut before its length (--cut)
  relay   a TCP relay to 127.0.0.1:--to that passes the bytes on in pieces of
          --piece bytes, each sent on its own
  silent  accepts connections and never answers

Every peer binds 127.0.0.1 on a port the kernel picks, written to
--port-file once it listens.
"""
import argparse
import socket
import ssl
import threading
import time

BODY = b'0: Accepted for delivery'


def listen(args):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(('127.0.0.1', 0))
    s.listen(16)
    with open(args.port_file + '.tmp', 'w') as f:
        f.write(str(s.getsockname()[1]))
    import os
    os.replace(args.port_file + '.tmp', args.port_file)
    return s


def record(args, line, lock=threading.Lock()):
    if args.out:
        with lock, open(args.out, 'a') as f:
            f.write(line + '\n')


def read_head(conn):
    data = b''
    while b'\r\n\r\n' not in data:
        piece = conn.recv(4096)
        if not piece:
            break
        data += piece
    return data


def serve_one(args, context, raw):
    raw.settimeout(30)
    try:
        conn = context.wrap_socket(raw, server_side=True)
    except (ssl.SSLError, OSError) as e:
        record(args, '- handshake: ' + type(e).__name__)
        raw.close()
        return
    try:
        head = read_head(conn)
    except (ssl.SSLError, OSError) as e:
        head = b''
    line = head.split(b'\r\n', 1)[0].decode('latin-1')
    record(args, line or '-')
    if not line:
        conn.close()
        return
    # Cut: the length promises the whole body, a start of it comes.
    reply = (b'HTTP/1.1 202 Accepted\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n'
             b'Connection: close\r\n\r\n' % len(BODY)) + (BODY[:6] if args.cut else BODY)
    try:
        conn.sendall(reply)
        if args.close == 'notify' and not args.cut:
            conn.unwrap()
    except (ssl.SSLError, OSError):
        pass
    # Without the close notice: the socket goes, the TLS session says nothing.
    socket.socket(fileno=conn.detach()).close()


def server(args):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    if args.old:
        context.set_ciphers('DEFAULT:@SECLEVEL=0')
        context.minimum_version = ssl.TLSVersion.TLSv1
        context.maximum_version = ssl.TLSVersion.TLSv1_1
    s = listen(args)
    while True:
        raw, _ = s.accept()
        threading.Thread(target=serve_one, args=(args, context, raw), daemon=True).start()


def pump(source, sink, piece):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            for i in range(0, len(data), piece):
                sink.sendall(data[i:i + piece])
                time.sleep(0.0005)
    except OSError:
        pass
    for s in (sink, source):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def relay(args):
    s = listen(args)
    while True:
        a, _ = s.accept()
        b = socket.create_connection(('127.0.0.1', args.to))
        for x in (a, b):
            x.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=pump, args=(a, b, args.piece), daemon=True).start()
        threading.Thread(target=pump, args=(b, a, args.piece), daemon=True).start()


def silent(args):
    s = listen(args)
    held = []
    while True:
        conn, _ = s.accept()
        held.append(conn)
        record(args, '- silent')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('kind', choices=['server', 'relay', 'silent'])
    p.add_argument('--port-file', required=True)
    p.add_argument('--out')
    p.add_argument('--cert')
    p.add_argument('--key')
    p.add_argument('--old', action='store_true', help='TLS 1.0 and 1.1 only')
    p.add_argument('--cut', action='store_true', help='close before the length is reached')
    p.add_argument('--close', choices=['notify', 'abrupt'], default='notify')
    p.add_argument('--to', type=int)
    p.add_argument('--piece', type=int, default=7)
    args = p.parse_args()
    {'server': server, 'relay': relay, 'silent': silent}[args.kind](args)


if __name__ == '__main__':
    main()
