"""The freight yard (content/levels/wave_yard_*.json), the wave environment of levels 5, 7 and 8.

The player holds a steel watch tower at the south end of a goods yard and looks north (+Z) over a
concrete apron: concrete barriers, pallets and sandbag nests 40 to 105 m out, a gantry crane
across the yard, three long goods sheds behind it and a tank farm and chimney beyond, with
container stacks either side of the tower. Floodlight masts light the apron. Soldiers come in
round the sheds; the armoured cars use the service road on the right; the helicopters hover over
the two ash heaps either side of the apron and come down there when shot.

The yard is played three ways, each its own template written from the same layout:
- level 5, a moonlit night: paratroopers drop on the apron, wave after wave;
- level 7, a misty dawn: soldiers fight from the cover while crows circle the crane and, one by
  one, dive at the tower;
- level 8, a night under sodium lamps: the soldiers' cover stands in nests round fuel drums, and
  squads of riflemen come out of the sheds as the fight goes on.
"""

import math
import random

from kit import METAL, canvas_root, comp, group, image, obj, part, ref, solid, stretch, ui
from wave_pieces import (FIRING, HELI_DEST, HELI_SPAWN, HUMVEE_END, HUMVEE_SPAWN, WANDER, behind, cover_wall,
                         ground, obstacles, point_list, post_player, sky, spawner, sniper_tower, wave_environment)

CONCRETE = [0.46, 0.46, 0.45]
CONCRETE_LIGHT = [0.56, 0.56, 0.54]
ASPHALT = [0.22, 0.22, 0.23]
ASH = [0.30, 0.29, 0.28]
STEEL = [0.34, 0.36, 0.40]
STEEL_DARK = [0.20, 0.22, 0.25]
CRANE_YELLOW = [0.86, 0.64, 0.14]
SHED = [[0.42, 0.44, 0.46], [0.50, 0.40, 0.34], [0.38, 0.42, 0.38]]
ROOF = [0.28, 0.30, 0.33]
CONTAINERS = [[0.62, 0.20, 0.14], [0.16, 0.34, 0.52], [0.22, 0.44, 0.30], [0.70, 0.52, 0.16], [0.52, 0.52, 0.54]]
PALLET = [0.50, 0.40, 0.26]
SANDBAG = [0.48, 0.46, 0.38]
BARRIER = [0.62, 0.60, 0.56]
STRIPE = [0.85, 0.70, 0.10]
WINDOW = [0.10, 0.11, 0.13]
LAMP = [1.0, 0.92, 0.70]

POST = (0.0, 0.0)
DECK = 7.0
SKIES = [
    # name, top, horizon, ground, the ambient (and fog) colour that goes with it
    ("yard_moonlit", (0.03, 0.05, 0.14), (0.16, 0.22, 0.36), (0.08, 0.09, 0.12), (0.30, 0.34, 0.46)),
    ("yard_dawn_mist", (0.40, 0.44, 0.56), (0.88, 0.70, 0.62), (0.40, 0.38, 0.38), (0.58, 0.55, 0.56)),
    ("yard_sodium", (0.05, 0.04, 0.06), (0.42, 0.26, 0.14), (0.12, 0.09, 0.07), (0.44, 0.34, 0.26)),
]


def skies():
    return {name + ".json": sky(top, horizon, low) for name, top, horizon, low, _ in SKIES}


# ---------------------------------------------------------------- the three ways the yard is played

# level: (file, root name, sky index, the moon's or sun's colour, intensity, angle). The night
# lights are dim by their colour, not their intensity: the strongest light of the level is its sun.
VARIANTS = {
    5: ("wave_yard_drop.json", "WaveYardDrop", 0, [0.44, 0.50, 0.74], 0.95, (38, 200, 0)),
    7: ("wave_yard_crows.json", "WaveYardCrows", 1, [1.0, 0.80, 0.66], 1.05, (12, 60, 0)),
    8: ("wave_yard_fuel.json", "WaveYardFuel", 2, [0.66, 0.44, 0.26], 0.95, (40, 140, 0)),
}
LEVELS = sorted(VARIANTS)

# The waves by level number, entry 0 unused: every environment of the yard carries entries up to
# its last level. The yard's own levels are 5, 7 and 8; the others keep values of their place in
# the campaign should the yard be played there. Each wave level sends one helicopter at least.
WAVES = {
    5: {"waves": [3, 3, 3, 4, 4, 4, 4, 4], "soldiers": [3, 3, 4, 4, 4, 4, 4, 5],
        "helis": [1, 1, 1, 1, 1, 1, 1, 2], "humvees": [0] * 8},
    7: {"waves": [3, 3, 3, 4, 4, 4, 4, 4], "soldiers": [3, 3, 4, 4, 4, 4, 4, 5],
        "helis": [1, 1, 1, 1, 1, 1, 1, 2], "humvees": [0] * 8},
    8: {"waves": [3, 3, 3, 4, 4, 4, 4, 5], "soldiers": [3, 3, 4, 4, 4, 4, 4, 4],
        "helis": [1, 1, 1, 1, 1, 1, 1, 2], "humvees": [0] * 8},
}
SOLDIER = {5: "templates/shooters/parachute_shooter.json", 7: "templates/soldiers/patrol_soldier_olive.json",
           8: "templates/soldiers/patrol_soldier_olive.json"}


def files():
    return {VARIANTS[level][0]: (level, f"Level {level}, a freight yard ({WHAT[level]})") for level in LEVELS}


WHAT = {5: "a moonlit night, paratroopers", 7: "a misty dawn, attacking crows",
        8: "a night under sodium lamps, fuel drums by the soldiers"}


def look(level):
    """The level's own sky; any other level the template were played at draws at random."""
    table = [-1] * (max(LEVELS) + 1)
    table[level] = VARIANTS[level][2]
    return {"skyboxes": [f"levels/skies/{s[0]}.json" for s in SKIES],
            "ambient_color": [list(s[4]) for s in SKIES],
            "public_seq_array": table, "start_effects_type": "public_seq", "fog_value": "use_fog",
            "dir_light": ref("env_sun")}


# ---------------------------------------------------------------- buildings and props

def goods_shed(name, x, z, w, d, h, colour):
    parts = [part("Walls", "box", (w, h, d), (0, h / 2, 0), colour),
             part("Roof", "box", (w + 0.8, 0.4, d + 0.8), (0, h + 0.2, 0), ROOF),
             part("RoofRidge", "box", (w * 0.4, 1.2, d + 0.8), (0, h + 0.9, 0), [c * 0.9 for c in ROOF]),
             part("Plinth", "box", (w + 0.2, 0.8, d + 0.2), (0, 0.4, 0), CONCRETE)]
    # Loading doors and high windows along the side that faces the yard.
    for i in range(int(w // 7)):
        dx = -w / 2 + (i + 0.5) * w / int(w // 7)
        parts.append(part(f"Door{i}", "box", (4.2, 4.6, 0.1), (dx, 2.3, -d / 2 - 0.05), [c * 0.7 for c in colour]))
        parts.append(part(f"Window{i}", "box", (3.0, 0.8, 0.08), (dx, h - 1.4, -d / 2 - 0.05), WINDOW))
    parts.append(solid("Collider", (w, h + 1.5, d), (0, (h + 1.5) / 2, 0)))
    return group(name, (x, 0, z), parts)


def container(name, x, y, z, yaw, colour):
    return part(name, "box", (2.44, 2.6, 12.2), (x, y + 1.3, z), colour, rotation=(0, yaw, 0), collider=True,
                tag="environment")


def container_stack(name, x, z, yaw, layout, rnd):
    """Containers side by side and on top of one another: layout is (dx, tier) in the stack's space."""
    pieces = []
    for i, (dx, tier) in enumerate(layout):
        pieces.append(container(f"Box{i}", dx, tier * 2.6, rnd.uniform(-0.6, 0.6), rnd.uniform(-2, 2),
                                CONTAINERS[(i * 3 + int(x)) % len(CONTAINERS)]))
    return group(name, (x, 0, z), pieces, rotation=(0, yaw, 0))


def gantry_crane(name, z, span, height):
    parts = []
    for side in (-1, 1):
        x = side * span / 2
        parts += [part(f"Leg{side}a", "box", (1.2, height, 1.2), (x, height / 2, -3), CRANE_YELLOW),
                  part(f"Leg{side}b", "box", (1.2, height, 1.2), (x, height / 2, 3), CRANE_YELLOW),
                  part(f"Sill{side}", "box", (1.6, 1.0, 8.0), (x, 0.5, 0), STEEL_DARK),
                  part(f"Brace{side}", "box", (0.5, 0.5, 6.0), (x, height * 0.55, 0), CRANE_YELLOW),
                  solid(f"LegCollider{side}", (1.6, height, 8.0), (x, height / 2, 0))]
    parts += [part("Girder", "box", (span + 8, 2.0, 2.0), (0, height + 1.0, -1.6), CRANE_YELLOW),
              part("Girder2", "box", (span + 8, 2.0, 2.0), (0, height + 1.0, 1.6), CRANE_YELLOW),
              part("Trolley", "box", (4.0, 2.2, 5.0), (-span * 0.18, height + 2.6, 0), STEEL),
              part("Cab", "box", (2.4, 2.2, 2.4), (-span * 0.18, height - 1.6, 2.6), [c * 0.8 for c in CRANE_YELLOW]),
              part("Cable", "box", (0.08, height * 0.45, 0.08), (-span * 0.18, height * 0.72, 0), METAL),
              part("Hook", "box", (1.6, 0.5, 1.6), (-span * 0.18, height * 0.48, 0), STEEL_DARK)]
    for i, dx in enumerate((-span / 2 - 4, span / 2 + 4)):
        parts.append(part(f"Warning{i}", "box", (0.2, 1.8, 2.1), (dx, height + 1.0, 0), STRIPE))
    return group(name, (0, 0, z), parts)


def tank(name, x, z, r, h):
    return group(name, (x, 0, z), [
        part("Shell", "cylinder", (r * 2, h, r * 2), (0, h / 2, 0), CONCRETE_LIGHT, segments=16),
        part("Lid", "cone", (r * 2.05, 1.4, r * 2.05), (0, h + 0.7, 0), STEEL, segments=16),
        part("Band", "cylinder", (r * 2.04, 0.3, r * 2.04), (0, h * 0.6, 0), STEEL_DARK, segments=16),
        part("Ladder", "box", (0.5, h, 0.1), (0, h / 2, -r - 0.06), METAL),
        solid("Collider", (r * 1.8, h + 1.4, r * 1.8), (0, (h + 1.4) / 2, 0)),
    ])


def chimney(name, x, z, h):
    return group(name, (x, 0, z), [
        part("Stack", "cylinder", (4.0, h, 4.0), (0, h / 2, 0), [0.46, 0.30, 0.24], segments=12),
        part("Crown", "cylinder", (4.4, 1.2, 4.4), (0, h - 0.6, 0), STEEL_DARK, segments=12),
        part("Beacon", "sphere", (0.6, 0.6, 0.6), (0, h + 0.3, 0), [1.0, 0.2, 0.1], emission=[1.0, 0.15, 0.05, 1.0]),
        solid("Collider", (4.0, h, 4.0), (0, h / 2, 0)),
    ])


def floodlight(name, x, z, yaw, h, colour):
    """A mast with a lamp head turned onto the yard, and the light it throws."""
    head_at = (0, h, 0)
    return group(name, (x, 0, z), [
        part("Mast", "cylinder", (0.5, h, 0.5), (0, h / 2, 0), STEEL_DARK, segments=8),
        part("Head", "box", (2.4, 0.9, 0.5), head_at, METAL, rotation=(20, 0, 0)),
        part("Lamps", "box", (2.2, 0.6, 0.06), (0, h - 0.05, 0.28), LAMP, rotation=(20, 0, 0),
             emission=[colour[0], colour[1], colour[2], 1.0]),
        obj("Glow", [comp("light", {"type": "point", "color": list(colour), "intensity": 1.6, "range": 48})],
            position=(0, h - 3, 12)),
        solid("Collider", (0.6, h, 0.6), (0, h / 2, 0)),
    ], rotation=(0, yaw, 0))


def pallets(name, x, z, yaw, rnd):
    parts = []
    for i in range(rnd.randint(2, 4)):
        parts.append(part(f"Pallet{i}", "box", (1.2, 0.14, 1.0), (0, 0.07 + i * 0.15, 0), PALLET,
                          rotation=(0, rnd.uniform(-6, 6), 0)))
    parts.append(part("Load", "box", (1.1, 0.9, 0.95), (0, 0.15 * len(parts) + 0.45, 0), [0.62, 0.56, 0.44]))
    parts.append(solid("Collider", (1.3, 1.6, 1.1), (0, 0.8, 0)))
    return group(name, (x, 0, z), parts, rotation=(0, yaw, 0))


# ---------------------------------------------------------------- the layout

# The cover stands in five nests of three, a fuel drum in the middle of each, so wherever a soldier
# takes his firing point a drum stands within a few metres of him; one more barrier stands alone.
NESTS = [(-30, 50), (22, 54), (-6, 74), (-36, 94), (30, 96)]
NEST_SPREAD = 5.0  # metres between two covers of a nest, across the line from the post


def nest_covers():
    covers = []
    kinds = ["wall", "sandbags", "wall"]
    for n, (x, z) in enumerate(NESTS):
        d = math.hypot(x, z)
        across = (z / d, -x / d)  # at right angles to the line from the post
        for k, off in enumerate((-NEST_SPREAD, 0.0, NEST_SPREAD)):
            covers.append((round(x + across[0] * off, 2), round(z + across[1] * off, 2), 3.2,
                           kinds[(k + n) % len(kinds)]))
    return covers + [(4, 114, 3.2, "sandbags")]


# Low cover the soldiers fight from, each with its firing point behind it (x, z, length, kind).
COVERS = nest_covers()
WANDER_POINTS = [(-30, 118), (0, 120), (28, 118), (-30, 156), (8, 156), (46, 156), (-64, 150), (64, 150),
                 (-30, 136), (8, 136), (46, 136), (-52, 104), (52, 104), (0, 100), (-20, 80), (20, 82)]
SOLDIER_STARTS = [(-56, 176), (-30, 180), (-8, 184), (14, 182), (38, 178), (60, 172), (-96, 150), (96, 148),
                  (-78, 164), (80, 162)]
# The paratroopers' drops: open apron between the nests, each in plain view of the tower.
DROP_ZONES = [(-14, 60), (8, 62), (-22, 80), (10, 84), (-50, 74), (48, 74), (-12, 100), (14, 108), (-54, 104),
              (52, 106)]
ROAD_X = 56
HUMVEE_STARTS = [((ROAD_X, 0, 226), 180), ((-66, 0, 220), 160), ((100, 0, 212), 200)]
HUMVEE_ENDS = [((ROAD_X, 0, 60), 180), ((40, 0, 58), 200), ((ROAD_X, 0, 76), 175), ((-30, 0, 60), 160)]
ASH_HEAPS = [(-80, 100, 30, 44, 4), (80, 100, 30, 44, -4)]
HELI_STARTS = [((-150, 44, 320), 160), ((0, 50, 340), 180), ((150, 44, 320), 200)]
HELI_DESTS = [((-80, 24, 92), 170), ((-78, 27, 108), 172), ((80, 25, 92), 188), ((82, 23, 108), 190)]
SHEDS = [(-50, 135, 20, 26, 9, 0), (-12, 138, 16, 24, 8, 1), (30, 135, 18, 26, 10, 2)]

# The crows' flight, around the crane and over the apron: local offsets from its centre.
CROW_CENTRE = (0, 16, 70)
CROW_POINTS = [(-30, 2, -16), (-8, -3, -24), (22, 0, -18), (34, 4, 8), (10, -2, 26), (-24, 3, 20), (0, 6, 0)]
CROW_ARRIVALS = {"first_after": 45.0, "every": 55.0, "message_after": 12.0}
# The fuel drums: one in each nest, in the gap beside its middle cover (half the spread across).
# The riflemen out of the sheds: each squad of three comes out under the crane and opens fire.
SQUADS = [{"at": (-14, 118), "first_after": 50.0}, {"at": (20, 118), "first_after": 110.0}]


def firing_points():
    return [(spot, yaw + 180) for spot, yaw in (behind(POST, (x, z)) for x, z, _, _ in COVERS)]


def points(level):
    starts = DROP_ZONES if level == 5 else SOLDIER_STARTS
    return [
        point_list(FIRING, firing_points(), "Fire"),
        point_list(WANDER, [((x, 0, z), 0) for x, z in WANDER_POINTS], "Wander"),
        point_list(HUMVEE_SPAWN, HUMVEE_STARTS, "CarStart"),
        point_list(HUMVEE_END, HUMVEE_ENDS, "CarStop"),
        point_list(HELI_SPAWN, HELI_STARTS, "HeliStart"),
        point_list(HELI_DEST, HELI_DESTS, "HeliHover"),
        group("SoldierStarts", (0, 0, 0), [obj(f"Start{i}", id=f"soldier_start_{i}", position=(x, 0, z),
                                                rotation=(0, 180, 0)) for i, (x, z) in enumerate(starts)]),
    ]


def scenery(level, rnd):
    sheds = [goods_shed(f"Shed{i}", x, z, w, d, h, SHED[c]) for i, (x, z, w, d, h, c) in enumerate(SHEDS)]
    stacks = [container_stack("StackL0", -58, 24, 90, [(0, 0), (2.6, 0), (5.2, 0), (0, 1), (2.6, 1)], rnd),
              container_stack("StackL1", -64, 46, 80, [(0, 0), (2.6, 0), (1.3, 1)], rnd),
              container_stack("StackR0", 58, 22, 90, [(0, 0), (2.6, 0), (0, 1), (5.2, 0)], rnd),
              container_stack("StackR1", 66, 44, 96, [(0, 0), (2.6, 0), (0, 1), (2.6, 1), (1.3, 2)], rnd),
              container_stack("StackFar", -92, 128, 4, [(0, 0), (2.6, 0), (5.2, 0), (2.6, 1)], rnd)]
    tanks = [tank("Tank0", -100, 186, 7, 12), tank("Tank1", -82, 196, 6, 10), tank("Tank2", -112, 206, 5, 9)]
    props = [pallets(f"Pallets{i}", x, z, yaw, rnd) for i, (x, z, yaw) in enumerate(
        [(-60, 86, 10), (62, 80, -14), (-44, 120, 30), (48, 122, -20), (10, 124, 4)])]
    cover = []
    for i, (x, z, length, kind) in enumerate(COVERS):
        colour = SANDBAG if kind == "sandbags" else BARRIER
        cover.append(cover_wall(f"Cover{i}", x, z, behind(POST, (x, z))[1], length, colour, kind=kind))
    structures = sheds + stacks + tanks + props + cover + [gantry_crane("Gantry", 122, 64, 18),
                                                           chimney("Chimney", 72, 176, 42)]
    lamp = {5: [0.80, 0.86, 1.0], 7: [1.0, 0.94, 0.84], 8: [1.0, 0.62, 0.26]}[level]
    masts = [floodlight(f"Floodlight{i}", x, z, yaw, 16, lamp) for i, (x, z, yaw) in enumerate(
        [(-40, 30, 20), (40, 30, -20), (-70, 112, 60), (70, 112, -60), (0, 150, 180)])]
    near_cover = [cover_wall("TowerBarrier", 0, 4.8, 0, 4.0, BARRIER, kind="wall")]
    road = [part("Road", "box", (7.0, 0.03, 180), (ROAD_X, 0.0, 140), ASPHALT)]
    road += [part(f"Line{i}", "box", (0.2, 0.035, 3.0), (ROAD_X, 0.001, 56 + i * 8), STRIPE) for i in range(21)]
    apron = [part("Apron", "box", (120, 0.02, 130), (0, 0.0, 80), CONCRETE)]
    apron += [part(f"Rail{i}", "box", (0.16, 0.03, 120), (-6 + i * 1.5, 0.012, 160), METAL) for i in range(2)]
    name, root, sky_index, colour, intensity, angle = VARIANTS[level]
    moon = obj("Sun", [comp("light", {"type": "directional", "color": colour, "intensity": intensity})],
               id="env_sun", rotation=angle)
    post = sniper_tower("WatchTower", POST, 0, DECK, STEEL, STEEL_DARK, SANDBAG, ROOF)
    return [obstacles("Yard", structures + masts + near_cover), group("Road", (0, 0, 0), road),
            group("Apron", (0, 0, 0), apron), post, moon]


# ---------------------------------------------------------------- what each level adds

def crows():
    """The way points the crows circle, the crows themselves (switched off until they arrive), the
    arrivals, and the staging of an attack: the veil that fades in while the game slows."""
    centre = CROW_CENTRE
    flight = obj("CrowFlight", children=[obj(f"Turn{i}", position=p) for i, p in enumerate(CROW_POINTS)],
                 tag="bird_moving_container", position=centre)
    birds = []
    for i in range(3):
        p = CROW_POINTS[i * 2]
        birds.append({"template": "templates/birds/bird.json", "id": f"crow_{i}", "name": f"Crow{i}",
                      "position": [centre[0] + p[0], centre[1] + p[1] + 8, centre[2] + p[2] + 30], "active": False,
                      # The attack's staging hands the kill to the bird's top-most object: a crow
                      # flies as an object of its own, not as a part of the yard.
                      "components": [comp("remove_parent")]})
    arrivals = obj("CrowArrivals", [comp("timed_release", dict(
        {"objects": [ref(f"crow_{i}") for i in range(3)], "message": "start_shooting"}, **CROW_ARRIVALS))])
    veil = canvas_root("CrowVeil", 5, children=[
        ui("Veil", stretch(), image("levels/hud/scratches.png", "#3A0A08D8"),
           comp("curve_fadeout_image", {"curve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}, "speed": 1.6, "initial_offset": 0.0,
                                        "final_offset": 0.85, "should_disable": True}),
           id="crow_veil", active=False)])
    stage = obj("AttackStage", [comp("enemy_effect_controller", {"fade_in_object": ref("crow_veil")})],
                tag="enemy_effect_controller")
    return [flight, group("Crows", (0, 0, 0), birds), arrivals, veil, stage]


def fuel():
    """The fuel drums in the nests of cover, and the squads that come out of the sheds."""
    spots = firing_points()
    drums = []
    for n in range(len(NESTS)):
        (x, _, z), yaw = spots[n * 3 + 1]
        across = math.radians(yaw + 90)
        half = NEST_SPREAD / 2
        drums.append({"template": "templates/explosives/barrel.json", "name": f"FuelDrum{n}",
                      "position": [round(x + math.sin(across) * half, 3), 0, round(z + math.cos(across) * half, 3)]})
    squads = []
    for s, squad in enumerate(SQUADS):
        x, z = squad["at"]
        men = [{"template": "templates/shooters/standing_shooter.json", "id": f"squad{s}_{i}",
                "name": f"Rifleman{s}_{i}", "position": [x + (i - 1) * 2.2, 0, z + (i % 2) * 1.5],
                "rotation": [0, 180, 0], "active": False} for i in range(3)]
        release = comp("timed_release", {"objects": [ref(f"squad{s}_{i}") for i in range(3)],
                                         "first_after": squad["first_after"], "every": 0.0,
                                         "message": "start_shooting", "message_after": 1.0})
        squads.append(obj(f"Squad{s}", [release], men))
    return [group("FuelDrums", (0, 0, 0), drums), group("Squads", (0, 0, 0), squads)]


def environment(level):
    rnd = random.Random(5)
    land = ground((320, 330), (0, 100),
                  {"size": [760, 60, 760], "cells": 56, "seed": 53, "flat_radius": 0.26, "flat_blend": 0.14,
                   "low_color": ASH, "high_color": [0.40, 0.38, 0.34], "steep_color": [0.34, 0.30, 0.26]},
                  ASH_HEAPS, ASH)
    starts = DROP_ZONES if level == 5 else SOLDIER_STARTS
    record = {"array_enemy_pos": [ref(f"soldier_start_{i}") for i in range(len(starts))],
              "rot_x_limits": [72, -72, 0], "should_not_fog": False,
              "speed_of_bird": [4.5, 6.0], "speed_of_chasing": 5.0}
    player = post_player((POST[0], DECK, POST[1]), 0)
    w = WAVES[level]
    waves = spawner(w["waves"], w["soldiers"], w["helis"], w["humvees"], SOLDIER[level])
    extra = {5: [], 7: crows(), 8: fuel()}[level]
    name, root, *_ = VARIANTS[level]
    return wave_environment(root, look(level), record, waves, player, points(level),
                            [land] + scenery(level, rnd) + extra)
