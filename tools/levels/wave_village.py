"""The mountain village (content/levels/wave_village.json), the wave environment of level 2.

The player holds a stone watch post on a knoll at the lower end of a high valley and looks up
it (+Z) at a village of stone houses under grey slate roofs, a church tower and terraced walls,
60 to 130 m out, with pines on the slopes and the peaks closing the valley. A road climbs in
from the pass behind the village for the armoured cars; the helicopters hover over the gravel
flats of the river bed either side of the village and come down there when shot. Soldiers come
down from the high pastures and fight from the terrace walls and woodpiles.

The look follows the level: level 2 is a cold clear morning; other levels draw at random.
"""

import math
import random

from kit import METAL, comp, group, obj, part, ref, solid
from wave_pieces import (FIRING, HELI_DEST, HELI_SPAWN, HUMVEE_END, HUMVEE_SPAWN, WANDER, behind, cover_wall,
                         ground, obstacles, point_list, post_player, sky, spawner, sniper_tower, wave_environment)

GRASS = [0.34, 0.44, 0.26]
GRASS_HIGH = [0.56, 0.60, 0.50]
SCREE = [0.52, 0.50, 0.46]
GRAVEL = [0.62, 0.60, 0.55]
STONE = [[0.56, 0.54, 0.50], [0.62, 0.58, 0.52], [0.50, 0.50, 0.48], [0.60, 0.56, 0.48]]
SLATE = [[0.24, 0.26, 0.30], [0.30, 0.30, 0.33], [0.34, 0.24, 0.20]]
TIMBER = [0.40, 0.28, 0.18]
TIMBER_DARK = [0.28, 0.20, 0.13]
PINE = [[0.16, 0.30, 0.20], [0.20, 0.34, 0.22], [0.14, 0.26, 0.18]]
BARK = [0.30, 0.22, 0.16]
ROAD = [0.42, 0.40, 0.36]
WINDOW = [0.12, 0.12, 0.14]
DOOR = [0.30, 0.20, 0.14]
SNOW = [0.92, 0.94, 0.98]
SANDBAG = [0.55, 0.52, 0.40]

POST = (0.0, 0.0)
DECK = 5.0
SKIES = [
    ("village_morning", (0.30, 0.50, 0.80), (0.84, 0.88, 0.90), (0.34, 0.38, 0.30), (0.52, 0.56, 0.62)),
    ("village_overcast", (0.50, 0.54, 0.58), (0.76, 0.78, 0.78), (0.34, 0.36, 0.32), (0.56, 0.58, 0.60)),
    ("village_evening", (0.22, 0.26, 0.50), (0.94, 0.66, 0.46), (0.30, 0.26, 0.28), (0.50, 0.44, 0.48)),
]
# Level 2 has its own sky; the other entries (and levels past the table) draw at random.
TABLE = [-1, -1, 0, -1, -1, -1]


def skies():
    return {name + ".json": sky(top, horizon, low) for name, top, horizon, low, _ in SKIES}


def look():
    return {"skyboxes": [f"levels/skies/{s[0]}.json" for s in SKIES],
            "ambient_color": [list(s[4]) for s in SKIES],
            "public_seq_array": TABLE, "start_effects_type": "public_seq", "fog_value": "use_fog",
            "dir_light": ref("env_sun")}


# ---------------------------------------------------------------- buildings

def stone_house(name, x, z, yaw, w, d, floors, rnd):
    h = 2.9 * floors
    colour = rnd.choice(STONE)
    roof = rnd.choice(SLATE)
    parts = [part("Walls", "box", (w, h, d), (0, h / 2, 0), colour),
             part("Corner0", "box", (0.5, h, 0.5), (-w / 2, h / 2, -d / 2), [c * 0.85 for c in colour]),
             part("Corner1", "box", (0.5, h, 0.5), (w / 2, h / 2, -d / 2), [c * 0.85 for c in colour]),
             part("Roof", "cone", (w * 1.2, 2.8, d * 1.25), (0, h + 1.4, 0), roof, rotation=(0, 45, 0), segments=4),
             part("Chimney", "box", (0.7, 1.8, 0.7), (w / 4, h + 1.8, d / 5), [c * 0.8 for c in colour]),
             part("Door", "box", (1.0, 2.0, 0.1), (rnd.uniform(-w / 4, w / 4), 1.0, -d / 2 - 0.04), DOOR)]
    for f in range(floors):
        for i, wx in enumerate((-w / 3, w / 3)):
            parts.append(part(f"Window{f}_{i}", "box", (0.8, 1.0, 0.08), (wx, 1.6 + f * 2.9, -d / 2 - 0.04), WINDOW))
            parts.append(part(f"Shutter{f}_{i}", "box", (0.35, 1.0, 0.06), (wx - 0.6, 1.6 + f * 2.9, -d / 2 - 0.06),
                              TIMBER))
    if floors > 1 and rnd.random() < 0.6:
        parts.append(part("Balcony", "box", (w * 0.6, 0.12, 1.0), (0, 2.9, -d / 2 - 0.5), TIMBER_DARK))
        parts.append(part("Rail", "box", (w * 0.6, 0.8, 0.06), (0, 3.3, -d / 2 - 1.0), TIMBER))
    parts.append(solid("Collider", (w, h + 1.5, d), (0, (h + 1.5) / 2, 0)))
    return group(name, (x, 0, z), parts, rotation=(0, yaw, 0))


def church(name, x, z, yaw):
    stone = STONE[1]
    parts = [part("Nave", "box", (7, 6, 14), (0, 3, 0), stone),
             part("NaveRoof", "cone", (8.4, 3.4, 16), (0, 7.7, 0), SLATE[0], rotation=(0, 45, 0), segments=4),
             part("Tower", "box", (4, 16, 4), (0, 8, -8), STONE[0]),
             part("Belfry", "box", (4.4, 0.4, 4.4), (0, 13, -8), [c * 0.8 for c in stone]),
             part("Opening", "box", (4.1, 1.8, 1.2), (0, 14.2, -8), [0.1, 0.1, 0.12]),
             part("Spire", "cone", (4.6, 6, 4.6), (0, 19, -8), SLATE[0], rotation=(0, 45, 0), segments=4),
             part("Cross", "box", (0.12, 1.4, 0.12), (0, 22.7, -8), METAL),
             part("Door", "box", (1.6, 2.8, 0.1), (0, 1.4, -10.05), DOOR),
             solid("NaveCollider", (7, 7.5, 14), (0, 3.75, 0)), solid("TowerCollider", (4, 22, 4), (0, 11, -8))]
    return group(name, (x, 0, z), parts, rotation=(0, yaw, 0))


def pine(name, x, z, height, rnd):
    parts = [part("Trunk", "cylinder", (0.4, height * 0.4, 0.4), (0, height * 0.2, 0), BARK, segments=6)]
    for i in range(3):
        s = height * (0.5 - i * 0.12)
        parts.append(part(f"Crown{i}", "cone", (s, height * 0.4, s), (0, height * (0.35 + i * 0.2), 0),
                          PINE[(i + int(x)) % len(PINE)], segments=7))
    parts.append(solid("Collider", (0.6, height, 0.6), (0, height / 2, 0)))
    return group(name, (x, 0, z), parts, rotation=(0, rnd.uniform(0, 90), 0))


def terrace_wall(name, a, b, height=1.6):
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    parts = [part("Wall", "box", (0.7, height, length), (0, height / 2, 0), STONE[2]),
             part("Capping", "box", (0.8, 0.14, length), (0, height + 0.07, 0), STONE[0]),
             solid("Collider", (0.8, height, length), (0, height / 2, 0))]
    return group(name, ((a[0] + b[0]) / 2, 0, (a[1] + b[1]) / 2), parts, rotation=(0, yaw, 0))


def woodpile(name, x, z, yaw):
    logs = [part(f"Log{row}_{i}", "cylinder", (0.32, 2.4, 0.32), (-0.7 + i * 0.34 + row * 0.17, 0.16 + row * 0.28, 0),
                 TIMBER if (i + row) % 2 else TIMBER_DARK, rotation=(90, 0, 0), segments=6)
            for row in range(3) for i in range(5 - row)]
    return group(name, (x, 0, z), logs + [solid("Collider", (1.8, 0.9, 2.4), (0, 0.45, 0))], rotation=(0, yaw, 0))


def peak(name, x, z, w, h, rnd):
    return group(name, (x, 0, z), [
        part("Rock", "cone", (w, h, w * rnd.uniform(0.7, 1.1)), (0, h / 2, 0), SCREE, segments=5,
             rotation=(0, rnd.uniform(0, 70), 0)),
        part("Snow", "cone", (w * 0.42, h * 0.42, w * 0.42), (0, h * 0.79, 0), SNOW, segments=5,
             rotation=(0, rnd.uniform(0, 70), 0)),
    ])


# ---------------------------------------------------------------- the village and its valley

HOUSES = [
    # x, z, yaw, width, depth, floors
    (-30, 84, 8, 8, 7, 2), (-12, 90, -4, 7, 6, 1), (14, 86, 4, 8, 7, 2), (32, 92, -10, 7, 6, 1),
    (-36, 108, 172, 9, 7, 2), (-16, 114, 180, 7, 7, 1), (20, 112, 176, 8, 7, 2), (38, 116, 186, 7, 6, 2),
    (-24, 132, 176, 8, 7, 1), (28, 134, 182, 7, 6, 1),
]
COVERS = [
    (-34, 50, 3.4, "wall"), (-14, 46, 3.0, "sandbags"), (6, 52, 3.2, "wall"), (26, 48, 3.4, "sandbags"),
    (-46, 64, 3.0, "sandbags"), (-22, 66, 3.6, "wall"), (0, 70, 3.0, "sandbags"), (20, 66, 3.4, "wall"),
    (42, 70, 3.0, "sandbags"), (-8, 100, 3.0, "wall"), (6, 104, 3.0, "sandbags"), (-48, 92, 3.2, "wall"),
    (50, 96, 3.2, "sandbags"), (0, 124, 3.0, "wall"),
]
WANDER_POINTS = [(-22, 98), (0, 96), (24, 100), (-30, 120), (-4, 112), (14, 124), (34, 124), (-8, 140),
                 (-50, 140), (50, 146), (0, 156), (-40, 76), (40, 80), (-60, 112), (62, 110), (6, 82)]
SOLDIER_STARTS = [(-44, 170), (-20, 176), (0, 180), (22, 176), (46, 168), (-86, 150), (88, 148), (-66, 162),
                  (68, 160), (0, 166)]
ROAD_X = -52
HUMVEE_STARTS = [((ROAD_X, 0, 214), 180), ((70, 0, 210), 200), ((-100, 0, 200), 160)]
HUMVEE_ENDS = [((ROAD_X, 0, 60), 180), ((-66, 0, 56), 170), ((-38, 0, 58), 190), ((60, 0, 62), 200)]
GRAVEL_FLATS = [(-84, 96, 36, 44, 6), (86, 90, 36, 44, -8)]
HELI_STARTS = [((-140, 46, 300), 160), ((10, 52, 330), 180), ((150, 46, 300), 200)]
HELI_DESTS = [((-84, 26, 92), 170), ((-78, 28, 108), 172), ((86, 26, 86), 188), ((90, 24, 102), 190)]

# The waves of level 2, by level number (entry 1 is played in the desert). Armoured cars stay out
# until the player has rockets or air strikes: the rifle cannot stop one, and the level's end
# asks for every car sent to be destroyed.
WAVES = {"waves": [3, 4], "soldiers": [3, 4], "helis": [1, 1], "humvees": [0, 0]}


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
    houses = [stone_house(f"House{i}", x, z, yaw, w, d, floors, rnd)
              for i, (x, z, yaw, w, d, floors) in enumerate(HOUSES)]
    buildings = houses + [church("Church", 4, 146, 180)]
    walls = [terrace_wall(f"Terrace{i}", a, b) for i, (a, b) in enumerate([
        ((-60, 78), (-40, 76)), ((40, 78), (62, 80)), ((-62, 124), (-44, 128)), ((44, 128), (64, 126))])]
    props = [woodpile(f"Woodpile{i}", x, z, yaw) for i, (x, z, yaw) in enumerate([(-26, 94, 10), (28, 104, -20),
                                                                                 (-10, 126, 80)])]
    trees = [pine(f"Pine{i}", x, z, rnd.uniform(8, 13), rnd) for i, (x, z) in enumerate(
        [(-70, 40), (-92, 60), (74, 36), (96, 58), (-110, 130), (112, 128), (-74, 160), (78, 166), (-30, 192),
         (34, 196), (-120, 90), (124, 84), (-60, 20), (62, 24)])]
    cover = []
    for i, (x, z, length, kind) in enumerate(COVERS):
        colour = SANDBAG if kind == "sandbags" else STONE[2]
        cover.append(cover_wall(f"Cover{i}", x, z, behind(POST, (x, z))[1], length, colour, kind=kind))
    road = [part("Road", "box", (6.0, 0.03, 170), (ROAD_X, 0.0, 140), ROAD)]
    peaks = [peak(f"Peak{i}", x, z, rnd.uniform(70, 120), rnd.uniform(60, 110), rnd)
             for i, (x, z) in enumerate([(-220, 320), (-80, 380), (60, 360), (200, 330), (-300, 160), (300, 170)])]
    post = sniper_tower("WatchPost", POST, 0, DECK, STONE[0], STONE[2], SANDBAG, SLATE[1])
    near_cover = [cover_wall("PostWall", 0, 4.6, 0, 4.0, STONE[1], kind="wall")]
    sun = obj("Sun", [comp("light", {"type": "directional", "color": [1.0, 0.93, 0.84], "intensity": 1.25})],
              id="env_sun", rotation=(30, 130, 0))
    village = obstacles("Village", buildings + walls + props + trees + cover + near_cover)
    return [village, group("Road", (0, 0, 0), road), group("Peaks", (0, 0, 0), peaks), post, sun]


def environment():
    rnd = random.Random(2)
    land = ground((300, 320), (0, 90),
                  {"size": [760, 120, 760], "cells": 56, "seed": 27, "flat_radius": 0.22, "flat_blend": 0.2,
                   "low_color": GRASS, "high_color": GRASS_HIGH, "steep_color": SCREE},
                  GRAVEL_FLATS, GRAVEL)
    record = {"array_enemy_pos": [ref(f"soldier_start_{i}") for i in range(len(SOLDIER_STARTS))],
              "rot_x_limits": [75, -75, 0], "should_not_fog": False}
    player = post_player((POST[0], DECK, POST[1]), 0)
    waves = spawner(WAVES["waves"], WAVES["soldiers"], WAVES["helis"], WAVES["humvees"],
                    "templates/soldiers/patrol_soldier_olive.json")
    return wave_environment("WaveVillage", look(), record, waves, player, points(), [land] + scenery(rnd))
