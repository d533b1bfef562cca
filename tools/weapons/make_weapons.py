#!/usr/bin/env python3
"""Writes the rocket launcher's projectiles and effects: the player's rocket with its warhead
and trail, the detonation (blast push, flying fragments, a fading flash light, fire and smoke)
and the launcher's muzzle flash. The launcher itself (its model on the rifle rig, the rocket
control on the phone HUD) comes with the rig: launcher_rig.py, used by tools/levels/rifle_rig.py.

    python3 tools/weapons/make_weapons.py            # writes the files under content/
    python3 tools/weapons/make_weapons.py --check    # exits 1 if the committed files differ

Outputs:
    content/templates/weapons/rocket.json, rocket_blast.json, rocket_fragment.json, launcher_flash.json
    content/scenes/launcher_range.json (for the scenario scripts and screenshots: the launcher on a
        player's shoulder, a helicopter coming in to hover straight ahead, the rocket control)
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))  # tools/, for the shared pieces
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "opponents"))
sys.dont_write_bytecode = True
from common import generated  # noqa: E402
import make_characters as chars  # noqa: E402
import launcher_rig  # noqa: E402
from kit import canvas_root, comp  # noqa: E402  (tools/levels, put on the path by launcher_rig)

WRITTEN_BY = generated.written_by(__file__)
part, hex_colour = chars.part, chars.hex_colour

OLIVE, STEEL = hex_colour("#4B5232"), hex_colour("#2E3033")
ROCKET = "templates/weapons/rocket.json"
BLAST = "templates/weapons/rocket_blast.json"
FRAGMENT = "templates/weapons/rocket_fragment.json"
FLASH = "templates/weapons/launcher_flash.json"

# The rocket's flight. Its velocity is Speed times the physics step (0.02 s): 2500 leaves the
# tube at 50 m/s and it speeds up to 90 m/s within a second.
ROCKET_SPEED, ROCKET_SPEED_MAX, ROCKET_SPEED_GAIN = 2500, 4500, 2000
ROCKET_DAMAGE = 100   # more than 80: the blast also throws the standing shooters near it
BLAST_RADIUS = 8      # m of the warhead's push and of the damage to what has hit points


def template(comment, obj):
    return {"kestrelmoor": "template", "comment": f"{comment} {WRITTEN_BY}", "object": obj}


def emitter(name, position, fields):
    base = {"shading": "additive", "looping": False, "duration": 0.1, "rate": 0, "burst": 30, "lifetime": 0.8,
            "speed": 4, "spread": 180, "start_size": 0.6, "end_size": 1.8, "max_particles": 80}
    base.update(fields)
    return {"name": name, "position": position, "components": [{"type": "particle_emitter", "fields": base}]}


def rocket():
    trail = emitter("Trail", [0, 0, -0.55], {
        "looping": True, "duration": 1.0, "rate": 60, "burst": 0, "lifetime": 0.7, "speed": 0.4, "spread": 12,
        "start_size": 0.25, "end_size": 0.9, "start_color": [1.0, 0.75, 0.4, 0.9], "end_color": [0.5, 0.5, 0.5, 0.0],
        "shading": "transparent"})
    return template(
        "The launcher's rocket: flies on under its motor, turns after the target the launcher locked, and its "
        "warhead goes off on contact (or half a second before its five seconds are up): a direct hit on a "
        "helicopter or armoured car makes it explode, and the blast throws the soldiers near it.", {
            # Tagged, so that it goes off on anything but another rocket (a warhead ignores its own tag).
            "name": "Rocket", "tag": "Rocket",
            "components": [
                {"type": "MoverMissile", "fields": {
                    "Speed": ROCKET_SPEED, "SpeedMax": ROCKET_SPEED_MAX, "SpeedMult": ROCKET_SPEED_GAIN,
                    "Noise": [0.4, 0.4, 0.4], "Damping": 3, "TargetLockDirection": 0.5, "DistanceLock": 120,
                    "DurationLock": 20, "Seeker": True, "LifeTime": 5, "TargetTag": ["Enemy"]}},
                {"type": "Damage", "fields": {
                    "Damage": ROCKET_DAMAGE, "Explosive": True, "ExplosionRadius": BLAST_RADIUS, "ExplosionForce": 900,
                    "HitedActive": True, "is_rocket": True, "Effect": BLAST, "TargetTag": ["Enemy"]}},
                {"type": "sphere_collider", "fields": {"radius": 0.18}},
                {"type": "rigid_body", "fields": {"mass": 4, "use_gravity": False, "continuous": True}},
                {"type": "audio_source", "fields": {"clip": "sounds/weapons/rocket_launch.ogg", "play_on_awake": True,
                                                     "spatial_blend": 1.0, "max_distance": 250}},
            ],
            "children": [
                part("Casing", "cylinder", (0.12, 0.7, 0.12), (0, 0, 0), OLIVE, rotation=(90, 0, 0), segments=10),
                part("Nose", "cone", (0.12, 0.22, 0.12), (0, 0, 0.45), STEEL, rotation=(90, 0, 0), segments=10),
                part("Flame", "cone", (0.16, 0.35, 0.16), (0, 0, -0.5), [1.0, 0.65, 0.25], rotation=(-90, 0, 0),
                     shading="additive", segments=8),
                trail,
            ],
        })


def rocket_blast():
    return template(
        "Where a rocket goes off: pushes loose bodies away, throws burning fragments, flashes a light that "
        "fades in half a second, and leaves fire and smoke. The warhead removes it after 3 s.", {
            "name": "RocketBlast",
            "components": [
                {"type": "Explosion", "fields": {"Force": 600, "Radius": BLAST_RADIUS,
                                                 "Sounds": ["sounds/blasts/explosion.ogg"]}},
                {"type": "ExplosionObject", "fields": {"Prefab": FRAGMENT, "Num": 8, "Scale": 1, "RandomScale": False,
                                                       "Force": [260, 420, 260], "LifeTimeObject": 2.0}},
                {"type": "light", "fields": {"type": "point", "color": [1.0, 0.62, 0.28], "intensity": 3.0,
                                             "range": 18}},
                {"type": "FlashLight", "fields": {"LightMult": 6}},
            ],
            "children": [
                # Blended, not added: an added fireball washes out to white against the sky.
                emitter("Fireball", [0, 0.5, 0], {"shading": "transparent", "burst": 70, "lifetime": 0.8, "speed": 8,
                                                  "start_size": 2.0, "end_size": 4.5,
                                                  "start_color": [1.0, 0.45, 0.08, 0.95],
                                                  "end_color": [0.35, 0.08, 0.02, 0.0]}),
                emitter("Core", [0, 0.5, 0], {"burst": 20, "lifetime": 0.35, "speed": 3, "start_size": 1.4,
                                              "end_size": 2.2, "start_color": [1.0, 0.8, 0.4, 0.8],
                                              "end_color": [1.0, 0.4, 0.1, 0.0]}),
                emitter("Smoke", [0, 1.0, 0], {"shading": "transparent", "burst": 25, "lifetime": 2.4, "speed": 2.2,
                                               "start_size": 1.5, "end_size": 4.5, "start_color": [0.3, 0.28, 0.26, 0.8],
                                               "end_color": [0.2, 0.2, 0.2, 0.0], "gravity": -0.2}),
            ],
        })


def rocket_fragment():
    return template("A burning piece thrown out of a rocket's blast; the blast removes it after 2 s.", {
        # Rockets fly through the fragments of earlier ones.
        "name": "RocketFragment", "tag": "Particle",
        "components": [
            {"type": "box_collider", "fields": {"size": [0.18, 0.12, 0.22]}},
            {"type": "rigid_body", "fields": {"mass": 0.4}},
        ],
        "children": [
            part("Piece", "box", (0.18, 0.12, 0.22), (0, 0, 0), STEEL),
            emitter("Embers", [0, 0, 0], {"looping": True, "duration": 1.0, "rate": 30, "burst": 0, "lifetime": 0.4,
                                          "speed": 0.3, "start_size": 0.18, "end_size": 0.05,
                                          "start_color": [1.0, 0.55, 0.15, 1.0], "end_color": [0.6, 0.1, 0.02, 0.0]}),
        ],
    })


def launcher_flash():
    return template("The launcher's back-blast and muzzle flash; the launcher removes it after its flash time.", {
        "name": "LauncherFlash",
        "children": [emitter("Flash", [0, 0, 0], {"burst": 24, "lifetime": 0.25, "speed": 5, "spread": 30,
                                                  "start_size": 0.35, "end_size": 0.9,
                                                  "start_color": [1.0, 0.8, 0.45, 1.0],
                                                  "end_color": [0.6, 0.3, 0.1, 0.0]})],
    })


def launcher_range_scene():
    sand = hex_colour("#A89A78")
    player = {"id": "rig_player", "name": "Player", "tag": "Player", "position": [0, 2, -30],
              "components": [launcher_rig.controller()], "children": [
                  {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
                      {"type": "camera", "fields": {"field_of_view": 60, "far_clip_plane": 900}},
                      {"type": "audio_listener"}], "children": [launcher_rig.model()]}]}
    hover = {"name": "HeliHover", "tag": "heli_dest_pos", "components": [
        {"type": "class_of_trans", "fields": {"trasn": [{"ref": "hover_0"}]}}],
        "children": [{"id": "hover_0", "name": "Hover0", "position": [0, 9, -4]}]}
    canvas = canvas_root("RifleCanvas", 9, children=[launcher_rig.hud_control(comp("canvas_group"))])
    return {"kestrelmoor": "scene", "comment": (
        "A range for the rocket launcher: the player with the launcher on his shoulder looking down +Z, a "
        "helicopter that flies in to hover 26 m ahead, and the rocket control. The level's allowance is the "
        f"scenario's to set (enemy_spawner.max_rockets). {WRITTEN_BY}"), "objects": [
        {"name": "Ground", "tag": "sand", "position": [0, -0.5, 0], "components": [
            {"type": "box_collider", "fields": {"size": [300, 1, 300]}}],
         "children": [part("Surface", "box", (300, 1, 300), (0, 0, 0), sand)]},
        {"name": "Sun", "rotation": [40, -20, 0], "components": [{"type": "light", "fields": {
            "type": "directional", "color": [1.0, 0.94, 0.84], "intensity": 1.3}}]},
        {"name": "HUD", "tag": "ingamegui", "components": [{"type": "InGameGUI"}, {"type": "GameManager"}]},
        player, hover, canvas,
        {"name": "Helicopter", "template": "templates/vehicles/helicopter.json", "position": [0, 18, 90],
         "rotation": [0, 180, 0]},
    ]}


def documents():
    return {
        ROCKET: rocket(),
        BLAST: rocket_blast(),
        FRAGMENT: rocket_fragment(),
        FLASH: launcher_flash(),
        "scenes/launcher_range.json": launcher_range_scene(),
    }


def texts():
    return {rel: generated.json_text(doc) for rel, doc in documents().items()}


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, texts))
