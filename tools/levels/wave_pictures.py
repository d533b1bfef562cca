"""Pictures of the wave player's damage: the red overlay a hit flashes over the whole screen
(clear in the middle so the target stays in sight, deep red at the edges) and the cracks over
the screen when a bird has reached the player. Drawn like the HUD's other pictures
(hud_pictures.py); standard library only.
"""

import math

from hud_pictures import render
from raster import png_bytes

BLOOD = (0xB0, 0x10, 0x12)
CRACK = (0xF4, 0xF0, 0xEE)


def damage_overlay(x, y):
    # Wider than high, like the screen it is stretched over.
    r = math.hypot((x - 0.5) * 1.7, (y - 0.5) * 1.0)
    a = max(0.0, min(1.0, (r - 0.22) / 0.55)) ** 1.3
    # A ragged edge: the red runs in at a few places round the border.
    wobble = 0.08 * math.sin(x * 23.0) * math.sin(y * 17.0)
    a = max(0.0, min(1.0, a + wobble * a))
    if a <= 0.01:
        return None
    return BLOOD + (min(0.92, a),)


# Cracks radiating from two impact points, with a few cross cracks; (x0, y0, x1, y1).
CRACKS = []
for cx, cy, n, length in ((0.22, 0.30, 9, 0.30), (0.80, 0.70, 7, 0.26)):
    for i in range(n):
        ang = i * 2 * math.pi / n + 0.3 * math.sin(i * 7.1)
        mid = (cx + math.cos(ang) * length * 0.45, cy + math.sin(ang) * length * 0.6)
        end = (cx + math.cos(ang + 0.12) * length, cy + math.sin(ang + 0.12) * length * 1.4)
        CRACKS += [(cx, cy, mid[0], mid[1]), (mid[0], mid[1], end[0], end[1])]
    for i in range(n):
        a0 = i * 2 * math.pi / n
        a1 = (i + 1) * 2 * math.pi / n
        rr = length * 0.4
        CRACKS.append((cx + math.cos(a0) * rr, cy + math.sin(a0) * rr * 1.3,
                       cx + math.cos(a1) * rr, cy + math.sin(a1) * rr * 1.3))


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / max(1e-9, dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), (y - (y0 + t * dy)) * 0.5625)


def scratches(x, y):
    d = min(segment_distance(x, y, *c) for c in CRACKS)
    if d > 0.004:
        return None
    return CRACK + (0.85 * (1.0 - d / 0.004) + 0.15,)


PICTURES = [
    ("damage_overlay.png", 160, 90, damage_overlay, 2),
    ("scratches.png", 480, 270, scratches, 2),
]


def make_all():
    """{file name: PNG bytes} for every picture."""
    return {name: png_bytes(w, h, render(w, h, fn, s)) for name, w, h, fn, s in PICTURES}
