"""What every wave environment is built around: the root with its level record and its start-up
look (env_start_meta and the skies it chooses from), the sniper post with the player who stands
on it, the named point lists the wave spawner, the vehicles and the patrol soldiers find by tag,
the ground (navigation surface, rifle ground, and the sand the helicopters come down on) and the
low cover soldiers fire from.

The player on the post is the rifle rig (rifle_rig.py): the object tagged "Player" with the
rifles, the look and the rig's HUD, to which the post adds the damage account with its overlay
and the trigger the soldiers' bullets strike. The wave spawner on the root sends the soldiers,
helicopters and armoured cars of each level it is played at.
"""

import math

import rifle_rig
from kit import METAL, canvas_root, comp, group, image, obj, part, ref, stretch, ui, yaw_to

HUD = "levels/hud/"

# The tags of the point lists, exactly as the wave spawner and the soldiers look them up.
HUMVEE_SPAWN = "humvee_spawn_pos"
HELI_SPAWN = "heli_spawn_pos"
HUMVEE_END = "humvee_end_pos"
HELI_DEST = "heli_dest_pos"
WANDER = "dest_wand"
FIRING = "dest_pos"
POINT_LISTS = (HUMVEE_SPAWN, HELI_SPAWN, HUMVEE_END, HELI_DEST, WANDER, FIRING)

# Surface tags the rifle and the helicopters read.
GROUND_TAG = "terrain"   # a shot into the ground: sparks, and soldiers near it are alerted
SAND_TAG = "sand"        # a falling helicopter is destroyed where it lands on this
COVER_TAG = "blocker"    # a soldier's low cover: a shot into it is a wasted bullet
SCENERY_TAG = "environment"

IGNORE_RAYCAST = 2  # the layer shots and sight lines pass through


# ---------------------------------------------------------------- skies

def sky(top, horizon, ground, exponent=1.0):
    """A sky material document's body: the gradient the sky shader draws."""
    return {"shading": "sky", "_SkyColor": list(top), "_HorizonColor": list(horizon), "_GroundColor": list(ground),
            "_Exponent": exponent}


# ---------------------------------------------------------------- the player on his post

def damage_canvas():
    """The red overlay of a hit and the scratches of the bird's attack, over the play and under
    the HUD's controls; neither takes a touch."""
    return canvas_root("DamageCanvas", 4, children=[
        ui("DamageOverlay", stretch(), image(HUD + "damage_overlay.png", "#FFFFFF"), id="damage_overlay"),
        ui("Scratches", stretch(), image(HUD + "scratches.png", "#FFFFFFE0"), id="damage_scratches", active=False),
    ], id="damage_canvas")


def damage_account():
    return comp("player_damage_controller", {"damage_shower_texture": ref("damage_overlay"),
                                             "scraths": ref("damage_scratches")})


def post_player(position, yaw):
    """The rifle rig standing on the post, looking out along `yaw`, with the damage account and its
    overlay. The trigger the soldiers' bullets and rockets strike sits on the player object
    itself, beside the damage account: a strike is told to the object whose collider it entered.
    That object is on the layer shots ignore, so the rifle never hits its own man. The look
    limits come from the level record."""
    trigger = comp("box_collider", {"center": [0, 0.9, 0], "size": [1.2, 1.9, 1.2], "is_trigger": True})
    player, rig_canvas = rifle_rig.rig_objects(position, yaw, [damage_account(), trigger],
                                               extra_children=[damage_canvas()])
    player["layer"] = IGNORE_RAYCAST
    return [player, rig_canvas]


# ---------------------------------------------------------------- point lists

def point(name, at, yaw=0.0, id=None):
    return obj(name, position=at, rotation=(0, yaw, 0), id=id)


def point_ids(tag, count):
    """The ids of a list's points in the document, in order: what its list component names."""
    return [f"{tag}_{i}" for i in range(count)]


# The list component each point list carries, and its field, as the spawner and the soldiers
# read them.
LIST_COMPONENTS = {HUMVEE_SPAWN: ("class_of_trans", "trasn"), HELI_SPAWN: ("class_of_trans", "trasn"),
                   HUMVEE_END: ("class_of_trans", "trasn"), HELI_DEST: ("class_of_trans", "trasn"),
                   WANDER: ("position_distributor", "wandering_pos"), FIRING: ("dest_positions", "dest_pos")}


def point_list(tag, points, prefix):
    """An object tagged `tag` holding its scene points as children, in order, with the ids
    point_ids() gives, and the list component that names them. Every firing point of these
    environments is behind low cover: each carries its cover kind (target_properties)."""
    ids = point_ids(tag, len(points))
    kind, field = LIST_COMPONENTS[tag]
    children = []
    for i, (at, yaw) in enumerate(points):
        p = point(f"{prefix}{i}", at, yaw, ids[i])
        if tag == FIRING:
            p["components"] = [comp("target_properties", {"is_blocker": True, "is_pillar": False})]
        children.append(p)
    return obj(tag, [comp(kind, {field: [ref(i) for i in ids]})], children, tag=tag, id=tag)


def behind(post, cover_xz, depth=0.9):
    """The firing point `depth` behind a piece of cover as seen from the post (both x, z), and the
    cover's yaw: it faces the post."""
    dx, dz = cover_xz[0] - post[0], cover_xz[1] - post[1]
    n = math.hypot(dx, dz)
    spot = (cover_xz[0] + dx / n * depth, 0, cover_xz[1] + dz / n * depth)
    return spot, yaw_to((post[0], 0, post[1]), (cover_xz[0], 0, cover_xz[1]))


# ---------------------------------------------------------------- ground and cover

def ground(size, centre, terrain_fields, sand_patches, colour_sand):
    """The walkable ground: an invisible box whose top is at 0 (tagged for the rifle), the
    terrain drawn over it, and the sand patches under the helicopters' hovering points, a hand's
    breadth higher so a falling helicopter meets them first. Everything under "NavGround" is the
    navigation mesh's walkable surface."""
    sx, sz = size
    cx, cz = centre
    patches = []
    for i, (x, z, w, d, yaw) in enumerate(sand_patches):
        patches.append(part(f"Sand{i}", "box", (w, 0.1, d), (x, 0.0, z), colour_sand, rotation=(0, yaw, 0),
                            collider=True, tag=SAND_TAG))
    nav = obj("NavGround", [comp("nav_mesh_source", {"walkable": True})], children=[
        obj("GroundCollider", [comp("box_collider", {"size": [1, 1, 1]})], tag=GROUND_TAG,
            position=(cx, -0.5, cz), scale=(sx, 1, sz)),
    ] + patches)
    tsize = terrain_fields["size"]
    land = obj("Land", [comp("terrain", terrain_fields), comp("mesh_renderer", {"color": [1, 1, 1]})],
               position=(cx - tsize[0] / 2, -0.02, cz - tsize[2] / 2))
    # An invisible floor under all the land, its top a little below the walkable ground's: a
    # helicopter shot down on its way in, over the land beyond the post's ground, still lands on
    # something and is counted; without it, it would fall for ever and the level could not be won.
    # Not under "NavGround": nobody walks there.
    far = obj("FarGround", [comp("box_collider", {"size": [1, 1, 1]})], tag=GROUND_TAG,
              position=(cx, -0.55, cz), scale=(tsize[0], 1, tsize[2]))
    return group("Ground", (0, 0, 0), [nav, land, far])


def obstacles(name, children):
    """Buildings and walls: the navigation mesh goes round them, never over their roofs."""
    return obj(name, [comp("nav_mesh_source", {"walkable": False})], children)


def cover_wall(name, x, z, yaw, length, colour, height=1.0, kind="sandbags"):
    """Low cover a soldier crouches behind: sandbags or a mud wall, its collider tagged as cover."""
    pieces = []
    if kind == "sandbags":
        n = max(2, int(length / 0.6))
        rows = max(2, int(height / 0.25))
        for row in range(rows):
            off = 0.3 if row % 2 else 0.0
            for i in range(n - (row % 2)):
                shade = colour if (i + row) % 3 else [c * 0.86 for c in colour]
                pieces.append(part(f"Bag{row}_{i}", "box", (0.56, 0.25, 0.42),
                                   (-length / 2 + 0.3 + off + i * 0.6, 0.125 + row * 0.25, 0), shade,
                                   rotation=(0, ((i * 5 + row * 3) % 9) - 4, 0)))
        top = rows * 0.25
    else:
        pieces.append(part("Wall", "box", (length, height, 0.5), (0, height / 2, 0), colour))
        pieces.append(part("Cap", "box", (length + 0.1, 0.1, 0.6), (0, height + 0.05, 0), [c * 0.85 for c in colour]))
        top = height + 0.1
    pieces.append(obj("Collider", [comp("box_collider", {"size": [1, 1, 1]})], tag=COVER_TAG,
                      position=(0, top / 2, 0), scale=(length, top, 0.5)))
    return group(name, (x, 0, z), pieces, rotation=(0, yaw, 0))


def sniper_tower(name, position, yaw, deck, wood, wood_dark, sandbag, roof):
    """The post: four legs, braces, a deck at height `deck`, a sandbag parapet on three sides
    (low enough to see over standing) and a light roof. The player stands at its centre."""
    x, z = position
    pieces = []
    for i, (lx, lz) in enumerate([(-1.8, -1.8), (1.8, -1.8), (-1.8, 1.8), (1.8, 1.8)]):
        pieces.append(part(f"Leg{i}", "box", (0.3, deck + 3.2, 0.3), (lx, (deck + 3.2) / 2, lz), wood_dark))
    for i, (bx, bz, rot) in enumerate([(0, -1.8, (0, 0, 58)), (0, 1.8, (0, 0, -58)), (-1.8, 0, (58, 90, 0)),
                                       (1.8, 0, (-58, 90, 0))]):
        pieces.append(part(f"Brace{i}", "box", (0.14, deck * 1.15, 0.14), (bx, deck / 2, bz), wood, rotation=rot))
    pieces.append(part("Deck", "box", (4.4, 0.25, 4.4), (0, deck - 0.125, 0), wood, collider=True, tag=SCENERY_TAG))
    pieces.append(part("Ladder", "box", (0.6, deck, 0.1), (0, deck / 2, -2.3), wood_dark, rotation=(-8, 0, 0)))
    for i, (px, pz, w, d) in enumerate([(0, 2.0, 4.2, 0.45), (-2.0, 0.2, 0.45, 3.6), (2.0, 0.2, 0.45, 3.6)]):
        pieces.append(part(f"Parapet{i}", "box", (w, 0.75, d), (px, deck + 0.375, pz), sandbag, collider=True,
                           tag=SCENERY_TAG))
        pieces.append(part(f"ParapetTop{i}", "box", (w + 0.05, 0.12, d + 0.05), (px, deck + 0.8, pz),
                           [c * 0.88 for c in sandbag]))
    pieces.append(part("Roof", "box", (4.9, 0.14, 4.9), (0, deck + 3.25, 0), roof))
    pieces.append(part("RoofEdge", "box", (5.0, 0.3, 0.1), (0, deck + 3.1, 2.45), [c * 0.8 for c in roof]))
    pieces.append(part("Lamp", "box", (0.2, 0.2, 0.3), (1.5, deck + 3.0, 2.2), METAL))
    return group(name, (x, 0, z), pieces, rotation=(0, yaw, 0))


def spawner(waves, soldiers, helis, humvees, soldier_prefab):
    """The wave spawner's fields: per-level arrays indexed by level number (entry 0 unused), each
    long enough for every level the environment is played at."""
    return comp("enemy_spawner", {
        "number_of_waves": [0] + list(waves), "max_number_of_waves": [0] + list(soldiers),
        "number_of_helis": [0] + list(helis), "number_of_humvees": [0] + list(humvees),
        "soldier_prefab": soldier_prefab, "heli_prefab": "templates/vehicles/helicopter.json",
        "humvee_prefab": "templates/vehicles/armoured_car.json"})


def wave_environment(name, look_meta, record, waves, player, points, scenery):
    """The environment's root: tagged "env", with the level record (the soldiers' start points
    among its fields), the start-up look and the wave spawner; the player on his post, the point
    lists and the scenery below it."""
    root = obj(name, [comp("array_start_pos", record), comp("env_start_meta", look_meta), waves],
               list(player) + [group("Points", (0, 0, 0), points)] + list(scenery), id="env", tag="env")
    return {"object": root}
