#!/usr/bin/env python3
"""Draws the UI theme into content/ui/: panels, buttons, slider and toggle parts and icons,
with sprite documents giving the slice borders of the stretchable ones.

Only the standard library: shapes are signed-distance functions sampled 4 x 4 per pixel and
written as RGBA PNGs, both by the picture helpers of the level tools (tools/levels/raster.py).
Run from the repository root:

    python3 tools/ui/make_theme.py            # writes the pictures that changed
    python3 tools/ui/make_theme.py --check    # exits 1 if the committed files differ

The output is committed; run again after changing the palette or a shape.
"""

import json
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the checkout free of __pycache__ folders
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "levels"))  # the picture helpers
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))  # tools/, for the shared pieces
from raster import png_bytes, supersample  # noqa: E402
from common import generated  # noqa: E402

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


def render(width, height, shade, samples=4):
    """shade(x, y) -> (r, g, b, a) with x, y in pixels from the top left (floats)."""

    def sample(x, y):
        r, g, b, a = shade(x, y)
        return r, g, b, a / 255.0

    return supersample(width, height, sample, samples)


def rounded_box(x, y, width, height, radius):
    """Signed distance (negative inside) to a rounded rectangle that fills a width x height
    picture, its edges half a pixel in."""
    qx = abs(x - width / 2) - ((width / 2 - 0.5) - radius)
    qy = abs(y - height / 2) - ((height / 2 - 0.5) - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


CLEAR = (255, 255, 255, 0)


def framed(width, height, radius, fill_top, fill_bottom, edge, edge_width):
    def shade(x, y):
        d = rounded_box(x, y, width, height, radius)
        if d > 0:
            return CLEAR
        if d > -edge_width and edge is not None:
            return edge
        return mix(fill_top, fill_bottom, y / height)

    return render(width, height, shade)


def capsule(width, height, colour):
    ends = height / 2 - 0.5
    return render(width, height, lambda x, y: colour if rounded_box(x, y, width, height, ends) <= 0 else CLEAR)


def round_picture(size, shade):
    """A size x size picture of a round shape: shade(dx, dy, d) -> (r, g, b, a), given the offset
    of the sample from the centre and its distance from it, in pixels."""
    c = size / 2

    def at(x, y):
        dx, dy = x - c, y - c
        return shade(dx, dy, math.hypot(dx, dy))

    return render(size, size, at)


def rimmed_disc(size, edge, inner, rim_colour, face):
    """A disc whose outline is `edge` pixels in from the picture's sides, with a rim of
    `rim_colour` reaching `inner` pixels in; face(dx, dy) colours what is inside the rim."""
    rim = size / 2

    def shade(dx, dy, d):
        if d > rim - edge:
            return CLEAR
        if d > rim - inner:
            return rim_colour
        return face(dx, dy)

    return round_picture(size, shade)


def circle_handle(size):
    return rimmed_disc(size, 1, 5, ACCENT, lambda dx, dy: WHITE)


def ring(size, thickness):
    rim = size / 2
    return round_picture(size, lambda dx, dy, d: WHITE if rim - 1 - thickness <= d <= rim - 1 else CLEAR)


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
    def face(dx, dy):
        # An embossed bar across the face.
        if abs(dx) < size * 0.08 and abs(dy) < size * 0.22:
            return GOLD_DARK
        return GOLD

    return rimmed_disc(size, 2, 7, GOLD_DARK, face)


def gear(size, colour):
    def shade(dx, dy, d):
        a = math.atan2(dy, dx)
        teeth = 8
        tooth = 1.0 if (math.cos(a * teeth) > 0.2) else 0.0
        outer = size * (0.36 + 0.10 * tooth)
        if d <= size * 0.14 or d > outer:
            return CLEAR
        return colour

    return round_picture(size, shade)


def crosshair(size, colour):
    def shade(dx, dy, d):
        if abs(d - size * 0.34) <= 1.6:
            return colour
        if (abs(dx) <= 1.4 and (abs(dy) > size * 0.12) and abs(dy) < size * 0.46) or (
            abs(dy) <= 1.4 and (abs(dx) > size * 0.12) and abs(dx) < size * 0.46
        ):
            return colour
        if d <= 2.2:
            return ACCENT
        return CLEAR

    return round_picture(size, shade)


def picture(files, name, rows, border=None):
    """Files the picture `name` (rows of pixels) and, for one that stretches, its sprite document
    with the slice border."""
    files[f"ui/{name}.png"] = png_bytes(len(rows[0]), len(rows), rows)
    if border is not None:
        doc = {"kestrelmoor": "sprite", "picture": f"ui/{name}.png", "border": border}
        files[f"ui/{name}.sprite.json"] = json.dumps(doc) + "\n"


def theme():
    files = {}
    picture(files, "panel", framed(64, 64, 14, PANEL, PANEL, PANEL_EDGE, 2), border=[18, 18, 18, 18])
    picture(files, "button", framed(64, 64, 14, ACCENT, ACCENT_DARK, None, 0), border=[18, 18, 18, 18])
    picture(files, "button_secondary", framed(64, 64, 14, SECONDARY, SECONDARY_DARK, None, 0), border=[18, 18, 18, 18])
    picture(files, "slider_track", capsule(32, 16, TRACK), border=[8, 8, 8, 8])
    picture(files, "slider_fill", capsule(32, 16, ACCENT), border=[8, 8, 8, 8])
    picture(files, "slider_handle", circle_handle(40))
    picture(files, "toggle_box", framed(40, 40, 8, TRACK, TRACK, PANEL_EDGE, 3), border=[12, 12, 12, 12])
    picture(files, "toggle_check", strokes(40, [(9, 21, 17, 29), (17, 29, 31, 11)], 5, ACCENT))
    picture(files, "ring", ring(64, 8))
    picture(files, "icon_star", star(64, WHITE))
    picture(files, "icon_coin", coin(64))
    picture(files, "icon_gear", gear(64, WHITE))
    picture(files, "icon_close", strokes(64, [(16, 16, 48, 48), (48, 16, 16, 48)], 8, WHITE))
    picture(files, "icon_arrow_left", strokes(64, [(40, 14, 22, 32), (22, 32, 40, 50)], 8, WHITE))
    picture(files, "icon_arrow_right", strokes(64, [(24, 14, 42, 32), (42, 32, 24, 50)], 8, WHITE))
    picture(files, "icon_crosshair", crosshair(64, WHITE))
    return files


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, theme))
