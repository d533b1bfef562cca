#!/usr/bin/env python3
"""Writes the rail levels' characters: soldier and civilian templates in several looks (low-poly
figures on the shared humanoid bone layout, each bone a kinematic rigid body joined to its
parent for the ragdoll), the soldier's bullet, blood and explosion effects, the two animation
controllers they play, and the rail enemies (rooftop gunners and a tower sniper that fire
tracer rounds at the player) with their rounds and effects.

    python3 tools/opponents/make_characters.py            # writes the files under content/
    python3 tools/opponents/make_characters.py --check    # exits 1 if the committed files differ

Outputs:
    content/templates/soldiers/soldier_*.json, enemy_bullet.json, blood.json, explosion.json
    content/templates/civilians/civilian_*.json
    content/controllers/rail_soldier.json, rail_civilian.json
    content/templates/rail_enemies/roof_gunner.json, tower_sniper.json, gunner_round.json, sniper_round.json,
        round_spark.json, enemy_hit.json, gunner_down.json, sniper_down.json

Effects that only play particles remove themselves once the particles have ended
(TVXRemoveAfterTime), and so does a rail enemy's round that misses.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))  # tools/, for the shared pieces
sys.dont_write_bytecode = True  # keeps the checkout free of __pycache__ folders
from common import generated  # noqa: E402
from common.animation import HUMANOID, bone_tree, controller, cowering_controller, state, transition  # noqa: E402

WRITTEN_BY = generated.written_by(__file__)

# The shared bone layout (content/clips/rigs/humanoid.json) without the rifle's bones: a soldier
# carries its rifle as objects of its own under the hand (gun_objects), a rail enemy on its aim point.
BONES = [(path, pos) for path, pos in HUMANOID if "/Weapon" not in path]

# The ragdoll: which bones carry a body, their collider, mass and the joint to the body above.
# Colliders are sized so that bones that are not joined do not overlap at rest.
BODIES = {
    "Hips": {"mass": 12, "collider": ("box", {"size": [0.24, 0.16, 0.17]}), "joint": None},
    "Chest": {"mass": 12, "collider": ("box", {"size": [0.28, 0.40, 0.19], "center": [0, 0.04, 0]}),
              "joint": ("hinge", "Hips", {"axis": [1, 0, 0], "use_limits": True, "min_limit": -25, "max_limit": 35})},
    "Head": {"mass": 5, "collider": ("sphere", {"radius": 0.13, "center": [0, 0.1, 0]}),
             "joint": ("cone", "Chest", {"axis": [0, 1, 0], "swing_axis": [1, 0, 0], "twist_limit": 30,
                                         "swing1_limit": 35, "swing2_limit": 35})},
    "LeftUpperArm": {"mass": 2.5, "collider": ("capsule", {"radius": 0.05, "height": 0.28, "center": [0, -0.14, 0]}),
                     "joint": ("cone", "Chest", {"axis": [0, -1, 0], "swing_axis": [1, 0, 0], "twist_limit": 30,
                                                 "swing1_limit": 80, "swing2_limit": 60})},
    "LeftLowerArm": {"mass": 2, "collider": ("capsule", {"radius": 0.045, "height": 0.32, "center": [0, -0.15, 0]}),
                     "joint": ("hinge", "LeftUpperArm", {"axis": [1, 0, 0], "use_limits": True, "min_limit": -130, "max_limit": 0})},
    "RightUpperArm": {"mass": 2.5, "collider": ("capsule", {"radius": 0.05, "height": 0.28, "center": [0, -0.14, 0]}),
                      "joint": ("cone", "Chest", {"axis": [0, -1, 0], "swing_axis": [1, 0, 0], "twist_limit": 30,
                                                  "swing1_limit": 80, "swing2_limit": 60})},
    "RightLowerArm": {"mass": 2, "collider": ("capsule", {"radius": 0.045, "height": 0.32, "center": [0, -0.15, 0]}),
                      "joint": ("hinge", "RightUpperArm", {"axis": [1, 0, 0], "use_limits": True, "min_limit": -130, "max_limit": 0})},
    "LeftUpperLeg": {"mass": 7, "collider": ("capsule", {"radius": 0.065, "height": 0.36, "center": [0, -0.23, 0]}),
                     "joint": ("cone", "Hips", {"axis": [0, -1, 0], "swing_axis": [1, 0, 0], "twist_limit": 20,
                                                "swing1_limit": 60, "swing2_limit": 30})},
    "LeftLowerLeg": {"mass": 5, "collider": ("capsule", {"radius": 0.055, "height": 0.46, "center": [0, -0.23, 0.01]}),
                     "joint": ("hinge", "LeftUpperLeg", {"axis": [1, 0, 0], "use_limits": True, "min_limit": 0, "max_limit": 130})},
    "RightUpperLeg": {"mass": 7, "collider": ("capsule", {"radius": 0.065, "height": 0.36, "center": [0, -0.23, 0]}),
                      "joint": ("cone", "Hips", {"axis": [0, -1, 0], "swing_axis": [1, 0, 0], "twist_limit": 20,
                                                 "swing1_limit": 60, "swing2_limit": 30})},
    "RightLowerLeg": {"mass": 5, "collider": ("capsule", {"radius": 0.055, "height": 0.46, "center": [0, -0.23, 0.01]}),
                      "joint": ("hinge", "RightUpperLeg", {"axis": [1, 0, 0], "use_limits": True, "min_limit": 0, "max_limit": 130})},
}


def r3(v):
    return [round(float(x), 4) for x in v]


def part(name, shape, size, position, colour, rotation=(0, 0, 0), segments=None, shading=None, active=True,
         emission=None, id=None):
    """A visible piece: a unit shape scaled by its object (capsules are built at their size so
    their ends stay round)."""
    filt = {"shape": shape}
    if segments:
        filt["segments"] = segments
    obj = {"name": name, "position": r3(position)}
    if id:
        obj = {"id": id, **obj}
    if shape == "capsule":
        filt["size"] = r3(size)
    else:
        obj["scale"] = r3(size)
    if any(rotation):
        obj["rotation"] = r3(rotation)
    rend = {"color": colour}
    if emission:
        rend["emission_color"] = emission
    if shading:
        rend["shading"] = shading
    obj["components"] = [{"type": "mesh_filter", "fields": filt}, {"type": "mesh_renderer", "fields": rend}]
    if not active:
        obj["active"] = False
    return obj


# ---------------------------------------------------------------------------------------------
# Looks


def hex_colour(h):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)]


SOLDIERS = {
    "olive": {"uniform": "#5B6B3A", "trousers": "#4A5530", "vest": "#3E4A2A", "boots": "#2B2520",
              "skin": "#C9A27E", "headgear": ("helmet", "#4F5E33")},
    "desert": {"uniform": "#B89B6A", "trousers": "#A08455", "vest": "#7D6A45", "boots": "#5A4630",
               "skin": "#8D6245", "headgear": ("helmet", "#A68C5E")},
    "urban": {"uniform": "#59636E", "trousers": "#3F464F", "vest": "#2C3138", "boots": "#1C1C1E",
              "skin": "#D8B494", "headgear": ("beret", "#7A1E22")},
    "night": {"uniform": "#2F3A44", "trousers": "#262D34", "vest": "#1D2227", "boots": "#141414",
              "skin": "#B07E5A", "headgear": ("cap", "#20262B")},
}

CIVILIANS = {
    "red_shirt": {"shirt": "#C8372D", "trousers": "#2F4C86", "shoes": "#3B2A1E", "skin": "#E2B892",
                  "hair": ("short", "#4A2E1B"), "skirt": False},
    "yellow_dress": {"shirt": "#E8B830", "trousers": "#E8B830", "shoes": "#8A2F4D", "skin": "#9C6B48",
                     "hair": ("long", "#1E1612"), "skirt": True},
    "white_shirt": {"shirt": "#ECEAE4", "trousers": "#8FB7D6", "shoes": "#F2F2F2", "skin": "#F0CBA8",
                    "hair": ("hat", "#D96A1E"), "skirt": False},
}


# The one piece on each bone of an arm or a leg, by the end of the bone's name: its name, shape
# and place in the bone's space. Capsules are the limbs, boxes the hands and boots.
LIMBS = {
    "UpperArm": ("Sleeve", "capsule", (0, -0.13, 0)),
    "LowerArm": ("Forearm", "capsule", (0, -0.12, 0)),
    "Hand": ("Palm", "box", (0, -0.03, 0)),
    "UpperLeg": ("Thigh", "capsule", (0, -0.2, 0)),
    "LowerLeg": ("Shin", "capsule", (0, -0.2, 0)),
    "Foot": ("Boot", "box", (0, -0.005, 0.045)),
}


def limb_piece(bone, looks, hand="Palm"):
    """The piece on an arm or a leg bone; `looks` gives each limb of LIMBS its size and colour."""
    limb = next((limb for limb in LIMBS if bone.endswith(limb)), None)
    if limb is None:
        raise SystemExit(f"no visible piece for the bone {bone}")
    name, shape, position = LIMBS[limb]
    size, colour = looks[limb]
    return part(hand if limb == "Hand" else name, shape, size, position, colour,
                segments=8 if shape == "capsule" else None)


def visuals_for(bone, look, kind):
    """The visible pieces hung under one bone, in that bone's space."""
    skin = hex_colour(look["skin"])
    if kind == "soldier":
        top, legs, feet = hex_colour(look["uniform"]), hex_colour(look["trousers"]), hex_colour(look["boots"])
    else:
        top, legs, feet = hex_colour(look["shirt"]), hex_colour(look["trousers"]), hex_colour(look["shoes"])
    out = []
    if bone == "Hips":
        out.append(part("Pelvis", "box", (0.27, 0.18, 0.19), (0, 0.0, 0), legs))
        if kind == "soldier":
            out.append(part("Belt", "box", (0.29, 0.05, 0.21), (0, 0.075, 0), hex_colour(look["vest"])))
        if kind == "civilian" and look["skirt"]:
            out.append(part("Skirt", "cone", (0.42, 0.5, 0.36), (0, -0.2, 0), top, rotation=(0, 0, 180), segments=8))
    elif bone == "Spine":
        out.append(part("Belly", "box", (0.26, 0.2, 0.17), (0, 0.1, 0), top))
    elif bone == "Chest":
        out.append(part("Torso", "box", (0.34, 0.28, 0.2), (0, 0.11, 0), top))
        if kind == "soldier":
            out.append(part("Vest", "box", (0.3, 0.22, 0.24), (0, 0.08, 0), hex_colour(look["vest"])))
            out.append(part("Pouch", "box", (0.2, 0.07, 0.05), (0, -0.02, 0.135), hex_colour(look["vest"])))
    elif bone == "Neck":
        out.append(part("NeckSkin", "cylinder", (0.09, 0.1, 0.09), (0, 0.02, 0), skin, segments=6))
    elif bone == "Head":
        out.append(part("Face", "sphere", (0.21, 0.25, 0.23), (0, 0.1, 0), skin, segments=8))
        out.append(part("Nose", "box", (0.035, 0.05, 0.04), (0, 0.09, 0.115), skin))
        if kind == "soldier":
            style, colour = look["headgear"]
            c = hex_colour(colour)
            if style == "helmet":
                out.append(part("Helmet", "sphere", (0.27, 0.17, 0.29), (0, 0.18, -0.005), c, segments=8))
                out.append(part("HelmetRim", "cylinder", (0.3, 0.03, 0.32), (0, 0.15, -0.005), c, segments=8))
            elif style == "beret":
                out.append(part("Beret", "cylinder", (0.25, 0.06, 0.25), (0.02, 0.21, -0.01), c, rotation=(0, 0, -12), segments=8))
            else:
                out.append(part("Cap", "cylinder", (0.23, 0.08, 0.23), (0, 0.2, 0), c, segments=8))
                out.append(part("CapPeak", "box", (0.18, 0.02, 0.1), (0, 0.165, 0.13), c))
        else:
            style, colour = look["hair"]
            c = hex_colour(colour)
            if style == "short":
                out.append(part("Hair", "sphere", (0.23, 0.14, 0.25), (0, 0.17, -0.015), c, segments=8))
            elif style == "long":
                out.append(part("Hair", "sphere", (0.24, 0.15, 0.26), (0, 0.17, -0.015), c, segments=8))
                out.append(part("HairBack", "box", (0.2, 0.24, 0.07), (0, 0.03, -0.1), c))
            else:
                out.append(part("HatBrim", "cylinder", (0.36, 0.02, 0.36), (0, 0.19, 0), c, segments=10))
                out.append(part("HatTop", "cylinder", (0.2, 0.1, 0.2), (0, 0.24, 0), c, segments=8))
    else:
        # Under a skirt the legs are bare and thinner.
        skirt = kind == "civilian" and look["skirt"]
        out.append(limb_piece(bone, {
            "UpperArm": ((0.1, 0.32, 0.1), top),
            "LowerArm": ((0.085, 0.29, 0.085), top if kind == "soldier" else skin),
            "Hand": ((0.07, 0.09, 0.06), skin),
            "UpperLeg": ((0.1, 0.44, 0.1), skin) if skirt else ((0.14, 0.46, 0.14), legs),
            "LowerLeg": ((0.115, 0.44, 0.115), skin if skirt else legs),
            "Foot": ((0.11, 0.09, 0.24), feet),
        }))
    return out


# The rifle lies along the hand's -Y turned by these degrees about X: the standing and firing
# clips hold the forearm 110 degrees forward, the dive and prone clips 62 (arms at -150 on a
# body lying at 88), so the barrel is level in each.
STAND_TILT = 110
LYING_TILT = 62


def gun_objects(prefix):
    """The rifle in the right hand (the bone layout's Weapon, Bolt and Magazine), with the
    muzzle flash and the point bullets leave from at the barrel's end, and the three poses."""
    metal, wood = hex_colour("#2A2B2D"), hex_colour("#5C3D22")
    weapon = {
        "id": f"{prefix}gun", "name": "Weapon", "position": [0.0, -0.05, 0.08], "rotation": [STAND_TILT, 0, 0],
        "children": [
            part("Receiver", "box", (0.05, 0.08, 0.34), (0, 0.0, 0.1), metal),
            part("Barrel", "cylinder", (0.025, 0.32, 0.025), (0, 0.02, 0.42), metal, rotation=(90, 0, 0), segments=6),
            part("Stock", "box", (0.045, 0.09, 0.2), (0, -0.02, -0.14), wood),
            part("Grip", "box", (0.035, 0.08, 0.04), (0, -0.07, 0.02), wood),
            {"name": "Bolt", "position": [0.03, 0.06, 0.12],
             "children": [part("BoltHandle", "box", (0.04, 0.02, 0.02), (0.01, -0.03, 0), metal)]},
            {"name": "Magazine", "position": [0.0, -0.07, 0.2],
             "children": [part("Clip", "box", (0.035, 0.12, 0.06), (0, -0.03, 0), metal, rotation=(12, 0, 0))]},
            {"id": f"{prefix}fire_pos", "name": "FirePos", "position": [0.0, 0.02, 0.62]},
            {"id": f"{prefix}muzzle", "name": "Muzzle", "position": [0.0, 0.02, 0.64], "active": False,
             "children": [
                 part("Flash", "cone", (0.12, 0.22, 0.12), (0, 0, 0.08), [1.0, 0.78, 0.3], rotation=(90, 0, 0),
                      segments=6, shading="additive"),
                 part("FlashCore", "sphere", (0.09, 0.09, 0.09), (0, 0, 0.02), [1.0, 0.95, 0.6], shading="additive",
                      segments=6)]},
        ],
    }
    poses = [
        {"id": f"{prefix}pose_stand", "name": "GunStand", "position": [0.0, -0.05, 0.08], "rotation": [STAND_TILT, 0, 0]},
        {"id": f"{prefix}pose_crouch", "name": "GunCrouch", "position": [0.0, -0.05, 0.08], "rotation": [LYING_TILT, 0, 0]},
        {"id": f"{prefix}pose_prone", "name": "GunProne", "position": [0.0, -0.05, 0.08], "rotation": [LYING_TILT, 0, 0]},
    ]
    return weapon, poses


def skeleton(look, kind, extra_children):
    """The bone hierarchy below the character's root: every bone of the layout, a body and a
    joint where the ragdoll has one, the visible pieces, and `extra_children` by bone name."""

    def bone(name, pos):
        obj = {"id": name.lower(), "name": name, "position": r3(pos), "components": [], "children": []}
        if name == "Head":
            obj["tag"] = "head"  # a hit here also counts as a head shot
        spec = BODIES.get(name)
        if spec:
            shape, fields = spec["collider"]
            obj["components"].append({"type": f"{shape}_collider", "fields": fields})
            obj["components"].append({"type": "rigid_body", "fields": {"mass": spec["mass"], "is_kinematic": True,
                                                                        "angular_drag": 0.5}})
            if spec["joint"]:
                jkind, parent, jfields = spec["joint"]
                j = {"connected_body": {"ref": parent.lower()}, "anchor": [0, 0, 0]}
                j.update(jfields)
                obj["components"].append({"type": "hinge_joint" if jkind == "hinge" else "cone_twist_joint",
                                          "fields": j})
        else:
            del obj["components"]
        obj["children"].extend(visuals_for(name, look, kind))
        obj["children"].extend(extra_children.get(name, []))
        return obj

    return bone_tree(BONES, bone)


def template(comment, obj):
    """A template document; its comment ends by naming this tool."""
    return {"kestrelmoor": "template", "comment": f"{comment} {WRITTEN_BY}", "object": obj}


def soldier(name, look):
    weapon, poses = gun_objects("")
    bones = skeleton(look, "soldier", {"RightHand": [weapon] + poses})
    return template(f"A rail-level foot soldier ({name} look).", {
        "id": "soldier", "name": f"Soldier_{name}", "tag": "enemy_soldier",
        "components": [
            {"type": "animator", "fields": {"controller": "controllers/rail_soldier.json"}},
            {"type": "enemy_attacking_1", "fields": {
                "stand": {"ref": "pose_stand"}, "crouch": {"ref": "pose_crouch"}, "prone": {"ref": "pose_prone"},
                "gun": {"ref": "gun"}, "speed": 5, "fire_rate_min": 1.0, "fire_rate_max": 2.5,
                "objToFocusOn": {"ref": "chest"}, "objToTarget": {"ref": "head"},
                "anim_controller": {"ref": "soldier"}, "bullet": "templates/soldiers/enemy_bullet.json",
                "bullet_fire_pos": {"ref": "fire_pos"}, "muzzle": {"ref": "muzzle"}}},
            {"type": "enemy_damage", "fields": {"blood": "templates/soldiers/blood.json",
                                                "explosion": "templates/soldiers/explosion.json"}},
        ],
        "children": bones,
    })


def civilian(name, look, cries):
    bones = skeleton(look, "civilian", {})
    # Hidden from the moment it is made: the level controller spawns civilians unseen, and the
    # first frame is drawn before their own start step hides them.
    bones[0]["active"] = False
    return template(
        f"A civilian of the rail levels ({name} look): waits hidden at its marker until the level "
        "controller starts it.", {
            "id": "civilian", "name": f"Civilian_{name}", "tag": "civilian",
            "components": [
                {"type": "animator", "fields": {"controller": "controllers/rail_civilian.json"}},
                {"type": "audio_source", "fields": {"play_on_awake": False, "spatial_blend": 1.0,
                                                     "min_distance": 5, "max_distance": 120}},
                {"type": "HideMesh", "fields": {"meshes": [{"ref": "hips"}]}},
                {"type": "Civilian", "fields": {
                    "sound": cries, "death_sound": "sounds/people/civilian_cry_2.ogg",
                    "objToFocusOn": {"ref": "chest"}, "objToTarget": {"ref": "head"}, "speed": 5}},
            ],
            "children": bones,
        })


def bullet():
    return template("The soldiers' bullet: a tracer that flies to a point near the player.", {
        "name": "EnemyBullet",
        "components": [
            {"type": "enemy_bullet_mover", "fields": {"damage": 2, "hit_radius": 0.7}},
            {"type": "sphere_collider", "fields": {"radius": 0.08, "is_trigger": True}},
            {"type": "rigid_body", "fields": {"is_kinematic": True, "use_gravity": False}},
        ],
        "children": [part("Tracer", "box", (0.025, 0.025, 0.6), (0, 0, -0.3), [1.0, 0.8, 0.35], shading="additive")],
    })


def remove_after(seconds):
    return {"type": "TVXRemoveAfterTime", "fields": {"removeAfterTime": seconds}}


def blood():
    return template("Blood where a soldier is hit; placed at the soldier's feet, it sprays at chest height.", {
        "name": "Blood",
        "children": [{
            "name": "Spray", "position": [0, 1.3, 0],
            "components": [{"type": "particle_emitter", "fields": {
                "shading": "transparent", "looping": False, "duration": 0.15, "rate": 0, "burst": 28,
                "lifetime": 0.7, "speed": 2.2, "spread": 70, "start_size": 0.14, "end_size": 0.05,
                "start_color": [0.62, 0.03, 0.03, 0.95], "end_color": [0.35, 0.0, 0.0, 0.0],
                "gravity": 0.8, "max_particles": 40}}]}],
        # The spray lasts 0.15 s and its drops 0.7 s.
        "components": [remove_after(1.0)],
    })


def explosion():
    return template("The blast that throws a soldier in an air strike.", {
        "name": "Explosion",
        # The smoke is made for 0.6 s and lives 3 s; the flash and the blast's sound go with it.
        "components": [{"type": "audio_source", "fields": {"clip": "sounds/blasts/explosion.ogg", "play_on_awake": True,
                                                            "spatial_blend": 1.0, "max_distance": 300}},
                       remove_after(4.0)],
        "children": [
            {"name": "Fire", "position": [0, 0.5, 0], "components": [{"type": "particle_emitter", "fields": {
                "shading": "additive", "looping": False, "duration": 0.2, "rate": 0, "burst": 60,
                "lifetime": 0.9, "speed": 6, "spread": 80, "start_size": 1.4, "end_size": 0.3,
                "start_color": [1.0, 0.62, 0.2, 0.9], "end_color": [0.7, 0.1, 0.02, 0.0], "gravity": -0.1,
                "max_particles": 80}}]},
            {"name": "Smoke", "position": [0, 0.8, 0], "components": [{"type": "particle_emitter", "fields": {
                "shading": "transparent", "looping": False, "duration": 0.6, "rate": 40, "burst": 20,
                "lifetime": 3.0, "speed": 2.5, "spread": 50, "start_size": 1.2, "end_size": 4.0,
                "start_color": [0.3, 0.28, 0.26, 0.8], "end_color": [0.55, 0.55, 0.55, 0.0], "gravity": -0.05,
                "max_particles": 80}}]},
            {"name": "Flash", "position": [0, 1.0, 0],
             "components": [{"type": "light", "fields": {"type": "point", "color": [1.0, 0.7, 0.35],
                                                         "intensity": 3.0, "range": 14}}]},
        ],
    })


# ---------------------------------------------------------------------------------------------
# Rail enemies: hooded figures on the same bone layout, without a ragdoll (a death effect falls
# in their place), holding their weapon level in the enemy controller's pose. An aim point in
# front of the chest is turned to the player's head every frame; the muzzle the rounds leave
# from sits on it, at the barrel's end.

RAIL_ENEMIES = {
    "roof_gunner": {
        "name": "RoofGunner", "coat": "#2C2A33", "trousers": "#1E1D23", "boots": "#121214", "sash": "#A3192A",
        "hood": "#17161B", "goggles": [1.0, 0.16, 0.10], "gloves": "#3A2E2A", "weapon": "lmg", "cape": False,
        "round": "gunner_round", "down": "gunner_down", "muzzle": 1.03, "health": 2, "bonus": 50,
        "damage": 1, "delay": [6, 9],
        "comment": "A rooftop gunner of the rail levels: appears when the level controller brings it in, keeps "
                   "its light machine gun on the player and fires a tracer round every few seconds.",
    },
    "tower_sniper": {
        "name": "TowerSniper", "coat": "#4B3A2C", "trousers": "#2E261E", "boots": "#18130F", "sash": "#C8A24A",
        "hood": "#3B2F23", "goggles": [1.0, 0.24, 0.06], "gloves": "#231D18", "weapon": "sniper", "cape": True,
        "round": "sniper_round", "down": "sniper_down", "muzzle": 1.25, "health": 2, "bonus": 100,
        "damage": 2, "delay": [8, 11],
        "comment": "A sniper in a nest of the rail levels: appears when the level controller brings it in, shows "
                   "its aim with a red laser and fires a heavy round now and then.",
    },
}


def rail_enemy_visuals(bone, look):
    """The visible pieces under one bone of a rail enemy, in that bone's space."""
    coat, legs, feet = hex_colour(look["coat"]), hex_colour(look["trousers"]), hex_colour(look["boots"])
    sash, hood, gloves = hex_colour(look["sash"]), hex_colour(look["hood"]), hex_colour(look["gloves"])
    out = []
    if bone == "Hips":
        out.append(part("Pelvis", "box", (0.28, 0.18, 0.2), (0, 0.0, 0), legs))
        out.append(part("Belt", "box", (0.3, 0.06, 0.22), (0, 0.075, 0), sash))
        if look["cape"]:
            out.append(part("CoatTail", "box", (0.32, 0.34, 0.06), (0, -0.14, -0.11), coat, rotation=(-8, 0, 0)))
    elif bone == "Spine":
        out.append(part("Belly", "box", (0.27, 0.2, 0.18), (0, 0.1, 0), coat))
    elif bone == "Chest":
        out.append(part("Torso", "box", (0.36, 0.3, 0.22), (0, 0.11, 0), coat, id="torso"))
        out.append(part("Sash", "box", (0.07, 0.4, 0.24), (0.02, 0.1, 0.0), sash, rotation=(0, 0, 38)))
        out.append(part("ShoulderL", "box", (0.12, 0.07, 0.2), (-0.17, 0.24, 0), coat))
        out.append(part("ShoulderR", "box", (0.12, 0.07, 0.2), (0.17, 0.24, 0), coat))
        if look["cape"]:
            out.append(part("Cape", "box", (0.42, 0.5, 0.05), (0, 0.02, -0.13), hood, rotation=(6, 0, 0)))
        else:
            out.append(part("AmmoBelt", "box", (0.3, 0.05, 0.25), (0, -0.02, 0.0), [0.55, 0.42, 0.16],
                            rotation=(0, 0, -30)))
    elif bone == "Neck":
        out.append(part("Collar", "cylinder", (0.13, 0.1, 0.13), (0, 0.02, 0), hood, segments=6))
    elif bone == "Head":
        out.append(part("Hood", "sphere", (0.26, 0.29, 0.27), (0, 0.11, -0.01), hood, segments=8))
        out.append(part("HoodPeak", "box", (0.22, 0.04, 0.1), (0, 0.23, 0.1), hood, rotation=(-15, 0, 0)))
        out.append(part("Mask", "box", (0.17, 0.1, 0.05), (0, 0.03, 0.12), [0.1, 0.1, 0.11]))
        out.append(part("Goggles", "box", (0.19, 0.05, 0.04), (0, 0.12, 0.13), look["goggles"],
                        emission=[c * 0.9 for c in look["goggles"]]))
    else:
        out.append(limb_piece(bone, {
            "UpperArm": ((0.11, 0.32, 0.11), coat),
            "LowerArm": ((0.095, 0.29, 0.095), coat),
            "Hand": ((0.08, 0.1, 0.07), gloves),
            "UpperLeg": ((0.15, 0.46, 0.15), legs),
            "LowerLeg": ((0.12, 0.44, 0.12), legs),
            "Foot": ((0.12, 0.1, 0.26), feet),
        }, hand="Glove"))
    return out


def rail_enemy_weapon(kind):
    """The weapon, carried by the aim point so that it points at the player: it sits where the
    controller's arms-forward pose (the forearm held 110 degrees forward, as the soldiers'
    firing stance) puts the right hand when the aim is level."""
    metal, dark = hex_colour("#26272B"), hex_colour("#141518")
    if kind == "lmg":
        pieces = [
            part("Receiver", "box", (0.08, 0.11, 0.44), (0, 0.0, 0.12), metal),
            part("Barrel", "cylinder", (0.04, 0.46, 0.04), (0, 0.02, 0.56), dark, rotation=(90, 0, 0), segments=6),
            part("Shroud", "cylinder", (0.07, 0.22, 0.07), (0, 0.02, 0.42), metal, rotation=(90, 0, 0), segments=6),
            part("Drum", "cylinder", (0.17, 0.08, 0.17), (0, -0.1, 0.12), [0.30, 0.32, 0.26], rotation=(0, 0, 90),
                 segments=10),
            part("Stock", "box", (0.05, 0.1, 0.22), (0, -0.02, -0.16), metal),
            part("Sight", "box", (0.02, 0.03, 0.02), (0, 0.075, 0.3), [1.0, 0.2, 0.1], emission=[0.9, 0.15, 0.05]),
        ]
    else:
        pieces = [
            part("Receiver", "box", (0.06, 0.09, 0.36), (0, 0.0, 0.1), metal),
            part("Barrel", "cylinder", (0.03, 0.72, 0.03), (0, 0.02, 0.64), dark, rotation=(90, 0, 0), segments=6),
            part("Scope", "cylinder", (0.06, 0.3, 0.06), (0, 0.09, 0.12), dark, rotation=(90, 0, 0), segments=8),
            part("Lens", "cylinder", (0.05, 0.01, 0.05), (0, 0.09, 0.275), [1.0, 0.3, 0.1], rotation=(90, 0, 0),
                 emission=[0.8, 0.25, 0.05], segments=8),
            part("Stock", "box", (0.05, 0.12, 0.26), (0, -0.03, -0.18), [0.33, 0.24, 0.15]),
        ]
    return {"name": "Weapon", "position": [0.04, 0.02, 0.23], "children": pieces}


def rail_enemy_bones(look, extra_children):
    def bone(name, pos):
        return {"name": name, "position": r3(pos),
                "children": rail_enemy_visuals(name, look) + extra_children.get(name, [])}

    return bone_tree(BONES, bone)


def rail_enemy(key, look):
    aim_children = [rail_enemy_weapon(look["weapon"]),
                    {"id": "muzzle", "name": "Muzzle", "position": [0.04, 0.04, look["muzzle"]]}]
    if look["weapon"] == "sniper":
        # The laser shows where the sniper aims: along the aim point's forward axis.
        aim_children.append(part("Laser", "box", (0.012, 0.012, 7.0), (0.04, 0.04, look["muzzle"] + 3.5),
                                 [1.0, 0.1, 0.08], shading="additive"))
    return template(look["comment"], {
        "id": "enemy", "name": look["name"], "tag": "rail_enemy",
        "components": [
            {"type": "animator", "fields": {"controller": "controllers/enemy.json"}},
            {"type": "TVXAttackType", "fields": {
                "attackAnimation": "Attack", "projectile": f"templates/rail_enemies/{look['round']}.json",
                "attackDamage": look["damage"], "attackRange": 0.6, "hurtEffect": "levels/hud/hurt_splat.png"}},
            {"type": "TVXEnemy", "fields": {
                "health": look["health"], "bonus": look["bonus"], "dropChance": 0,
                "hitEffect": "templates/rail_enemies/enemy_hit.json", "attachHitEffect": False,
                "hitFlashColor": [1.0, 0.3, 0.2, 1.0], "flashObject": {"ref": "torso"},
                "deathEffect": f"templates/rail_enemies/{look['down']}.json",
                "enemyBody": {"ref": "enemy"}, "enemyHead": {"ref": "aim"}, "muzzles": [{"ref": "muzzle"}],
                "isSpawned": False, "attackDelayRange": look["delay"], "attackTypes": [{"ref": "enemy"}]}},
            # What the player's shots strike: the whole figure.
            {"type": "capsule_collider", "fields": {"center": [0, 0.92, 0], "radius": 0.3, "height": 1.84}},
        ],
        "children": rail_enemy_bones(look, {}) + [
            {"id": "aim", "name": "Aim", "position": [0.14, 1.36, 0.25], "children": aim_children}],
    })


def rail_enemy_down(key, look):
    return template(f"The {look['name']} falling where it was shot down, in a puff of smoke.", {
        "name": look["name"] + "Down",
        "components": [{"type": "animator", "fields": {"controller": "controllers/enemy.json"}}],
        "children": rail_enemy_bones(look, {}) + [
            {"name": "Smoke", "position": [0, 1.1, 0], "components": [
                {"type": "particle_emitter", "fields": {
                    "shading": "transparent", "looping": False, "duration": 0.2, "rate": 0, "burst": 18,
                    "lifetime": 1.4, "speed": 1.4, "spread": 70, "start_size": 0.35, "end_size": 1.2,
                    "start_color": [0.16, 0.14, 0.15, 0.85], "end_color": [0.3, 0.28, 0.3, 0.0],
                    "gravity": -0.08, "max_particles": 24}}]}],
    })


def rail_enemy_round(sniper):
    colour = [1.0, 0.32, 0.12] if not sniper else [1.0, 0.85, 0.45]
    return template(
        ("The tower sniper's round" if sniper else "The rooftop gunner's tracer round") +
        ": flies at the player's head and hurts him (or the cover he hides behind) within its hit radius; "
        "one that misses is gone after 4 s.", {
            "name": "SniperRound" if sniper else "GunnerRound",
            "components": [
                {"type": "TVXProjectile", "fields": {"speedRange": [38, 42] if sniper else [24, 28],
                                                     "hitEffect": "templates/rail_enemies/round_spark.json"}},
                remove_after(4.0),
                # Heard flat, at the same loudness all the way: the report of the shot, not the round.
                {"type": "audio_source", "fields": {"clip": "sounds/weapons/rifle_shot.ogg", "play_on_awake": True,
                                                     "volume": 0.8 if sniper else 0.55, "pitch": 0.8 if sniper else 1.15,
                                                     "spatial_blend": 0.0}},
            ],
            "children": [
                # Big enough to be seen coming from thirty metres: the cue to duck.
                part("Tracer", "box", (0.09, 0.09, 1.8 if sniper else 1.3), (0, 0, -0.9 if sniper else -0.65), colour,
                     shading="additive"),
                part("Glow", "sphere", (0.32, 0.32, 0.32), (0, 0, 0), colour, shading="additive", segments=8),
                # Left behind at the muzzle: the particles stay where they were made.
                {"name": "MuzzleFlash", "components": [{"type": "particle_emitter", "fields": {
                    "shading": "additive", "looping": False, "duration": 0.05, "rate": 0, "burst": 10,
                    "lifetime": 0.12, "speed": 1.5, "spread": 35, "start_size": 0.35, "end_size": 0.1,
                    "start_color": [1.0, 0.8, 0.4, 1.0], "end_color": [1.0, 0.3, 0.05, 0.0], "world_space": True,
                    "max_particles": 12}}]},
            ],
        })


def burst(name, comment, colour_from, colour_to, count, lifetime, shading="additive"):
    return template(comment, {
        "name": name,
        "components": [
            {"type": "particle_emitter", "fields": {
                "shading": shading, "looping": False, "duration": 0.05, "rate": 0, "burst": count,
                "lifetime": lifetime, "speed": 2.5, "spread": 60, "start_size": 0.12, "end_size": 0.04,
                "start_color": colour_from, "end_color": colour_to, "gravity": 0.6, "max_particles": count}},
            remove_after(round(lifetime + 0.25, 2)),
        ],
    })


def from_each(sources, to, when, duration):
    """The same transition from each state of `sources`, in that order."""
    return [transition(src, to, when, duration=duration) for src in sources]


def soldier_controller():
    c = "clips/soldier/"
    return controller(
        "The rail soldier: stands or paces at its post, runs, dives or goes prone into cover when "
        f"alerted, fires from there. {WRITTEN_BY}", "idle_state", [
            state("idle_state", c + "idle.json", "idle_tag"),
            state("run", c + "run.json", "run_tag"),
            state("dive", c + "dive.json", "dive_tag"),
            state("prone", c + "prone.json", "prone_tag"),
            state("firing_stand", c + "stand_fire.json", "firing_stand_tag", loop=True),
        ], [
            *(transition("idle_state", "run", [b], duration=0.15) for b in ("run", "scared_run")),
            *from_each(("idle_state", "run"), "dive", ["dive"], duration=0.1),
            *from_each(("idle_state", "run"), "prone", ["prone"], duration=0.3),
            transition("dive", "prone", exit_time=1.0, duration=0.1),
            *from_each(("run", "idle_state"), "firing_stand", ["start_shoot"], duration=0.15),
            transition("firing_stand", "run", ["dive"], duration=0.1),
        ], {"run": "bool", "dive": "bool", "prone": "bool", "scared_run": "bool", "start_shoot": "trigger"})


def civilian_controller():
    return cowering_controller(
        "The rail civilian: cowers (hidden) until told to move or stand still, runs, stands crying, "
        f"falls when shot. {WRITTEN_BY}",
        state("cower", "clips/civilian/cry.json", "hidden_tag"),
        state("move", "clips/soldier/run.json", "move_tag"),
        state("still", "clips/civilian/stand.json", "still_tag"),
        state("die", "clips/civilian/fall.json", "dead_tag", loop=False))


def documents():
    docs = {}
    for name, look in SOLDIERS.items():
        docs[f"templates/soldiers/soldier_{name}.json"] = soldier(name, look)
    docs["templates/soldiers/enemy_bullet.json"] = bullet()
    docs["templates/soldiers/blood.json"] = blood()
    docs["templates/soldiers/explosion.json"] = explosion()
    cries = ["sounds/people/civilian_cry.ogg", "sounds/people/civilian_help.ogg",
             "sounds/people/civilian_help_2.ogg", "sounds/people/civilian_help_3.ogg"]
    for name, look in CIVILIANS.items():
        docs[f"templates/civilians/civilian_{name}.json"] = civilian(name, look, cries)
    for key, look in RAIL_ENEMIES.items():
        docs[f"templates/rail_enemies/{key}.json"] = rail_enemy(key, look)
        docs[f"templates/rail_enemies/{look['down']}.json"] = rail_enemy_down(key, look)
    docs["templates/rail_enemies/gunner_round.json"] = rail_enemy_round(False)
    docs["templates/rail_enemies/sniper_round.json"] = rail_enemy_round(True)
    docs["templates/rail_enemies/round_spark.json"] = burst(
        "RoundSpark", "Sparks where a rail enemy's round ends.", [1.0, 0.75, 0.35, 1.0], [1.0, 0.3, 0.05, 0.0], 12, 0.35)
    docs["templates/rail_enemies/enemy_hit.json"] = burst(
        "EnemyHit", "Where the player's shot strikes a rail enemy.", [0.55, 0.04, 0.04, 0.95], [0.3, 0.0, 0.0, 0.0], 16,
        0.5, shading="transparent")
    docs["controllers/rail_soldier.json"] = soldier_controller()
    docs["controllers/rail_civilian.json"] = civilian_controller()
    return docs


def texts():
    return {rel: generated.json_text(doc) for rel, doc in documents().items()}


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, texts))
