"""The desert outpost (content/levels/wave_desert.json), the wave environment of levels 1 and 4.

The player holds a timber sniper tower on open sand and looks north (+Z) over a mud-brick
outpost: a walled compound of flat-roofed houses, a water tower and palms, 90 to 140 m out,
with a track that comes in from the dunes past it towards the tower. Soldiers come over the
dunes behind the outpost and fight from sandbags and low walls between 45 and 110 m; the
armoured cars come down the track and stop short of the tower; the helicopters hover over the
two sand flats either side of the outpost and come down there when shot.

The look is chosen per level (levels up to 10 by the table, then at random): level 1 is the
white noon glare, level 4 the red dusk; the sun takes the colour of its sky.
"""

import math
import random

from kit import METAL, comp, group, obj, part, ref, solid
from wave_pieces import (FIRING, HELI_DEST, HELI_SPAWN, HUMVEE_END, HUMVEE_SPAWN, WANDER,
                         behind, cover_wall, ground, obstacles, point_list, post_player, sky, spawner, sniper_tower,
                         wave_environment)

SAND = [0.80, 0.67, 0.46]
SAND_LIGHT = [0.87, 0.76, 0.55]
SAND_DARK = [0.66, 0.52, 0.34]
MUD = [[0.70, 0.55, 0.38], [0.76, 0.62, 0.44], [0.64, 0.50, 0.36], [0.72, 0.60, 0.46]]
MUD_DARK = [0.48, 0.36, 0.25]
WOOD = [0.52, 0.38, 0.24]
WOOD_DARK = [0.36, 0.26, 0.17]
SANDBAG = [0.66, 0.58, 0.42]
CANVAS = [0.56, 0.52, 0.40]
PALM_TRUNK = [0.44, 0.33, 0.22]
PALM_LEAF = [0.30, 0.44, 0.20]
ROCK = [0.58, 0.44, 0.32]
TRACK = [0.70, 0.58, 0.40]
DOOR = [0.28, 0.20, 0.14]
WINDOW = [0.10, 0.09, 0.08]
RUST = [0.46, 0.26, 0.16]
OLIVE = [0.38, 0.38, 0.26]

POST = (0.0, 0.0)   # the tower's foot
DECK = 6.5          # the deck the player stands on
SKIES = [
    # name, top, horizon, ground, the ambient (and fog and sun) colour that goes with it
    ("desert_noon", (0.20, 0.45, 0.82), (0.94, 0.87, 0.70), (0.72, 0.60, 0.42), (0.62, 0.57, 0.48)),
    ("desert_dusk", (0.17, 0.15, 0.38), (0.98, 0.50, 0.25), (0.40, 0.28, 0.22), (0.54, 0.39, 0.36)),
    ("desert_haze", (0.50, 0.57, 0.66), (0.88, 0.80, 0.64), (0.62, 0.52, 0.38), (0.60, 0.56, 0.50)),
]
# Sky by level number; entry 0 is never played.
TABLE = [0, 0, 2, 2, 1, 0, 2, 1, 0, 2, 1]


def skies():
    return {name + ".json": sky(top, horizon, low) for name, top, horizon, low, _ in SKIES}


def look():
    return {"skyboxes": [f"levels/skies/{s[0]}.json" for s in SKIES],
            "ambient_color": [list(s[4]) for s in SKIES],
            "public_seq_array": TABLE, "random_after_no": 10, "start_effects_type": "random_after",
            "fog_value": "use_fog", "dir_light": ref("env_sun")}


# ---------------------------------------------------------------- buildings

def mud_house(name, x, z, yaw, w, d, h, colour, rnd):
    dark = [c * 0.8 for c in colour]
    parts = [part("Walls", "box", (w, h, d), (0, h / 2, 0), colour),
             part("Parapet", "box", (w + 0.2, 0.5, d + 0.2), (0, h + 0.25, 0), dark),
             part("RoofHole", "box", (w - 0.6, 0.08, d - 0.6), (0, h + 0.42, 0), [c * 0.9 for c in colour]),
             part("Door", "box", (1.1, 2.0, 0.1), (rnd.uniform(-w / 4, w / 4), 1.0, -d / 2 - 0.03), DOOR)]
    for i in range(int(w // 2.6)):
        wx = -w / 2 + (i + 0.5) * w / int(w // 2.6)
        parts.append(part(f"Window{i}", "box", (0.6, 0.6, 0.08), (wx, h * 0.65, -d / 2 - 0.03), WINDOW))
    # Roof beams stick out of the front wall.
    for i in range(int(w // 1.2)):
        parts.append(part(f"Beam{i}", "cylinder", (0.14, 0.5, 0.14), (-w / 2 + 0.6 + i * 1.2, h - 0.3, -d / 2 - 0.2),
                          WOOD_DARK, rotation=(90, 0, 0), segments=5))
    if rnd.random() < 0.5:
        parts.append(part("Awning", "box", (2.6, 0.06, 1.6), (0, 2.4, -d / 2 - 0.8), CANVAS, rotation=(-12, 0, 0)))
    parts.append(solid("Collider", (w, h + 0.5, d), (0, (h + 0.5) / 2, 0)))
    return group(name, (x, 0, z), parts, rotation=(0, yaw, 0))


def compound_wall(name, a, b, height=2.3):
    """A mud-brick wall from a to b (x, z), with its buttresses."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    parts = [part("Wall", "box", (0.6, height, length), (0, height / 2, 0), MUD[1]),
             part("Top", "box", (0.7, 0.15, length), (0, height + 0.07, 0), MUD_DARK)]
    for i in range(int(length // 6)):
        parts.append(part(f"Buttress{i}", "box", (1.0, height * 0.8, 0.6),
                          (0, height * 0.4, -length / 2 + 3 + i * 6), MUD[2]))
    parts.append(solid("Collider", (0.7, height, length), (0, height / 2, 0)))
    return group(name, (mid[0], 0, mid[1]), parts, rotation=(0, yaw, 0))


def water_tower(name, x, z):
    parts = []
    for i, (lx, lz) in enumerate([(-1.4, -1.4), (1.4, -1.4), (-1.4, 1.4), (1.4, 1.4)]):
        parts.append(part(f"Leg{i}", "box", (0.2, 8.0, 0.2), (lx, 4.0, lz), METAL))
    parts += [part("Tank", "cylinder", (3.6, 3.0, 3.6), (0, 9.5, 0), RUST, segments=12),
              part("Lid", "cone", (3.8, 0.8, 3.8), (0, 11.4, 0), [0.36, 0.22, 0.14], segments=12),
              part("Ring", "cylinder", (3.7, 0.12, 3.7), (0, 8.6, 0), METAL, segments=12),
              solid("Collider", (3.6, 11.8, 3.6), (0, 5.9, 0))]
    return group(name, (x, 0, z), parts)


def palm(name, x, z, height, rnd):
    lean = rnd.uniform(-8, 8)
    parts = [part("Trunk", "cylinder", (0.42, height, 0.42), (0, height / 2, 0), PALM_TRUNK, rotation=(0, 0, lean),
                  segments=6)]
    top = (-math.sin(math.radians(lean)) * height, height)
    for i in range(6):
        yaw = i * 60 + rnd.uniform(-10, 10)
        parts.append(part(f"Frond{i}", "box", (0.6, 0.06, 3.4), (top[0], top[1], 0), PALM_LEAF,
                          rotation=(22, yaw, 0)))
    parts.append(solid("Collider", (0.5, height, 0.5), (0, height / 2, 0)))
    return group(name, (x, 0, z), parts)


def truck(name, x, z, yaw):
    return group(name, (x, 0, z), [
        part("Chassis", "box", (2.3, 0.5, 6.4), (0, 0.85, 0), METAL),
        part("Cab", "box", (2.3, 1.7, 1.9), (0, 1.9, 2.2), OLIVE),
        part("Glass", "box", (2.0, 0.6, 0.06), (0, 2.35, 3.16), [0.16, 0.2, 0.24]),
        part("Bed", "box", (2.4, 1.2, 4.2), (0, 1.7, -1.0), [c * 0.9 for c in OLIVE]),
        part("Tarp", "box", (2.45, 0.9, 4.0), (0, 2.75, -1.0), CANVAS),
        part("Wheel0", "cylinder", (1.0, 0.4, 1.0), (-1.15, 0.5, 2.2), [0.07, 0.07, 0.07], rotation=(0, 0, 90)),
        part("Wheel1", "cylinder", (1.0, 0.4, 1.0), (1.15, 0.5, 2.2), [0.07, 0.07, 0.07], rotation=(0, 0, 90)),
        part("Wheel2", "cylinder", (1.0, 0.4, 1.0), (-1.15, 0.5, -1.8), [0.07, 0.07, 0.07], rotation=(0, 0, 90)),
        part("Wheel3", "cylinder", (1.0, 0.4, 1.0), (1.15, 0.5, -1.8), [0.07, 0.07, 0.07], rotation=(0, 0, 90)),
        solid("Collider", (2.4, 3.2, 6.4), (0, 1.6, 0)),
    ], rotation=(0, yaw, 0))


def crates_and_drums(name, x, z, rnd):
    parts = []
    for i in range(rnd.randint(2, 4)):
        s = rnd.uniform(0.8, 1.2)
        parts.append(part(f"Crate{i}", "box", (s, s, s), (i * 1.1 - 1.2, s / 2, rnd.uniform(-0.3, 0.3)),
                          WOOD if i % 2 else WOOD_DARK, rotation=(0, rnd.uniform(-15, 15), 0)))
    for i in range(rnd.randint(1, 3)):
        parts.append(part(f"Drum{i}", "cylinder", (0.66, 0.95, 0.66), (rnd.uniform(-1.5, 1.5), 0.475, 1.2 + i * 0.7),
                          [RUST, [0.25, 0.34, 0.40], OLIVE][i % 3], segments=10))
    parts.append(solid("Collider", (4.0, 1.2, 3.0), (0, 0.6, 0.6)))
    return group(name, (x, 0, z), parts, rotation=(0, rnd.uniform(0, 90), 0))


def rock(name, x, z, size, rnd):
    return group(name, (x, 0, z), [
        part("Rock", "sphere", (size * rnd.uniform(1.0, 1.6), size * rnd.uniform(0.5, 0.9), size), (0, size * 0.2, 0),
             ROCK, rotation=(0, rnd.uniform(0, 180), rnd.uniform(-8, 8)), segments=6),
        solid("Collider", (size * 1.1, size * 0.6, size * 0.8), (0, size * 0.3, 0)),
    ])


def dune(name, x, z, w, h, d, rnd):
    return part(name, "sphere", (w, h, d), (x, -h * 0.15, z), SAND_LIGHT if rnd.random() < 0.5 else SAND,
                rotation=(0, rnd.uniform(0, 180), 0), segments=9)


# ---------------------------------------------------------------- the outpost and its surroundings

COMPOUND = [(-36, 92), (36, 92), (36, 140), (-36, 140)]   # corners, clockwise from the near left
HOUSES = [
    # x, z, yaw, width, depth, height
    (-24, 104, 0, 9, 7, 3.6), (-8, 108, 6, 7, 6, 3.2), (22, 104, -4, 8, 7, 4.2),
    (-22, 128, 180, 10, 7, 3.4), (4, 130, 180, 8, 8, 4.6), (24, 127, 176, 7, 6, 3.0),
]
# Low cover the soldiers fight from, each with its firing point behind it (x, z, length, kind).
COVERS = [
    (-30, 48, 3.2, "sandbags"), (-12, 52, 3.6, "sandbags"), (10, 46, 3.0, "sandbags"), (30, 54, 3.4, "sandbags"),
    (-44, 66, 3.0, "sandbags"), (-20, 72, 3.6, "wall"), (2, 68, 3.4, "sandbags"), (24, 74, 3.0, "wall"),
    (46, 70, 3.2, "sandbags"), (-34, 86, 3.0, "wall"), (-4, 86, 3.2, "sandbags"), (14, 88, 3.4, "wall"),
    (-20, 84, 2.8, "sandbags"), (32, 96, 2.8, "sandbags"), (-50, 100, 3.0, "sandbags"), (56, 90, 3.0, "sandbags"),
]
WANDER_POINTS = [(-26, 114), (-6, 118), (16, 116), (28, 114), (-30, 134), (0, 120), (14, 134), (-12, 140),
                 (-48, 124), (48, 128), (-60, 150), (60, 150), (-20, 160), (20, 160), (0, 98), (40, 86)]
SOLDIER_STARTS = [(-56, 172), (-30, 178), (-8, 182), (14, 180), (36, 176), (58, 170), (-96, 146), (98, 144),
                  (-78, 160), (80, 158)]
TRACK_X = 44
HUMVEE_STARTS = [((TRACK_X, 0, 222), 180), ((-70, 0, 218), 160), ((96, 0, 214), 200)]
HUMVEE_ENDS = [((TRACK_X, 0, 66), 180), ((28, 0, 60), 200), ((58, 0, 62), 170), ((-24, 0, 64), 160)]
SAND_FLATS = [(-64, 112, 44, 40, 8), (68, 108, 40, 40, -6)]
HELI_STARTS = [((-130, 42, 320), 160), ((0, 48, 340), 180), ((140, 42, 310), 200)]
HELI_DESTS = [((-64, 24, 108), 170), ((-56, 27, 124), 175), ((66, 25, 104), 185), ((72, 23, 118), 190)]

# The waves of levels 1 and 4, by level number (entries 2 and 3 are played in other
# environments). Armoured cars stay out until the autoplay bot answers them with the launcher:
# the rifle cannot stop one, and a car's rockets outlast a player who cannot.
WAVES = {"waves": [3, 3, 4, 5], "soldiers": [3, 4, 4, 5], "helis": [1, 1, 1, 2], "humvees": [0, 0, 0, 0]}


def points():
    # Each soldier at his firing point faces the post.
    firing = [(spot, yaw + 180) for spot, yaw in (behind(POST, (x, z)) for x, z, _, _ in COVERS)]
    return [
        point_list(FIRING, firing, "Fire"),
        point_list(WANDER, [((x, 0, z), 0) for x, z in WANDER_POINTS], "Wander"),
        point_list(HUMVEE_SPAWN, HUMVEE_STARTS, "CarStart"),
        point_list(HUMVEE_END, HUMVEE_ENDS, "CarStop"),
        point_list(HELI_SPAWN, HELI_STARTS, "HeliStart"),
        point_list(HELI_DEST, HELI_DESTS, "HeliHover"),
        group("SoldierStarts", (0, 0, 0), [obj(f"Start{i}", id=f"soldier_start_{i}", position=(x, 0, z),
                                                rotation=(0, 180, 0)) for i, (x, z) in enumerate(SOLDIER_STARTS)]),
    ]


def scenery(rnd):
    walls = [compound_wall(f"Wall{i}", COMPOUND[i], COMPOUND[(i + 1) % 4]) for i in (1, 2, 3)]
    # The near wall is broken by a gateway for the track and a breach.
    walls += [compound_wall("WallNearL", (-36, 92), (-8, 92)), compound_wall("WallNearM", (-1, 92), (28, 92))]
    houses = [mud_house(f"House{i}", x, z, yaw, w, d, h, MUD[i % len(MUD)], rnd)
              for i, (x, z, yaw, w, d, h) in enumerate(HOUSES)]
    props = [water_tower("WaterTower", 10, 118), truck("Truck", -2, 100, 74), crates_and_drums("Stores0", 28, 116, rnd),
             crates_and_drums("Stores1", -30, 118, rnd), crates_and_drums("Stores2", 52, 80, rnd)]
    props += [palm(f"Palm{i}", x, z, rnd.uniform(6.5, 9.5), rnd)
              for i, (x, z) in enumerate([(-44, 96), (-40, 144), (42, 142), (-14, 146), (30, 146), (48, 96)])]
    props += [rock(f"Rock{i}", x, z, rnd.uniform(2.5, 5.0), rnd)
              for i, (x, z) in enumerate([(-80, 60), (88, 50), (-70, 190), (74, 196), (-110, 110), (112, 120)])]
    cover = []
    for i, (x, z, length, kind) in enumerate(COVERS):
        colour = SANDBAG if kind == "sandbags" else MUD[0]
        cover.append(cover_wall(f"Cover{i}", x, z, behind(POST, (x, z))[1], length, colour, kind=kind))
    # The track from the dunes past the outpost towards the tower.
    track = [part("Track", "box", (6.0, 0.03, 170), (TRACK_X, 0.0, 140), TRACK)]
    track += [part(f"Rut{i}", "box", (0.4, 0.035, 166), (TRACK_X + dx, 0.001, 140), SAND_DARK)
              for i, dx in enumerate((-1.3, 1.3))]
    dunes = [dune(f"Dune{i}", x, z, rnd.uniform(30, 60), rnd.uniform(5, 12), rnd.uniform(20, 40), rnd)
             for i, (x, z) in enumerate([(-160, 160), (-120, 250), (-30, 270), (70, 260), (170, 200), (180, 60),
                                         (-180, 40), (-60, -90), (70, -80), (150, -40)])]
    post = sniper_tower("SniperTower", POST, 0, DECK, WOOD, WOOD_DARK, SANDBAG, CANVAS)
    near_cover = [cover_wall("TowerBags", 0, 4.5, 0, 3.6, SANDBAG, kind="sandbags")]
    sun = obj("Sun", [comp("light", {"type": "directional", "color": [1.0, 0.94, 0.82], "intensity": 1.6})],
              id="env_sun", rotation=(48, 160, 0))
    return [obstacles("Outpost", walls + houses + props + cover + near_cover), group("Track", (0, 0, 0), track),
            group("Dunes", (0, 0, 0), dunes), post, sun]


def environment():
    rnd = random.Random(1)
    land = ground((300, 320), (0, 90),
                  {"size": [700, 70, 700], "cells": 56, "seed": 41, "flat_radius": 0.24, "flat_blend": 0.16,
                   "low_color": SAND, "high_color": SAND_LIGHT, "steep_color": ROCK},
                  SAND_FLATS, SAND_LIGHT)
    record = {"array_enemy_pos": [ref(f"soldier_start_{i}") for i in range(len(SOLDIER_STARTS))],
              "rot_x_limits": [70, -70, 0], "should_not_fog": False}
    player = post_player((POST[0], DECK, POST[1]), 0)
    waves = spawner(WAVES["waves"], WAVES["soldiers"], WAVES["helis"], WAVES["humvees"],
                    "templates/soldiers/patrol_soldier_desert.json")
    return wave_environment("WaveDesert", look(), record, waves, player, points(), [land] + scenery(rnd))
