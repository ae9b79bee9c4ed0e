#!/usr/bin/env python3
"""Writes the seed inputs of the inflater's fuzz targets into fuzz/seeds/.

inflate_fuzz takes a first byte (bit 0: gzip, else deflate; the rest times
393: the room) and the coded body; reply_page_fuzz takes a whole reply.
The seeds: gzip, zlib and raw deflate streams, each whole and cut short, two
gzip members, a gzip header with a name, a bad checksum, stored blocks, a
small room and a bomb (megabytes of zeros in a few kilobytes). Run it again
after changing it: python3 fuzz/make_seeds.py
"""
import gzip
import io
import os
import shutil
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = (b"<html><head><title>Mensajes</title></head><body>"
        + b"".join(b"<p>Linea %d: Mensaje enviado correctamente a 6%08d</p>\r\n" % (i, i) for i in range(40))
        + b"</body></html>")
BOMB = bytes(4 * 1024 * 1024)


def gz(data, name=None):
    out = io.BytesIO()
    with gzip.GzipFile(filename=name or "", mode="wb", fileobj=out, mtime=0, compresslevel=9) as f:
        f.write(data)
    return out.getvalue()


def zl(data, level=9):
    return zlib.compress(data, level)


def raw(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def chunked(body, size):
    out = b""
    for i in range(0, len(body), size):
        piece = body[i:i + size]
        out += b"%x\r\n" % len(piece) + piece + b"\r\n"
    return out + b"0\r\n\r\n"


GZIP, DEFLATE = 0xFF, 0xFE  # full room
bad_crc = bytearray(gz(PAGE))
bad_crc[-8] ^= 0xFF
INFLATE = {
    "gzip_page": bytes([GZIP]) + gz(PAGE),
    "zlib_page": bytes([DEFLATE]) + zl(PAGE),
    "raw_page": bytes([DEFLATE]) + raw(PAGE),
    "gzip_cut": bytes([GZIP]) + gz(PAGE)[:200],
    "zlib_cut": bytes([DEFLATE]) + zl(PAGE)[:200],
    "raw_cut": bytes([DEFLATE]) + raw(PAGE)[:200],
    "gzip_two_members": bytes([GZIP]) + gz(PAGE[:300]) + gz(PAGE[300:]),
    "gzip_named": bytes([GZIP]) + gz(PAGE, "respuesta.html"),
    "gzip_bad_crc": bytes([GZIP]) + bytes(bad_crc),
    "zlib_stored": bytes([DEFLATE]) + zl(PAGE, 0),
    "gzip_small_room": bytes([0x03]) + gz(PAGE),
    "gzip_bomb": bytes([GZIP]) + gz(BOMB),
    "zlib_bomb": bytes([DEFLATE]) + zl(BOMB),
}

OK = b"HTTP/1.1 200 OK\r\n"
REPLY = {
    "gzip_length": OK + b"Content-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(gz(PAGE)) + gz(PAGE),
    "deflate_zlib": OK + b"Content-Encoding: deflate\r\n\r\n" + zl(PAGE),
    "deflate_raw": OK + b"Content-Encoding: deflate\r\n\r\n" + raw(PAGE),
    "chunked_plain": OK + b"Transfer-Encoding: chunked\r\n\r\n" + chunked(PAGE, 100),
    "chunked_gzip": OK + b"Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + chunked(gz(PAGE), 37),
    "interim_chunked_gzip": b"HTTP/1.1 100 Continue\r\n\r\n" + OK
    + b"Transfer-Encoding: chunked\r\nContent-Encoding: x-gzip\r\n\r\n" + chunked(gz(PAGE), 64),
    "chunked_gzip_cut": OK + b"Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n"
    + chunked(gz(PAGE), 37)[:150],
    "chunked_gzip_bomb": OK + b"Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + chunked(gz(BOMB), 512),
}


def write(target, seeds):
    folder = os.path.join(HERE, "seeds", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("inflate_fuzz", INFLATE)
write("reply_page_fuzz", REPLY)
