#!/usr/bin/env python3
"""Loopback stand-ins for SMS providers' HTTP interfaces, one per process.

  provider_peers.py API --port-file F --out F [--secrets JSON] [--fail-first N]

Each API checks a request as that provider documents it: the method, the
path, the authorization, the content type, the body's fields and how they
are escaped (strict JSON, or a form whose every byte outside the unreserved
set is percent-escaped). A request that holds the right secrets is
accepted with the provider's documented success reply; one with a wrong
secret gets the provider's documented refusal (Vonage: 200 with an error
status). A request that is malformed gets 400 "peer: WHY" and a BAD line.
--fail-first N answers the first N requests 503 before judging them.

Every request adds one line to --out: the verdict (ok, refused, BAD WHY,
busy), the number, the text (UTF-8, backslash, tab, CR and LF escaped),
and the id the client sent ({uuid}), tab-separated. Binds 127.0.0.1 only.
"""
import argparse
import base64
import json
import re
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NUMBER = '612345678'


def escaped(text):
    return (text.replace('\\', '\\\\').replace('\t', '\\t')
            .replace('\r', '\\r').replace('\n', '\\n'))


class Bad(Exception):
    pass


def strict_json(body):
    try:
        text = body.decode('ascii')  # the client sends every non-ASCII character as \\uXXXX
    except UnicodeDecodeError:
        raise Bad('JSON body is not ASCII')
    try:
        return json.loads(text)
    except ValueError as e:
        raise Bad(f'bad JSON: {e}')


FORM_BYTE = re.compile(rb'^(?:[A-Za-z0-9._~-]|%[0-9A-F]{2})*$')


def strict_form(body):
    fields = {}
    for pair in body.split(b'&'):
        key, sep, value = pair.partition(b'=')
        if not sep or not FORM_BYTE.match(key) or not FORM_BYTE.match(value):
            raise Bad(f'badly escaped form field {pair!r}')
        name = urllib.parse.unquote(key.decode('ascii'))
        if name in fields:
            raise Bad(f'form field {name} twice')
        try:
            fields[name] = urllib.parse.unquote_to_bytes(value.decode('ascii')).decode('utf-8')
        except UnicodeDecodeError:
            raise Bad(f'form field {name} is not UTF-8')
    return fields


def need(condition, why):
    if not condition:
        raise Bad(why)


def only_keys(obj, keys, where):
    need(isinstance(obj, dict) and set(obj) == set(keys), f'{where} has keys {sorted(obj) if isinstance(obj, dict) else obj}, expected {sorted(keys)}')


def basic(user, password):
    return 'Basic ' + base64.b64encode(f'{user}:{password}'.encode('utf-8')).decode('ascii')


# Each API: judge(handler, body, s) -> (accepted, number, text, id, reply
# status, reply object). s holds the right secrets.
def smsgate(h, body, s):
    need(h.command == 'POST' and h.path == '/message', f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/json'), 'content type')
    m = strict_json(body)
    only_keys(m, ['textMessage', 'phoneNumbers', 'id'], 'body')
    only_keys(m['textMessage'], ['text'], 'textMessage')
    need(isinstance(m['phoneNumbers'], list) and len(m['phoneNumbers']) == 1, 'phoneNumbers')
    need(re.fullmatch(r'[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}', m['id']), 'id is no UUID')
    if h.headers.get('Authorization') != basic(s['user'], s['password']):
        return False, '', '', m['id'], 401, {'message': 'Unauthorized'}
    return True, m['phoneNumbers'][0], m['textMessage']['text'], m['id'], 202, {
        'id': m['id'], 'state': 'Pending', 'recipients': [{'phoneNumber': m['phoneNumbers'][0], 'state': 'Pending'}]}


def traccar(h, body, s):
    need(h.command == 'POST' and h.path == '/', f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/json'), 'content type')
    m = strict_json(body)
    only_keys(m, ['to', 'message'], 'body')
    if h.headers.get('Authorization') != s['token']:
        return False, '', '', '', 401, {'message': 'Unauthorized'}
    return True, m['to'], m['message'], '', 200, None


def httpsms(h, body, s):
    need(h.command == 'POST' and h.path == '/v1/messages/send', f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/json'), 'content type')
    m = strict_json(body)
    only_keys(m, ['from', 'to', 'content'], 'body')
    need(m['from'] == '+34600000000', 'from')
    if h.headers.get('x-api-key') != s['token']:
        return False, '', '', '', 401, {'message': 'Cannot authenticate the request', 'status': 'error'}
    return True, m['to'], m['content'], '', 200, {
        'data': {'id': '32343a19-da5e-4b1b-a767-3298a73703cb', 'content': m['content'], 'status': 'pending'},
        'message': 'message added to queue', 'status': 'success'}


def textbee(h, body, s):
    path = f"/api/v1/gateway/devices/{s['device']}/sendSMS"
    need(h.command == 'POST' and h.path == path, f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/json'), 'content type')
    m = strict_json(body)
    only_keys(m, ['recipients', 'message'], 'body')
    need(isinstance(m['recipients'], list) and len(m['recipients']) == 1, 'recipients')
    if h.headers.get('x-api-key') != s['token']:
        return False, '', '', '', 401, {'error': 'Unauthorized'}
    return True, m['recipients'][0], m['message'], '', 201, {
        'data': {'success': True, 'message': 'SMS added to queue for processing', 'recipientCount': 1}}


def twilio(h, body, s):
    path = f"/2010-04-01/Accounts/{s['user']}/Messages.json"
    need(h.command == 'POST' and h.path == path, f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/x-www-form-urlencoded'), 'content type')
    f = strict_form(body)
    need(set(f) == {'To', 'From', 'Body'}, f'fields {sorted(f)}')
    need(f['From'] == '+34600000000', 'From')
    if h.headers.get('Authorization') != basic(s['user'], s['password']):
        return False, '', '', '', 401, {'code': 20003, 'message': 'Authentication Error - invalid username',
                                        'more_info': 'https://www.twilio.com/docs/errors/20003', 'status': 401}
    return True, f['To'], f['Body'], '', 201, {
        'sid': 'SM1f0e8ae6ade43cb3c0ce4525424e404f', 'status': 'queued', 'to': f['To'], 'body': f['Body']}


def vonage(h, body, s):
    need(h.command == 'POST' and h.path == '/sms/json', f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/x-www-form-urlencoded'), 'content type')
    f = strict_form(body)
    need(set(f) == {'api_key', 'api_secret', 'from', 'to', 'text', 'type'}, f'fields {sorted(f)}')
    need(f['type'] == 'unicode' and f['from'] == 'Vorlix', 'type or from')
    if f['api_key'] != s['api_key'] or f['api_secret'] != s['api_secret']:
        # Vonage answers 200 whatever happened.
        return False, '', '', '', 200, {'message-count': '1', 'messages': [{'status': '4', 'error-text': 'Bad Credentials'}]}
    return True, f['to'], f['text'], '', 200, {'message-count': '1', 'messages': [{
        'to': f['to'], 'message-id': '0A0000000123ABCD1', 'status': '0', 'remaining-balance': '3.14159265',
        'message-price': '0.03330000', 'network': '12345'}]}


def sinch(h, body, s):
    path = f"/xms/v1/{s['plan']}/batches"
    need(h.command == 'POST' and h.path == path, f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/json'), 'content type')
    m = strict_json(body)
    only_keys(m, ['from', 'to', 'body', 'client_reference'], 'body')
    need(isinstance(m['to'], list) and len(m['to']) == 1, 'to')
    if h.headers.get('Authorization') != 'Bearer ' + s['token']:
        return False, '', '', m['client_reference'], 401, {'code': 'unauthorized', 'text': 'Unauthorized'}
    return True, m['to'][0], m['body'], m['client_reference'], 201, {
        'id': '01FC66621XXXXX119Z8PMV1QPQ', 'to': m['to'], 'from': m['from'], 'body': m['body'], 'canceled': False}


def infobip(h, body, s):
    need(h.command == 'POST' and h.path == '/sms/2/text/advanced', f'{h.command} {h.path}')
    need(h.headers.get('Content-Type', '').startswith('application/json'), 'content type')
    m = strict_json(body)
    only_keys(m, ['messages'], 'body')
    need(isinstance(m['messages'], list) and len(m['messages']) == 1, 'messages')
    msg = m['messages'][0]
    only_keys(msg, ['destinations', 'from', 'text'], 'message')
    need(isinstance(msg['destinations'], list) and len(msg['destinations']) == 1, 'destinations')
    only_keys(msg['destinations'][0], ['to'], 'destination')
    to = msg['destinations'][0]['to']
    if h.headers.get('Authorization') != 'App ' + s['token']:
        return False, '', '', '', 401, {'requestError': {'serviceException': {
            'messageId': 'UNAUTHORIZED', 'text': 'Invalid login details'}}}
    if s.get('reject'):
        return False, to, msg['text'], '', 200, {'bulkId': 'b1', 'messages': [{'to': to, 'messageId': 'm1', 'status': {
            'groupId': 5, 'groupName': 'REJECTED', 'id': 51, 'name': 'MISSING_TO',
            'description': 'Missing destination'}}]}
    return True, to, msg['text'], '', 200, {'bulkId': 'b1', 'messages': [{'to': to, 'messageId': '4711', 'status': {
        'groupId': 1, 'groupName': 'PENDING', 'id': 26, 'name': 'PENDING_ACCEPTED',
        'description': 'Message sent to next instance'}}]}


APIS = {'smsgate': smsgate, 'traccar': traccar, 'httpsms': httpsms, 'textbee': textbee, 'twilio': twilio,
        'vonage': vonage, 'sinch': sinch, 'infobip': infobip}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('api', choices=sorted(APIS))
    parser.add_argument('--port-file', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--secrets', default='{}')
    parser.add_argument('--fail-first', type=int, default=0)
    args = parser.parse_args()
    judge = APIS[args.api]
    secrets = json.loads(args.secrets)
    lock = threading.Lock()
    seen = [0]

    def record(*fields):
        with lock, open(args.out, 'ab') as f:
            f.write(('\t'.join(fields) + '\n').encode('utf-8'))

    class Handler(BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def answer(self, status, obj):
            data = b'' if obj is None else json.dumps(obj).encode('utf-8')
            self.send_response(status)
            if obj is not None:
                self.send_header('Content-Type', 'application/json')
            self.send_header('Content-Length', str(len(data)))
            self.send_header('Connection', 'close')
            self.end_headers()
            self.wfile.write(data)

        def do_request(self):
            length = int(self.headers.get('Content-Length') or 0)
            body = self.rfile.read(length)
            with lock:
                seen[0] += 1
                busy = seen[0] <= args.fail_first
            try:
                accepted, number, text, sent_id, status, reply = judge(self, body, secrets)
                need(not accepted or number in ('+34' + NUMBER, '34' + NUMBER), f'number {number}')
            except (Bad, KeyError, TypeError) as e:
                record('BAD ' + escaped(str(e)), '', '', '')
                self.answer(400, {'message': f'peer: {e}'})
                return
            if busy:
                record('busy', number, escaped(text), sent_id)
                self.answer(503, {'message': 'Service Unavailable'})
                return
            record('ok' if accepted else 'refused', number, escaped(text), sent_id)
            self.answer(status, reply)

        do_POST = do_request
        do_GET = do_request

        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    with open(args.port_file, 'w') as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == '__main__':
    sys.exit(main())
