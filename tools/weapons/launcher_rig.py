"""The rocket launcher on the rifle rig of the wave levels: its tube on the left shoulder (a
child of the rig's main camera, so it turns with the view), the launcher at its mouth, the
weapon controller for the player object, and the rocket control on the rig's HUD canvas.

tools/levels/rifle_rig.py puts them in: `model()` among the camera's children, `controller()`
among the player's components and `hud_control()` on the rig canvas. Ids are prefixed "rig_".

The rocket control sits at the right edge above the level HUD's air-strike and medic-kit buttons:
within reach of the right thumb, clear of the scope (the middle 720 x 720 of the screen) and of
the fire button below it.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "levels"))
from kit import ACCENT, HUD, SURFACE_2, call, comp, image, label, obj, rect, ref, stretch, ui  # noqa: E402

PLAYER_LAYER = 9  # "player": the weapon models, as the rifles
LAUNCHER_ID = "rig_launcher"
MODEL_ID = "rig_launcher_model"
OLIVE, STEEL, DARK = [0.29, 0.32, 0.2], [0.18, 0.19, 0.2], [0.08, 0.08, 0.09]


def _part(name, shape, size, position, colour, rotation=(0, 0, 0)):
    return obj(name, [comp("mesh_filter", {"shape": shape}), comp("mesh_renderer", {"color": colour})],
               layer=PLAYER_LAYER, position=position, rotation=rotation, scale=size)


def launcher():
    """The launcher at the tube's mouth: one rocket at a time, two seconds to reload, a target in
    the middle of the view for 0.6 s is locked and handed to the rocket."""
    return obj("Launcher", [
        comp("audio_source", {"volume": 0.9, "play_on_awake": False}),
        comp("WeaponLauncher", {
            "Missile": "templates/weapons/rocket.json", "is_rocket_launcher": True,
            "FireRate": 0.4, "Spread": 0.5, "NumBullet": 1, "Ammo": 1, "AmmoMax": 1, "ReloadTime": 2.0,
            "Seeker": True, "TargetTag": ["Enemy"], "AimDirection": 0.97, "TimeToLock": 0.6, "DistanceLock": 300,
            "Muzzle": "templates/weapons/launcher_flash.json", "MuzzleLifeTime": 0.3,
            "SoundGun": ["sounds/weapons/rocket_launch.ogg"],
            "SoundReloading": "sounds/weapons/rocket_reload.ogg",
            "SoundReloaded": "sounds/weapons/rocket_ready.ogg",
            "TorqueObject": ref("rig_launcher_tube"), "TorqueSpeedAxis": [0, 0, 240]}),
    ], position=(0, 0, 0.75), id=LAUNCHER_ID)


def model():
    """A shoulder tube in olive with a sight box and grips, seen low at the left of the view."""
    tube = obj("Tube", children=[
        _part("Body", "cylinder", (0.11, 0.55, 0.11), (0, 0, 0.1), OLIVE, rotation=(90, 0, 0)),
        _part("Mouth", "cylinder", (0.13, 0.05, 0.13), (0, 0, 0.66), STEEL, rotation=(90, 0, 0)),
        _part("Back", "cylinder", (0.13, 0.05, 0.13), (0, 0, -0.46), STEEL, rotation=(90, 0, 0)),
    ], id="rig_launcher_tube")
    parts = [
        tube,
        _part("Sight", "box", (0.05, 0.06, 0.12), (0.07, 0.08, 0.25), DARK),
        _part("Grip", "box", (0.04, 0.1, 0.05), (0, -0.1, 0.05), DARK, rotation=(15, 0, 0)),
        _part("FrontGrip", "box", (0.04, 0.09, 0.04), (0, -0.09, 0.32), DARK),
        launcher(),
    ]
    return obj("RocketLauncher", children=parts, id=MODEL_ID, position=(-0.5, -0.42, 1.05), rotation=(0, 2, 0))


def controller():
    """The player's weapon controller: entry 0 is the rifle (which fires through its own
    controls), entry 1 the launcher, selected from the start."""
    return comp("WeaponController", {"weapon_models": [None, ref(MODEL_ID)], "WeaponLists": [None, ref(LAUNCHER_ID)]})


def hud_control(guard):
    """The rocket control: a round button that fires the launcher (weapon 1), its rockets-left
    badge, a ring that turns red over an enemy and the lock-on picture while a target is held."""
    ring = ui("Ring", stretch(-4), image(HUD + "disc.png", "#FFFFFF"), id="rig_rocket_ring")
    lock = ui("LockOn", rect((0.5, 0.5), size=(70, 70)), image(HUD + "lock_on.png", "#FF4030"),
              id="rig_rocket_lock", active=False)
    badge = ui("Badge", rect((1, 1), (0.5, 0.5), (-10, -10), (36, 36)), image(HUD + "disc.png", ACCENT), children=[
        label("Count", stretch(), "0", 18, id="rig_rocket_count")])
    return ui("RocketButton", rect((1, 0), (1, 0), (-24, 446), (92, 92)), image(HUD + "disc.png", SURFACE_2 + "E6",
                                                                                raycast=True),
              comp("button", {"transition": "color_tint", "pressed_color": "#C8C8C8",
                              "on_click": [call("rig_player", "LaunchWeapon", 1)]}),
              comp("launcher_hud", {"launcher": ref(LAUNCHER_ID), "ring": ref("rig_rocket_ring"),
                                    "lock_on": ref("rig_rocket_lock"), "count": ref("rig_rocket_count")}),
              guard, id="rig_rocket_button", children=[
                  ring,
                  ui("Face", stretch(6), image(HUD + "disc.png", SURFACE_2)),
                  ui("Icon", rect((0.5, 0.5), pos=(0, 6), size=(50, 50)), image(HUD + "rocket.png")),
                  label("Text", rect((0.5, 0), pos=(0, 6), size=(100, 20)), "ROCKET", 13),
                  lock, badge])
