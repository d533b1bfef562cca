"""Level 9's rail environment (content/levels/rail_09.json): a snowy mountain pass.

The rail: the player starts on the track up the pass between pine woods and snowy crags, fights
at a boulder field and at a sledge of supplies where he can duck behind a stack of ammunition
crates, and comes to a frozen creek. There he picks the timber road bridge on the left or the
plank footbridge on the right; both meet before the border checkpoint with its hut and boom
barrier. After the checkpoint a watchtower guards the track, and the stone gate at the top of
the pass closes it.

Unit shapes in a cold palette: blue-white snow, slate rock, dark pines with snow on their
tiers, weathered timber, a few warm lit windows and the red of the barrier. Light snow falls
around the stops and a pale fog swallows the far slopes. Colliders are tagged "environment".
The track runs along +Z; x < 0 is the left side as the player looks up it.
"""

import math
import random
from functools import partial

import kit
from rail_pieces import (Stop, Way, bonus_coin, cover_crate, forked_rail, health_pack, level_look, marker,
                         rail_environment)

from kit import METAL, along_both_sides, comp, from_local, group, obj, part, side_letter, solid, wheels, yaw_to

# ---------------------------------------------------------------- palette

SNOW = [0.80, 0.85, 0.92]
SNOW_SHADE = [0.68, 0.75, 0.86]
TRACK = [0.60, 0.64, 0.72]
RUT = [0.47, 0.51, 0.60]
ICE = [0.58, 0.76, 0.88]
ICE_CRACK = [0.78, 0.88, 0.95]
ROCK = [0.38, 0.40, 0.47]
ROCK_DARK = [0.27, 0.29, 0.35]
PINES = [[0.10, 0.24, 0.23], [0.12, 0.28, 0.25], [0.09, 0.21, 0.22]]
TRUNK = [0.30, 0.21, 0.16]
TIMBER = [0.50, 0.35, 0.23]
TIMBER_DARK = [0.33, 0.23, 0.16]
STONE = [0.54, 0.55, 0.60]
STONE_DARK = [0.40, 0.41, 0.47]
BARRIER_RED = [0.78, 0.14, 0.12]
WHITE = [0.92, 0.93, 0.95]
OLIVE = [0.31, 0.35, 0.23]
OLIVE_DARK = [0.22, 0.25, 0.17]
CANVAS = [0.40, 0.42, 0.32]
SANDBAG = [0.56, 0.54, 0.46]
TYRE = [0.07, 0.07, 0.08]
WINDOW_LIT = [1.0, 0.72, 0.38]
WINDOW_GLOW = [0.95, 0.58, 0.26]
WINDOW_DARK = [0.16, 0.19, 0.26]
DRUMS = [[0.26, 0.32, 0.22], [0.62, 0.18, 0.14], [0.24, 0.30, 0.42]]

PASS_START, PASS_END = -22.0, 132.0
CREEK_Z = 50.5       # the frozen creek crosses the track here
CREEK_HALF = 2.0
# The fork before the creek and the far ends of its two crossings.
FORK = (1.0, 0.0, 43.0)
ROAD_BRIDGE_END = (-4.6, 0.0, 56.0)
FOOTBRIDGE_END = (7.6, 0.0, 56.0)


def over_creek(end):
    """Where the way from the fork to `end` crosses the creek's middle line, and its heading."""
    t = (CREEK_Z - FORK[2]) / (end[2] - FORK[2])
    return FORK[0] + (end[0] - FORK[0]) * t, yaw_to(FORK, end)


# ---------------------------------------------------------------- ground

def ground(rnd):
    mid = (PASS_START + PASS_END) / 2
    pieces = [
        # The snowfield and the slopes beyond it: level around the pass, rising into the hills.
        obj("Slopes", [comp("terrain", {"size": [460, 85, 460], "cells": 48, "seed": 9, "flat_radius": 0.15,
                                        "flat_blend": 0.14, "low_color": SNOW, "high_color": [0.90, 0.93, 0.98],
                                        "steep_color": ROCK}),
                       comp("mesh_renderer", {"color": [1, 1, 1]})], position=(-230, 0, 55 - 230)),
        solid("GroundCollider", (200, 1, 240), (0, -0.5, mid)),
        part("Track", "box", (6.4, 0.04, PASS_END - PASS_START), (0, 0.0, mid), TRACK),
    ]
    for i, x in enumerate((-1.3, 1.3)):
        pieces.append(part(f"Rut{i}", "box", (0.45, 0.045, PASS_END - PASS_START - 4), (x, 0.002, mid), RUT))

    # Snow heaped along the track by the plough.
    def bank(side, i, z):
        length = rnd.uniform(5, 9)
        if not (CREEK_Z - 5 < z + length / 2 < CREEK_Z + 5):
            pieces.append(part(f"Bank{side_letter(side)}{i}", "sphere", (1.6, 0.7, length),
                               (side * rnd.uniform(3.9, 4.3), 0.0, z + length / 2), SNOW_SHADE, segments=7))
        return length + rnd.uniform(0.5, 2.5)

    along_both_sides(PASS_START, PASS_END, bank)
    return group("Ground", (0, 0, 0), pieces)


def creek(rnd):
    """The frozen creek across the pass, lined with snowy rocks except where the bridges cross."""
    pieces = [part("Ice", "box", (120, 0.06, CREEK_HALF * 2), (0, 0.03, CREEK_Z), ICE, emission=[0.06, 0.09, 0.12],
                   collider=True, tag="environment")]
    for i in range(14):
        pieces.append(part(f"Crack{i}", "box", (rnd.uniform(1.5, 4), 0.065, 0.05),
                           (rnd.uniform(-30, 30), 0.035, CREEK_Z + rnd.uniform(-1.6, 1.6)), ICE_CRACK,
                           rotation=(0, rnd.uniform(-30, 30), 0)))
    crossings = [(over_creek(ROAD_BRIDGE_END)[0], 2.2), (over_creek(FOOTBRIDGE_END)[0], 1.4), (1.3, 2.6)]

    # Its banks run across the track, south (-1) and north (+1) of the ice.
    def stone(side, i, x):
        if not any(abs(x - cx) < half + 0.8 for cx, half in crossings):
            s = rnd.uniform(0.6, 1.3)
            bank = side_letter(side, "SN")
            pieces.append(part(f"Stone{bank}{i}", "sphere", (s * 1.4, s * 0.8, s),
                               (x, 0.1, CREEK_Z + side * (CREEK_HALF + 0.2)), ROCK_DARK,
                               rotation=(0, rnd.uniform(0, 90), 0), segments=5))
            pieces.append(part(f"StoneSnow{bank}{i}", "sphere", (s * 1.3, s * 0.4, s * 0.9),
                               (x, 0.1 + s * 0.3, CREEK_Z + side * (CREEK_HALF + 0.2)), SNOW,
                               rotation=(0, rnd.uniform(0, 90), 0), segments=5))
        return rnd.uniform(1.2, 2.4)

    along_both_sides(-34.0, 34, stone)
    return group("Creek", (0, 0, 0), pieces)


# ---------------------------------------------------------------- scenery pieces

def pine(name, x, z, height, rnd):
    """A pine: a trunk and three tiers, each with snow on its upper part."""
    colour = rnd.choice(PINES)
    w = height * rnd.uniform(0.40, 0.48)
    parts = [part("Trunk", "cylinder", (w * 0.12, height * 0.3, w * 0.12), (0, height * 0.15, 0), TRUNK, segments=5)]
    yaw = rnd.uniform(0, 72)
    for t, (base, tier_h, tier_w) in enumerate([(0.18, 0.42, 1.0), (0.42, 0.36, 0.76), (0.64, 0.36, 0.5)]):
        tw = w * tier_w
        th = height * tier_h
        y = height * base + th / 2
        parts.append(part(f"Tier{t}", "cone", (tw, th, tw), (0, y, 0), colour, rotation=(0, yaw, 0), segments=6))
        # The cap is the tip of the same cone, a hair larger, so the snow lies on the tier.
        k = 0.45
        parts.append(part(f"Snow{t}", "cone", (tw * k * 1.06, th * k, tw * k * 1.06),
                          (0, y + th / 2 - th * k / 2 + 0.02, 0), SNOW, rotation=(0, yaw, 0), segments=6))
    parts.append(solid("Collider", (w * 0.5, height * 0.9, w * 0.5), (0, height * 0.45, 0)))
    return group(name, (x, 0, z), parts)


def crag(name, x, z, w, h, rnd, depth=None):
    """A rocky peak of the valley side, its top under snow."""
    d = depth or w * rnd.uniform(0.8, 1.2)
    yaw = rnd.uniform(0, 60)
    k = rnd.uniform(0.38, 0.5)
    return group(name, (x, -0.5, z), [
        part("Rock", "cone", (w, h, d), (0, h / 2, 0), ROCK, rotation=(0, yaw, 0), segments=5),
        part("Cap", "cone", (w * k * 1.04, h * k, d * k * 1.04), (0, h - h * k / 2 + 0.05, 0), SNOW,
             rotation=(0, yaw, 0), segments=5),
        part("Skirt", "cone", (w * 1.06, h * 0.16, d * 1.06), (0, h * 0.08, 0), SNOW_SHADE, rotation=(0, yaw, 0),
             segments=5),
        solid("Collider", (w * 0.5, h * 0.5, d * 0.5), (0, h * 0.25, 0), rotation=(0, yaw, 0)),
    ])


def boulder(name, x, z, size, rnd, yaw=None):
    """A boulder with snow on its top; solid, shots chip it."""
    sx, sy, sz = size
    yaw = rnd.uniform(0, 90) if yaw is None else yaw
    return group(name, (x, 0, z), [
        part("Rock", "sphere", (sx, sy, sz), (0, sy * 0.38, 0), ROCK, rotation=(0, yaw, 0), segments=6),
        part("Snow", "sphere", (sx * 0.86, sy * 0.36, sz * 0.86), (0, sy * 0.72, 0), SNOW, rotation=(0, yaw + 20, 0),
             segments=6),
        solid("Collider", (sx * 0.8, sy * 0.85, sz * 0.8), (0, sy * 0.42, 0), rotation=(0, yaw, 0)),
    ])


def log_pile(name, x, z, yaw, length=3.4, rows=3):
    logs = []
    n = 0
    for row in range(rows):
        for i in range(rows - row):
            lx = (i - (rows - row - 1) / 2) * 0.5
            logs.append(part(f"Log{n}", "cylinder", (0.48, length, 0.48), (lx, 0.24 + row * 0.42, 0), TIMBER,
                             rotation=(90, 0, 0), segments=7))
            logs.append(part(f"LogEnd{n}", "cylinder", (0.38, 0.02, 0.38), (lx, 0.24 + row * 0.42, length / 2 + 0.005),
                             [0.74, 0.60, 0.42], rotation=(90, 0, 0), segments=7))
            n += 1
    logs.append(part("Snow", "box", (0.6, 0.12, length - 0.1), (0, 0.24 + (rows - 1) * 0.42 + 0.26, 0), SNOW))
    logs.append(solid("Collider", (rows * 0.5, rows * 0.42 + 0.1, length), (0, (rows * 0.42 + 0.1) / 2, 0)))
    return group(name, (x, 0, z), logs, rotation=(0, yaw, 0))


def ammo_crates(name, x, z, yaw, layout):
    """Olive ammunition boxes with snow on the top ones; layout: (dx, dy, dz, w, h, d)."""
    pieces = []
    top = max(dy + h for _, dy, _, _, h, _ in layout)
    for i, (dx, dy, dz, w, h, d) in enumerate(layout):
        pieces.append(part(f"Box{i}", "box", (w, h, d), (dx, dy + h / 2, dz), OLIVE if i % 2 == 0 else OLIVE_DARK,
                           collider=True, tag="environment"))
        pieces.append(part(f"Stencil{i}", "box", (w * 0.5, h * 0.22, 0.02), (dx, dy + h * 0.55, dz - d / 2 - 0.01),
                           [0.80, 0.76, 0.56]))
        if dy + h >= top - 0.01:
            pieces.append(part(f"Snow{i}", "box", (w * 0.92, 0.08, d * 0.92), (dx, dy + h + 0.04, dz), SNOW))
    return group(name, (x, 0, z), pieces, rotation=(0, yaw, 0))


def sledge(name, x, z, yaw):
    """A freight sledge with a tarpaulin load."""
    return group(name, (x, 0, z), [
        part("RunnerL", "box", (0.1, 0.12, 3.4), (-0.6, 0.06, 0), METAL),
        part("RunnerR", "box", (0.1, 0.12, 3.4), (0.6, 0.06, 0), METAL),
        part("TipL", "box", (0.1, 0.12, 0.5), (-0.6, 0.2, 1.8), METAL, rotation=(-40, 0, 0)),
        part("TipR", "box", (0.1, 0.12, 0.5), (0.6, 0.2, 1.8), METAL, rotation=(-40, 0, 0)),
        part("Bed", "box", (1.5, 0.14, 3.0), (0, 0.34, 0), TIMBER_DARK),
        part("Load", "box", (1.4, 0.8, 2.4), (0, 0.81, -0.1), CANVAS),
        part("Strap0", "box", (1.44, 0.82, 0.08), (0, 0.82, -0.8), METAL),
        part("Strap1", "box", (1.44, 0.82, 0.08), (0, 0.82, 0.6), METAL),
        part("Snow", "box", (1.3, 0.1, 2.2), (0, 1.26, -0.1), SNOW),
        solid("Collider", (1.5, 1.25, 3.4), (0, 0.62, 0)),
    ], rotation=(0, yaw, 0))


drums = partial(kit.drums, colours=DRUMS, snow=SNOW)
sandbags = partial(kit.sandbags, colour=SANDBAG, darker=0.88, snow=SNOW)


def road_bridge(name, x, yaw, length, width):
    """The timber road bridge over the creek: plank deck, kerbs, posts and rails."""
    parts = [part("Deck", "box", (width, 0.18, length), (0, 0.12, 0), TIMBER, collider=True, tag="environment")]
    for i in range(int(length / 0.5)):
        parts.append(part(f"Plank{i}", "box", (width - 0.1, 0.02, 0.06), (0, 0.215, -length / 2 + 0.25 + i * 0.5),
                          TIMBER_DARK))
    for side in (-1, 1):
        sx = side * (width / 2 - 0.1)
        tag = side_letter(side)
        parts.append(part(f"Kerb{tag}", "box", (0.2, 0.2, length), (sx, 0.3, 0), TIMBER_DARK))
        parts.append(part(f"Rail{tag}", "box", (0.12, 0.12, length), (sx, 1.05, 0), TIMBER))
        parts.append(part(f"RailSnow{tag}", "box", (0.14, 0.05, length - 0.2), (sx, 1.13, 0), SNOW))
        for i in range(5):
            pz = -length / 2 + 0.2 + i * (length - 0.4) / 4
            parts.append(part(f"Post{tag}{i}", "box", (0.16, 1.1, 0.16), (sx, 0.6, pz), TIMBER_DARK))
        parts.append(part(f"Brace{tag}", "box", (0.08, 0.08, length * 0.5), (sx, 0.65, -length / 4), TIMBER_DARK,
                          rotation=(12, 0, 0)))
        parts.append(part(f"Brace2{tag}", "box", (0.08, 0.08, length * 0.5), (sx, 0.65, length / 4), TIMBER_DARK,
                          rotation=(-12, 0, 0)))
        parts.append(solid(f"RailCollider{tag}", (0.2, 1.1, length), (sx, 0.6, 0)))
    for i, pz in enumerate((-length / 2 + 0.6, length / 2 - 0.6)):
        parts.append(part(f"Abutment{i}", "box", (width + 0.8, 0.5, 1.0), (0, 0.0, pz), STONE_DARK))
    return group(name, (x, 0, CREEK_Z), parts, rotation=(0, yaw, 0))


def footbridge(name, x, yaw, length):
    """Planks on two logs across the creek, with one rope rail."""
    parts = [part("LogL", "cylinder", (0.32, length, 0.32), (-0.4, 0.16, 0), TRUNK, rotation=(90, 0, 0), segments=6),
             part("LogR", "cylinder", (0.32, length, 0.32), (0.4, 0.16, 0), TRUNK, rotation=(90, 0, 0), segments=6)]
    for i in range(int(length / 0.4)):
        parts.append(part(f"Plank{i}", "box", (1.3, 0.06, 0.32), (0, 0.34, -length / 2 + 0.2 + i * 0.4),
                          TIMBER if i % 3 else TIMBER_DARK, rotation=(0, (i * 7) % 9 - 4, 0)))
    for i, pz in enumerate((-length / 2 + 0.2, 0.0, length / 2 - 0.2)):
        parts.append(part(f"Stake{i}", "box", (0.1, 1.1, 0.1), (0.75, 0.55, pz), TIMBER_DARK))
    parts.append(part("Rope", "box", (0.04, 0.04, length), (0.75, 1.0, 0), [0.62, 0.54, 0.40]))
    parts.append(part("Snow", "box", (1.1, 0.04, length - 0.6), (-0.05, 0.38, 0), SNOW))
    parts.append(solid("Collider", (1.3, 0.36, length), (0, 0.18, 0)))
    return group(name, (x, 0, CREEK_Z), parts, rotation=(0, yaw, 0))


def checkpoint_hut(name, x, z, yaw):
    """The border post's log hut: a warm lit window, a snowy roof and a smoking stovepipe."""
    w, d, h = 5.0, 4.0, 2.8
    parts = [part("Walls", "box", (w, h, d), (0, h / 2, 0), TIMBER),
             part("Sill", "box", (w + 0.1, 0.4, d + 0.1), (0, 0.2, 0), STONE_DARK)]
    for i in range(7):
        parts.append(part(f"Log{i}", "box", (w + 0.12, 0.06, d + 0.12), (0, 0.5 + i * 0.36, 0), TIMBER_DARK))
    pitch = 30
    run = d / 2 / math.cos(math.radians(pitch)) + 0.5
    rise = math.tan(math.radians(pitch)) * d / 4
    for side in (-1, 1):
        tag = side_letter(side, "FB")
        parts.append(part(f"Roof{tag}", "box", (w + 0.8, 0.2, run), (0, h + rise, side * d / 4), TIMBER_DARK,
                          rotation=(-side * pitch, 0, 0)))
        parts.append(part(f"RoofSnow{tag}", "box", (w + 0.7, 0.16, run - 0.1), (0, h + rise + 0.16, side * d / 4),
                          SNOW, rotation=(-side * pitch, 0, 0)))
    parts.append(part("Gable", "box", (w - 0.1, rise * 1.7, d * 0.6), (0, h + rise * 0.85, 0), TIMBER))
    parts += [part("Window", "box", (1.2, 0.9, 0.06), (-1.0, 1.6, -d / 2 - 0.02), WINDOW_LIT, emission=WINDOW_GLOW),
              part("WindowFrame", "box", (1.4, 0.12, 0.1), (-1.0, 1.1, -d / 2 - 0.04), WHITE),
              part("Door", "box", (0.9, 2.0, 0.06), (1.4, 1.0, -d / 2 - 0.02), TIMBER_DARK),
              part("Sign", "box", (1.6, 0.5, 0.06), (0.2, 2.55, -d / 2 - 0.05), WHITE),
              part("SignStripe", "box", (1.5, 0.12, 0.07), (0.2, 2.55, -d / 2 - 0.06), BARRIER_RED),
              part("Pipe", "cylinder", (0.3, 1.6, 0.3), (1.6, h + rise * 2 + 0.3, 0.8), METAL, segments=6),
              obj("Smoke", [comp("particle_emitter", {
                  "shading": "transparent", "rate": 5, "lifetime": 4.5, "speed": 0.7, "spread": 12, "start_size": 0.35,
                  "end_size": 1.6, "start_color": [0.78, 0.80, 0.84, 0.55], "end_color": [0.86, 0.88, 0.92, 0.0],
                  "gravity": -0.02, "max_particles": 40})], position=(1.6, h + rise * 2 + 1.2, 0.8)),
              obj("Lamp", [comp("light", {"type": "point", "color": [1.0, 0.70, 0.40], "intensity": 1.2,
                                          "range": 7})], position=(-1.0, 1.8, -d / 2 - 1.0)),
              solid("Collider", (w, h + rise * 2, d), (0, (h + rise * 2) / 2, 0))]
    return group(name, (x, 0, z), parts, rotation=(0, yaw, 0))


def boom_barrier(name, x, z, yaw, length):
    """The checkpoint's red and white boom on its post, down across the track."""
    arm = [part("Post", "box", (0.4, 1.2, 0.4), (0, 0.6, 0), WHITE),
           part("PostCap", "box", (0.5, 0.2, 0.5), (0, 1.25, 0), BARRIER_RED),
           part("Counter", "box", (0.7, 0.4, 0.3), (0.5, 1.05, 0), METAL),
           part("Rest", "box", (0.2, 1.0, 0.2), (-length + 0.2, 0.5, 0), WHITE)]
    stripes = 7
    for i in range(stripes):
        seg = length / stripes
        arm.append(part(f"Arm{i}", "box", (seg, 0.16, 0.12), (-0.2 - seg * (i + 0.5), 1.05, 0),
                        BARRIER_RED if i % 2 == 0 else WHITE))
    arm.append(solid("Collider", (0.4, 1.3, 0.4), (0, 0.65, 0)))
    return group(name, (x, 0, z), arm, rotation=(0, yaw, 0))


def watchtower(name, x, z, yaw):
    """A timber watchtower: four legs with cross braces, a ladder, a platform with a plank
    parapet at PLATFORM_Y and a snowy roof."""
    y = PLATFORM_Y
    half = 1.9
    parts = []
    for i, (lx, lz) in enumerate([(-half, -half), (half, -half), (-half, half), (half, half)]):
        parts.append(part(f"Leg{i}", "box", (0.3, y + 3.2, 0.3), (lx, (y + 3.2) / 2, lz), TIMBER_DARK))
        parts.append(solid(f"LegCollider{i}", (0.3, y, 0.3), (lx, y / 2, lz)))
    for side, (ax, az, rz, rx) in enumerate([(0, -half, 0, 1), (0, half, 0, 1), (-half, 0, 1, 0), (half, 0, 1, 0)]):
        brace = (half * 2, 0.14, 0.14) if rx else (0.14, 0.14, half * 2)
        for level, by in enumerate((1.4, 3.6)):
            parts.append(part(f"Rung{side}_{level}", "box", brace, (ax, by, az), TIMBER))
        diag = math.degrees(math.atan2(y - 0.6, half * 2))
        size = (math.hypot(half * 2, y - 0.6), 0.12, 0.12) if rx else (0.12, 0.12, math.hypot(half * 2, y - 0.6))
        rot = (0, 0, diag) if rx else (-diag, 0, 0)
        parts.append(part(f"Diagonal{side}", "box", size, (ax, y / 2, az), TIMBER, rotation=rot))
    parts += [part("Floor", "box", (half * 2 + 0.6, 0.2, half * 2 + 0.6), (0, y - 0.1, 0), TIMBER, collider=True,
                   tag="environment"),
              part("Ladder", "box", (0.6, y + 0.4, 0.08), (0.6, y / 2, -half - 0.5), TIMBER_DARK, rotation=(-8, 0, 0))]
    # A waist-high parapet all round.
    span = half * 2 + 0.5
    for i, (px, pz, sx, sz) in enumerate([(0, -half - 0.25, span, 0.1), (0, half + 0.25, span, 0.1),
                                          (-half - 0.25, 0, 0.1, span), (half + 0.25, 0, 0.1, span)]):
        parts.append(part(f"Parapet{i}", "box", (sx, 0.85, sz), (px, y + 0.425, pz), TIMBER_DARK, collider=True,
                          tag="environment"))
        parts.append(part(f"ParapetSnow{i}", "box", (sx + 0.04, 0.06, sz + 0.04), (px, y + 0.88, pz), SNOW))
    pitch = 24
    run = (half + 0.6) / math.cos(math.radians(pitch))
    rise = math.tan(math.radians(pitch)) * (half + 0.6) / 2
    for side in (-1, 1):
        tag = side_letter(side, "FB")
        parts.append(part(f"Roof{tag}", "box", (half * 2 + 1.2, 0.16, run),
                          (0, y + 3.2 + rise, side * (half + 0.6) / 2), TIMBER_DARK, rotation=(-side * pitch, 0, 0)))
        parts.append(part(f"RoofSnow{tag}", "box", (half * 2 + 1.1, 0.14, run - 0.1),
                          (0, y + 3.34 + rise, side * (half + 0.6) / 2), SNOW, rotation=(-side * pitch, 0, 0)))
    parts.append(obj("Searchlight", [comp("light", {"type": "point", "color": [0.9, 0.94, 1.0], "intensity": 0.8,
                                                    "range": 9})], position=(0, y + 2.6, -half)))
    parts.append(part("Lamp", "cylinder", (0.4, 0.4, 0.4), (0, y + 2.8, -half + 0.1), WINDOW_LIT,
                      emission=[0.8, 0.8, 0.7], rotation=(90, 0, 0), segments=8))
    return group(name, (x, 0, z), parts, rotation=(0, yaw, 0))


def stone_gate(z):
    """The gate at the top of the pass: a wall across the track between two crags, a gatehouse
    tower on the left and the gate itself, shut."""
    parts = [part("WallL", "box", (18, 4.2, 1.6), (-12.0, 2.1, 0), STONE),
             part("WallR", "box", (18, 4.2, 1.6), (12.0, 2.1, 0), STONE),
             part("WallSnowL", "box", (18.1, 0.2, 1.7), (-12.0, 4.3, 0), SNOW),
             part("WallSnowR", "box", (18.1, 0.2, 1.7), (12.0, 4.3, 0), SNOW),
             part("Lintel", "box", (6.4, 1.4, 1.8), (0, 5.2, 0), STONE_DARK),
             part("LintelSnow", "box", (6.5, 0.2, 1.9), (0, 6.0, 0), SNOW),
             part("Gate", "box", (6.0, 4.5, 0.3), (0, 2.25, 0.2), TIMBER_DARK),
             part("GateBandTop", "box", (6.04, 0.16, 0.34), (0, 3.6, 0.2), METAL),
             part("GateBandLow", "box", (6.04, 0.16, 0.34), (0, 1.0, 0.2), METAL),
             part("Tower", "box", (5, 10, 5), (-6.0, 5, 1.2), STONE_DARK),
             part("TowerTop", "box", (5.6, 0.8, 5.6), (-6.0, 10.4, 1.2), STONE),
             part("TowerRoof", "cone", (6.4, 3.2, 6.4), (-6.0, 12.4, 1.2), TIMBER_DARK, rotation=(0, 45, 0),
                  segments=4),
             part("TowerRoofSnow", "cone", (3.5, 1.6, 3.5), (-6.0, 13.2, 1.2), SNOW, rotation=(0, 45, 0), segments=4),
             part("TowerWindow", "box", (1.2, 1.0, 0.08), (-6.0, 7.0, -1.34), WINDOW_LIT, emission=WINDOW_GLOW),
             part("FlagPole", "box", (0.1, 5.0, 0.1), (4.2, 6.7, 0), METAL),
             part("Flag", "box", (1.6, 1.0, 0.04), (5.0, 8.6, 0), BARRIER_RED),
             solid("Collider", (42, 4.4, 1.6), (0, 2.2, 0)),
             solid("TowerCollider", (5, 10.8, 5), (-6.0, 5.4, 1.2))]
    for i in range(9):
        parts.append(part(f"Crenel{i}", "box", (0.9, 0.7, 1.6), (-20.5 + i * 2.0, 4.75, 0), STONE))
        parts.append(part(f"CrenelR{i}", "box", (0.9, 0.7, 1.6), (4.5 + i * 2.0, 4.75, 0), STONE))
    return group("StoneGate", (0, 0, z), parts)


def army_truck(name, x, z, yaw):
    return group(name, (x, 0, z), [
        part("Cab", "box", (2.3, 1.9, 2.0), (0, 1.55, 3.6), OLIVE),
        part("Bonnet", "box", (2.0, 1.0, 1.4), (0, 1.1, 5.2), OLIVE),
        part("Glass", "box", (2.0, 0.7, 0.06), (0, 2.05, 4.62), WINDOW_DARK),
        part("CabSnow", "box", (2.2, 0.1, 1.9), (0, 2.55, 3.6), SNOW),
        part("Chassis", "box", (2.1, 0.4, 8.2), (0, 0.8, 0.8), METAL),
        part("Bed", "box", (2.4, 0.8, 5.0), (0, 1.4, -1.2), OLIVE_DARK),
        part("Tarp", "box", (2.4, 1.5, 5.0), (0, 2.55, -1.2), CANVAS),
        part("TarpSnow", "box", (2.3, 0.1, 4.9), (0, 3.34, -1.2), SNOW),
    ] + wheels(1.0, 0.4, 1.05, 0.5, (4.4, -1.0, -2.6), TYRE) +
        [solid("CabCollider", (2.3, 2.5, 3.4), (0, 1.25, 4.3)), solid("BedCollider", (2.4, 3.3, 5.0), (0, 1.65, -1.2))],
        rotation=(0, yaw, 0))


def snowfall(name, position, rate=34):
    """Light snow falling around one stop: a wide cone of slow flakes from high above."""
    return obj(name, [comp("particle_emitter", {
        "shading": "transparent", "rate": rate, "lifetime": 9, "speed": 1.3, "spread": 80, "start_size": 0.07,
        "end_size": 0.06, "start_color": [1, 1, 1, 0.95], "end_color": [1, 1, 1, 0.7], "gravity": 0.012,
        "max_particles": 360})], position=position, rotation=(180, 0, 0))


# ---------------------------------------------------------------- the valley

def valley(rnd):
    """Crags on both sides of the pass and pine woods at their feet."""
    crags = []

    def peak(side, i, z):
        w = rnd.uniform(22, 38)
        h = rnd.uniform(18, 34)
        crags.append(crag(f"Crag{side_letter(side)}{i}", side * rnd.uniform(30, 40), z, w, h, rnd))
        return w * rnd.uniform(0.55, 0.75)

    along_both_sides(PASS_START - 20, PASS_END + 10, peak)
    # The top of the pass: two shoulders that the gate wall runs between.
    crags += [crag("ShoulderL", -26, 134, 26, 26, rnd), crag("ShoulderR", 27, 136, 28, 30, rnd),
              crag("BackL", -20, -34, 30, 24, rnd), crag("BackR", 16, -36, 34, 28, rnd)]

    keep_clear = [(0, CREEK_Z, 8), (-2.5, 17, 7), (3, 37, 6), (-6.5, 78, 5), (TOWER[0], TOWER[1], 4.5), (0, 118, 10)]
    # The civilians' ways across the woods.
    for (ax, az), (bx, bz) in [((13.0, 28.6), (-10.0, 30.0)), ((13.0, 28.6), (-10.6, 27.4)),
                               ((-11.0, 93.0), (11.4, 91.0)), ((-11.0, 93.0), (12.0, 88.0))]:
        keep_clear += [(ax + (bx - ax) * t / 10, az + (bz - az) * t / 10, 2.6) for t in range(11)]
    trees = []

    def tree(side, _, z):
        x = side * rnd.uniform(9.5, 24)
        if not any(math.hypot(x - cx, z - cz) < r for cx, cz, r in keep_clear):
            trees.append(pine(f"Pine{len(trees)}", x, z, rnd.uniform(6, 11), rnd))
        return rnd.uniform(2.2, 4.5)

    along_both_sides(PASS_START, PASS_END - 8, tree)
    # A few nearer ones by the stops, for cover and for a closer silhouette.
    for x, z, h in [(-7.8, 9.0, 7.5), (8.6, 26.0, 8.5), (-8.2, 44.0, 9.0), (9.4, 62.0, 7.0), (-8.8, 90.0, 8.0),
                    (-9.6, 112.0, 9.5), (6.4, 4.0, 6.0), (2.0, 52.0, 5.0)]:
        trees.append(pine(f"PineNear{len(trees)}", x, z, h, rnd))
    return group("Valley", (0, 0, 0), crags + [group("Woods", (0, 0, 0), trees)])


def props(rnd):
    return group("Props", (0, 0, 0), [
        # The first stop: a boulder field, a log pile, a rock by the trees.
        boulder("Boulder1", -4.2, 13.4, (2.2, 1.6, 1.8), rnd),
        log_pile("Logs1", 2.6, 13.6, 90, 3.2),
        boulder("Boulder1b", 8.6, 12.2, (1.8, 1.5, 1.6), rnd),
        boulder("Boulder1c", -7.8, 17.6, (1.2, 0.9, 1.1), rnd),
        # The second stop: the supply sledge and the pickups' crate.
        ammo_crates("PickupCrates", -3.8, 26.2, -8, [(0, 0, 0, 1.0, 0.9, 0.7)]),
        boulder("Boulder2", -5.0, 33.2, (2.0, 1.4, 1.6), rnd),
        sledge("Sledge2", 2.8, 33.8, 80),
        log_pile("Logs2", 8.0, 34.4, 70, 2.8, 2),
        # The creek: an outcrop with a lone pine between the two crossings.
        boulder("Outcrop", 1.3, CREEK_Z + 0.2, (2.8, 2.2, 3.0), rnd, yaw=20),
        # The checkpoint.
        checkpoint_hut("Hut", -6.6, 78.4, 0),
        log_pile("HutWood", -6.0, 74.6, 90, 2.4, 2),
        boom_barrier("Boom", 4.6, 75.6, 0, 6.0),
        sandbags("Sandbags3", 1.4, 76.6, 0, 2.4),
        sandbags("Sandbags3b", 7.2, 76.2, -10, 3.0),
        drums("Drums3", 9.4, 79.6, 3, rnd),
        # The watchtower and its foot.
        watchtower("Watchtower", TOWER[0], TOWER[1], TOWER[2]),
        boulder("Boulder4", 4.0, 96.4, (1.8, 1.4, 1.6), rnd),
        log_pile("Logs4", -5.2, 95.8, 90, 2.4),
        ammo_crates("TowerCrates", 4.6, 102.0, 10, [(0, 0, 0, 1.0, 0.8, 0.7), (0.1, 0.8, 0, 0.9, 0.7, 0.6)]),
        # The gate: a truck, drums, sandbags and crates.
        army_truck("Truck", 7.6, 119.0, 160),
        drums("Drums5", -8.0, 115.0, 4, rnd),
        sandbags("Sandbags5", 0.2, 116.2, 0, 3.0),
        ammo_crates("Crates5", -4.6, 117.6, -6, [(0, 0, 0, 1.0, 0.9, 0.7), (1.05, 0, 0, 1.0, 0.9, 0.7),
                                                 (0.5, 0.9, 0, 1.0, 0.8, 0.7)]),
    ])


PLATFORM_Y = 6.0
TOWER = (7.5, 99.0, -15.0)  # the watchtower's x, z and yaw


def by_tower(lx, lz):
    """A point on the ground in the watchtower's own frame."""
    x, z, yaw = TOWER
    return from_local((x, 0.0, z), (lx, 0.0, lz), yaw)


# ---------------------------------------------------------------- the rail

def rail(look_calls):
    w1 = (0.0, 0.0, 0.0)
    w2 = (-1.0, 0.0, 22.0)
    w2_yaw = 4.0
    w3, w4a, w4b = FORK, ROAD_BRIDGE_END, FOOTBRIDGE_END
    w5 = (0.5, 0.0, 65.0)
    w6 = (-1.5, 0.0, 84.0)
    w7 = (-2.0, 0.0, 102.0)

    # Every cover point is within 8 units of its marker, one dive away. The first group waits at
    # its markers until shot at; the later ones spawn alerted while the player is on his way and
    # dive for cover at once. They fire lying down there, so each cover point lies beside its prop
    # as the player sees it from the stop, never behind it.
    g1 = [marker("Enemy1A", (-3.6, 0.0, 18.6), [(-2.6, 0.0, 14.4), (-6.4, 0.0, 15.0)], w1),
          marker("Enemy1B", (2.2, 0.0, 19.8), [(0.4, 0.0, 15.2), (5.0, 0.0, 14.6)], w1),
          marker("Enemy1C", (7.8, 0.0, 17.6), [(7.0, 0.0, 13.8), (6.0, 0.0, 15.6)], w1)]
    g2 = [marker("Enemy2A", (-5.4, 0.0, 39.0), [(-3.8, 0.0, 34.6), (-6.8, 0.0, 34.8)], w2),
          marker("Enemy2B", (2.6, 0.0, 40.4), [(0.4, 0.0, 35.8), (5.8, 0.0, 35.6)], w2),
          marker("Enemy2C", (7.4, 0.0, 39.4), [(6.4, 0.0, 35.6), (7.0, 0.0, 36.8)], w2)]
    g3 = [marker("Enemy3A", (-2.8, 0.0, 82.4), [(-3.4, 0.0, 77.2), (-3.9, 0.0, 74.6)], w5),
          marker("Enemy3B", (1.6, 0.0, 82.6), [(-0.4, 0.0, 77.8), (3.4, 0.0, 77.6)], w5),
          marker("Enemy3C", (7.6, 0.0, 81.6), [(5.0, 0.0, 77.8), (4.4, 0.0, 79.4)], w5)]
    # The fourth group holds the foot of the watchtower; one of them goes to ground between its legs.
    g4 = [marker("Enemy4A", by_tower(2.2, 3.6), [by_tower(0.8, 0.0), by_tower(3.0, 0.4)], w6),
          marker("Enemy4B", (2.8, 0.0, 101.8), [(2.2, 0.0, 98.4), (0.8, 0.0, 97.8)], w6),
          marker("Enemy4C", (-5.0, 0.0, 100.4), [(-3.4, 0.0, 97.2), (-8.2, 0.0, 98.2)], w6)]
    g5 = [marker("Enemy5A", (-6.0, 0.0, 121.4), [(-6.2, 0.0, 116.6), (-7.0, 0.0, 117.8)], w7),
          marker("Enemy5B", (0.6, 0.0, 123.0), [(-1.8, 0.0, 117.4), (2.8, 0.0, 117.0)], w7),
          marker("Enemy5C", (4.2, 0.0, 123.2), [(4.0, 0.0, 118.8), (5.4, 0.0, 117.6)], w7),
          marker("Enemy5D", (-2.6, 0.0, 124.2), [(-1.6, 0.0, 118.4), (-2.4, 0.0, 119.6)], w7)]
    # A woodcutter crosses the track in front of the second stop; a hunter runs from the woods
    # past the tower.
    civ2 = [marker("Civilian2A", (12.0, 0.0, 28.6), [(-9.0, 0.0, 30.0), (-9.6, 0.0, 27.4)], w2)]
    civ6 = [marker("Civilian6A", (-10.0, 0.0, 93.0), [(10.4, 0.0, 91.0), (11.0, 0.0, 88.0)], w6)]

    cover = cover_crate(from_local(w2, (-1.3, -0.95, 0.2), w2_yaw), w2_yaw, OLIVE, OLIVE_DARK)
    # The coin is above head height, out of every line of fire.
    pickups = [health_pack((-3.8, 1.04, 26.2), 20), bonus_coin((1.8, 2.1, 27.5))]
    # Snow falls ahead of every stop where the player stands and looks.
    snow = group("Snowfall", (0, 0, 0), [snowfall(f"Snow{i}", (p[0], 9.0, p[2] + 7.0))
                                         for i, p in enumerate([w1, w2, w3, w5, w6, w7])])
    # The fork at the creek: the road bridge or the footbridge. Over the creek the player turns
    # back to face up the track before the checkpoint.
    return forked_rail(
        # The first group has the player in sight from the start: it takes cover and opens fire at
        # once, so that a player who does nothing here is worn down and the level lost.
        before=[Stop("w1", "W1_Start", w1, g1, special=look_calls + [kit.call("env", "AlertEnemies")]),
                Stop("w2", "W2_Sledge", w2, g2, civ2, yaw=w2_yaw, cover=cover, pickups=pickups)],
        fork=Way("w3", "W3_Creek", w3),
        ways=[Way("w4a", "W4_RoadBridge", w4a, yaw_to(w3, w4a)), Way("w4b", "W4_Footbridge", w4b, yaw_to(w3, w4b))],
        after=[Stop("w5", "W5_Checkpoint", w5, g3, yaw=3), Stop("w6", "W6_Watchtower", w6, g4, civ6, yaw=11),
               Stop("w7", "W7_Gate", w7, g5, yaw=4)],
        fight_speed=6, walk_speed=5, extras=[snow])


def environment():
    rnd = random.Random(9)
    # A cold clear morning in the mountains: a pale blue sky fading to white at the horizon, a
    # low white sun from behind the player's right shoulder, bright ambient off the snow and a
    # light snow haze that greys out the far slopes.
    look, look_calls = level_look(
        {"ambient_light": [0.50, 0.55, 0.66], "fog": True, "fog_color": [0.82, 0.86, 0.92], "fog_density": 0.013,
         "sky_color": [0.42, 0.56, 0.76], "horizon_color": [0.84, 0.88, 0.94], "ground_color": [0.70, 0.75, 0.84]},
        [0.94, 0.95, 1.0], 0.92, (26, -32, 0))
    return rail_environment("RailPass09", *rail(look_calls), [
        look, ground(rnd), creek(rnd), valley(rnd), props(rnd),
        road_bridge("RoadBridge", *over_creek(ROAD_BRIDGE_END), 8.0, 3.0),
        footbridge("Footbridge", *over_creek(FOOTBRIDGE_END), 6.4),
        stone_gate(128.0)], start_pos={"should_not_fog": False})
