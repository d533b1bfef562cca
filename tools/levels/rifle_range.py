"""Two test scenes of the rifle rig.

"rifle_range" (content/scenes/rifle_range.json): the rig at a sniper post over a dusty range,
with a plain HUD, the voice cues, soldiers standing at 20 to 60 units, cover, a wooden crate and
the ground. The rig's scene tests and scenario scripts play here; it is also where the scope is
looked at.

"SniperView" (content/scenes/sniper_view.json): the desktop scene of the keyboard-and-mouse test
camera (CameraMoveController): the rifle "Rif" with its aim and recharge animation flags, a
handful of "Bullets" over the "Environment" to drop, a walking "Player" and the test bullet's
spawner. Holding Q loads it again.
"""

from kit import TEXT, canvas_root, comp, group, label, obj, part, rect, ref, stretch, ui, image
import level_scene
import rifle_rig

SAND = [0.74, 0.64, 0.46]
DUST = [0.62, 0.53, 0.38]
STONE = [0.55, 0.52, 0.48]
WOOD = [0.45, 0.3, 0.16]

SOLDIER = "templates/soldiers/soldier_desert.json"
# Where the range's soldiers stand: (x, z, yaw). The post looks down +Z.
SOLDIERS = [(-6, 22, 180), (5, 30, 200), (-14, 42, 160), (12, 55, 190), (0, 64, 180)]


def hud():
    fields = {"clipsize_count": ref("range_clipsize"), "headshot_obj": ref("range_headshot"),
              "enemies_killed_count": ref("range_kills")}
    return canvas_root("InGameGUI", 10, [comp("InGameGUI", fields), comp("GameManager")], [
        ui("ingame_penel", stretch(), id="range_panel", children=[
            label("Kills", rect((0, 1), pos=(24, -20), size=(176, 40)), "0", 30, "upper_left", id="range_kills"),
            label("ClipSize", rect((0.5, 0), pos=(0, 78), size=(120, 30)), "", 22, id="range_clipsize"),
            ui("headshot_obj", rect((0.5, 1), pos=(0, -150), size=(10, 10)), id="range_headshot", active=False),
        ]),
    ], id="range_hud", tag="ingamegui")


def ground():
    return obj("Ground", [comp("mesh_filter", {"shape": "box"}), comp("mesh_renderer", {"color": SAND}),
                          comp("box_collider", {"size": [1, 1, 1]})],
               tag="terrain", position=(0, -0.5, 40), scale=(200, 1, 200))


def post():
    # The post: a sandbag parapet the rig looks over, on a low platform.
    return group("Post", (0, 0, 0), [
        part("Platform", "box", (4, 1.2, 4), (0, 0.6, 0), STONE, collider=True, tag="terrain"),
        part("Parapet", "box", (3.6, 0.5, 0.5), (0, 1.45, 1.7), DUST, collider=True, tag="blocker"),
    ])


def range_props():
    return [
        part("Cover", "box", (3, 1.4, 0.6), (-6, 0.7, 20), STONE, collider=True, tag="blocker"),
        part("Crate", "box", (1.2, 1.2, 1.2), (8, 0.6, 26), WOOD, collider=True, tag="wood"),
        part("Rock", "sphere", (4, 2.5, 4), (-18, 1.0, 48), STONE, collider=True, tag="terrain"),
        part("Shed", "box", (6, 3.5, 5), (16, 1.75, 62), [0.6, 0.5, 0.4], collider=True),
    ]


def soldiers():
    out = []
    for i, (x, z, yaw) in enumerate(SOLDIERS):
        out.append({"template": SOLDIER, "name": f"Soldier{i + 1}", "position": [x, 0, z], "rotation": [0, yaw, 0]})
    return out


def record():
    # The range's level record: the view swings to straight down the range and turns 60 degrees
    # either way (maximum first, then minimum, then the heading).
    return obj("RangeRecord", [comp("array_start_pos", {"rot_x_limits": [60, -60, 0]})], tag="env")


def range_scene():
    rig = rifle_rig.rig_objects(position=(0, 1.2, 0))
    voice = level_scene.voice()[0]
    objects = [record(), hud()] + rig + [ground(), post()] + range_props() + soldiers() + level_scene.look()
    return {"objects": objects + [voice]}


# ---------------------------------------------------------------- the desktop test scene

def rifle_controller():
    def state(name, clip, loop):
        return {"name": name, "clip": clip, "loop": loop}
    r = rifle_rig.RIFLES[0]
    return {
        "parameters": {"play": "bool", "point": "bool", "bullets": "bool"},
        "layers": [{"name": "base", "default": "idle", "states": [
            state("idle", rifle_rig.clip_path(r, "idle"), True),
            state("recharge", rifle_rig.clip_path(r, "bolt"), False),
            state("aim", rifle_rig.clip_path(r, "idle"), True),
        ], "transitions": [
            {"from": "idle", "to": "recharge", "when": ["play"], "duration": 0.1},
            {"from": "aim", "to": "recharge", "when": ["play"], "duration": 0.1},
            {"from": "recharge", "to": "idle", "when": [], "exit_time": 0.95, "duration": 0.2},
            {"from": "idle", "to": "aim", "when": ["point"], "duration": 0.2},
            {"from": "aim", "to": "idle", "when": ["!point"], "duration": 0.2},
        ]}],
    }


def sniper_view_scene():
    r = rifle_rig.RIFLES[0]
    model = rifle_rig.model(r)
    rif = obj("Rif", [comp("animator", {"controller": "controllers/sniper_view_rifle.json"})], [model],
              position=(0.2, -0.2, 0.45))
    camera = obj("Main Camera", [
        comp("camera", {"field_of_view": 60, "near_clip_plane": 0.05, "far_clip_plane": 500}),
        comp("audio_listener"),
        comp("CameraMoveController", {"spawner": ref("sv_spawner"), "RightShoulder": ref("sv_shoulder"),
                                      "RechargeTube": ref("sv_tube"), "depth_of_field": ref("sv_blur")}),
    ], [rif, obj("Spawner", id="sv_spawner", position=(0.2, -0.15, 1.2)),
        obj("RightShoulder", id="sv_shoulder", position=(0.25, -0.3, 0)),
        obj("RechargeTube", id="sv_tube", position=(0.2, -0.25, 0.3))],
        tag="MainCamera", position=(0, 1.6, 0))
    bullets = obj("Bullets", children=[
        part(f"Round{i}", "cylinder", (0.03, 0.08, 0.03), (0.1 * i, 0, 0), [0.78, 0.6, 0.22],
             extra_components=[comp("capsule_collider", {"radius": 0.5, "height": 1.0}),
                               comp("rigid_body", {"mass": 0.02, "is_kinematic": True})])
        for i in range(5)], position=(2.0, 1.1, 1.2))
    player = obj("Player", [comp("character_body", {"radius": 0.4, "height": 1.8})], [camera],
                 position=(0, 1.0, 0))
    environment = obj("Environment", children=[
        obj("Floor", [comp("mesh_filter", {"shape": "box"}), comp("mesh_renderer", {"color": SAND}),
                      comp("box_collider", {"size": [1, 1, 1]})], position=(0, -0.5, 0), scale=(60, 1, 60)),
        part("Table", "box", (1.6, 0.9, 0.8), (2.4, 0.45, 1.4), WOOD, collider=True),
        part("Target", "box", (1.5, 1.5, 0.1), (0, 1.5, 25), [0.9, 0.9, 0.9], collider=True),
    ])
    blur = canvas_root("Blur", 5, children=[
        ui("DepthOfField", stretch(), image("levels/hud/vignette.png", "#FFFFFFE0"), id="sv_blur", active=False)])
    hint = canvas_root("Hint", 6, children=[
        label("Keys", rect((0.5, 1), pos=(0, -16), size=(1100, 30)),
              "Mouse: look | WASD: walk | right button: aim | left button: test bullet | R: recharge | T: drop bullets | "
              "Shift: freeze | Q: reload", 16, color=TEXT)])
    return {"objects": [player, bullets, environment, blur, hint] + level_scene.look()}


def bullet_template():
    # The test bullet the desktop camera's left button drops at its spawner.
    return {"object": part("Bullet", "sphere", (0.05, 0.05, 0.05), (0, 0, 0), [0.85, 0.7, 0.25],
                           extra_components=[comp("sphere_collider", {"radius": 0.5}),
                                             comp("rigid_body", {"mass": 0.01})])}
