#!/usr/bin/env python3
"""Writes the golden-bullet kill cam's content: the golden bullet in its plain and x-ray
variants (gold round, fading trail, muzzle flash, barrel prop, kill-cam camera with the clip
"cam_anim1" and its settle point, sounds), the blood bursts the bullet-time bullets draw from,
and the desktop bullet-time test scene.

    python3 tools/killcam/make_golden_bullet.py            # writes the files under content/
    python3 tools/killcam/make_golden_bullet.py --check    # exits 1 if the committed files differ

Outputs:
    content/templates/killcam/golden_bullet.json, golden_bullet_xray.json
    content/scenes/bullet_time.json (the desktop bullet-time test scene, "bullet_time" in the build list)
    content/templates/killcam/Blood/Blood1.json .. Blood8.json, Blood2/Blood1.json .. Blood8.json (the
        resources "Blood/BloodN" and "Blood2/BloodN")
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))  # tools/, for the shared pieces
sys.dont_write_bytecode = True
from common import generated  # noqa: E402

WRITTEN_BY = generated.written_by(__file__)

CAMERA_CLIP = "clips/camera/cam_anim1.json"  # written by tools/clips/make_clips.py
SKELETON_LAYER = 10  # "skeleton": what the x-ray shows; the kill-cam camera's view includes it
SCOPE_LAYER = 11     # "scope": never drawn by a world camera
PLAYER_LAYER = 9     # "player": the rifle models, which the kill cam looks away from
GOLD = [0.96, 0.76, 0.24]
TRAIL_TINT = [1.0, 0.78, 0.35, 0.5]
XRAY_TINT = [0.35, 0.75, 1.0, 0.5]
SOUNDS = {"bullet_fire_sound": "sounds/killcam/golden_fire.ogg",
          "bullet_moving_sound": "sounds/killcam/golden_flight.ogg",
          "bullet_hit_sound": "sounds/killcam/golden_hit.ogg"}


def template(comment, obj):
    return {"kestrelmoor": "template", "comment": f"{comment} {WRITTEN_BY}", "object": obj}


def ref(target):
    return {"ref": target}


def comp(kind, fields=None):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=(), children=(), id=None, position=None, rotation=None, scale=None, layer=None,
        active=True):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    for key, value in (("position", position), ("rotation", rotation), ("scale", scale)):
        if value is not None:
            o[key] = list(value)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def shape(name, kind, scale, position, colour, shading="lit", tint=None, id=None, rotation=None, layer=None,
          active=True, emission=None):
    fields = {"color": colour, "shading": shading, "cast_shadows": False}
    if tint is not None:
        fields["tint_color"] = tint
    if emission is not None:
        fields["emission_color"] = emission
    filt = {"shape": kind}
    if kind == "capsule":  # built at its size so that its ends stay round
        filt["size"] = list(scale)
        scale = None
    return obj(name, [comp("mesh_filter", filt), comp("mesh_renderer", fields)], id=id,
               position=position, rotation=rotation, scale=scale, layer=layer, active=active)


# ---------------------------------------------------------------- the golden bullet

def kill_cam_camera(xray):
    """The camera that follows the flight: a child of the bullet, placed by its clip relative to
    the bullet, drawn over the rifle's view. Its settle point rides under it until the impact."""
    mask = ~(1 << SCOPE_LAYER) & ~(1 << PLAYER_LAYER) & 0xFFFFFFFF
    if mask >= 1 << 31:
        mask -= 1 << 32  # the content stores the mask as a signed 32-bit integer
    children = [obj("SettlePoint", id="settle", position=(1.6, 0.9, -3.2), rotation=(12, -20, 0))]
    if xray:
        # The x-ray moment: a blue wash across the view while the bones are drawn.
        children.append(shape("XrayWash", "quad", (3.2, 1.8, 1), (0, 0, 0.6), [0.4, 0.8, 1.0, 0.35], "additive",
                              tint=XRAY_TINT, id="xray_wash", layer=SKELETON_LAYER, active=False))
    return obj("KillCam", [
        comp("camera", {"field_of_view": 50, "near_clip_plane": 0.05, "far_clip_plane": 900, "depth": 5,
                        "culling_mask": mask}),
        comp("animation_player", {"clip": CAMERA_CLIP, "clips": [CAMERA_CLIP], "play_automatically": False,
                                  "animate_when_off_screen": True}),
        comp("goBack_to_player", {"lerp_pos": ref("settle"), "speed": 300}),
    ], children, id="kill_cam", position=(0, 0.2, -1.2))


def golden_bullet(xray):
    flight = comp("golden_effect_controller_xray" if xray else "golden_effect_controller",
                  {"cam_object": ref("kill_cam")})
    if xray:
        flight["fields"].update({"xray_mesh": ref("xray_wash"), "blood": "templates/killcam/Blood/Blood3.json"})
    return obj("GoldenBullet", [
        comp("golden_bullet_sounds", {**SOUNDS, "audio_player": ref("bullet_audio")}),
        comp("golden_bullet_starter", {"barrel_obj": ref("barrel"), "muzzle": ref("muzzle")}),
        flight,
        comp("fade_in_out", {"render_to_fade": ref("trail")}),
    ], [
        # The round, its point forward (+Z).
        shape("Round", "capsule", (0.035, 0.11, 0.035), (0, 0, 0), GOLD, emission=[0.35, 0.25, 0.05],
              rotation=(90, 0, 0)),
        # The trail: a long thin glow behind the round, faded in as the flight begins.
        shape("Trail", "cylinder", (0.016, 0.7, 0.016), (0, 0, -0.4), [1.0, 0.85, 0.45, 1.0], "additive",
              tint=TRAIL_TINT, id="trail", rotation=(90, 0, 0)),
        # Left at the muzzle: the rifle's barrel end and its flash.
        shape("Barrel", "cylinder", (0.05, 0.3, 0.05), (0, 0, -0.3), [0.1, 0.1, 0.11], id="barrel",
              rotation=(90, 0, 0)),
        shape("Muzzle", "sphere", (0.28, 0.28, 0.4), (0, 0, 0.05), [1.0, 0.7, 0.25, 1.0], "additive",
              id="muzzle", active=False),
        obj("Audio", [comp("audio_source", {"volume": 1.0, "play_on_awake": False, "loop": True,
                                            "spatial_blend": 0.0})], id="bullet_audio"),
        kill_cam_camera(xray),
    ])


def bullets():
    plain = template(
        "The golden bullet: the last soldier's shot, flown from the muzzle to the hit in slow motion with the "
        "kill-cam camera following it; the camera then flies back to the player.", golden_bullet(False))
    xray = template(
        "The golden bullet's x-ray variant: the time scale staged by the flight's progress, the soldier's bones "
        "shown just before the hit, blood at the impact.", golden_bullet(True))
    return {"templates/killcam/golden_bullet.json": plain, "templates/killcam/golden_bullet_xray.json": xray}


# ---------------------------------------------------------------- blood

def blood(kind, n):
    """One blood burst of eight per kind: each a little different in spread, size and colour,
    so that thirty drawn at random do not look alike. Blood2 is the heavier spray."""
    heavy = kind == "Blood2"
    spread = 25 + 9 * n
    size = round((0.05 if heavy else 0.035) * (1 + 0.12 * n), 4)
    red = round(0.45 + 0.03 * n, 3)
    return template(f"A blood burst ({kind} {n} of 8) of the bullet-time bullets.", obj(
        f"Blood{n}", [comp("TVXRemoveAfterTime", {"removeAfterTime": 1.2})], [obj("Spray", [comp(
            "particle_emitter", {
                "shading": "transparent", "looping": False, "duration": 0.1, "rate": 0,
                "burst": 18 + 3 * n if heavy else 10 + 2 * n, "lifetime": 0.6 + 0.05 * n,
                "speed": 1.4 + 0.2 * n, "spread": spread, "start_size": size, "end_size": round(size * 0.4, 4),
                "start_color": [red, 0.02, 0.02, 0.95], "end_color": [0.3, 0.0, 0.0, 0.0],
                "gravity": 0.9, "max_particles": 48})])]))


def blood_files():
    return {f"templates/killcam/{kind}/Blood{n}.json": blood(kind, n)
            for kind in ("Blood", "Blood2") for n in range(1, 9)}


# ---------------------------------------------------------------- the desktop bullet-time scene

def trigger(name, tag, position, radius):
    return obj(name, [comp("sphere_collider", {"radius": radius, "is_trigger": True})], position=position) | (
        {"tag": tag} if tag else {})


def bullet_time_scene():
    """A soldier on open ground with the bullet-time volumes around him (a wide one that slows
    time, one at his chest that shows the bones, a limit behind him), and the bullet-time bullet
    flying at him with its own camera and bone overlay."""
    mask = -1  # every layer: the bullet's start flips the bones off, the chest volume on again
    camera2 = obj("Camera2", [comp("camera", {"field_of_view": 45, "near_clip_plane": 0.05, "depth": 5,
                                              "culling_mask": mask}),
                              ], [shape("Cam2Over", "quad", (1.6, 0.9, 1), (0, 0, 0.5), [0.4, 0.8, 1.0, 0.3],
                                        "additive", tint=XRAY_TINT, id="bt_over")],
                  id="bt_camera2", position=(0.35, 0.15, -0.9), rotation=(4, -12, 0))
    bullet = obj("GoldenRound", [
        comp("sphere_collider", {"radius": 0.05, "is_trigger": True}),
        comp("rigid_body", {"mass": 0.01, "is_kinematic": True, "use_gravity": False}),
        comp("BulletGolden", {"speed": 12, "Camera2": ref("bt_camera2"), "Cam2_over": ref("bt_over"),
                              "target": [0, 1.35, 24]}),
    ], [shape("Round", "capsule", (0.035, 0.11, 0.035), (0, 0, 0), GOLD, emission=[0.35, 0.25, 0.05],
              rotation=(90, 0, 0)),
        # No fade here: a fainter tint than the golden bullet's faded-in trail.
        shape("Trail", "cylinder", (0.016, 0.7, 0.016), (0, 0, -0.4), [1.0, 0.85, 0.45, 1.0], "additive",
              tint=[1.0, 0.78, 0.35, 0.25], rotation=(90, 0, 0)),
        camera2], position=(0, 1.35, 1))
    ground = obj("Ground", [comp("box_collider", {"size": [80, 1, 80]})], [
        shape("Surface", "box", (80, 1, 80), (0, 0, 0), [0.55, 0.52, 0.46])], position=(0, -0.5, 20))
    ground["components"][0]["fields"]["center"] = [0, 0, 0]
    ground["children"][0]["components"][1]["fields"]["cast_shadows"] = True
    return {"kestrelmoor": "scene",
            "comment": "The desktop bullet-time test scene: the bullet-time bullet flown at a soldier through its "
                       f"slow-motion volumes. {WRITTEN_BY}",
            "objects": [
                obj("Sun", [comp("light", {"type": "directional", "color": [1.0, 0.94, 0.85], "intensity": 1.0})],
                    rotation=(45, -30, 0)),
                obj("Main Camera", [comp("camera", {"field_of_view": 60}), comp("audio_listener")],
                    position=(0, 1.6, -1)) | {"tag": "MainCamera"},
                ground,
                {"name": "Target", "template": "templates/soldiers/soldier_desert.json", "position": [0, 0, 24],
                 "rotation": [0, 180, 0]},
                trigger("Radius", "Radius", (0, 1.3, 24), 4.0),
                trigger("Show", "Show", (0, 1.35, 23.4), 0.5),
                obj("Limit", [comp("box_collider", {"size": [6, 4, 0.5], "is_trigger": True})], position=(0, 1.5, 30)),
                bullet,
            ]}


def files():
    docs = {**bullets(), **blood_files(), "scenes/bullet_time.json": bullet_time_scene()}
    return {path: generated.json_text(doc) for path, doc in docs.items()}


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, files))
