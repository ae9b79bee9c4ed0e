#!/usr/bin/env python3
"""Loopback peers for the sends through a user's own SMS gateway.

  recorder  the URL a Kannel sms-service calls for each incoming message:
            writes one line per message (coding, sender, receiver, text)
  phone     plays the HTTP interface of an SMS-gateway app on a phone:
            a JSON body, Basic authorization, 201 on success, 401 otherwise
  proxy     a plain HTTP forwarding proxy that reaches 127.0.0.1 only; with
            --others PORT every other host's request goes, as it came, to
            the proxy on 127.0.0.1:PORT (the simulator of the ten services)

Every peer binds 127.0.0.1, on the port given or one the kernel picks (then
written to --port-file once it listens). Texts in the record files are UTF-8
with backslash, tab, CR and LF written as \\\\, \\t, \\r, \\n, so that one
message is one line whatever it holds.
"""
import argparse
import base64
import json
import os
import socket
import socketserver
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def escaped(text):
    return (text.replace('\\', '\\\\').replace('\t', '\\t')
            .replace('\r', '\\r').replace('\n', '\\n'))


class Records:
    """An append-only file written a whole line at a time."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        open(path, 'ab').close()

    def add(self, *fields):
        line = '\t'.join(fields) + '\n'
        with self.lock, open(self.path, 'ab') as f:
            f.write(line.encode('utf-8'))
            f.flush()


# ------------------------------------------------------------------ recorder
def recorder_text(query):
    """The message's text from the get-url's query: its raw bytes (%b) in
    the character set Kannel names (%C), UTF-16BE for coding 2."""
    fields = {}
    for pair in query.split('&'):
        key, _, value = pair.partition('=')
        fields.setdefault(key, urllib.parse.unquote_to_bytes(value.replace('+', ' ')))
    first = lambda k: fields.get(k, b'')
    raw = first('raw')
    coding = first('coding').decode('ascii', 'replace')
    charset = first('charset').decode('ascii', 'replace') or ('UTF-16BE' if coding == '2' else 'UTF-8')
    try:
        text = raw.decode(charset)
    except (LookupError, UnicodeDecodeError):
        text = 'undecodable:' + raw.hex()
    return coding, first('from').decode('utf-8', 'replace'), first('to').decode('utf-8', 'replace'), text


def recorder_handler(records):
    class Handler(BaseHTTPRequestHandler):
        def do_GET(self):
            query = urllib.parse.urlsplit(self.path).query
            coding, sender, receiver, text = recorder_text(query)
            records.add(coding, sender, receiver, escaped(text))
            # An empty reply: the sms-service sends nothing back.
            self.send_response(200)
            self.send_header('Content-Length', '0')
            self.end_headers()

        def log_message(self, *args):
            pass
    return Handler


# ------------------------------------------------------------------ phone app
def phone_handler(records, user, password):
    expected = 'Basic ' + base64.b64encode(f'{user}:{password}'.encode('utf-8')).decode('ascii')
    count = [0]

    class Handler(BaseHTTPRequestHandler):
        def reply(self, status, body):
            data = json.dumps(body).encode('utf-8')
            self.send_response(status)
            self.send_header('Content-Type', 'application/json')
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_POST(self):
            length = int(self.headers.get('Content-Length') or 0)
            body = self.rfile.read(length)
            if self.headers.get('Authorization') != expected:
                records.add('401', self.path, '', '')
                self.send_response(401)
                self.send_header('WWW-Authenticate', 'Basic realm="SMS Gateway"')
                self.send_header('Content-Type', 'text/plain')
                self.send_header('Content-Length', '12')
                self.end_headers()
                self.wfile.write(b'Unauthorized')
                return
            try:
                if 'application/json' not in (self.headers.get('Content-Type') or ''):
                    raise ValueError('Content-Type is not application/json')
                message = json.loads(body.decode('utf-8'))
                numbers = message['phoneNumbers']
                text = message['message']
                if not isinstance(text, str) or not all(isinstance(n, str) for n in numbers):
                    raise ValueError('message and phoneNumbers must be strings')
            except (ValueError, KeyError, TypeError) as e:
                records.add('400', self.path, '', escaped(f'{e}: {body!r}'))
                self.reply(400, {'message': str(e)})
                return
            count[0] += 1
            records.add('201', self.path, ','.join(numbers), escaped(text))
            self.reply(201, {'id': f'm{count[0]}', 'state': 'Pending',
                             'recipients': [{'phoneNumber': n, 'state': 'Pending'} for n in numbers]})

        def log_message(self, *args):
            pass
    return Handler


# ------------------------------------------------------------------ proxy
class ProxyHandler(socketserver.StreamRequestHandler):
    """One request per connection: its absolute-form target is sent on as a
    path to the origin, which must be on 127.0.0.1; the reply comes back as
    it is, to the origin's end of it."""
    others = None
    records = None

    def refuse(self, status, why):
        body = why.encode()
        self.wfile.write(b'HTTP/1.0 %d %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s'
                         % (status, why.encode(), len(body), body))

    def handle(self):
        line = self.rfile.readline(65536)
        headers = []
        while True:
            h = self.rfile.readline(65536)
            if h in (b'\r\n', b'\n', b''):
                break
            headers.append(h)
        try:
            method, target, version = line.decode('latin-1').split()
            url = urllib.parse.urlsplit(target)
        except ValueError:
            return self.refuse(400, 'Bad Request')
        if self.records:
            self.records.add(escaped(line.decode('latin-1').rstrip('\r\n')))
        if url.scheme != 'http':
            return self.refuse(403, 'Forbidden')
        local = url.hostname in ('127.0.0.1', 'localhost')
        if not local and not self.others:
            return self.refuse(403, 'Forbidden')
        length = 0
        kept = []
        for h in headers:
            name = h.split(b':', 1)[0].strip().lower()
            if name == b'content-length':
                length = int(h.split(b':', 1)[1])
            if name in (b'connection', b'proxy-connection', b'keep-alive'):
                continue
            kept.append(h)
        body = self.rfile.read(length) if length else b''
        path = url.path or '/'
        if url.query:
            path += '?' + url.query
        if not local:
            path = target
        try:
            upstream = socket.create_connection(('127.0.0.1', (url.port or 80) if local else self.others),
                                                timeout=30)
        except OSError:
            return self.refuse(502, 'Bad Gateway')
        with upstream:
            upstream.sendall(f'{method} {path} {version}\r\n'.encode('latin-1') + b''.join(kept)
                             + b'Connection: close\r\n\r\n' + body)
            while True:
                data = upstream.recv(65536)
                if not data:
                    break
                self.wfile.write(data)


class ThreadingTCPServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


# ------------------------------------------------------------------ main
def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('peer', choices=['recorder', 'phone', 'proxy'])
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--port-file')
    parser.add_argument('--out', help='record file (recorder, phone; proxy: its request lines)')
    parser.add_argument('--user', default='sms')
    parser.add_argument('--password', default='secreto')
    parser.add_argument('--others', type=int, help='proxy: where requests for other hosts go')
    args = parser.parse_args()

    if args.peer == 'proxy':
        ProxyHandler.others = args.others
        ProxyHandler.records = Records(args.out) if args.out else None
        server = ThreadingTCPServer(('127.0.0.1', args.port), ProxyHandler)
    else:
        if not args.out:
            parser.error('--out is needed')
        records = Records(args.out)
        handler = (recorder_handler(records) if args.peer == 'recorder'
                   else phone_handler(records, args.user, args.password))
        server = ThreadingHTTPServer(('127.0.0.1', args.port), handler)
        server.daemon_threads = True
    if args.port_file:
        tmp = args.port_file + '.tmp'
        with open(tmp, 'w') as f:
            f.write(f'{server.server_address[1]}\n')
        os.replace(tmp, args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    sys.exit(main())
