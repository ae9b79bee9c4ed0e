#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk) target path and its start-in folder,
one a line, read from the file itself (the shell link format: header, item
list, location info, then the counted strings).

    shortcut_fields.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = 0x1, 0x2, 0x4, 0x8, 0x10
IS_UNICODE = 0x80


def fields(data):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags = struct.unpack_from("<III", data, at)
        if info_flags & 1:  # on a local volume
            if header_size >= 0x24:
                offset = struct.unpack_from("<I", data, at + 28)[0]
                end = data.index(b"\0\0", at + offset)
                end += (end - (at + offset)) % 2
                target = data[at + offset:end].decode("utf-16-le")
            else:
                offset = struct.unpack_from("<I", data, at + 16)[0]
                target = data[at + offset:data.index(b"\0", at + offset)].decode("cp1252")
        at += size
    strings = []
    for bit in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if not flags & bit:
            strings.append("")
            continue
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if flags & IS_UNICODE else 1
        raw = data[at + 2:at + 2 + count * width]
        strings.append(raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0"))
        at += 2 + count * width
    return target, strings[2]


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        target, working_dir = fields(f.read())
    print(target)
    print(working_dir)
