#!/usr/bin/env python3
"""Draws the shipped promotion icons and full-screen pictures.

Standard library only (zlib + struct write the PNGs), and deterministic: running it again
gives byte-identical files, so the committed PNGs can be checked against it.

    python3 content/promo/make_icons.py            # writes icons/ and pictures/ beside this file
    python3 content/promo/make_icons.py --check    # exit 1 if a committed file differs
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# name: (background top, background bottom, emblem colour, emblem shape)
GAMES = {
    "harbour_watch": ((18, 52, 86), (40, 110, 150), (240, 200, 80), "circle"),
    "fenland_falconer": ((60, 90, 40), (150, 170, 90), (250, 245, 230), "diamond"),
    "tidewater_rally": ((110, 40, 30), (220, 120, 60), (30, 30, 40), "stripe"),
}
ICON_SIZE = 64
# The full-screen pictures are drawn at the screen's reference size, so the in-house interstitial
# shows them sharp on a 1280x720 screen.
PICTURE_SIZE = (1280, 720)
PICTURES = ("harbour_watch", "fenland_falconer")


def png(width, height, rows):
    """rows: list of bytes objects, each width*3 RGB bytes."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def inside(shape, u, v):
    """u, v in -1..1 around the emblem's centre."""
    if shape == "circle":
        return u * u + v * v <= 0.42
    if shape == "diamond":
        return abs(u) + abs(v) <= 0.7
    return abs(u + v) <= 0.28  # stripe


def coverage(shape, u, v, step):
    """How much of a pixel the emblem covers: four samples a quarter pixel apart, so large
    emblems have smooth edges."""
    hits = sum(inside(shape, u + du * step, v + dv * step) for du in (-0.25, 0.25) for dv in (-0.25, 0.25))
    return hits / 4


def draw(width, height, top, bottom, emblem, shape, emblem_box):
    cx, cy, half = emblem_box
    step = 1 / half
    rows = []
    for y in range(height):
        bg = mix(top, bottom, y / max(1, height - 1))
        row = bytearray()
        for x in range(width):
            u = (x + 0.5 - cx) / half
            v = (y + 0.5 - cy) / half
            if abs(u) > 1.2 or abs(v) > 1.2:
                row += bytes(bg)
                continue
            c = coverage(shape, u, v, step)
            row += bytes(emblem if c == 1 else bg if c == 0 else mix(bg, emblem, c))
        rows.append(bytes(row))
    return png(width, height, rows)


def outputs():
    files = {}
    for name, (top, bottom, emblem, shape) in GAMES.items():
        s = ICON_SIZE
        files[os.path.join("icons", name + ".png")] = draw(s, s, top, bottom, emblem, shape, (s / 2, s / 2, s / 2))
    for name in PICTURES:
        top, bottom, emblem, shape = GAMES[name]
        w, h = PICTURE_SIZE
        files[os.path.join("pictures", name + ".png")] = draw(w, h, top, bottom, emblem, shape,
                                                              (w * 0.72, h / 2, h * 0.45))
    return files


def main():
    check = "--check" in sys.argv[1:]
    differ = []
    for rel, data in sorted(outputs().items()):
        path = os.path.join(HERE, rel)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        differ.append(rel)
            except OSError:
                differ.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print(f"{rel}: {len(data)} bytes")
    if differ:
        print("differs from the generator: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
