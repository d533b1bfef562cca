#!/usr/bin/env python3
"""Writes the explosives, the air-strike jet, the standing and parachute shooters and the
attacking bird: the explosive barrel with its wreck (scattered parts) and fire, the jet with its
bombs, the two shooters on the soldier's body with their health bar, pointer and parachute, and
the bird with its clips.

    python3 tools/opponents/make_strike_foes.py            # writes the files under content/
    python3 tools/opponents/make_strike_foes.py --check    # exits 1 if the committed files differ

Outputs:
    content/templates/explosives/barrel.json, barrel_wreck.json, barrel_fire.json, air_strike_jet.json
    content/templates/shooters/standing_shooter.json, parachute_shooter.json
    content/templates/birds/bird.json
    content/scenes/strike_test.json (a small wave level for the scenario scripts: a barrel between
        standing shooters, an armoured car and the air-strike jet)
"""
import copy
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))  # tools/, for the shared pieces
sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.dont_write_bytecode = True
from common import generated  # noqa: E402
import make_characters as chars  # noqa: E402

WRITTEN_BY = generated.written_by(__file__)
part, hex_colour, remove_after = chars.part, chars.hex_colour, chars.remove_after


def template(comment, obj):
    return {"kestrelmoor": "template", "comment": f"{comment} {WRITTEN_BY}", "object": obj}


def sound(clip, awake=True, loop=False, volume=1.0):
    return {"type": "audio_source", "fields": {"clip": clip, "play_on_awake": awake, "loop": loop,
                                               "spatial_blend": 1.0, "max_distance": 300, "volume": volume}}


def flames(name, position, rate, size, looping=True):
    return {"name": name, "position": position, "components": [{"type": "particle_emitter", "fields": {
        "shading": "additive", "looping": looping, "duration": 1.0, "rate": rate, "burst": 0 if looping else 40,
        "lifetime": 0.8, "speed": 1.6, "spread": 25, "start_size": size, "end_size": size * 0.3,
        "start_color": [1.0, 0.55, 0.15, 0.9], "end_color": [0.6, 0.1, 0.02, 0.0], "gravity": -0.3,
        "max_particles": 60}}]}


# ---------------------------------------------------------------------------------------------
# The explosive barrel

RED, RUST, SOOT = hex_colour("#9E2A1E"), hex_colour("#5A3A28"), hex_colour("#231F1C")


def barrel():
    return template(
        "An explosive barrel: the rifle's shot blows it up, killing soldiers within 15 m and wounding "
        "those within 25 m.", {
            "name": "Barrel", "tag": "explosion_barrel",
            "components": [
                {"type": "box_collider", "fields": {"size": [0.9, 1.3, 0.9], "center": [0, 0.65, 0]}},
                {"type": "on_barrel_explode", "fields": {
                    "wreck": "templates/explosives/barrel_wreck.json",
                    "fire_particles": "templates/explosives/barrel_fire.json"}},
            ],
            "children": [
                part("Drum", "cylinder", (0.85, 1.25, 0.85), (0, 0.63, 0), RED, segments=12),
                part("HoopTop", "cylinder", (0.88, 0.05, 0.88), (0, 1.0, 0), RUST, segments=12),
                part("HoopLow", "cylinder", (0.88, 0.05, 0.88), (0, 0.3, 0), RUST, segments=12),
            ],
        })


def barrel_wreck():
    pieces = []
    for i, (x, z) in enumerate([(0.4, 0.0), (-0.4, 0.1), (0.0, 0.45), (0.1, -0.4)]):
        piece = part(f"Shard{i}", "box", (0.35, 0.5, 0.08), (x, 0.4, z), SOOT, rotation=(0, 90 * i, 12))
        piece["id"] = f"shard{i}"
        piece["components"] += [{"type": "box_collider", "fields": {"size": [1, 1, 1]}},
                                {"type": "rigid_body", "fields": {"mass": 4}}]
        pieces.append(piece)
    return template(
        "What is left of an exploded barrel: a burnt base and shards thrown apart.", {
            "name": "BarrelWreck",
            "components": [
                sound("sounds/blasts/barrel_blast.ogg"),
                {"type": "ScatterParts", "fields": {"x": True, "z": True, "minimumForce": 20, "maximumForce": 60,
                                                    "partsToScatter": [{"ref": f"shard{i}"} for i in range(4)]}},
                remove_after(12.0),
            ],
            "children": [part("Base", "cylinder", (0.85, 0.2, 0.85), (0, 0.1, 0), SOOT, segments=12)] + pieces,
        })


def barrel_fire():
    return template(
        "The fireball and the fire left burning where a barrel exploded.", {
            "name": "BarrelFire",
            "components": [remove_after(10.0)],
            "children": [
                flames("Fireball", [0, 1.0, 0], 0, 2.5, looping=False),
                flames("Flames", [0, 0.4, 0], 30, 1.2),
                {"name": "Light", "position": [0, 1.5, 0], "components": [
                    {"type": "light", "fields": {"type": "point", "color": [1.0, 0.6, 0.25], "intensity": 3,
                                                 "range": 12}}]},
            ],
        })


# ---------------------------------------------------------------------------------------------
# The air-strike jet

GREY, DARK = hex_colour("#6E747A"), hex_colour("#2C3034")


def air_strike_jet():
    bombs = [part(f"Bomb{i}", "capsule", (0.3, 1.2, 0.3), (x, -0.55, 0.4), DARK, rotation=(90, 0, 0))
             for i, x in enumerate((-1.6, -0.9, 0.9, 1.6))]
    return template(
        "The air-strike jet: waits 50 m behind the player, then sweeps 200 m over the scene, and as it starts "
        "every soldier dies one after another and every vehicle takes 1000.", {
            "name": "AirStrikeJet",
            "components": [sound("sounds/blasts/air_strike.ogg"), {"type": "air_strike_movement"}],
            "children": [
                part("Fuselage", "capsule", (1.2, 9.0, 1.2), (0, 0, 0), GREY, rotation=(90, 0, 0)),
                part("Cockpit", "sphere", (0.9, 0.6, 1.6), (0, 0.5, 2.6), DARK),
                part("Wings", "box", (9.0, 0.15, 2.4), (0, -0.1, -0.4), GREY),
                part("Tail", "box", (0.15, 2.0, 1.4), (0, 1.1, -3.8), GREY),
                part("Stabiliser", "box", (3.6, 0.12, 1.0), (0, 0.2, -3.9), GREY),
                flames("Exhaust", [0, 0, -4.8], 40, 0.7),
            ] + bombs,
        })


# ---------------------------------------------------------------------------------------------
# Standing and parachute shooters: the soldier's body driven by a legacy player.

SHOOTER_CLIPS = ["clips/soldier/idle.json", "clips/soldier/run.json", "clips/soldier/walk.json",
                 "clips/soldier/hit.json", "clips/soldier/death.json", "clips/soldier/stand_fire.json",
                 "clips/soldier/blown_up.json", "clips/soldier/idle.json"]
# Entries by role: 4 death, 5 shooting (one bullet per pass of the clip), 6 blown up, 7 the first.
SHOOTER_ENTRIES = ["idle", "run", "walk", "hit", "death", "stand_fire", "blown_up", "idle"]
PARACHUTE_ENTRIES = SHOOTER_ENTRIES[:7] + ["dive"]
CANOPY = hex_colour("#C8C2A8")


def without_ragdoll(bones):
    """The shooter's bones keep their colliders (the rifle's ray and the player's rockets find them)
    but lose their own bodies: the whole soldier is one body that falls when blown up."""
    for b in bones:
        comps = [c for c in b.get("components", []) if c["type"] not in ("rigid_body", "hinge_joint",
                                                                            "cone_twist_joint")]
        if comps:
            b["components"] = comps
        else:
            b.pop("components", None)
        without_ragdoll(b.get("children", []))
    return bones


def health_bar():
    # The bar keeps turning to the player, its fill towards him and the dark back behind it, so the
    # health reads from the post whichever way the soldier stands or falls.
    return {"id": "bar", "name": "HealthBar", "position": [0, 2.3, 0],
            "components": [{"type": "health_bar_controller", "fields": {"fg_object": {"ref": "bar_fill"}}},
                           {"type": "look_at_player"}],
            "children": [
                part("Back", "box", (3.0, 0.3, 0.02), (0, 0, -0.02), hex_colour("#201A18")),
                {"id": "bar_fill", "name": "Fill", "children": [
                    part("FillFace", "box", (3.0, 0.26, 0.02), (0, 0, 0), hex_colour("#3FBF3F"),
                         emission=[0.1, 0.4, 0.1, 1.0])]},
            ]}


def arrow():
    return {"id": "arrow", "name": "Pointer", "position": [0, 3.0, 0], "active": False, "children": [
        part("Tip", "cone", (0.5, 0.6, 0.5), (0, 0, 0), hex_colour("#F2C12E"), rotation=(180, 0, 0), segments=8,
             emission=[0.5, 0.4, 0.1, 1.0])]}


def parachute():
    return {"id": "chute", "name": "Parachute", "position": [0, 3.2, 0], "children": [
        part("Canopy", "sphere", (3.4, 1.2, 3.4), (0, 0.6, 0), CANOPY, segments=10),
        part("LineL", "box", (0.02, 2.2, 0.02), (-1.2, -0.5, 0), DARK, rotation=(0, 0, -25)),
        part("LineR", "box", (0.02, 2.2, 0.02), (1.2, -0.5, 0), DARK, rotation=(0, 0, 25)),
    ]}


def shooter(paratrooper):
    weapon, poses = chars.gun_objects("")
    bones = without_ragdoll(chars.skeleton(chars.SOLDIERS["night"], "soldier", {"RightHand": [weapon] + poses}))
    clips = SHOOTER_CLIPS[:7] + (["clips/soldier/dive.json"] if paratrooper else SHOOTER_CLIPS[7:])
    children = bones + [health_bar(), arrow(), {"id": "blood_at", "name": "BloodAt", "position": [0, 1.4, 0]}]
    if paratrooper:
        children.append(parachute())
    fields = {
        "animations": PARACHUTE_ENTRIES if paratrooper else SHOOTER_ENTRIES, "anim": {"ref": "shooter"},
        "bullet": "templates/soldiers/enemy_bullet.json", "bullet_fire_pos": {"ref": "fire_pos"},
        "blood": "templates/soldiers/blood.json", "blood_ins_pos": {"ref": "blood_at"},
        "air_strike_explosion": "templates/soldiers/explosion.json", "arrow_ptr": {"ref": "arrow"},
        "health_dis_contrl": {"ref": "bar"}, "is_paratrooper": paratrooper,
    }
    if paratrooper:
        fields["parachute_obj"] = {"ref": "chute"}
    kind = "parachute" if paratrooper else "standing"
    return template(
        ("A paratrooper: floats down from 50 m above its place, lands and fires one bullet per pass of its "
         "shooting clip." if paratrooper else
         "A standing shooter: waits at its place and, alerted, fires one bullet per pass of its shooting clip.")
        + " Health 100 on the bar above its head.", {
            "id": "shooter", "name": f"{kind.capitalize()}Shooter", "tag": "enemy_soldier",
            "components": [
                {"type": "animation_player", "fields": {"clip": clips[7], "clips": clips, "play_automatically": False}},
                {"type": "rigid_body", "fields": {"mass": 80, "is_kinematic": True, "use_gravity": False}},
                {"type": "box_collider", "fields": {"size": [0.8, 1.8, 0.6], "center": [0, 0.9, 0], "is_trigger": False}},
                {"type": "enemy_controller", "fields": fields},
            ],
            "children": children,
        })


# ---------------------------------------------------------------------------------------------
# The attacking bird

FEATHER, BEAK = hex_colour("#3B3026"), hex_colour("#D9A441")
BIRD_CLIPS = ["clips/bird/flap.json", "clips/bird/flap.json", "clips/bird/dive.json", "clips/bird/strike.json",
              "clips/bird/recover.json"]


def bird():
    def wing(side, sign):
        return {"name": f"{side}Wing", "position": [0.08 * sign, 0.02, 0.0], "children": [
            part(f"{side}Feathers", "box", (0.3, 0.02, 0.16), (0.15 * sign, 0, 0), FEATHER),
            {"name": f"{side}WingTip", "position": [0.3 * sign, 0.0, 0.0], "children": [
                part(f"{side}TipFeathers", "box", (0.22, 0.02, 0.12), (0.1 * sign, 0, -0.02), FEATHER)]}]}
    return template(
        "The attacking bird: circles among the way points below the object tagged \"bird_moving_container\" "
        "and, alerted, dives at the camera and kills the player. A rifle shot brings it down.", {
            "id": "bird", "name": "Bird", "tag": "enemy_soldier",
            "components": [
                {"type": "animation_player", "fields": {"clip": "clips/bird/flap.json", "clips": BIRD_CLIPS[1:]}},
                {"type": "sphere_collider", "fields": {"radius": 0.4}},
                sound("sounds/creatures/bird_cry.ogg", loop=True, volume=0.6),
                {"type": "enemy_damage_manager", "fields": {"total_health": 100}},
                {"type": "bird_movement_1", "fields": {
                    "animations": ["bird_flap", "bird_flap", "bird_dive", "bird_strike", "bird_recover"],
                    "anim": {"ref": "bird"}}},
            ],
            "children": [{"name": "Body", "children": [
                part("Trunk", "sphere", (0.22, 0.2, 0.45), (0, 0, 0), FEATHER),
                {"name": "Head", "position": [0.0, 0.05, 0.25], "children": [
                    part("Skull", "sphere", (0.14, 0.14, 0.14), (0, 0, 0), FEATHER),
                    part("Beak", "cone", (0.06, 0.12, 0.06), (0, 0, 0.1), BEAK, rotation=(90, 0, 0), segments=6)]},
                {"name": "Tail", "position": [0.0, 0.0, -0.25], "children": [
                    part("TailFeathers", "box", (0.16, 0.02, 0.2), (0, 0, -0.08), FEATHER)]},
                wing("Left", -1), wing("Right", 1),
            ]}],
        })


# ---------------------------------------------------------------------------------------------
# A small wave level for the scenario scripts.

def strike_test_scene():
    sand = hex_colour("#8C8A80")
    shooter = "templates/shooters/standing_shooter.json"
    return {"kestrelmoor": "scene", "comment": (
        "A small wave level for the scenario scripts: a barrel with a standing shooter 20 m from it and one "
        "30 m from it, a third shooter and an armoured car farther off, and the air-strike jet called in as "
        f"the level opens. {WRITTEN_BY}"), "objects": [
        {"name": "Ground", "tag": "sand", "position": [0, -0.5, 0], "components": [
            {"type": "box_collider", "fields": {"size": [160, 1, 160]}},
            {"type": "nav_mesh_source", "fields": {"walkable": True}}],
         "children": [part("Surface", "box", (160, 1, 160), (0, 0, 0), sand)]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "light", "fields": {
            "type": "directional", "color": [0.8, 0.85, 1.0], "intensity": 0.9}}]},
        {"name": "Player", "tag": "Player", "position": [0, 4, -30], "children": [
            {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "rotation": [8, 0, 0],
             "components": [{"type": "camera", "fields": {"field_of_view": 60}}]}]},
        {"name": "HUD", "tag": "ingamegui", "components": [{"type": "InGameGUI"}, {"type": "GameManager"}]},
        {"name": "CarEnds", "tag": "humvee_end_pos", "components": [
            {"type": "class_of_trans", "fields": {"trasn": [{"ref": "car_end"}]}}],
         "children": [{"id": "car_end", "name": "CarEnd0", "position": [30, 0, 25]}]},
        {"name": "ExplosiveBarrel", "template": "templates/explosives/barrel.json", "position": [0, 0, 20]},
        {"name": "Wounded", "template": shooter, "position": [20, 0, 20]},
        {"name": "Spared", "template": shooter, "position": [-30, 0, 20]},
        {"name": "Distant", "template": shooter, "position": [0, 0, 60]},
        {"name": "Car", "template": "templates/vehicles/armoured_car.json", "position": [30, 0, 30]},
        {"name": "Jet", "template": "templates/explosives/air_strike_jet.json"},
    ]}


def documents():
    return {
        "templates/explosives/barrel.json": barrel(),
        "templates/explosives/barrel_wreck.json": barrel_wreck(),
        "templates/explosives/barrel_fire.json": barrel_fire(),
        "templates/explosives/air_strike_jet.json": air_strike_jet(),
        "templates/shooters/standing_shooter.json": shooter(False),
        "templates/shooters/parachute_shooter.json": shooter(True),
        "templates/birds/bird.json": bird(),
        "scenes/strike_test.json": strike_test_scene(),
    }


def texts():
    return {rel: generated.json_text(doc) for rel, doc in documents().items()}


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, texts))
