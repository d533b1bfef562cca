"""Level 3's rail environment (content/levels/rail_03.json): a town street at dusk.

The rail: the player starts at the south end of the street, fights at two stops, reaches a
fork in front of the war memorial where he picks the left or the right side of it, and fights
two more stops towards the town hall that closes the street. Every scenery piece is a unit
shape in a small dusk palette: plaster fronts in muted violets, ochres and slate, warm lit
windows, street lamps with their own light, parked cars, crates and sandbags, and colliders
tagged "environment" so shots leave marks.

The street runs along +Z; x < 0 is the left side as the player looks down it.

Above the soldiers, each fighting stop has a rail enemy that fires at the player: rooftop
gunners behind sandbags on the flat roofs (the second one pacing along its roof) and a sniper
on a balcony of the town-hall tower. The stop brings its enemy in when the player arrives
(the waypoint's special functions) and holds him until it is shot down too. Their rounds are
what makes the street dangerous: the soldiers' bullets do not hurt the rail player.
"""

import math
import random
from functools import partial

import kit
import rail_pieces
from rail_pieces import Stop, Way, bonus_coin, cover_crate, forked_rail, health_pack, rail_environment

from kit import (METAL, along_both_sides, call, comp, every, from_local, group, obj, part, ref, rounded, side_letter,
                 solid, wheels)

# ---------------------------------------------------------------- palette

ASPHALT = [0.17, 0.16, 0.20]
LINE = [0.80, 0.72, 0.50]
PAVEMENT = [0.36, 0.33, 0.38]
CURB = [0.46, 0.43, 0.47]
GROUND = [0.14, 0.12, 0.16]
WALLS = [[0.52, 0.42, 0.52], [0.62, 0.50, 0.40], [0.40, 0.44, 0.54], [0.58, 0.46, 0.46], [0.46, 0.48, 0.44],
         [0.66, 0.56, 0.46]]
ROOFS = [[0.24, 0.18, 0.26], [0.34, 0.20, 0.20], [0.20, 0.22, 0.28]]
TRIM = [0.78, 0.70, 0.64]
WINDOW_LIT = [1.0, 0.76, 0.42]
WINDOW_LIT_GLOW = [1.0, 0.66, 0.30]
WINDOW_DARK = [0.12, 0.13, 0.20]
DOOR = [0.26, 0.17, 0.14]
WOOD = [0.56, 0.40, 0.24]
WOOD_DARK = [0.40, 0.28, 0.17]
LAMP_GLOW = [1.0, 0.80, 0.50]
SANDBAG = [0.56, 0.50, 0.36]
CARS = [[0.55, 0.14, 0.16], [0.16, 0.38, 0.42], [0.80, 0.74, 0.58], [0.17, 0.22, 0.40], [0.44, 0.44, 0.46]]
TYRE = [0.06, 0.06, 0.07]
GLASS = [0.16, 0.20, 0.28]
STONE = [0.55, 0.52, 0.56]
BRONZE = [0.30, 0.36, 0.30]

STREET_START, STREET_END = -18.0, 94.0
ROAD_HALF = 4.5
WALK_OUT = 7.5  # house fronts stand here on either side


# ---------------------------------------------------------------- street pieces

def house(name, side, z, width, depth, floors, colour, roof, rnd):
    """A terraced house facing the street; `side` -1 stands on the left, +1 on the right."""
    h = 3.1 * floors + 0.6
    cx = side * (WALK_OUT + depth / 2)
    front = -side * depth / 2  # the street face, in the house's own x
    parts = [part("Walls", "box", (depth, h, width), (0, h / 2, 0), colour),
             part("Cornice", "box", (depth + 0.3, 0.3, width + 0.2), (0, h - 0.15, 0), TRIM),
             part("Plinth", "box", (depth + 0.1, 0.6, width + 0.04), (0, 0.3, 0), [c * 0.7 for c in colour])]
    if rnd.random() < 0.55:
        parts.append(part("Roof", "cone", (depth * 1.25, 2.6, width * 1.3), (0, h + 1.3, 0), roof, rotation=(0, 45, 0),
                          segments=4))
    else:
        parts.append(part("Parapet", "box", (depth, 0.7, width), (0, h + 0.35, 0), [c * 0.85 for c in colour]))
    door_z = rnd.choice([-1, 1]) * (width / 2 - 1.4)
    parts.append(part("Door", "box", (0.12, 2.2, 1.1), (front - side * 0.02, 1.1 + 0.3, door_z), DOOR))
    parts.append(part("DoorLight", "box", (0.1, 0.25, 0.6), (front - side * 0.04, 2.95, door_z), WINDOW_LIT,
                      emission=WINDOW_LIT_GLOW))
    # The ground floor has a shop window; the floors above a row of windows each.
    parts.append(part("ShopWindow", "box", (0.1, 1.5, width - 4.2), (front - side * 0.02, 1.75, -door_z * 0.25),
                      WINDOW_LIT if rnd.random() < 0.6 else WINDOW_DARK,
                      emission=WINDOW_LIT_GLOW if rnd.random() < 0.6 else None))
    count = max(2, int((width - 1.0) // 2.3))
    for f in range(1, floors):
        y = 3.1 * f + 1.75
        for i in range(count):
            wz = -width / 2 + (i + 0.5) * width / count
            lit = rnd.random() < 0.42
            parts.append(part(f"Window{f}_{i}", "box", (0.1, 1.35, 0.95), (front - side * 0.02, y, wz),
                              WINDOW_LIT if lit else WINDOW_DARK, emission=WINDOW_LIT_GLOW if lit else None))
            parts.append(part(f"Sill{f}_{i}", "box", (0.3, 0.1, 1.15), (front - side * 0.12, y - 0.75, wz), TRIM))
    parts.append(solid("Collider", (depth, h, width), (0, h / 2, 0)))
    return group(name, (cx, 0, z), parts)


def street_lamp(name, side, z):
    x = side * (ROAD_HALF + 0.6)
    arm = -side * 0.7
    return group(name, (x, 0.15, z), [
        part("Post", "cylinder", (0.16, 4.6, 0.16), (0, 2.3, 0), METAL, segments=6),
        part("Base", "cylinder", (0.34, 0.5, 0.34), (0, 0.25, 0), METAL, segments=6),
        part("Arm", "box", (0.9, 0.08, 0.08), (arm / 2, 4.55, 0), METAL),
        part("Head", "box", (0.5, 0.22, 0.36), (arm, 4.42, 0), METAL),
        part("Bulb", "box", (0.36, 0.08, 0.24), (arm, 4.28, 0), LAMP_GLOW, emission=[1.0, 0.72, 0.38]),
        obj("Light", [comp("light", {"type": "point", "color": [1.0, 0.70, 0.42], "intensity": 1.5, "range": 13})],
            position=(arm, 4.0, 0)),
        solid("Collider", (0.3, 4.6, 0.3), (0, 2.3, 0)),
    ])


def car(name, x, z, yaw, colour):
    return group(name, (x, 0, z), [
        part("Body", "box", (1.8, 0.72, 4.2), (0, 0.62, 0), colour),
        part("Cabin", "box", (1.6, 0.62, 2.2), (0, 1.28, -0.25), GLASS),
        part("Roof", "box", (1.62, 0.08, 2.0), (0, 1.62, -0.25), colour),
        part("Bumper", "box", (1.84, 0.2, 0.14), (0, 0.4, 2.12), METAL),
        part("BumperRear", "box", (1.84, 0.2, 0.14), (0, 0.4, -2.12), METAL),
        part("LampL", "box", (0.34, 0.14, 0.06), (-0.6, 0.78, 2.11), [1.0, 0.92, 0.7], emission=[0.9, 0.8, 0.5]),
        part("LampR", "box", (0.34, 0.14, 0.06), (0.6, 0.78, 2.11), [1.0, 0.92, 0.7], emission=[0.9, 0.8, 0.5]),
        part("TailL", "box", (0.3, 0.12, 0.06), (-0.65, 0.78, -2.11), [0.9, 0.1, 0.1], emission=[0.7, 0.05, 0.03]),
        part("TailR", "box", (0.3, 0.12, 0.06), (0.65, 0.78, -2.11), [0.9, 0.1, 0.1], emission=[0.7, 0.05, 0.03]),
    ] + wheels(0.68, 0.26, 0.86, 0.34, (1.35, -1.35), TYRE) + [solid("Collider", (1.8, 1.6, 4.2), (0, 0.8, 0))],
        rotation=(0, yaw, 0))


crate_stack = partial(kit.crate_stack, light=WOOD, dark=WOOD_DARK)
sandbags = partial(kit.sandbags, colour=SANDBAG)


def barrel(name, x, z):
    return group(name, (x, 0, z), [
        part("Drum", "cylinder", (0.7, 1.0, 0.7), (0, 0.5, 0), [0.42, 0.20, 0.16], segments=10),
        part("Hoop", "cylinder", (0.74, 0.06, 0.74), (0, 0.72, 0), METAL, segments=10),
        solid("Collider", (0.7, 1.0, 0.7), (0, 0.5, 0)),
    ])


def market_stall(name, x, z, yaw, stripe):
    posts = [part(f"Post{i}", "box", (0.1, 2.4, 0.1), (px, 1.2, pz), WOOD_DARK)
             for i, (px, pz) in enumerate([(-1.2, -0.7), (1.2, -0.7), (-1.2, 0.7), (1.2, 0.7)])]
    awning = [part(f"Awning{i}", "box", (0.5, 0.08, 1.8), (-1.25 + 0.5 * i + 0.25, 2.45, 0),
                   stripe if i % 2 == 0 else [0.88, 0.84, 0.76], rotation=(12, 0, 0)) for i in range(5)]
    return group(name, (x, 0, z), posts + awning + [
        part("Counter", "box", (2.5, 0.9, 1.2), (0, 0.45, 0), WOOD),
        part("Goods", "box", (2.2, 0.25, 0.9), (0, 1.02, 0), [0.78, 0.46, 0.22]),
        solid("Collider", (2.5, 1.2, 1.2), (0, 0.6, 0)),
    ], rotation=(0, yaw, 0))


def memorial(name, z):
    # The fork stands in front of it: the player passes either side.
    return group(name, (0, 0, z), [
        part("Basin", "cylinder", (5.6, 0.6, 5.6), (0, 0.3, 0), STONE, segments=12),
        part("Water", "cylinder", (5.0, 0.1, 5.0), (0, 0.58, 0), [0.20, 0.26, 0.40], emission=[0.10, 0.08, 0.14],
             segments=12),
        part("Plinth", "box", (1.4, 2.6, 1.4), (0, 1.3, 0), STONE),
        part("Statue", "capsule", (0.7, 2.0, 0.7), (0, 3.6, 0), BRONZE, segments=8),
        part("StatueHead", "sphere", (0.45, 0.5, 0.45), (0, 4.85, 0), BRONZE, segments=8),
        solid("Collider", (5.6, 0.6, 5.6), (0, 0.3, 0)),
        solid("PlinthCollider", (1.4, 5.2, 1.4), (0, 2.6, 0)),
    ])


def town_hall(z):
    w = 26
    parts = [part("Hall", "box", (w, 11, 12), (0, 5.5, 6), [0.50, 0.42, 0.48]),
             part("HallCornice", "box", (w + 0.4, 0.5, 12.4), (0, 11.2, 6), TRIM),
             part("HallRoof", "cone", (w * 1.1, 3.5, 15), (0, 13.1, 6), ROOFS[0], rotation=(0, 45, 0), segments=4),
             part("Tower", "box", (4.4, 24, 4.4), (0, 12, 1.5), [0.46, 0.38, 0.44]),
             part("TowerTop", "cone", (6.4, 6.0, 6.4), (0, 27.0, 1.5), ROOFS[0], rotation=(0, 45, 0), segments=4),
             part("Clock", "cylinder", (2.4, 0.1, 2.4), (0, 18.5, -0.72), [1.0, 0.86, 0.58], rotation=(90, 0, 0),
                  emission=[0.8, 0.56, 0.26], segments=16),
             part("Steps", "box", (10, 0.4, 3), (0, 0.2, -1.4), STONE),
             part("Gate", "box", (3.2, 4.4, 0.2), (0, 2.6, -0.04), DOOR),
             solid("Collider", (w, 11, 12), (0, 5.5, 6)),
             solid("TowerCollider", (4.4, 24, 4.4), (0, 12, 1.5))]
    for i in range(8):
        wx = -w / 2 + 1.6 + i * (w - 3.2) / 7
        if abs(wx) < 3:
            continue
        for row, y in enumerate((3.2, 7.4)):
            lit = (i + row) % 3 != 0
            parts.append(part(f"Window{row}_{i}", "box", (1.2, 2.0, 0.1), (wx, y, -0.02),
                              WINDOW_LIT if lit else WINDOW_DARK, emission=WINDOW_LIT_GLOW if lit else None))
    return group("TownHall", (0, 0, z), parts)


def skyline(rnd):
    # Taller blocks behind the terraces: layered shapes the haze turns into a silhouette.
    blocks = []

    def block(side, i, z):
        w = rnd.uniform(10, 16)
        h = rnd.uniform(14, 26)
        x = side * rnd.uniform(24, 34)
        blocks.append(part(f"Block{side_letter(side)}{i}", "box", (rnd.uniform(8, 12), h, w), (x, h / 2, z + w / 2),
                           [0.24, 0.20, 0.28]))
        if rnd.random() < 0.6:
            blocks.append(part(f"BlockLights{side_letter(side)}{i}", "box", (0.1, 0.9, 1.0),
                               (x - side * 5.1, h * rnd.uniform(0.4, 0.8), z + w / 2), WINDOW_LIT,
                               emission=WINDOW_LIT_GLOW))
        return w + rnd.uniform(1, 4)

    along_both_sides(STREET_START - 6, STREET_END + 10, block)
    return group("Skyline", (0, 0, 0), blocks)


def street(rnd):
    length = STREET_END - STREET_START
    mid = (STREET_START + STREET_END) / 2
    pieces = [
        part("Ground", "box", (160, 1, 220), (0, -0.5, mid), GROUND, collider=True, tag="environment"),
        part("Road", "box", (ROAD_HALF * 2, 0.05, length), (0, 0.0, mid), ASPHALT, collider=True, tag="environment"),
    ]
    for side in (-1, 1):
        pieces.append(part(f"Walk{side_letter(side)}", "box", (WALK_OUT - ROAD_HALF, 0.15, length),
                           (side * (ROAD_HALF + WALK_OUT) / 2, 0.075, mid), PAVEMENT, collider=True, tag="environment"))
        pieces.append(part(f"Curb{side_letter(side)}", "box", (0.22, 0.18, length),
                           (side * (ROAD_HALF + 0.11), 0.09, mid), CURB))
    for i, z in enumerate(every(STREET_START + 2, STREET_END - 8, 5)):
        pieces.append(part(f"Dash{i}", "box", (0.16, 0.02, 2.2), (0, 0.035, z), LINE))
    # Terraces on both sides, with narrow alleys now and then.
    houses = []

    def terrace(side, n, z):
        width = rnd.uniform(8.0, 11.5)
        floors = rnd.choice([2, 3, 3, 4])
        colour = rnd.choice(WALLS)
        roof = rnd.choice(ROOFS)
        houses.append(house(f"House{side_letter(side)}{n}", side, z + width / 2, width, rnd.uniform(7.5, 9.5), floors,
                            colour, roof, rnd))
        return width + (rnd.uniform(1.2, 2.2) if rnd.random() < 0.25 else 0.0)

    along_both_sides(STREET_START, STREET_END - 4, terrace)
    # A row of houses behind the start closes the street to the south.
    behind = [house(f"HouseS{i}", -1, 0, 10, 8, 3, rnd.choice(WALLS), rnd.choice(ROOFS), rnd) for i in range(3)]
    for i, b in enumerate(behind):
        b["position"] = [-10 + i * 10, 0, STREET_START - 5]
        b["rotation"] = [0, -90, 0]
    lamps = [street_lamp(f"Lamp{i}", -1 if i % 2 == 0 else 1, -6 + i * 9) for i in range(12)]
    return group("Street", (0, 0, 0), pieces + houses + behind + lamps + [skyline(rnd), town_hall(STREET_END + 2)])


def props():
    return group("Props", (0, 0, 0), [
        # In front of the start: the first group's cover.
        car("CrashedCar", -4.2, 11.0, 20, CARS[0]),
        crate_stack("Crates1", 5.8, 14.8, 10, [(0, 0, 0, 1.1), (1.15, 0, 0.1, 1.1), (0.5, 1.1, 0.05, 1.0)]),
        barrel("Barrel1", -5.6, 17.0),
        barrel("Barrel2", -5.1, 18.0),
        car("ParkedCar1", 3.6, 44.0, 0, CARS[1]),
        car("ParkedCar2", -3.6, 46.5, 180, CARS[2]),
        # Before the memorial: the second group behind sandbags.
        sandbags("Barricade1", -3.4, 34.0, 0, 2.6),
        crate_stack("Crates2", 3.6, 36.0, -8, [(0, 0, 0, 1.0), (0, 1.0, 0, 0.9)]),
        memorial("Memorial", 40.5),
        # The market beyond it: the third group.
        market_stall("Stall1", -5.4, 59.5, 90, [0.70, 0.20, 0.22]),
        market_stall("Stall2", 5.4, 62.5, -90, [0.20, 0.42, 0.56]),
        car("ParkedCar3", -3.6, 55.0, 180, CARS[3]),
        crate_stack("Crates3", -2.4, 65.0, 20, [(0, 0, 0, 1.0), (1.05, 0, 0, 1.0), (0.5, 1.0, 0, 1.0)]),
        # The square before the town hall: the last stand.
        sandbags("Barricade2", -3.0, 79.5, 8, 4.4),
        sandbags("Barricade3", 3.2, 81.0, -8, 4.4),
        car("ParkedCar4", -3.5, 71.5, 180, CARS[4]),
        barrel("Barrel3", 5.8, 74.5),
        crate_stack("Crates4", 0.4, 85.5, 0, [(0, 0, 0, 1.1)]),
    ])


# ---------------------------------------------------------------- the rail enemies

# Tuning (the rail player has 10 health and a hurt time of 0.6 s). A gunner's round takes 1,
# the sniper's 2; each fires one round per attack, the first 6 to 9 s (the sniper 8 to 11 s)
# after it appears and then every 6 to 9 s (8 to 11 s), and two shots from the player's rifle
# bring either down. A player who stands still at the first stop is hit about every 7.5 s and
# is down after ten rounds, in 70 to 95 s. One who finds the enemy and shoots it, hiding
# behind the cover at the second stop when a round comes, takes a round or two at most at each
# of the four stops (the medical kit gives 3 back), so he reaches the end with health to spare.
RAIL_ENEMIES = [
    # (id, template, where it stands): each above the stop that brings it in.
    # The gunners stand at the street edge of the flat roofs (the fronts are at x = 7.5), so that
    # from the street below their upper bodies show over the edge.
    ("roof_gunner_1", "roof_gunner", (7.9, 13.7, 30.5)),   # HouseR4's flat roof, up the street from the start
    ("roof_gunner_2", "roof_gunner", (7.9, 10.6, 55.5)),   # HouseR7, ahead of the cover stop; paces its roof
    ("roof_gunner_3", "roof_gunner", (7.9, 10.6, 79.0)),   # HouseR9, over the market
    ("tower_sniper", "tower_sniper", (0.0, 12.0, 94.55)),  # the town-hall tower's balcony, over the square
]
GUNNER2_PACE = 6.0  # units along its roof's front


def nest(name, gunner, span=0.0):
    """Short sandbag walls either side of a gunner's post (or of the stretch it paces, `span`
    units long), running back from the roof's edge: they frame it without hiding it."""
    x, y, z = gunner
    back = math.copysign(0.75, x)
    walls = [sandbags(f"{name}Near", 0.0, 0.0, 0, 1.2), sandbags(f"{name}Far", 0.0, 0.0, 0, 1.2)]
    walls[0]["position"] = rounded([x + back, y, z - 1.0])
    walls[1]["position"] = rounded([x + back, y, z + span + 1.0])
    return group(name, (0, 0, 0), walls)


def balcony(z):
    """A stone balcony on the front of the town-hall tower, below the clock: the sniper's nest."""
    return group("TowerBalcony", (0, 11.85, z), [
        part("Slab", "box", (3.4, 0.3, 1.8), (0, 0, 0), STONE, collider=True, tag="environment"),
        part("Rail", "box", (3.4, 0.7, 0.16), (0, 0.5, -0.82), STONE, collider=True, tag="environment"),
        part("RailL", "box", (0.16, 0.7, 1.8), (-1.62, 0.5, 0), STONE),
        part("RailR", "box", (0.16, 0.7, 1.8), (1.62, 0.5, 0), STONE),
        part("Bracket", "box", (0.3, 0.8, 1.2), (0, -0.55, 0.2), [c * 0.8 for c in STONE]),
    ])


def rail_enemies():
    where = {eid: at for eid, _, at in RAIL_ENEMIES}
    g2 = where["roof_gunner_2"]
    # The second gunner walks up and down the front of its roof between two points.
    pace = [obj("Gunner2PathA", id="gunner2_path_a", position=g2),
            obj("Gunner2PathB", id="gunner2_path_b", position=(g2[0], g2[1], g2[2] + GUNNER2_PACE))]
    extra = {"roof_gunner_2": [comp("TVXEnemyPath", {
        "pathPoints": [ref("gunner2_path_a"), ref("gunner2_path_b")], "moveSpeed": 1.4, "moveDelayRange": [1.5, 3.0],
        "pingpongPath": True})]}
    enemies = []
    for eid, template, at in RAIL_ENEMIES:
        inst = {"template": f"templates/rail_enemies/{template}.json", "id": eid,
                "name": "".join(w.title() for w in eid.split("_")), "position": list(at), "rotation": [0, 180, 0]}
        if eid in extra:
            inst["components"] = extra[eid]
        enemies.append(inst)
    nests = [nest("Nest1", where["roof_gunner_1"]), nest("Nest2", g2, GUNNER2_PACE),
             nest("Nest3", where["roof_gunner_3"]), balcony(where["tower_sniper"][2] - 0.05)]
    return group("RailEnemies", (0, 0, 0), enemies + pace + nests)


def bring_in(eid):
    """A waypoint's special function: the controller brings the enemy in and counts it at that stop."""
    return call("env", "SpawnEnemy", ref(eid))


# ---------------------------------------------------------------- the rail

def marker(name, position, covers):
    """An enemy or civilian spawn marker facing the start of the street (turned 180 degrees),
    with its cover points or destinations below it given in world units."""
    return rail_pieces.marker(name, position, covers, yaw=180)


def rail():
    w1 = (0.0, 0.0, 0.0)
    w2 = (-1.4, 0.0, 20.0)
    w3 = (0.0, 0.0, 30.5)
    w4a = (-4.6, 0.0, 40.5)
    w4b = (4.6, 0.0, 40.5)
    w5 = (0.0, 0.0, 49.5)
    w6 = (0.6, 0.0, 63.5)

    # Every cover point stands clear of the props as seen from its waypoint, 15 to 20 units ahead
    # of it. The first group waits at its markers (not alerted at the start) and dives for cover
    # when shot at; the later groups spawn alerted while the player is on his way, out of sight
    # more than 10 units behind their cover, and run to it to fire standing.
    g1 = [marker("Enemy1A", (-1.8, 0.0, 16.5), [(-1.2, 0.0, 13.8), (-2.2, 0.0, 14.4)]),
          marker("Enemy1B", (1.6, 0.0, 18.0), [(1.4, 0.0, 15.0), (2.8, 0.0, 14.6)]),
          marker("Enemy1C", (5.4, 0.15, 16.0), [(5.0, 0.15, 13.6), (4.0, 0.0, 15.6)])]
    g2 = [marker("Enemy2A", (-4.0, 0.15, 47.5), [(-2.8, 0.0, 34.8), (-1.8, 0.0, 35.2)]),
          marker("Enemy2B", (3.4, 0.0, 48.5), [(2.4, 0.0, 35.7), (1.6, 0.0, 36.4)]),
          marker("Enemy2C", (6.0, 0.15, 48.0), [(5.2, 0.15, 36.5), (6.2, 0.15, 35.0)])]
    g3 = [marker("Enemy3A", (-4.2, 0.15, 74.5), [(-3.4, 0.15, 59.8), (-1.8, 0.0, 63.2)]),
          marker("Enemy3B", (1.4, 0.0, 76.0), [(0.6, 0.0, 63.4), (2.6, 0.0, 65.0)]),
          marker("Enemy3C", (5.6, 0.15, 76.0), [(4.6, 0.15, 60.6), (4.4, 0.15, 64.2)])]
    g4 = [marker("Enemy4A", (-6.0, 0.15, 92.5), [(-3.6, 0.0, 80.4), (-1.8, 0.0, 80.0)]),
          marker("Enemy4B", (2.0, 0.4, 95.5), [(0.4, 0.0, 84.5), (1.6, 0.0, 84.9)]),
          marker("Enemy4C", (6.0, 0.15, 93.0), [(3.4, 0.0, 81.9), (5.0, 0.0, 82.1)]),
          marker("Enemy4D", (-2.0, 0.4, 95.5), [(-1.2, 0.0, 84.6), (-0.4, 0.0, 84.0)])]
    civ2 = [marker("Civilian2A", (-6.0, 0.15, 32.0), [(6.0, 0.15, 33.0)])]
    civ6 = [marker("Civilian6A", (6.2, 0.15, 75.5), [(-6.0, 0.15, 77.0), (-5.6, 0.15, 73.5)])]

    # The hiding spot is the cover's root, just right of the stop: the player crouches there, his
    # eyes below the crate's top, with the crate between him and the street; standing, he sees
    # over it.
    cover = cover_crate(from_local(w2, (0.2, -0.95, 0.3), 0), 0, WOOD, WOOD_DARK, width=1.6, ahead=3.2,
                        band_name="Plank", band_y=0.55, second=(-1.3, 3.3, 12))
    pickups = [health_pack((-1.6, 1.09, 23.5), 15), bonus_coin((-4.6, 1.2, 24.5))]
    # The fork is in front of the memorial: no enemies, a way round either side of it. Round it
    # the player turns back to face up the street before the market.
    return forked_rail(
        before=[Stop("w1", "W1_Start", w1, g1, special=[bring_in("roof_gunner_1")]),
                Stop("w2", "W2_Cover", w2, g2, civ2, cover=cover, pickups=pickups,
                     special=[bring_in("roof_gunner_2")])],
        fork=Way("w3", "W3_Fork", w3),
        ways=[Way("w4a", "W4_LeftOfMemorial", w4a), Way("w4b", "W4_RightOfMemorial", w4b)],
        after=[Stop("w5", "W5_Market", w5, g3, special=[bring_in("roof_gunner_3")]),
               Stop("w6", "W6_Square", w6, g4, civ6, special=[bring_in("tower_sniper")])],
        fight_speed=7, walk_speed=6, extras=[rail_enemies()])


def environment():
    rnd = random.Random(3)
    return rail_environment("RailStreet03", *rail(), [street(rnd), props()])
