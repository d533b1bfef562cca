"""Level 6's rail environment (content/levels/rail_06.json): a container port on a clear morning.

The rail: the player starts at the south end of the main quay with the sea on his left and the
warehouses on his right, fights his way past a forklift and a crate stack, ducks behind a cover
crate at the second stop, and reaches a block of containers in the middle of the quay where he
picks the way along the quay edge under a portal crane or the container lane beside the
warehouses. Both meet before the warehouse doors; then the fight turns to a fishing jetty on the
left and ends in front of the harbour office that closes the quay.

Everything is made of unit shapes in a small palette: grey concrete, teal sea, four container
colours (rust, navy, teal, mustard), crane yellow, warehouse steel and brick, white and red
boats. Colliders are tagged "environment" so shots leave marks. The quay runs along +Z; the sea
is at x < QUAY_EDGE.
"""

import math
import random
from functools import partial

import kit
from rail_pieces import (Stop, Way, bonus_coin, cover_crate, forked_rail, health_pack, level_look, marker,
                         rail_environment)

from kit import METAL, every, from_local, group, part, side_letter, solid, wheels, yaw_to

# ---------------------------------------------------------------- palette

CONCRETE = [0.58, 0.57, 0.55]
CONCRETE_DARK = [0.40, 0.40, 0.41]
QUAY_WALL = [0.30, 0.31, 0.33]
JOINT = [0.47, 0.46, 0.45]
SAFETY = [0.95, 0.78, 0.18]
RAIL_STEEL = [0.26, 0.25, 0.25]
SEA = [0.13, 0.36, 0.44]
SEA_LIGHT = [0.40, 0.62, 0.66]
SEA_GLINT = [1.0, 0.86, 0.62]
FAR_SHORE = [0.44, 0.52, 0.58]
CONTAINERS = {"rust": [0.64, 0.24, 0.16], "navy": [0.17, 0.27, 0.46], "teal": [0.12, 0.48, 0.47],
              "mustard": [0.88, 0.63, 0.17]}
CRANE = [0.95, 0.70, 0.12]
CRANE_DARK = [0.24, 0.24, 0.26]
STEEL = [0.52, 0.58, 0.62]
STEEL_DARK = [0.34, 0.38, 0.42]
BRICK = [0.60, 0.32, 0.24]
ROOF = [0.26, 0.28, 0.31]
DOOR = [0.30, 0.34, 0.38]
WINDOW = [0.20, 0.27, 0.34]
WINDOW_LIT = [1.0, 0.84, 0.56]
WOOD = [0.60, 0.44, 0.26]
WOOD_DARK = [0.42, 0.30, 0.19]
PLANK = [0.50, 0.40, 0.30]
BOLLARD = [0.14, 0.15, 0.16]
TYRE = [0.07, 0.07, 0.08]
ROPE = [0.74, 0.64, 0.44]
HULL_RED = [0.70, 0.16, 0.14]
HULL_BLUE = [0.16, 0.32, 0.52]
HULL_DARK = [0.16, 0.17, 0.20]
WHITE = [0.92, 0.92, 0.90]
FORKLIFT = [0.95, 0.55, 0.10]
DRUMS = [[0.18, 0.34, 0.60], [0.70, 0.20, 0.16], [0.30, 0.44, 0.30]]

QUAY_EDGE = -9.0     # the quay wall's face; the sea lies beyond it
QUAY_START, QUAY_END = -24.0, 136.0
SEA_LEVEL = -1.6
SHED_FRONT = 14.0    # the warehouses' doors face the quay from here
CRANE_RAILS = (-7.7, -4.5)


# ---------------------------------------------------------------- quay pieces

def quay(rnd):
    length = QUAY_END - QUAY_START
    mid = (QUAY_START + QUAY_END) / 2
    width = 60.0
    pieces = [
        part("Slab", "box", (width, 1, length), (QUAY_EDGE + width / 2, -0.5, mid), CONCRETE, collider=True,
             tag="environment"),
        part("Wall", "box", (0.6, 3.2, length), (QUAY_EDGE - 0.3, -1.6, mid), QUAY_WALL, collider=True,
             tag="environment"),
        part("Coping", "box", (0.9, 0.16, length), (QUAY_EDGE + 0.35, 0.04, mid), CONCRETE_DARK),
        part("SafetyLine", "box", (0.2, 0.02, length), (QUAY_EDGE + 0.95, 0.01, mid), SAFETY),
    ]
    # The portal cranes run on a pair of rails along the edge.
    for i, x in enumerate(CRANE_RAILS):
        pieces.append(part(f"CraneRail{i}", "box", (0.16, 0.05, length), (x, 0.02, mid), RAIL_STEEL))
    # The crane's clearance line and the traffic lane's dashes.
    pieces.append(part("ClearanceLine", "box", (0.16, 0.02, length), (-3.4, 0.012, mid), SAFETY))
    for i, z in enumerate(every(QUAY_START + 2, QUAY_END - 4, 5.5)):
        pieces.append(part(f"LaneDash{i}", "box", (0.14, 0.02, 2.4), (5.6, 0.012, z), WHITE))
    # Expansion joints across the slab, and a few oil stains, break up the grey.
    for i, z in enumerate(every(QUAY_START + 6, QUAY_END, 8)):
        pieces.append(part(f"Joint{i}", "box", (40, 0.015, 0.08), (QUAY_EDGE + 20.9, 0.008, z), JOINT))
    for i in range(10):
        pieces.append(part(f"Stain{i}", "cylinder", (rnd.uniform(1.2, 2.6), 0.01, rnd.uniform(0.8, 1.6)),
                           (rnd.uniform(-4, 10), 0.012, rnd.uniform(QUAY_START + 10, QUAY_END - 10)),
                           [0.48, 0.47, 0.46], rotation=(0, rnd.uniform(0, 180), 0), segments=8))
    # Tyre fenders hang on the wall face, bollards stand along the edge.
    for i, z in enumerate(every(QUAY_START + 4, QUAY_END, 7)):
        pieces.append(part(f"Fender{i}", "cylinder", (0.9, 0.35, 0.9), (QUAY_EDGE - 0.72, -0.95, z), TYRE,
                           rotation=(0, 0, 90), segments=10))
    return group("Quay", (0, 0, 0), pieces)


def bollard(name, x, z):
    return group(name, (x, 0, z), [
        part("Post", "cylinder", (0.42, 0.62, 0.42), (0, 0.31, 0), BOLLARD, segments=10),
        part("Cap", "cylinder", (0.58, 0.12, 0.58), (0, 0.66, 0), BOLLARD, segments=10),
        solid("Collider", (0.5, 0.72, 0.5), (0, 0.36, 0)),
    ])


def bollards(skip):
    return group("Bollards", (0, 0, 0), [bollard(f"Bollard{i}", QUAY_EDGE + 0.55, z)
                                         for i, z in enumerate(every(QUAY_START + 6, QUAY_END - 4, 9))
                                         if not any(a <= z <= b for a, b in skip)])


def sea(rnd):
    pieces = [part("Water", "box", (500, 1, 700), (QUAY_EDGE - 250, SEA_LEVEL - 0.5, 60), SEA)]
    # Long low swells in a lighter teal, thinner further out.
    for i in range(26):
        x = QUAY_EDGE - rnd.uniform(3, 120)
        pieces.append(part(f"Swell{i}", "box", (rnd.uniform(0.15, 0.45), 0.02, rnd.uniform(6, 22)),
                           (x, SEA_LEVEL + 0.01, rnd.uniform(-20, 160)), SEA_LIGHT,
                           rotation=(0, rnd.uniform(-12, 12), 0)))
    # The low sun's path on the water.
    for i in range(9):
        pieces.append(part(f"Glint{i}", "box", (rnd.uniform(2.5, 7), 0.02, rnd.uniform(0.25, 0.6)),
                           (-60 - i * 22 + rnd.uniform(-4, 4), SEA_LEVEL + 0.03, -40 - i * 10 + rnd.uniform(-3, 3)),
                           SEA_GLINT, emission=[0.6, 0.44, 0.26], shading="unlit"))
    return group("Sea", (0, 0, 0), pieces)


def container(name, position, yaw, colour, length=6.06):
    """A shipping container: ribbed sides, a door end with its locking bars, corner posts."""
    w, h = 2.44, 2.59
    dark = [c * 0.72 for c in colour]
    parts = [part("Box", "box", (w, h, length), (0, h / 2, 0), colour),
             part("Doors", "box", (w - 0.16, h - 0.2, 0.06), (0, h / 2, length / 2 + 0.02), dark),
             part("TopRail", "box", (w + 0.04, 0.12, length + 0.04), (0, h - 0.06, 0), dark)]
    for i, bx in enumerate((-0.4, 0.4)):
        parts.append(part(f"Bar{i}", "box", (0.06, h - 0.3, 0.06), (bx, h / 2, length / 2 + 0.07), METAL))
    ribs = int(length / 1.2)
    for side in (-1, 1):
        for i in range(ribs):
            rz = -length / 2 + (i + 0.5) * length / ribs
            parts.append(part(f"Rib{side_letter(side)}{i}", "box", (0.05, h - 0.3, 0.16),
                              (side * (w / 2 + 0.02), h / 2, rz), dark))
    parts.append(solid("Collider", (w, h, length), (0, h / 2, 0)))
    return group(name, position, parts, rotation=(0, yaw, 0))


def container_stack(name, origin, yaw, layout):
    """layout: (dx, tier, dz, colour, long, turn) in the stack's own space; tier 0 on the ground."""
    boxes = []
    for i, (dx, tier, dz, colour, long, turn) in enumerate(layout):
        boxes.append(container(f"Container{i}", (dx, tier * 2.6, dz), turn, CONTAINERS[colour],
                               12.19 if long else 6.06))
    return group(name, origin, boxes, rotation=(0, yaw, 0))


def portal_crane(name, z, jib_yaw):
    """A level-luffing portal crane on the edge rails: a portal the quay runs under, a turning
    machine house, an A-frame and a long jib out over the water."""
    legs = []
    sea_rail, land_rail = CRANE_RAILS
    mid = (sea_rail + land_rail) / 2
    gauge = land_rail - sea_rail
    for i, (lx, lz) in enumerate([(sea_rail, -2.6), (sea_rail, 2.6), (land_rail, -2.6), (land_rail, 2.6)]):
        legs.append(part(f"Leg{i}", "box", (0.55, 7.4, 0.55), (lx, 3.7, lz), CRANE))
        legs.append(part(f"Bogie{i}", "box", (0.8, 0.7, 1.4), (lx, 0.35, lz), CRANE_DARK))
        legs.append(solid(f"LegCollider{i}", (0.6, 7.4, 0.6), (lx, 3.7, lz)))
    portal = [part("PortalBeamN", "box", (gauge + 0.8, 0.8, 0.7), (mid, 7.6, 2.6), CRANE),
              part("PortalBeamS", "box", (gauge + 0.8, 0.8, 0.7), (mid, 7.6, -2.6), CRANE),
              part("PortalDeck", "box", (gauge + 1.2, 0.5, 6.0), (mid, 8.2, 0), CRANE),
              part("BraceN", "box", (0.25, 5.0, 0.25), (mid, 5.0, 2.6), CRANE, rotation=(0, 0, 34)),
              part("BraceS", "box", (0.25, 5.0, 0.25), (mid, 5.0, -2.6), CRANE, rotation=(0, 0, -34)),
              solid("PortalCollider", (gauge + 1.2, 1.3, 6.0), (mid, 8.0, 0))]
    # The turning part; its jib points at `jib_yaw` (0 is out to sea).
    top = group("Top", (mid, 8.45, 0), [
        part("House", "box", (3.4, 2.6, 4.2), (1.0, 1.3, 0), CRANE),
        part("HouseRoof", "box", (3.6, 0.2, 4.4), (1.0, 2.7, 0), CRANE_DARK),
        part("Cab", "box", (1.4, 1.5, 1.5), (-1.2, 1.0, 1.8), WHITE),
        part("CabGlass", "box", (0.06, 0.8, 1.3), (-1.92, 1.2, 1.8), WINDOW),
        part("Counterweight", "box", (1.6, 2.0, 2.6), (3.4, 1.4, 0), CRANE_DARK),
        part("FrameA", "box", (0.4, 9.6, 0.4), (0.6, 7.2, 1.1), CRANE, rotation=(0, 0, 6)),
        part("FrameB", "box", (0.4, 9.6, 0.4), (0.6, 7.2, -1.1), CRANE, rotation=(0, 0, 6)),
        part("FrameTop", "box", (0.6, 0.6, 2.6), (0.1, 12.1, 0), CRANE),
        # The jib rises from the front of the house; stays hold it from the A-frame.
        part("Jib", "box", (28.0, 0.8, 0.8), (-13.4, 9.6, 0), CRANE, rotation=(0, 0, -28)),
        part("JibTip", "box", (1.4, 0.9, 0.9), (-25.7, 16.1, 0), CRANE_DARK),
        part("Stay", "box", (26.4, 0.14, 0.14), (-12.65, 14.3, 0), CRANE_DARK, rotation=(0, 0, -7.85)),
        part("BackStay", "box", (10.5, 0.14, 0.14), (1.9, 7.45, 0), CRANE_DARK, rotation=(0, 0, -73.5)),
        part("Cable", "box", (0.07, 16.0, 0.07), (-25.7, 8.1, 0), CRANE_DARK),
        part("Hook", "box", (0.5, 0.8, 0.36), (-25.7, -0.3, 0), CRANE_DARK),
    ], rotation=(0, jib_yaw, 0))
    return group(name, (0, 0, z), legs + portal + [top])


def warehouse(name, z, length, depth, height, colour, doors):
    """A long shed on the right of the quay: ribbed walls, a shallow gable roof, roller doors on
    the quay side (its local -X face) at the `doors` offsets along it."""
    x = SHED_FRONT + depth / 2
    dark = [c * 0.76 for c in colour]
    parts = [part("Walls", "box", (depth, height, length), (0, height / 2, 0), colour),
             part("Plinth", "box", (depth + 0.06, 0.9, length + 0.06), (0, 0.45, 0), CONCRETE_DARK),
             part("Eave", "box", (depth + 0.6, 0.25, length + 0.4), (0, height, 0), ROOF)]
    pitch = 14
    run = depth / 2 / math.cos(math.radians(pitch)) + 0.3
    rise = math.tan(math.radians(pitch)) * depth / 4
    parts.append(part("RoofW", "box", (run, 0.25, length + 0.4), (-depth / 4, height + rise, 0), ROOF,
                      rotation=(0, 0, pitch)))
    parts.append(part("RoofE", "box", (run, 0.25, length + 0.4), (depth / 4, height + rise, 0), ROOF,
                      rotation=(0, 0, -pitch)))
    parts.append(part("Gable", "box", (depth * 0.7, rise * 1.6, length - 0.1), (0, height + rise * 0.8, 0), colour))
    front = -depth / 2 - 0.03
    ribs = int(length / 1.6)
    for i in range(ribs):
        rz = -length / 2 + (i + 0.5) * length / ribs
        parts.append(part(f"Rib{i}", "box", (0.06, height - 1.2, 0.14), (front - 0.02, height / 2 + 0.4, rz), dark))
    parts.append(part("SignBand", "box", (0.08, 0.9, length * 0.5), (front - 0.05, height - 1.1, 0), WHITE))
    parts.append(part("SignStripe", "box", (0.09, 0.22, length * 0.46), (front - 0.06, height - 1.1, 0),
                      CONTAINERS["navy"]))
    for i, dz in enumerate(doors):
        parts.append(part(f"Door{i}", "box", (0.1, 5.0, 4.4), (front - 0.04, 2.5, dz), DOOR))
        for s in range(6):
            parts.append(part(f"Slat{i}_{s}", "box", (0.12, 0.05, 4.3), (front - 0.05, 0.6 + s * 0.8, dz),
                              [0.24, 0.27, 0.30]))
        parts.append(part(f"DoorFrame{i}", "box", (0.14, 0.3, 4.9), (front - 0.06, 5.1, dz), SAFETY))
        parts.append(part(f"DoorLamp{i}", "box", (0.3, 0.18, 0.5), (front - 0.2, 5.6, dz), WINDOW_LIT,
                          emission=[0.7, 0.56, 0.32]))
    for i in range(int(length / 4.2)):
        wz = -length / 2 + 2.1 + i * 4.2
        if any(abs(wz - dz) < 3.2 for dz in doors):
            continue
        parts.append(part(f"Window{i}", "box", (0.08, 1.0, 2.4), (front - 0.04, height - 2.6, wz), WINDOW))
    parts.append(solid("Collider", (depth, height, length), (0, height / 2, 0)))
    return group(name, (x, 0, z), parts)


crate_stack = partial(kit.crate_stack, light=WOOD, dark=WOOD_DARK, banded=True)
drums = partial(kit.drums, colours=DRUMS, hoop=METAL, vary=True)


def pallet_stack(name, x, z, yaw, tiers, load):
    parts = []
    for t in range(tiers):
        parts.append(part(f"Pallet{t}", "box", (1.2, 0.14, 1.0), (0, 0.07 + t * 0.9, 0), PLANK))
        parts.append(part(f"Load{t}", "box", (1.1, 0.72, 0.92), (0, 0.5 + t * 0.9, 0), load))
    parts.append(solid("Collider", (1.2, tiers * 0.9, 1.0), (0, tiers * 0.45, 0)))
    return group(name, (x, 0, z), parts, rotation=(0, yaw, 0))


def forklift(name, x, z, yaw):
    return group(name, (x, 0, z), [
        part("Body", "box", (1.2, 0.9, 2.0), (0, 0.75, 0), FORKLIFT),
        part("Counterweight", "box", (1.22, 0.7, 0.5), (0, 0.75, -1.0), CRANE_DARK),
        part("Seat", "box", (0.5, 0.3, 0.5), (0, 1.35, -0.3), CRANE_DARK),
        part("Guard", "box", (1.1, 0.08, 1.3), (0, 2.2, 0.0), CRANE_DARK),
        part("PostFL", "box", (0.08, 1.0, 0.08), (-0.5, 1.7, 0.6), CRANE_DARK),
        part("PostFR", "box", (0.08, 1.0, 0.08), (0.5, 1.7, 0.6), CRANE_DARK),
        part("PostBL", "box", (0.08, 1.0, 0.08), (-0.5, 1.7, -0.6), CRANE_DARK),
        part("PostBR", "box", (0.08, 1.0, 0.08), (0.5, 1.7, -0.6), CRANE_DARK),
        part("Mast", "box", (0.9, 2.6, 0.14), (0, 1.3, 1.1), CRANE_DARK),
        part("ForkL", "box", (0.12, 0.06, 1.1), (-0.3, 0.12, 1.7), METAL),
        part("ForkR", "box", (0.12, 0.06, 1.1), (0.3, 0.12, 1.7), METAL),
        part("Pallet", "box", (1.1, 0.14, 1.0), (0, 0.22, 1.7), PLANK),
        part("Load", "box", (1.0, 0.7, 0.9), (0, 0.64, 1.7), [0.76, 0.72, 0.62]),
    ] + wheels(0.55, 0.25, 0.6, 0.28, (0.6, -0.7), TYRE) + [solid("Collider", (1.3, 1.5, 2.4), (0, 0.75, 0.2))],
        rotation=(0, yaw, 0))


def truck(name, x, z, yaw, colour, load_colour):
    return group(name, (x, 0, z), [
        part("Cab", "box", (2.4, 2.3, 2.2), (0, 1.6, 5.0), colour),
        part("CabGlass", "box", (2.2, 0.9, 0.06), (0, 2.2, 6.12), WINDOW),
        part("Grille", "box", (1.6, 0.7, 0.06), (0, 1.0, 6.12), METAL),
        part("Chassis", "box", (2.2, 0.4, 9.8), (0, 0.75, 0.6), METAL),
        part("Bed", "box", (2.5, 0.2, 7.0), (0, 1.05, -0.9), STEEL_DARK),
    ] + wheels(1.0, 0.4, 1.05, 0.5, (4.8, -2.6, -3.8), TYRE, segments=12) +
        [container("Load", (0, 1.15, -0.9), 0, load_colour),
         solid("CabCollider", (2.4, 2.8, 2.2), (0, 1.4, 5.0)),
         solid("BedCollider", (2.5, 1.15, 9.8), (0, 0.57, 0.6))], rotation=(0, yaw, 0))


def barrier(name, x, z, yaw):
    """A concrete road barrier with a red and white band."""
    return group(name, (x, 0, z), [
        part("Foot", "box", (3.0, 0.3, 0.7), (0, 0.15, 0), CONCRETE),
        part("Wall", "box", (3.0, 0.62, 0.32), (0, 0.6, 0), CONCRETE),
        part("Band", "box", (3.02, 0.14, 0.34), (0, 0.72, 0), HULL_RED),
        part("BandWhite", "box", (1.0, 0.14, 0.345), (0, 0.72, 0), WHITE),
        solid("Collider", (3.0, 0.92, 0.7), (0, 0.46, 0)),
    ], rotation=(0, yaw, 0))


def rope_coil(name, x, z):
    return group(name, (x, 0, z), [
        part("Coil", "cylinder", (1.0, 0.3, 1.0), (0, 0.15, 0), ROPE, segments=12),
        part("Coil2", "cylinder", (0.85, 0.22, 0.85), (0, 0.41, 0), ROPE, segments=12),
        part("Hole", "cylinder", (0.4, 0.03, 0.4), (0, 0.53, 0), WOOD_DARK, segments=10),
        solid("Collider", (1.0, 0.52, 1.0), (0, 0.26, 0)),
    ])


def lamp_mast(name, x, z):
    return group(name, (x, 0, z), [
        part("Mast", "cylinder", (0.3, 12.0, 0.3), (0, 6.0, 0), STEEL_DARK, segments=8),
        part("Base", "cylinder", (0.6, 0.5, 0.6), (0, 0.25, 0), CONCRETE_DARK, segments=8),
        part("Head", "box", (1.6, 0.35, 0.9), (0, 12.1, 0), STEEL_DARK),
        part("Lamps", "box", (1.4, 0.08, 0.7), (0, 11.9, 0), WINDOW_LIT, emission=[0.5, 0.42, 0.26]),
        solid("Collider", (0.35, 12.0, 0.35), (0, 6.0, 0)),
    ])


# ---------------------------------------------------------------- on the water

def tugboat(name, x, z, yaw):
    hull_w, hull_l = 4.2, 11.0
    return group(name, (x, SEA_LEVEL, z), [
        part("Hull", "box", (hull_w, 1.9, hull_l), (0, 0.55, 0), HULL_RED),
        part("Bow", "box", (hull_w * 0.7, 1.9, hull_w * 0.7), (0, 0.55, hull_l / 2), HULL_RED, rotation=(0, 45, 0)),
        part("Boot", "box", (hull_w + 0.04, 0.5, hull_l + 0.04), (0, -0.15, 0), HULL_DARK),
        part("Rail", "box", (hull_w + 0.1, 0.16, hull_l + 0.1), (0, 1.55, 0), WHITE),
        part("Deck", "box", (hull_w - 0.3, 0.1, hull_l - 0.2), (0, 1.5, 0), WOOD_DARK),
        part("House", "box", (2.8, 1.8, 4.2), (0, 2.4, -0.6), WHITE),
        part("Bridge", "box", (2.6, 1.1, 2.4), (0, 3.85, 0.4), WHITE),
        part("BridgeGlass", "box", (2.4, 0.5, 0.06), (0, 4.0, 1.62), WINDOW),
        part("BridgeRoof", "box", (3.0, 0.12, 2.8), (0, 4.45, 0.4), HULL_DARK),
        part("Funnel", "cylinder", (0.9, 1.8, 0.9), (0, 4.0, -2.0), HULL_DARK, segments=10),
        part("FunnelBand", "cylinder", (0.94, 0.35, 0.94), (0, 4.5, -2.0), HULL_RED, segments=10),
        part("Mast", "box", (0.1, 2.2, 0.1), (0, 5.5, 0.8), HULL_DARK),
    ] + [part(f"Tyre{i}", "cylinder", (0.7, 0.3, 0.7), (side * (hull_w / 2 + 0.12), 1.0, tz), TYRE,
              rotation=(0, 0, 90), segments=10)
         for i, (side, tz) in enumerate([(-1, -3), (-1, 0), (-1, 3), (1, -3), (1, 0), (1, 3)])] +
        [solid("Collider", (hull_w, 3.5, hull_l), (0, 1.3, 0))], rotation=(0, yaw, 0))


def fishing_boat(name, x, z, yaw, hull):
    return group(name, (x, SEA_LEVEL, z), [
        part("Hull", "box", (2.8, 1.5, 8.0), (0, 0.5, 0), hull),
        part("Bow", "box", (2.0, 1.5, 2.0), (0, 0.5, 4.0), hull, rotation=(0, 45, 0)),
        part("Gunwale", "box", (2.9, 0.14, 8.1), (0, 1.28, 0), WHITE),
        part("Cabin", "box", (1.8, 1.6, 2.2), (0, 2.0, 1.2), WHITE),
        part("CabinGlass", "box", (1.6, 0.5, 0.06), (0, 2.4, 2.32), WINDOW),
        part("CabinRoof", "box", (2.0, 0.12, 2.4), (0, 2.85, 1.2), HULL_DARK),
        part("Mast", "box", (0.12, 5.0, 0.12), (0, 3.5, -1.0), HULL_DARK),
        part("Boom", "box", (0.1, 0.1, 4.0), (0, 3.0, -2.6), HULL_DARK, rotation=(-20, 0, 0)),
        part("Nets", "box", (1.6, 0.5, 1.6), (0, 1.5, -2.5), [0.36, 0.52, 0.42]),
        part("Float", "sphere", (0.4, 0.4, 0.4), (0.9, 1.8, -3.0), [0.95, 0.45, 0.10], segments=8),
        solid("Collider", (2.8, 2.8, 8.0), (0, 1.0, 0)),
    ], rotation=(0, yaw, 0))


def cargo_ship(name, x, z, yaw, rnd):
    parts = [part("Hull", "box", (16, 7, 90), (0, 1.5, 0), HULL_DARK),
             part("Boot", "box", (16.1, 1.4, 90.1), (0, -1.2, 0), HULL_RED),
             part("BowWedge", "box", (11.3, 7, 11.3), (0, 1.5, 45), HULL_DARK, rotation=(0, 45, 0)),
             part("Castle", "box", (14, 9, 10), (0, 9.5, -36), WHITE),
             part("CastleGlass", "box", (14.1, 1.0, 10.1), (0, 13.0, -36), WINDOW),
             part("Stack", "box", (4, 6, 4), (0, 16, -39), HULL_RED)]
    colours = list(CONTAINERS)
    for row in range(7):
        for col in range(5):
            tiers = rnd.randint(1, 3)
            for t in range(tiers):
                parts.append(part(f"Box{row}_{col}_{t}", "box", (2.5, 2.5, 11.6),
                                  (-5.2 + col * 2.6, 6.3 + t * 2.6, -22 + row * 11.8),
                                  CONTAINERS[rnd.choice(colours)]))
    return group(name, (x, SEA_LEVEL, z), parts, rotation=(0, yaw, 0))


def jetty(name, x_end, z, width):
    """A timber jetty out from the quay edge at quay height, on piles."""
    length = QUAY_EDGE - x_end
    cx = QUAY_EDGE - length / 2
    parts = [part("Deck", "box", (length, 0.3, width), (0, -0.15, 0), PLANK, collider=True, tag="environment")]
    for i in range(int(length / 1.5)):
        parts.append(part(f"Seam{i}", "box", (0.05, 0.02, width - 0.1), (-length / 2 + 0.75 + i * 1.5, 0.005, 0),
                          WOOD_DARK))
    for i in range(int(length / 3) + 1):
        for side in (-1, 1):
            px = -length / 2 + 0.3 + i * 3
            parts.append(part(f"Pile{i}{'S' if side < 0 else 'N'}", "cylinder", (0.4, 3.0, 0.4),
                              (px, -1.2, side * (width / 2 - 0.2)), WOOD_DARK, segments=8))
    parts.append(part("RailN", "box", (length, 0.1, 0.1), (0, 0.9, width / 2 - 0.05), WOOD_DARK))
    for i in range(int(length / 3) + 1):
        parts.append(part(f"RailPost{i}", "box", (0.1, 0.9, 0.1), (-length / 2 + 0.3 + i * 3, 0.45, width / 2 - 0.05),
                          WOOD_DARK))
    return group(name, (cx, 0, z), parts)


def far_shore(rnd):
    # Hills across the bay and a breakwater with its lighthouse: layered shapes the sea haze
    # turns into a soft silhouette.
    parts = []
    for i in range(9):
        w = rnd.uniform(40, 90)
        h = rnd.uniform(10, 26)
        parts.append(part(f"Hill{i}", "cone", (w, h, rnd.uniform(30, 50)), (-220 + rnd.uniform(-20, 20), h / 2 - 2,
                                                                             -60 + i * 40), FAR_SHORE, segments=6,
                          rotation=(0, rnd.uniform(0, 60), 0)))
    for i in range(16):
        parts.append(part(f"Breakwater{i}", "box", (rnd.uniform(3, 5), rnd.uniform(1.6, 2.6), rnd.uniform(3, 5)),
                          (-40 + rnd.uniform(-1, 1), SEA_LEVEL, 150 + i * 3.6), [0.38, 0.38, 0.40],
                          rotation=(rnd.uniform(-10, 10), rnd.uniform(0, 90), rnd.uniform(-10, 10))))
    parts += [part("LighthouseBase", "cylinder", (4, 1.6, 4), (-40, SEA_LEVEL + 1.6, 208), CONCRETE, segments=10),
              part("Lighthouse", "cylinder", (2.6, 14, 2.6), (-40, SEA_LEVEL + 9, 208), WHITE, segments=10),
              part("LighthouseBand", "cylinder", (2.7, 2.4, 2.7), (-40, SEA_LEVEL + 9, 208), HULL_RED, segments=10),
              part("LighthouseLamp", "cylinder", (1.8, 1.4, 1.8), (-40, SEA_LEVEL + 16.7, 208), WINDOW_LIT,
                   emission=[0.9, 0.7, 0.4], segments=10),
              part("LighthouseCap", "cone", (2.4, 1.6, 2.4), (-40, SEA_LEVEL + 18.2, 208), HULL_RED, segments=10)]
    for i in range(30):
        parts.append(part(f"Breakwater2_{i}", "box", (rnd.uniform(3, 5), rnd.uniform(1.4, 2.4), rnd.uniform(3, 5)),
                          (-40 - i * 3.5, SEA_LEVEL, 208 + rnd.uniform(-1, 1)), [0.38, 0.38, 0.40],
                          rotation=(rnd.uniform(-10, 10), rnd.uniform(0, 90), rnd.uniform(-10, 10))))
    return group("FarShore", (0, 0, 0), parts)


def harbour_office(z):
    """The office that closes the quay: two floors, a control tower with a lit glass top."""
    parts = [part("Block", "box", (22, 8, 10), (0, 4, 5), [0.82, 0.80, 0.74]),
             part("Band", "box", (22.2, 0.5, 10.2), (0, 4.0, 5), CONTAINERS["navy"]),
             part("Cornice", "box", (22.4, 0.4, 10.4), (0, 8.2, 5), CONCRETE_DARK),
             part("Tower", "box", (5, 16, 5), (6, 8, 3), [0.78, 0.76, 0.70]),
             part("TowerGlass", "box", (5.6, 2.2, 5.6), (6, 17.1, 3), WINDOW_LIT, emission=[0.5, 0.42, 0.28]),
             part("TowerRoof", "box", (6.2, 0.4, 6.2), (6, 18.4, 3), CONCRETE_DARK),
             part("Mast", "box", (0.12, 4.0, 0.12), (6, 20.6, 3), METAL),
             part("Entrance", "box", (3.6, 3.2, 0.2), (-4, 1.6, -0.02), WINDOW),
             part("Canopy", "box", (5.0, 0.2, 2.0), (-4, 3.5, -0.9), CONCRETE_DARK),
             part("Steps", "box", (6, 0.3, 1.6), (-4, 0.15, -0.9), CONCRETE),
             solid("Collider", (22, 8, 10), (0, 4, 5)),
             solid("TowerCollider", (5, 18, 5), (6, 9, 3))]
    for row, y in enumerate((2.0, 6.0)):
        for i in range(7):
            wx = -9 + i * 3
            if row == 0 and abs(wx + 4) < 2.5:
                continue
            parts.append(part(f"Window{row}_{i}", "box", (1.8, 1.4, 0.08), (wx, y, -0.02),
                              WINDOW_LIT if (i + row) % 4 == 0 else WINDOW))
    return group("HarbourOffice", (4, 0, z), parts)


def sheds():
    return group("Sheds", (0, 0, 0), [
        warehouse("ShedA", 6, 34, 18, 9.5, STEEL, [-8, 8]),
        warehouse("ShedB", 48, 36, 20, 10.5, BRICK, [-9, 0, 9]),
        warehouse("ShedC", 92, 40, 18, 9.5, [0.52, 0.60, 0.54], [-12, 2, 14]),
        # Across the far end, behind the office: a row of taller stores.
        warehouse("ShedD", 134, 24, 30, 13, STEEL_DARK, []),
    ])


def yard():
    """Container stacks on the quay. The middle block splits the rail at the fork."""
    return group("Yard", (0, 0, 0), [
        # Behind the start, closing the view south.
        container_stack("StackSouth", (2, 0, -16), 90, [
            (0, 0, -3.2, "navy", True, 0), (0, 0, 0, "rust", True, 0), (0, 0, 3.2, "teal", True, 0),
            (0, 1, -3.2, "mustard", True, 0), (0, 1, 0, "navy", True, 0), (0, 2, -1.6, "rust", True, 0)]),
        # Right of the first stop: the container the first group shelters by.
        container_stack("Stack1", (10.6, 0, 10.0), 0, [
            (0, 0, 0, "teal", False, 0), (0, 1, 0.2, "rust", False, 0), (0, 0, -6.2, "mustard", False, 0)]),
        container_stack("Stack2", (10.8, 0, 34.2), 0, [
            (0, 0, 0, "navy", True, 0), (0, 1, 0, "mustard", True, 0), (0, 2, -2.0, "rust", False, 0)]),
        # The fork's block: two long containers side by side, a third on top.
        container_stack("StackFork", (1.2, 0, 54.0), 0, [
            (-1.28, 0, 0, "rust", False, 0), (1.28, 0, 0, "teal", False, 0), (-1.28, 1, 0, "navy", False, 0),
            (1.28, 1, 0.3, "mustard", False, 180)]),
        container_stack("StackRightLane", (11.9, 0, 55.0), 0, [
            (0, 0, 0, "mustard", True, 0), (0, 1, 0, "teal", True, 0), (0, 2, 0, "rust", False, 0)]),
        # Beside the warehouse doors, where the third group holds out.
        container_stack("Stack3", (5.2, 0, 84.5), 0, [
            (0, 0, 0, "navy", False, 0), (0, 1, 0, "rust", False, 0)]),
        container_stack("Stack4", (-5.6, 0, 70.5), 0, [(0, 0, 0, "teal", False, 0)]),
        # The office forecourt, by the quay edge and across from the truck.
        container_stack("StackOffice", (-6.4, 0, 127.0), 90, [(0, 0, 0, "mustard", False, 0)]),
        container_stack("StackOffice2", (17.0, 0, 116.0), 0, [
            (0, 0, 0, "rust", True, 0), (0, 1, 0, "teal", True, 0)]),
    ])


def props(rnd):
    return group("Props", (0, 0, 0), [
        # The first stop: a forklift, a crate stack, drums by the container.
        forklift("Forklift1", -5.8, 12.2, 30),
        crate_stack("Crates1", 3.0, 14.0, 8, [(0, 0, 0, 1.1), (1.15, 0, 0.1, 1.1), (0.5, 1.1, 0.05, 1.0)]),
        drums("Drums1", 8.0, 12.6, 3, rnd),
        pallet_stack("Pallets1", -6.4, 6.0, 10, 2, [0.36, 0.46, 0.62]),
        # The second stop: the pickups' crate and the second group's cover.
        crate_stack("PickupCrate", -3.4, 26.6, -6, [(0, 0, 0, 0.95)]),
        drums("Drums2", -5.0, 33.6, 4, rnd),
        crate_stack("Crates2", 2.9, 34.4, -10, [(0, 0, 0, 1.0), (1.05, 0, 0.2, 1.0), (0.4, 1.0, 0.1, 0.9)]),
        rope_coil("Rope2", 8.0, 35.2),
        # Along the fork's branches.
        pallet_stack("Pallets2", -7.2, 61.0, 5, 1, [0.62, 0.56, 0.44]),
        # The warehouse doors: the third group.
        forklift("Forklift2", -6.4, 74.2, -70),
        crate_stack("Crates3", 2.4, 77.2, 12, [(0, 0, 0, 1.1), (1.1, 0, 0, 1.1)]),
        crate_stack("Crates3b", 11.8, 75.0, 0, [(0, 0, 0, 1.1), (0, 1.1, 0, 1.0), (1.15, 0, 0.1, 1.1)]),
        drums("Drums3", 7.4, 79.0, 3, rnd),
        # The jetty's cargo: the fourth group.
        rope_coil("Rope4", -6.6, 93.0),
        # The forecourt: a truck across the quay, a crate stack, drums.
        truck("Truck", 12.2, 114.0, 180, [0.20, 0.36, 0.58], CONTAINERS["rust"]),
        barrier("Barrier5", -0.4, 111.6, 0),
        crate_stack("Crates5", -4.8, 110.6, 4, [(0, 0, 0, 1.1), (0.1, 1.1, 0, 1.0)]),
        crate_stack("Crates5b", -6.4, 120.4, -10, [(0, 0, 0, 1.0), (0.2, 1.0, 0, 0.9)]),
        drums("Drums5", 6.2, 118.4, 3, rnd),
        lamp_mast("LampMast1", 12.4, 20.0),
        lamp_mast("LampMast2", 12.4, 70.0),
        lamp_mast("LampMast3", -7.0, 102.0),
    ])


def waterside(rnd):
    z_jetty = 94.5
    return group("Waterside", (0, 0, 0), [
        tugboat("Tug", QUAY_EDGE - 3.1, 28.0, 180),
        fishing_boat("FishingBoat1", QUAY_EDGE - 2.5, 60.0, 10, HULL_BLUE),
        jetty("Jetty", -25.0, z_jetty, 4.2),
        fishing_boat("FishingBoat2", -17.5, z_jetty + 4.2, 92, WHITE),
        fishing_boat("FishingBoat3", -20.0, z_jetty - 4.4, 84, HULL_RED),
        crate_stack("JettyCrates", -13.0, z_jetty - 0.8, 10, [(0, 0, 0, 1.0), (0.2, 1.0, 0.05, 0.9)]),
        drums("JettyDrums", -18.8, z_jetty - 1.0, 3, rnd),
        crate_stack("JettyCrates2", -22.4, z_jetty + 0.6, -8, [(0, 0, 0, 1.0)]),
        cargo_ship("CargoShip", -70.0, 60.0, 8, rnd),
        portal_crane("Crane1", 27.0, -35),
        portal_crane("Crane2", 46.5, 20),
        portal_crane("Crane3", 104.0, -10),
    ])


# ---------------------------------------------------------------- the rail

def rail(look_calls):
    w1 = (0.0, 0.0, 0.0)
    w2 = (-1.0, 0.0, 22.0)
    w2_yaw = 5.0
    w3 = (1.0, 0.0, 40.0)
    w4a = (-5.0, 0.0, 54.0)
    w4b = (8.6, 0.0, 54.0)
    w5 = (0.5, 0.0, 64.0)
    w6 = (-2.5, 0.0, 82.0)
    w7 = (1.5, 0.0, 99.0)

    # Every cover point is within 8 units of its marker, one dive away. The first group waits at
    # its markers until shot at; the later ones spawn alerted while the player is on his way and
    # dive for cover at once. They fire lying down there, so each cover point lies beside its prop
    # as the player sees it from the stop, never behind it.
    g1 = [marker("Enemy1A", (-2.8, 0.0, 18.4), [(-3.9, 0.0, 14.2), (-2.0, 0.0, 15.2)], w1),
          marker("Enemy1B", (2.0, 0.0, 19.6), [(1.8, 0.0, 14.6), (5.8, 0.0, 15.4)], w1),
          marker("Enemy1C", (7.0, 0.0, 18.2), [(6.6, 0.0, 14.6), (8.6, 0.0, 16.6)], w1)]
    g2 = [marker("Enemy2A", (-5.6, 0.0, 39.0), [(-3.8, 0.0, 34.4), (-3.2, 0.0, 37.4)], w2),
          marker("Enemy2B", (2.4, 0.0, 40.0), [(1.6, 0.0, 34.8), (0.4, 0.0, 36.2)], w2),
          marker("Enemy2C", (7.0, 0.0, 40.2), [(7.2, 0.0, 36.2), (5.9, 0.0, 37.0)], w2)]
    g3 = [marker("Enemy3A", (-4.4, 0.0, 81.0), [(-3.6, 0.0, 76.6), (-5.8, 0.0, 78.0)], w5),
          marker("Enemy3B", (2.6, 0.0, 82.0), [(1.6, 0.0, 78.2), (5.2, 0.0, 79.0)], w5),
          marker("Enemy3C", (10.6, 0.0, 80.4), [(10.4, 0.0, 75.9), (9.2, 0.0, 77.0)], w5)]
    g4 = [marker("Enemy4A", (-14.6, 0.0, 95.6), [(-12.8, 0.0, 92.8), (-14.2, 0.0, 93.4)], w6),
          marker("Enemy4B", (-20.6, 0.0, 95.4), [(-17.0, 0.0, 94.0), (-19.0, 0.0, 94.6)], w6),
          marker("Enemy4C", (-7.4, 0.0, 98.0), [(-6.0, 0.0, 94.0), (-7.8, 0.0, 93.8)], w6)]
    g5 = [marker("Enemy5A", (-6.6, 0.0, 119.0), [(-3.0, 0.0, 112.4), (-7.2, 0.0, 112.4)], w7),
          marker("Enemy5B", (0.0, 0.0, 119.2), [(1.9, 0.0, 112.6), (-2.4, 0.0, 112.4)], w7),
          marker("Enemy5C", (8.6, 0.0, 120.6), [(8.2, 0.0, 113.4), (9.8, 0.0, 113.0)], w7),
          marker("Enemy5D", (-2.4, 0.0, 122.6), [(-4.2, 0.0, 116.4), (-5.0, 0.0, 117.8)], w7)]
    # A dock worker runs out of the alley between the first two sheds, across the quay in front
    # of the second stop; a fisherman runs off the jetty past the fourth.
    civ2 = [marker("Civilian2A", (16.0, 0.0, 26.4), [(-6.8, 0.0, 28.0), (-7.2, 0.0, 25.6)], w2)]
    civ6 = [marker("Civilian6A", (-10.6, 0.0, 95.0), [(6.4, 0.0, 90.0), (7.0, 0.0, 94.0)], w6)]

    # The player ducks a step to the left of the stop, off the way on to the fork.
    cover = cover_crate(from_local(w2, (-1.3, -0.95, 0.2), w2_yaw), w2_yaw, WOOD, WOOD_DARK)
    # The coin is above head height, out of every line of fire.
    pickups = [health_pack((-3.4, 1.09, 26.6), 20), bonus_coin((1.8, 2.1, 27.5))]
    # The fork: no enemies, the quay edge under the crane or the container lane. Past the block
    # the player turns back to face up the quay before the shed doors; at the jetty, which lies
    # off to the left, he turns to it.
    return forked_rail(
        # The first group has the player in sight from the start: it takes cover and opens fire at
        # once, so that a player who does nothing here is worn down and the level lost.
        before=[Stop("w1", "W1_Start", w1, g1, special=look_calls + [kit.call("env", "AlertEnemies")]),
                Stop("w2", "W2_Cover", w2, g2, civ2, yaw=w2_yaw, cover=cover, pickups=pickups)],
        fork=Way("w3", "W3_Fork", w3),
        ways=[Way("w4a", "W4_QuayEdge", w4a, yaw_to(w3, w4a)), Way("w4b", "W4_ContainerLane", w4b, yaw_to(w3, w4b))],
        after=[Stop("w5", "W5_ShedDoors", w5, g3, yaw=12), Stop("w6", "W6_Jetty", w6, g4, civ6, yaw=-42),
               Stop("w7", "W7_Office", w7, g5, yaw=6)],
        fight_speed=7, walk_speed=6)


def environment():
    rnd = random.Random(6)
    # Morning: a clear pale sky warming to peach at the horizon, a low sun from behind the
    # player's left shoulder over the sea, and a light sea haze that softens the far quay.
    look, look_calls = level_look(
        {"ambient_light": [0.44, 0.47, 0.55], "fog": True, "fog_color": [0.80, 0.80, 0.80], "fog_density": 0.009,
         "sky_color": [0.36, 0.56, 0.84], "horizon_color": [0.96, 0.86, 0.74], "ground_color": [0.30, 0.36, 0.40]},
        [1.0, 0.88, 0.72], 1.15, (24, 58, 0))
    return rail_environment("RailHarbour06", *rail(look_calls), [
        look, quay(rnd), sea(rnd), bollards([(90, 100)]), sheds(), yard(), props(rnd), waterside(rnd), far_shore(rnd),
        harbour_office(124.0)], start_pos={"should_not_fog": False})
