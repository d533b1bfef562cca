#!/usr/bin/env python3
"""Draws the UI theme into content/ui/: panels, buttons, slider and toggle parts and icons,
with sprite documents giving the slice borders of the stretchable ones.

Only the standard library: shapes are signed-distance functions sampled 4 x 4 per pixel and
written as RGBA PNGs with zlib and struct. Run from the repository root:

    python3 tools/ui/make_theme.py

The output is committed; run again after changing the palette or a shape.
"""

import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ui")

# The palette (see docs/ui.md): dark slate surfaces, light text, one strong orange accent.
PANEL = (0x1E, 0x2A, 0x36, 238)
PANEL_EDGE = (0x3C, 0x50, 0x60, 255)
TRACK = (0x0F, 0x16, 0x1D, 255)
ACCENT = (0xF2, 0x8C, 0x28, 255)
ACCENT_DARK = (0xB8, 0x5F, 0x10, 255)
SECONDARY = (0x3A, 0x4A, 0x5A, 255)
SECONDARY_DARK = (0x26, 0x33, 0x40, 255)
WHITE = (0xF2, 0xF5, 0xF7, 255)
GOLD = (0xF5, 0xC2, 0x42, 255)
GOLD_DARK = (0xC0, 0x8A, 0x1A, 255)


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade, samples=4):
    """shade(x, y) -> (r, g, b, a) with x, y in pixels from the top left (floats)."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = shade(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    w = a / 255.0
                    acc[0] += r * w
                    acc[1] += g * w
                    acc[2] += b * w
                    acc[3] += w
            n = samples * samples
            alpha = acc[3] / n
            if acc[3] > 0:
                colour = [acc[i] / acc[3] for i in range(3)]
            else:
                colour = [255, 255, 255]
            row.append(tuple(int(round(max(0, min(255, c)))) for c in colour) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def rounded_box(x, y, cx, cy, hw, hh, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(x - cx) - (hw - radius)
    qy = abs(y - cy) - (hh - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


CLEAR = (255, 255, 255, 0)


def framed(width, height, radius, fill_top, fill_bottom, edge, edge_width):
    def shade(x, y):
        d = rounded_box(x, y, width / 2, height / 2, width / 2 - 0.5, height / 2 - 0.5, radius)
        if d > 0:
            return CLEAR
        if d > -edge_width and edge is not None:
            return edge
        return mix(fill_top, fill_bottom, y / height)

    return render(width, height, shade)


def capsule(width, height, colour):
    def shade(x, y):
        d = rounded_box(x, y, width / 2, height / 2, width / 2 - 0.5, height / 2 - 0.5, height / 2 - 0.5)
        return colour if d <= 0 else CLEAR

    return render(width, height, shade)


def circle_handle(size):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > c - 1:
            return CLEAR
        if d > c - 5:
            return ACCENT
        return WHITE

    return render(size, size, shade)


def ring(size, thickness):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        return WHITE if c - 1 - thickness <= d <= c - 1 else CLEAR

    return render(size, size, shade)


def segment_distance(x, y, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - ax - vx * t, y - ay - vy * t)


def strokes(size, segments, width, colour):
    def shade(x, y):
        d = min(segment_distance(x, y, *s) for s in segments)
        return colour if d <= width / 2 else CLEAR

    return render(size, size, shade)


def star(size, colour):
    c = size / 2
    outer, inner = size * 0.46, size * 0.19
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        points.append((c + r * math.cos(a), c + r * math.sin(a)))

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return render(size, size, lambda x, y: colour if inside(x, y) else CLEAR)


def coin(size):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > c - 2:
            return CLEAR
        if d > c - 7:
            return GOLD_DARK
        # An embossed bar across the face.
        if abs(x - c) < size * 0.08 and abs(y - c) < size * 0.22:
            return GOLD_DARK
        return GOLD

    return render(size, size, shade)


def gear(size, colour):
    c = size / 2

    def shade(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        teeth = 8
        tooth = 1.0 if (math.cos(a * teeth) > 0.2) else 0.0
        outer = size * (0.36 + 0.10 * tooth)
        if d <= size * 0.14 or d > outer:
            return CLEAR
        return colour

    return render(size, size, shade)


def crosshair(size, colour):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if abs(d - size * 0.34) <= 1.6:
            return colour
        if (abs(x - c) <= 1.4 and (abs(y - c) > size * 0.12) and abs(y - c) < size * 0.46) or (
            abs(y - c) <= 1.4 and (abs(x - c) > size * 0.12) and abs(x - c) < size * 0.46
        ):
            return colour
        if d <= 2.2:
            return ACCENT
        return CLEAR

    return render(size, size, shade)


def save(name, rows, border=None):
    height = len(rows)
    width = len(rows[0])
    write_png(os.path.join(OUT, name + ".png"), width, height, rows)
    if border is not None:
        doc = {"kestrelmoor": "sprite", "picture": "ui/" + name + ".png", "border": border}
        with open(os.path.join(OUT, name + ".sprite.json"), "w") as f:
            json.dump(doc, f)
            f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    save("panel", framed(64, 64, 14, PANEL, PANEL, PANEL_EDGE, 2), border=[18, 18, 18, 18])
    save("button", framed(64, 64, 14, ACCENT, ACCENT_DARK, None, 0), border=[18, 18, 18, 18])
    save("button_secondary", framed(64, 64, 14, SECONDARY, SECONDARY_DARK, None, 0), border=[18, 18, 18, 18])
    save("slider_track", capsule(32, 16, TRACK), border=[8, 8, 8, 8])
    save("slider_fill", capsule(32, 16, ACCENT), border=[8, 8, 8, 8])
    save("slider_handle", circle_handle(40))
    save("toggle_box", framed(40, 40, 8, TRACK, TRACK, PANEL_EDGE, 3), border=[12, 12, 12, 12])
    save("toggle_check", strokes(40, [(9, 21, 17, 29), (17, 29, 31, 11)], 5, ACCENT))
    save("ring", ring(64, 8))
    save("icon_star", star(64, WHITE))
    save("icon_coin", coin(64))
    save("icon_gear", gear(64, WHITE))
    save("icon_close", strokes(64, [(16, 16, 48, 48), (48, 16, 16, 48)], 8, WHITE))
    save("icon_arrow_left", strokes(64, [(40, 14, 22, 32), (22, 32, 40, 50)], 8, WHITE))
    save("icon_arrow_right", strokes(64, [(24, 14, 42, 32), (42, 32, 24, 50)], 8, WHITE))
    save("icon_crosshair", crosshair(64, WHITE))


if __name__ == "__main__":
    main()
