#!/usr/bin/env python3
"""The version strings of a Windows program's resource (VS_VERSION_INFO), as Explorer's
properties show them: OriginalFilename, FileVersion and ProductVersion, those it has, as
KEY=VALUE words on one line. Read from the file's bytes: each is a String structure, its
key and then its value in UTF-16, the value 32-bit aligned after the key.

    version_info.py FILE.exe
"""
import struct
import sys

KEYS = ("OriginalFilename", "FileVersion", "ProductVersion")


def value_of(data, key):
    needle = key.encode("utf-16le") + b"\0\0"
    at = data.find(needle)
    if at < 6:
        return None
    # The String's header, just before its key: wLength, wValueLength (in words), wType (1: text).
    length, value_words, kind = struct.unpack_from("<HHH", data, at - 6)
    if kind != 1 or value_words == 0:
        return None
    start = at + len(needle)
    start += (-(start - (at - 6))) % 4
    text = data[start:start + 2 * value_words].decode("utf-16le")
    return text.rstrip("\0")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: version_info.py FILE.exe")
    data = open(sys.argv[1], "rb").read()
    words = [f"{k}={v}" for k in KEYS if (v := value_of(data, k)) is not None]
    print(" ".join(words))


if __name__ == "__main__":
    main()
