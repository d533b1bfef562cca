"""Pictures of the level HUD that the shared UI theme does not have: the cartridge of the
ammunition row, health pips, the kill, medic-kit and air-strike icons, the round fire-button
face, the zoomed scope's mask, the hurt splash, the target marker and the play vignette.

Same style and palette as tools/ui/make_theme.py (flat shapes, the theme's orange accent and
slate surfaces), drawn as signed-distance shapes supersampled per pixel; standard library only.
"""

import math
import os

from raster import png_bytes, supersample

WHITE = (0xF2, 0xF5, 0xF7)
ACCENT = (0xF2, 0x8C, 0x28)
ACCENT_DARK = (0xB8, 0x5F, 0x10)
RED = (0xE0, 0x3C, 0x3C)
RED_DARK = (0x9E, 0x1E, 0x22)
BRASS = (0xD9, 0xA4, 0x41)
BRASS_DARK = (0x9C, 0x6E, 0x22)
COPPER = (0xC2, 0x6B, 0x3A)
SLATE = (0x12, 0x1A, 0x22)


def render(width, height, shade, samples=4):
    """shade(x, y) -> (r, g, b, a 0..1) or None, x and y in 0..1 of the picture from its top left."""
    return supersample(width, height, lambda x, y: shade(x / width, y / height), samples)


def box(x, y, cx, cy, hw, hh, r=0.0):
    dx = abs(x - cx) - hw + r
    dy = abs(y - cy) - hh + r
    return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def ellipse(x, y, cx, cy, rx, ry):
    return math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0


def tri(x, y, a, b, c):
    def edge(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    e1, e2, e3 = edge(a, b), edge(b, c), edge(c, a)
    return (e1 >= 0 and e2 >= 0 and e3 >= 0) or (e1 <= 0 and e2 <= 0 and e3 <= 0)


def cartridge(x, y):
    # Upright: copper bullet on top, brass case with a darker rim at the base.
    if circle(x, y, 0.5, 0.30, 0.26) < 0 and y < 0.36 or box(x, y, 0.5, 0.36, 0.26, 0.06) < 0:
        if y > 0.06:
            return COPPER + (1,)
    if box(x, y, 0.5, 0.66, 0.30, 0.28, 0.02) < 0:
        shade = BRASS if x > 0.42 else BRASS_DARK
        return shade + (1,)
    if box(x, y, 0.5, 0.96, 0.34, 0.03) < 0:
        return BRASS_DARK + (1,)
    return None


def heart(x, y):
    inside = circle(x, y, 0.32, 0.36, 0.21) < 0 or circle(x, y, 0.68, 0.36, 0.21) < 0 or \
        tri(x, y, (0.12, 0.44), (0.88, 0.44), (0.5, 0.90))
    if not inside:
        return None
    return (RED if y > 0.28 or x > 0.5 else (0xF0, 0x6A, 0x6A)) + (1,)


def skull(x, y):
    cranium = ellipse(x, y, 0.5, 0.40, 0.36, 0.32) < 0
    jaw = box(x, y, 0.5, 0.74, 0.20, 0.14, 0.05) < 0
    if not (cranium or jaw):
        return None
    eyes = circle(x, y, 0.36, 0.44, 0.09) < 0 or circle(x, y, 0.64, 0.44, 0.09) < 0
    nose = tri(x, y, (0.5, 0.54), (0.45, 0.64), (0.55, 0.64))
    teeth = jaw and y > 0.72 and any(abs(x - t) < 0.012 for t in (0.43, 0.5, 0.57))
    if eyes or nose or teeth:
        return None
    return WHITE + (1,)


def medkit(x, y):
    if box(x, y, 0.5, 0.55, 0.40, 0.30, 0.08) >= 0 and box(x, y, 0.5, 0.22, 0.14, 0.06, 0.03) >= 0:
        return None
    if box(x, y, 0.5, 0.22, 0.10, 0.035, 0.0) < 0:
        return None  # the handle's hole
    if box(x, y, 0.5, 0.56, 0.06, 0.19) < 0 or box(x, y, 0.5, 0.56, 0.19, 0.06) < 0:
        return RED + (1,)
    return WHITE + (1,)


def jet(x, y):
    # Seen from above, nose up: fuselage, swept wings and tail planes.
    body = ellipse(x, y, 0.5, 0.5, 0.07, 0.42) < 0
    wings = tri(x, y, (0.5, 0.32), (0.08, 0.62), (0.92, 0.62)) and y < 0.66
    tail = tri(x, y, (0.5, 0.70), (0.30, 0.88), (0.70, 0.88)) and y < 0.90
    if body or wings or tail:
        return WHITE + (1,)
    return None


def rocket(x, y):
    # A rocket climbing to the upper right: body, nose, fins and a flame at its tail.
    u, v = (x + y) / math.sqrt(2.0), (y - x) / math.sqrt(2.0) + 0.5  # along and across its axis
    if box(u, v, 0.72, 0.5, 0.24, 0.07, 0.02) < 0:
        return WHITE + (1,)
    if tri(u, v, (0.96, 0.43), (0.96, 0.57), (1.1, 0.5)):
        return WHITE + (1,)
    if tri(u, v, (0.48, 0.43), (0.60, 0.43), (0.48, 0.30)) or tri(u, v, (0.48, 0.57), (0.60, 0.57), (0.48, 0.70)):
        return WHITE + (1,)
    if tri(u, v, (0.48, 0.45), (0.48, 0.55), (0.30, 0.5)):
        return ACCENT + (1,)
    return None


def lock_on(x, y):
    # Four corner brackets and a centre dot: a target held by the launcher.
    d = max(abs(x - 0.5), abs(y - 0.5))
    near_corner = abs(x - 0.5) > 0.22 and abs(y - 0.5) > 0.22
    if near_corner and 0.36 < d < 0.46 and min(abs(x - 0.5), abs(y - 0.5)) > 0.22:
        return WHITE + (1,)
    if near_corner and (0.38 < abs(x - 0.5) < 0.46 or 0.38 < abs(y - 0.5) < 0.46):
        return WHITE + (1,)
    if circle(x, y, 0.5, 0.5, 0.05) < 0:
        return WHITE + (1,)
    return None


def disc(x, y):
    d = circle(x, y, 0.5, 0.5, 0.48)
    if d >= 0:
        return None
    return (255, 255, 255, 1)


def fire_face(x, y):
    # The fire button: an orange disc with a darker rim and a white reticle.
    d = circle(x, y, 0.5, 0.5, 0.48)
    if d >= 0:
        return None
    if d > -0.035:
        return ACCENT_DARK + (1,)
    r = math.hypot(x - 0.5, y - 0.5)
    ring = abs(r - 0.22) < 0.022
    cross = (abs(x - 0.5) < 0.018 and 0.12 < abs(y - 0.5) + 0.12 < 0.46 and abs(y - 0.5) > 0.08) or \
        (abs(y - 0.5) < 0.018 and abs(x - 0.5) > 0.08 and abs(x - 0.5) < 0.34)
    dot = r < 0.035
    if ring or cross or dot:
        return WHITE + (1,)
    return ACCENT + (1,)


def scope_mask(x, y):
    # Black outside the lens, a thin dark rim, fine cross hairs with thicker outer posts.
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.40:
        return (0, 0, 0, 1)
    if r > 0.385:
        return (20, 20, 20, 1)
    dx, dy = abs(x - 0.5), abs(y - 0.5)
    if dx < 0.0015 or dy < 0.0015:
        return (10, 10, 10, 0.9)
    if (dx < 0.005 and dy > 0.16) or (dy < 0.005 and dx > 0.16):
        return (10, 10, 10, 1)
    return None


def hurt_splat(x, y):
    blobs = [(0.5, 0.5, 0.30), (0.30, 0.40, 0.14), (0.70, 0.36, 0.12), (0.66, 0.68, 0.15),
             (0.34, 0.70, 0.11), (0.18, 0.56, 0.06), (0.84, 0.52, 0.07), (0.52, 0.16, 0.06),
             (0.46, 0.86, 0.05), (0.88, 0.78, 0.04), (0.12, 0.24, 0.04)]
    field = sum(r * r / max(1e-6, (x - bx) ** 2 + (y - by) ** 2) for bx, by, r in blobs)
    if field < 1.0:
        return None
    a = min(1.0, 0.55 + (field - 1.0) * 0.15)
    return RED_DARK + (a,)


def target_marker(x, y):
    # A downward chevron hanging over the next soldier.
    outer = tri(x, y, (0.10, 0.20), (0.90, 0.20), (0.5, 0.86))
    inner = tri(x, y, (0.30, 0.20), (0.70, 0.20), (0.5, 0.56))
    if outer and not inner:
        return ACCENT + (1,)
    return None


def vignette(x, y):
    r = math.hypot((x - 0.5) * 1.6, (y - 0.5) * 1.0)
    a = max(0.0, min(1.0, (r - 0.45) / 0.45)) ** 1.6 * 0.55
    if a <= 0:
        return None
    return SLATE + (a,)


PICTURES = [
    # name, width, height, shader, samples
    ("cartridge.png", 18, 42, cartridge, 4),
    ("heart.png", 24, 24, heart, 4),
    ("skull.png", 64, 64, skull, 4),
    ("medkit.png", 64, 64, medkit, 4),
    ("jet.png", 64, 64, jet, 4),
    ("rocket.png", 64, 64, rocket, 4),
    ("lock_on.png", 64, 64, lock_on, 4),
    ("disc.png", 128, 128, disc, 3),
    ("fire_button.png", 192, 192, fire_face, 3),
    ("scope_mask.png", 512, 512, scope_mask, 2),
    ("hurt_splat.png", 160, 160, hurt_splat, 2),
    ("target_marker.png", 48, 48, target_marker, 4),
    ("vignette.png", 160, 90, vignette, 2),
]


def make_all(_out_dir=None):
    """{file name: PNG bytes} for every picture."""
    return {name: png_bytes(w, h, render(w, h, fn, s)) for name, w, h, fn, s in PICTURES}


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "levels", "hud")
    os.makedirs(out, exist_ok=True)
    for name, data in make_all(out).items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
