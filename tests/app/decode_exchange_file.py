#!/usr/bin/env python3
"""Decodes a CWK, QPX or AC file on its own terms (independently of the
program that wrote it) and prints what a test compares with the input:
one "key value..." line each. Exits non-zero, with the reason, when the
file does not follow its layout."""

import struct
import sys


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(1)


def cwk(data):
    if data[:3] != b"CWK" or data[3:16] != b"_" * 13 or data[16:20] != bytes([0, 0xAF, 1, 0]):
        fail("bad CWK header")
    at, lines, points, first = 20, 0, 0, None
    while at < len(data):
        if data[at:at + 2] != bytes([3, 0]):
            fail("bad line record at %d" % at)
        length = struct.unpack_from("<i", data, at + 2)[0]
        matrix = struct.unpack_from("<16d", data, at + 6)
        if matrix != tuple(1.0 if r == c else 0.0 for r in range(4) for c in range(4)):
            fail("matrix not the identity at %d" % at)
        n = (length - 130) // 13
        if length != 13 * n + 130 or struct.unpack_from("<H", data, at + 134)[0] != n % 65536:
            fail("bad line length at %d" % at)
        if first is None and n > 0:
            first = struct.unpack_from("<3f", data, at + 136)
        lines, points, at = lines + 1, points + n, at + 6 + length
    if at != len(data):
        fail("trailing bytes")
    print("lines", lines)
    print("points", points)
    print("first", *("%.9g" % v for v in first or ()))


def qpx(data):
    if data[:6] != b"QPX\x00\x01\x00" or data[14:32] != bytes(18):
        fail("bad QPX header")
    count = struct.unpack_from("<i", data, 6)[0]
    colour, grid, normal, unit = data[10], data[11], data[12], data[13]
    size = 12 + 12 * colour + 4 * grid + 12 * normal
    if len(data) != 32 + count * size:
        fail("size disagrees with the count")
    print("count", count)
    print("flags", colour, grid, normal, unit)
    if count:
        print("first", *("%.9g" % v for v in struct.unpack_from("<3f", data, 32)))
        if grid:
            print("cell", *struct.unpack_from("<2h", data, 32 + 12 + 12 * colour))


def ac(data):
    end = data.find(b"MAXIMUM_Z ")
    end = data.find(b"\r\n", end) + 2
    header = data[:end].decode("ascii").split("\r\n")[:-1]
    keys = dict(line.split(" ", 1) for line in header[1:])
    if header[0] != "II" or int(keys["FIRST_DATA_BYTE"]) != end:
        fail("bad AC header")
    n = int(keys["NUMBER_OF_POINTS"])
    pixels = int(keys["FIRST_PIXEL_TABLE_BYTE"])
    colours = 3 * n if "FIRST_COLOR_TABLE_BYTE" in keys else 0
    if pixels != end + 12 * n + colours or len(data) != pixels + 4 * n:
        fail("sections out of place")
    print("name", keys["POINTSET_3D_CONTOUR"])
    print("modified", keys["MODIFIED"])
    print("count", n)
    if n:
        print("first", *("%.9g" % (v / 1000.0) for v in struct.unpack_from("<3f", data, end)))
        print("pixel", *struct.unpack_from("<2H", data, pixels))


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        {"cwk": cwk, "qpx": qpx, "ac": ac}[kind](f.read())
