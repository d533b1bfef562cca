"""Pictures of the shop panels: a side view of each rifle of the weapon table, the rocket pack,
the lock of a locked card, and the music and sound toggles (on and off).

Flat shapes in the theme's palette (tools/ui/make_theme.py), supersampled per pixel with the
raster helpers of the level tools; standard library only, the same bytes on every run.
"""

import math

from raster import png_bytes, supersample

WHITE = (0xF2, 0xF5, 0xF7)
MUTED = (0x9F, 0xB0, 0xBF)
ACCENT = (0xF2, 0x8C, 0x28)
DANGER = (0xE0, 0x50, 0x50)
STEEL = (0x3A, 0x42, 0x4C)
STEEL_DARK = (0x24, 0x2A, 0x31)
STEEL_LIGHT = (0x5C, 0x66, 0x72)


def box(x, y, cx, cy, hw, hh, r=0.0):
    dx = abs(x - cx) - hw + r
    dy = abs(y - cy) - hh + r
    return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment(x, y, ax, ay, bx, by, r):
    px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - vx * t, py - vy * t) - r


def poly(x, y, pts):
    """Inside test of a convex or concave polygon (even-odd)."""
    inside = False
    n = len(pts)
    for i in range(n):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def picture(width, height, shade, samples=3):
    return png_bytes(width, height, supersample(width, height, lambda x, y: shade(x / width, y / height), samples))


# ---------------------------------------------------------------- rifles

def rifle(look):
    """A rifle seen from its right side, muzzle to the right, in a 512 x 160 picture (x and y
    in 0..1 of it). `look` sets the stock's colour, the barrel's length, the scope's size and
    the magazine's depth, so the four rifles are told apart at a glance."""
    stock = look["stock"]
    barrel_end = look["barrel"]
    scope_half = look["scope"]
    mag_depth = look["mag"]
    aspect = 160 / 512

    def shade(x, y):
        yy = y * aspect  # square units: y measured in widths
        # Every part below lies in this band (scope top 0.03, butt bottom 0.197): the rows above
        # and below it are clear without testing each part.
        if yy < 0.025 or yy > 0.2 or x < 0.02:
            return None
        # Scope on top, with its two rings.
        if box(x, yy, 0.50, 0.060, scope_half, 0.020, 0.018) < 0:
            return STEEL_DARK + (1,)
        if box(x, yy, 0.50 - scope_half - 0.012, 0.060, 0.016, 0.026, 0.008) < 0 or \
                box(x, yy, 0.50 + scope_half + 0.012, 0.060, 0.016, 0.030, 0.008) < 0:
            return STEEL + (1,)
        for rx in (0.44, 0.56):
            if box(x, yy, rx, 0.090, 0.010, 0.016) < 0:
                return STEEL + (1,)
        # Barrel, with a muzzle brake.
        if box(x, yy, (0.62 + barrel_end) / 2, 0.118, (barrel_end - 0.62) / 2, 0.008) < 0:
            return STEEL_LIGHT + (1,)
        if box(x, yy, barrel_end - 0.012, 0.118, 0.014, 0.013, 0.003) < 0:
            return STEEL + (1,)
        # Receiver and bolt handle.
        if box(x, yy, 0.47, 0.122, 0.17, 0.020, 0.008) < 0:
            return STEEL + (1,)
        if segment(x, yy, 0.43, 0.118, 0.41, 0.150, 0.006) < 0 or circle(x, yy, 0.408, 0.152, 0.011) < 0:
            return STEEL_LIGHT + (1,)
        # Magazine and trigger guard.
        if poly(x, yy, [(0.46, 0.138), (0.51, 0.138), (0.505, 0.14 + mag_depth), (0.465, 0.14 + mag_depth)]):
            return STEEL_DARK + (1,)
        if segment(x, yy, 0.36, 0.145, 0.36, 0.170, 0.004) < 0 or segment(x, yy, 0.34, 0.172, 0.40, 0.172, 0.004) < 0:
            return STEEL_DARK + (1,)
        # Stock: a grip and a butt, in the rifle's own colour.
        if poly(x, yy, [(0.06, 0.110), (0.31, 0.106), (0.33, 0.142), (0.28, 0.150), (0.25, 0.196),
                        (0.20, 0.196), (0.18, 0.150), (0.10, 0.168), (0.06, 0.196), (0.035, 0.196),
                        (0.035, 0.118)]):
            return stock + (1,)
        if box(x, yy, 0.032, 0.157, 0.008, 0.040, 0.004) < 0:
            return STEEL_DARK + (1,)
        # Fore-end under the barrel.
        if box(x, yy, 0.68, 0.136, 0.07, 0.012, 0.008) < 0:
            return stock + (1,)
        return None

    return shade


# ---------------------------------------------------------------- icons

def rocket(x, y):
    # A rocket pointing up and to the right, orange nose, steel body, fins.
    u, v = (x - y + 1) / 2, (x + y) / 2  # rotate 45 degrees: u along the rocket
    if circle(u, v, 0.78, 0.5, 0.09) < 0 and u > 0.72:
        return ACCENT + (1,)
    if box(u, v, 0.5, 0.5, 0.24, 0.085) < 0:
        return WHITE + (1,)
    if box(u, v, 0.34, 0.5, 0.02, 0.086) < 0:
        return DANGER + (1,)
    if poly(u, v, [(0.26, 0.41), (0.36, 0.41), (0.22, 0.28), (0.16, 0.28)]) or \
            poly(u, v, [(0.26, 0.59), (0.36, 0.59), (0.22, 0.72), (0.16, 0.72)]):
        return MUTED + (1,)
    if poly(u, v, [(0.26, 0.45), (0.26, 0.55), (0.12, 0.5)]):
        return ACCENT + (0.9,)
    return None


def lock(x, y):
    if box(x, y, 0.5, 0.66, 0.30, 0.24, 0.06) < 0:
        return (ACCENT if circle(x, y, 0.5, 0.62, 0.06) > 0 and box(x, y, 0.5, 0.74, 0.025, 0.08) > 0
                else (0x12, 0x1A, 0x22)) + (1,)
    ring = abs(circle(x, y, 0.5, 0.40, 0.19)) - 0.055
    if ring < 0 and y < 0.46:
        return MUTED + (1,)
    return None


def note(x, y, on):
    colour = WHITE if on else MUTED
    if circle(x, y, 0.34, 0.72, 0.12) < 0 or circle(x, y, 0.70, 0.64, 0.12) < 0:
        return colour + (1,)
    if box(x, y, 0.44, 0.45, 0.025, 0.28) < 0 or box(x, y, 0.80, 0.37, 0.025, 0.28) < 0:
        return colour + (1,)
    if poly(x, y, [(0.42, 0.17), (0.825, 0.09), (0.825, 0.20), (0.42, 0.28)]):
        return colour + (1,)
    return None


def speaker(x, y, on):
    colour = WHITE if on else MUTED
    if box(x, y, 0.25, 0.5, 0.09, 0.12) < 0 or poly(x, y, [(0.30, 0.38), (0.50, 0.18), (0.50, 0.82), (0.30, 0.62)]):
        return colour + (1,)
    if on:
        for r in (0.18, 0.30):
            if abs(circle(x, y, 0.52, 0.5, r)) < 0.03 and x > 0.58:
                return colour + (1,)
    return None


def with_slash(draw):
    def shade(x, y):
        if segment(x, y, 0.16, 0.16, 0.84, 0.84, 0.05) < 0:
            return DANGER + (1,)
        return draw(x, y)
    return shade


def pictures(weapons):
    """{path under content/: PNG bytes} for every picture the panels show."""
    files = {}
    for w in weapons:
        files[w["picture"]] = picture(512, 160, rifle(w["look"]), samples=2)
    files["menu/shop/rocket_pack.png"] = picture(128, 128, rocket)
    files["menu/shop/lock.png"] = picture(96, 96, lock)
    files["menu/shop/music_on.png"] = picture(96, 96, lambda x, y: note(x, y, True))
    files["menu/shop/music_off.png"] = picture(96, 96, with_slash(lambda x, y: note(x, y, False)))
    files["menu/shop/sound_on.png"] = picture(96, 96, lambda x, y: speaker(x, y, True))
    files["menu/shop/sound_off.png"] = picture(96, 96, with_slash(lambda x, y: speaker(x, y, False)))
    return files
