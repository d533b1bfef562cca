"""Pictures of the boot and menu screens that the shared UI theme does not have: the three
mission cards (a town at dusk, a harbour in the morning, a snowy pass), a padlock, and the
dotted road the level entries stand on.

Flat painted shapes in the theme's palette, supersampled per pixel by the level tools' raster
helpers; standard library only, and the same bytes on every run.
"""

import math

from raster import png_bytes, supersample


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sky(y, top, horizon):
    return lerp(top, horizon, min(1.0, max(0.0, y)))


def ridge(x, base, amp, waves):
    """The height (0 top .. 1 bottom) of a ridge line at x (0..1)."""
    return base - amp * sum(a * math.sin(x * f * math.tau + p) for a, f, p in waves)


# ---------------------------------------------------------------- mission cards

def town(x, y):
    c = sky(y / 0.72, (40, 44, 104), (250, 140, 76))
    sun = math.hypot(x - 0.70, y - 0.58)
    if sun < 0.09:
        c = (255, 196, 120)
    if y > ridge(x, 0.62, 0.05, [(1, 1.3, 0.4), (0.5, 3.1, 1.2)]):
        c = (92, 64, 96)
    # Rooftops: blocks of different heights with a few lit windows.
    blocks = [(0.00, 0.10, 0.50), (0.10, 0.22, 0.40), (0.22, 0.30, 0.56), (0.30, 0.44, 0.34), (0.44, 0.52, 0.48),
              (0.52, 0.64, 0.44), (0.64, 0.74, 0.58), (0.74, 0.88, 0.38), (0.88, 1.00, 0.52)]
    for x0, x1, top in blocks:
        if x0 <= x < x1 and y > top:
            c = (34, 26, 44)
            wx, wy = (x - x0) * 40, (y - top) * 30
            lit = (int(wx) * 7 + int(wy) * 13 + int(x0 * 100)) % 5 == 0
            if 0.3 < wx % 1.0 < 0.7 and 0.3 < wy % 1.0 < 0.7 and lit and y < 0.9:
                c = (255, 200, 110)
    if y > 0.9:
        c = (26, 20, 32)
    return c + (1,)


def harbour(x, y):
    c = sky(y / 0.6, (120, 176, 226), (222, 236, 244))
    if y > 0.6:
        t = (y - 0.6) / 0.4
        c = lerp((60, 118, 160), (28, 64, 96), t)
        if int(y * 90) % 4 == 0 and (x * 13 + y * 7) % 1.0 < 0.4:
            c = lerp(c, (200, 228, 240), 0.35)
    # Containers stacked on the quay and two cranes.
    colours = [(200, 80, 60), (60, 120, 180), (230, 170, 60), (70, 150, 110)]
    if 0.52 < y < 0.62 and 0.05 < x < 0.62:
        row = int((0.62 - y) / 0.05)
        col = int((x - 0.05) / 0.095)
        if (x - 0.05) % 0.095 > 0.008:
            c = colours[(row * 3 + col) % 4]
    for cx in (0.70, 0.86):
        if abs(x - cx) < 0.012 and 0.2 < y < 0.62:
            c = (40, 46, 56)
        if 0.2 < y < 0.225 and cx - 0.12 < x < cx + 0.05:
            c = (40, 46, 56)
    return c + (1,)


def snowy(x, y):
    c = sky(y / 0.7, (70, 90, 130), (196, 210, 226))
    far = ridge(x, 0.46, 0.16, [(1, 1.1, 0.2), (0.45, 2.7, 0.9)])
    near = ridge(x, 0.66, 0.10, [(1, 1.7, 2.0), (0.4, 4.3, 0.3)])
    if y > far:
        c = (150, 164, 188) if y < far + 0.06 else (106, 120, 148)
        if y < far + 0.04:
            c = (236, 242, 248)
    if y > near:
        c = (240, 244, 250) if y < near + 0.1 else (210, 220, 232)
    # A few pines on the near slope.
    for px in (0.12, 0.18, 0.63, 0.70, 0.90):
        base = ridge(px, 0.66, 0.10, [(1, 1.7, 2.0), (0.4, 4.3, 0.3)]) + 0.12
        h = 0.16
        if base - h < y < base and abs(x - px) < (y - (base - h)) / h * 0.035:
            c = (34, 70, 60)
    return c + (1,)


def card_picture(shade, width=320, height=180):
    return png_bytes(width, height, supersample(width, height, lambda x, y: shade(x / width, y / height), 2))


# ---------------------------------------------------------------- icons

def padlock(x, y):
    """A white padlock on a clear ground, 0..1 from the top left."""
    body = abs(x - 0.5) < 0.30 and 0.44 < y < 0.88
    r = math.hypot(x - 0.5, y - 0.44)
    shackle = 0.15 < r < 0.23 and y < 0.46
    hole = math.hypot(x - 0.5, y - 0.62) < 0.06 or (abs(x - 0.5) < 0.025 and 0.62 < y < 0.76)
    if (body and not hole) or shackle:
        return (242, 245, 247, 1)
    return None


def road_dot(x, y):
    return (242, 245, 247, 1) if math.hypot(x - 0.5, y - 0.5) < 0.42 else None


def icon(shade, size):
    return png_bytes(size, size, supersample(size, size, lambda x, y: shade(x / size, y / size), 4))


def make_all():
    return {
        "mission_1.png": card_picture(town),
        "mission_2.png": card_picture(harbour),
        "mission_3.png": card_picture(snowy),
        "lock.png": icon(padlock, 64),
        "road_dot.png": icon(road_dot, 16),
    }
