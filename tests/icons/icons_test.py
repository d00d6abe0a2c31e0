#!/usr/bin/python3
"""Reads back the application's icons in the hicolor theme's folders, as a desktop would: file(1)
names each PNG at its size, every chunk's CRC-32 and the image data's zlib stream (with its
Adler-32) are whole, and each shows the picture: the corners clear, the middle opaque, the red of
the ring and bars, and the disc's colours (light grey below 32 pixels, white from 32 up, and the teal
rim where it is wider than a pixel). The scalable SVG is XML with the same colours.
Usage: icons_test.py HICOLOR_DIR NAME"""
import binascii
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
RED, WHITE, TEAL, LIGHT_GREY = (255, 0, 0), (255, 255, 255), (0, 128, 128), (192, 192, 192)


def read_png(path):
    """The image's width, height and rows of (r, g, b, a) pixels; raises ValueError if it is not a
    whole 8-bit RGBA PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, chunks = 8, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if len(body) != length or binascii.crc32(kind + body) != crc:
            raise ValueError(f"chunk {kind!r} at {at}: bad CRC-32 or cut short")
        chunks.append((kind, body))
        at += 12 + length
    if chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError("not IHDR first and IEND last")
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, colour_type, interlace) != (8, 6, 0):
        raise ValueError(f"not 8-bit RGBA without interlace: {depth}, {colour_type}, {interlace}")
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))  # checks Adler-32
    stride = width * 4 + 1
    if len(raw) != stride * height:
        raise ValueError(f"{len(raw)} bytes of image data for {width} x {height}")
    rows = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            raise ValueError(f"row {y}: filter {row[0]}, which this reader does not undo")
        rows.append([tuple(row[1 + x * 4:5 + x * 4]) for x in range(width)])
    return width, height, rows


def check_png(path, size):
    failures = []
    described = subprocess.run(["file", "-b", path], capture_output=True, text=True, check=True).stdout
    if not described.startswith(f"PNG image data, {size} x {size}, 8-bit/color RGBA"):
        failures.append(f"file(1) says: {described.strip()}")
    try:
        width, height, rows = read_png(path)
    except (ValueError, zlib.error, struct.error) as error:
        return failures + [str(error)]
    if (width, height) != (size, size):
        return failures + [f"{width} x {height}"]
    last = size - 1
    if any(rows[y][x][3] != 0 for x, y in ((0, 0), (last, 0), (0, last), (last, last))):
        failures.append("a corner is not clear")
    if rows[size // 2][size // 2][3] != 255:
        failures.append("the middle is not opaque")
    opaque = {pixel[:3] for row in rows for pixel in row if pixel[3] == 255}
    expected = [("red", RED)] + ([("light grey", LIGHT_GREY)] if size < 32 else [("white", WHITE)])
    if size >= 48:
        expected.append(("teal", TEAL))  # the rim is narrower than a pixel below
    for name, colour in expected:
        if colour not in opaque:
            failures.append(f"no opaque {name} pixel")
    return failures


def check_svg(path):
    root = ElementTree.parse(path).getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg" or not root.get("viewBox"):
        return ["not an SVG with a viewBox"]
    colours = {element.get(key) for element in root.iter() for key in ("fill", "stroke")}
    return [f"no {colour}" for colour in ("#FF0000", "#FFFFFF", "#008080") if colour not in colours]


def main():
    folder, name = sys.argv[1:3]
    failed = False
    for size in SIZES:
        path = f"{folder}/{size}x{size}/apps/{name}.png"
        for failure in check_png(path, size) if os.path.isfile(path) else ["missing"]:
            print(f"FAIL: {path}: {failure}")
            failed = True
    svg = f"{folder}/scalable/apps/{name}.svg"
    for failure in check_svg(svg) if os.path.isfile(svg) else ["missing"]:
        print(f"FAIL: {svg}: {failure}")
        failed = True
    if failed:
        sys.exit(1)
    print(f"passed: {name} at {', '.join(map(str, SIZES))} pixels and scalable")


if __name__ == "__main__":
    main()
