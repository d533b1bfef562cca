"""Pictures of the wave player's damage: the red overlay a hit flashes over the whole screen
(clear in the middle so the target stays in sight, deep red at the edges) and the cracks over
the screen when a bird has reached the player. Drawn like the HUD's other pictures
(hud_pictures.py); standard library only.
"""

import math
import random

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


# Cracks running out from two impact points, each a chain of short jagged pieces that forks once
# or twice, with a few short cross cracks near the impact; (x0, y0, x1, y1).
def _cracks():
    rnd = random.Random(7)
    out = []
    for cx, cy, n, reach in ((0.22, 0.30, 8, 0.34), (0.80, 0.68, 6, 0.28)):
        for i in range(n):
            ang = i * 2 * math.pi / n + rnd.uniform(-0.35, 0.35)
            x, y = cx, cy
            steps = rnd.randint(4, 7)
            for k in range(steps):
                ang += rnd.uniform(-0.45, 0.45)
                step = reach / steps * rnd.uniform(0.7, 1.3)
                nx, ny = x + math.cos(ang) * step, y + math.sin(ang) * step * 1.6
                out.append((x, y, nx, ny))
                if k == 1 and rnd.random() < 0.6:
                    fa = ang + rnd.choice((-1, 1)) * rnd.uniform(0.5, 0.9)
                    out.append((nx, ny, nx + math.cos(fa) * step * 1.2, ny + math.sin(fa) * step * 1.9))
                x, y = nx, ny
        for i in range(n):
            if rnd.random() < 0.45:
                continue
            a0 = i * 2 * math.pi / n + rnd.uniform(0.1, 0.3)
            r0 = reach * rnd.uniform(0.15, 0.3)
            a1 = a0 + rnd.uniform(0.4, 0.7)
            out.append((cx + math.cos(a0) * r0, cy + math.sin(a0) * r0 * 1.6,
                        cx + math.cos(a1) * r0 * 1.1, cy + math.sin(a1) * r0 * 1.7))
    return out


CRACKS = _cracks()


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / max(1e-9, dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), (y - (y0 + t * dy)) * 0.5625)


SCRATCH_WIDTH = 0.0032  # how far from a crack its line is drawn
SCRATCH_CELL = 0.02  # the side of a cell of the crack grid below


def _crack_grid():
    """{(column, row): cracks that can come within SCRATCH_WIDTH of that cell}, so that a
    sample looks at the few cracks near it instead of all of them (the picture is the same:
    a crack further away is never the nearest one drawn)."""
    grid = {}
    mx, my = SCRATCH_WIDTH, SCRATCH_WIDTH / 0.5625  # the distance squeezes y
    for c in CRACKS:
        x0, y0, x1, y1 = c
        for gx in range(math.floor((min(x0, x1) - mx) / SCRATCH_CELL), math.floor((max(x0, x1) + mx) / SCRATCH_CELL) + 1):
            for gy in range(math.floor((min(y0, y1) - my) / SCRATCH_CELL),
                            math.floor((max(y0, y1) + my) / SCRATCH_CELL) + 1):
                grid.setdefault((gx, gy), []).append(c)
    return grid


CRACK_GRID = _crack_grid()


def scratches(x, y):
    near = CRACK_GRID.get((math.floor(x / SCRATCH_CELL), math.floor(y / SCRATCH_CELL)))
    if not near:
        return None
    d = min(segment_distance(x, y, *c) for c in near)
    if d > SCRATCH_WIDTH:
        return None
    return CRACK + (0.8 * (1.0 - d / SCRATCH_WIDTH) + 0.2,)


PICTURES = [
    ("damage_overlay.png", 160, 90, damage_overlay, 2),
    ("scratches.png", 480, 270, scratches, 2),
]


def make_all():
    """{file name: PNG bytes} for every picture."""
    return {name: png_bytes(w, h, render(w, h, fn, s)) for name, w, h, fn, s in PICTURES}
