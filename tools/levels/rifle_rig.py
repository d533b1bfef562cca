"""The rifle rig of the wave levels: the player object (tagged "Player") with the rifle holder,
the fire and zoom input and the touch look, the main camera with its first-person motor, one
rifle per row of the weapon table (model, clips, sounds, shell and golden-bullet points), and
the rig's own HUD canvas: the scope overlay and plain crosshair, the zoom slider and zoom steps
for the left thumb, the fire, zoom and reload controls for the right thumb, the cartridge strip
and the headshot badge.

A wave environment adds the rig to its root's children:

    children = [*rifle_rig.rig_objects(position=(0, 4, 0), yaw=0), ...]

and passes its own player components (the damage account, say) through `player_components`
and objects that ride with the player (its hit trigger, its damage overlay) through
`extra_children`.
The rig's objects use ids prefixed "rig_", so they never meet an environment's own.
"""

import os
import sys

from kit import (ACCENT, BUTTON_2, HUD, MUTED, PANEL, SURFACE_2, TEXT, call, canvas_root, comp, image, label,
                 obj, rect, ref, stretch, ui)
from rifle_table import RIFLES, short_name

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "weapons"))
import launcher_rig  # noqa: E402

MAGAZINE_ICONS = max(r["magazine"][1] for r in RIFLES)  # the largest magazine of the table
PLAYER_LAYER = 9     # "player": the rifle models
SCOPE_LAYER = 11     # "scope": never drawn by the rig's camera


def rifle_id(r):
    return f"rig_rifle_{r['number']}"


# ---------------------------------------------------------------- clips and sounds

def clip_path(r, kind):
    return f"levels/clips/rifles/{short_name(r).lower()}_{kind}.json"


def _key(t, v):
    return [round(t, 4), round(v, 4), 0.0, 0.0]


def clips(r):
    """The rifle's four clips, animating its model parts: Body (the whole rifle), Body/Bolt (the
    bolt handle) and Body/Magazine."""
    bolt, reload = r["bolt"], r["reload"]
    k = r["kick"]
    return {
        clip_path(r, "idle"): {"name": "Idle", "length": 2.0, "wrap": "loop", "tracks": {
            "Body": {"rotation.x": [_key(0, 0), _key(1.0, -0.4), _key(2.0, 0)]}}},
        clip_path(r, "shoot"): {"name": "Shoot", "length": 0.35, "wrap": "once", "tracks": {
            "Body": {"rotation.x": [_key(0, 0), _key(0.05, -0.6 * k), _key(0.35, 0)],
                     "position.z": [_key(0, 0), _key(0.05, -0.06), _key(0.35, 0)]}}},
        # Lift the handle, pull it back, push it home, turn it down; the shell flies out at the
        # back (the rifle's BoltTime, 0.35 of the clip).
        clip_path(r, "bolt"): {"name": "Bolt", "length": bolt, "wrap": "once", "tracks": {
            "Body": {"rotation.z": [_key(0, 0), _key(0.2 * bolt, 12), _key(0.8 * bolt, 12), _key(bolt, 0)]},
            "Body/Bolt": {"rotation.z": [_key(0, 0), _key(0.15 * bolt, 70), _key(0.8 * bolt, 70),
                                         _key(0.95 * bolt, 0), _key(bolt, 0)],
                          "position.z": [_key(0, 0), _key(0.2 * bolt, 0), _key(0.4 * bolt, -0.12),
                                         _key(0.7 * bolt, 0), _key(bolt, 0)]}}},
        # The rifle tips over, the magazine drops out and a full one goes in.
        clip_path(r, "reload"): {"name": "Reload", "length": reload, "wrap": "once", "tracks": {
            "Body": {"rotation.z": [_key(0, 0), _key(0.2 * reload, -35), _key(0.8 * reload, -35), _key(reload, 0)],
                     "rotation.x": [_key(0, 0), _key(0.2 * reload, 10), _key(0.8 * reload, 10), _key(reload, 0)]},
            "Body/Magazine": {"position.y": [_key(0, 0), _key(0.3 * reload, 0), _key(0.45 * reload, -0.35),
                                             _key(0.6 * reload, -0.35), _key(0.75 * reload, 0), _key(reload, 0)]}}},
    }


def all_clips():
    out = {}
    for r in RIFLES:
        out.update(clips(r))
    return out


def sounds(r):
    """The rifle's shot, bolt and reload sounds."""
    stem = r["sound"]
    return {"SoundGunFire": f"sounds/{r['shot']}.ogg",
            "SoundBoltStart": f"sounds/{stem}_bolt_start.ogg", "SoundBoltEnd": f"sounds/{stem}_bolt_end.ogg",
            "SoundReloadStart": f"sounds/{stem}_reload_start.ogg", "SoundReloadEnd": f"sounds/{stem}_reload_end.ogg"}


# ---------------------------------------------------------------- the rifles

def _part(name, shape, size, position, colour, rotation=(0, 0, 0), children=()):
    return obj(name, [comp("mesh_filter", {"shape": shape}), comp("mesh_renderer", {"color": colour})], children,
               layer=PLAYER_LAYER, position=position, rotation=rotation, scale=size)


def model(r):
    """A rifle of unit shapes, seen from behind the right shoulder: stock, receiver, barrel,
    scope, bolt handle and magazine. The heavier rifles are longer and thicker."""
    n = r["number"]
    length = {1: 1.0, 2: 0.95, 3: 1.25, 4: 0.9}[n]
    thick = {1: 1.0, 2: 1.0, 3: 1.3, 4: 0.9}[n]
    body, wood = r["body"], r["wood"]
    metal = [0.10, 0.10, 0.11]
    glass = [0.20, 0.45, 0.55]
    parts = [
        _part("Stock", "box", (0.06 * thick, 0.11, 0.34), (0, -0.03, -0.26), wood),
        _part("Grip", "box", (0.05, 0.1, 0.06), (0, -0.09, -0.08), wood, rotation=(20, 0, 0)),
        _part("Receiver", "box", (0.065 * thick, 0.07, 0.26), (0, 0, 0.04), body),
        _part("Fore", "box", (0.06 * thick, 0.06, 0.3 * length), (0, -0.01, 0.3), wood),
        _part("Barrel", "cylinder", (0.025 * thick, 0.35 * length, 0.025 * thick), (0, 0.01, 0.5 * length + 0.15),
              metal, rotation=(90, 0, 0)),
        _part("ScopeTube", "cylinder", (0.045, 0.16, 0.045), (0, 0.075, 0.06), metal, rotation=(90, 0, 0)),
        _part("ScopeLens", "cylinder", (0.06, 0.03, 0.06), (0, 0.075, 0.22), glass, rotation=(90, 0, 0)),
        _part("ScopeEye", "cylinder", (0.055, 0.03, 0.055), (0, 0.075, -0.09), metal, rotation=(90, 0, 0)),
    ]
    if n == 4:  # the light rifle's flash hider
        parts.append(_part("Muzzle", "cylinder", (0.04, 0.06, 0.04), (0, 0.01, 0.5 * length + 0.33), metal,
                           rotation=(90, 0, 0)))
    if n == 3:  # the heavy rifle's bipod, folded
        parts.append(_part("Bipod", "box", (0.02, 0.02, 0.2), (0, -0.05, 0.4 * length), metal))
    bolt = obj("Bolt", children=[_part("Handle", "box", (0.12, 0.018, 0.018), (0.06, 0, 0), metal),
                                 _part("Knob", "sphere", (0.035, 0.035, 0.035), (0.12, 0, 0), metal)],
               position=(0.035, 0.02, -0.02))
    magazine = obj("Magazine", children=[_part("Box", "box", (0.045, 0.09, 0.08), (0, 0, 0), metal)],
                   position=(0, -0.07, 0.08))
    return obj("Body", children=parts + [bolt, magazine])


def golden_bullet(r):
    """The last soldier's shot: the heavy rifle's is seen through the soldier's bones."""
    kind = "golden_bullet_xray" if r["number"] == 3 else "golden_bullet"
    return f"templates/killcam/{kind}.json"  # written by tools/killcam/make_golden_bullet.py


def rifle(r):
    fields = {
        "FireRate": r["fire_rate"], "KickPower": r["kick"], "CooldownTime": r["cooldown"], "BoltTime": 0.35,
        "HideGunWhileZooming": True, "MouseSensitive": 1, "SemiAuto": False, "InfinityAmmo": True,
        "Clip": 30, "ClipSize": 30, "AmmoPack": 90,
        # What a profile that never opened the armoury gets (a level entered directly).
        "FirstMagazine": r["magazine"][0], "FirstZoom": r["zoom"][0],
        # One entry per zoom step of the HUD's + and - (four steps: 0 to 3).
        "ZoomFOVLists": [30, 20, 12, 6],
        "Shell": "templates/rifles/shell.json", "ShellSpawn": ref(rifle_id(r) + "/ShellSpawn"),
        "sparks_particles": "templates/level/bullet_dust.json",
        "Explosion": "templates/rifles/hit_blast.json",
        "zoom_panel": ref("rig_zoom_panel"), "non_zoom_panel": ref("rig_crosshair"),
        "zoom_slider": ref("rig_zoom_slider"),
        "golden_bullet_obj": golden_bullet(r),
        "golden_bullet_pos": ref(rifle_id(r) + "/GoldenBulletPos"),
        "clip_size_panel": ref("rig_clip_strip"), "head_shot_obj": ref("rig_headshot"),
        "crosshair_anim": ref("rig_crosshair"),
    }
    fields.update(sounds(r))
    kinds = ("idle", "shoot", "bolt", "reload")
    return obj(short_name(r), [
        comp("animation_player", {"clip": clip_path(r, "idle"), "clips": [clip_path(r, k) for k in kinds],
                                  "play_automatically": True, "animate_when_off_screen": True}),
        comp("audio_source", {"volume": 0.9, "play_on_awake": False}),
        comp("AudioPause"),
        comp("Gun", fields),
    ], [model(r),
        obj("ShellSpawn", position=(0.05, 0.03, 0.02), rotation=(0, 90, 0)),
        obj("GoldenBulletPos", position=(0, 0.01, 0.5 + 0.45))],
        id=rifle_id(r), tag="gun", position=(0.24, -0.27, 0.62), active=r["number"] == 1)


# ---------------------------------------------------------------- the player

def rig(position=(0, 0, 0), yaw=0.0, player_components=(), extra_children=()):
    guns = [None] + [ref(rifle_id(r)) for r in RIFLES]  # weapon numbers count from 1
    main_camera = obj("Main Camera", [
        comp("camera", {"field_of_view": 60, "near_clip_plane": 0.05, "far_clip_plane": 900,
                        "culling_mask": ~(1 << SCOPE_LAYER)}),
        comp("camera_motor", {"model_root": ref("rig_guns"), "kick_degrees": 0.35, "noise_degrees": 0.3}),
        comp("camera_shake", {"duration": 0.3, "magnitude": 0.05, "rotation_magnitude": 1.5}, enabled=False),
        comp("audio_listener"),
        comp("audio_source", {"play_on_awake": False}),
        comp("AudioPause"),
        comp("play_fxx", {"click": "sounds/ui/click.ogg", "air_strike_sound": "sounds/blasts/air_strike.ogg",
                          "request_air_strike": "sounds/voice/play_request_air_strike.ogg",
                          "open_fire": "sounds/voice/play_open_fire_sound.ogg",
                          "mission_accomplish": "sounds/voice/play_mission_accomplish_sound.ogg",
                          "under_heavy_fire": "sounds/voice/play_under_heavy_fire.ogg",
                          "player_killed": "sounds/voice/play_player_killed_sound.ogg",
                          "play_sound": "sounds/ui/play_sound.ogg"}),
        # The zoom button's and the slider's own sounds (the click comes from the set above).
        comp("play_fx", {"_Zoom_sound": "sounds/ui/zoom_sound.ogg", "_slider_sound": "sounds/ui/slider_sound.ogg"}),
    ], [obj("Guns", children=[rifle(r) for r in RIFLES], id="rig_guns"), launcher_rig.model()], id="rig_main_camera",
        tag="MainCamera")
    head = obj("Head", [comp("MouseLook", {"minimumY": -35, "maximumY": 25})], [main_camera], id="rig_head",
               position=(0, 1.6, 0))
    components = [
        comp("GunHanddle", {"FPScamera": ref("rig_main_camera"), "Guns": guns}),
        comp("FPSInputController"),
        comp("bullet_manager"),
        launcher_rig.controller(),
    ] + list(player_components)
    return obj("Player", components, [head] + list(extra_children), id="rig_player", tag="Player", position=position,
               rotation=(0, yaw, 0))


# ---------------------------------------------------------------- the rig's HUD

def _guard():
    return comp("look_finger_guard", {"look": ref("rig_head")})


def _round_button(name, rect_comp, icon, caption, on_click, icon_size=50, id=None, extra=()):
    return ui(name, rect_comp, image(HUD + "disc.png", SURFACE_2 + "E6", raycast=True),
              comp("button", {"transition": "color_tint", "pressed_color": "#C8C8C8", "on_click": on_click}),
              _guard(), *extra, id=id, children=[
                  ui("Icon", rect((0.5, 0.5), pos=(0, 6), size=(icon_size, icon_size)), image(icon)),
                  label("Text", rect((0.5, 0), pos=(0, 6), size=(100, 20)), caption, 14, color=MUTED)])


def scope_overlay():
    # The scope picture over the whole height, black to either side; the rifle model is hidden
    # while it shows and the main camera's view narrows behind it.
    side = 720
    black = "#000000"
    panel = ui("ZoomPanel", rect((0.5, 0.5), size=(side, side)), id="rig_zoom_panel", active=False, children=[
        ui("Lens", stretch(), image(HUD + "scope_mask.png")),
        ui("Left", rect((0, 0.5), (1, 0.5), (0, 0), (2400, side)), image(color=black)),
        ui("Right", rect((1, 0.5), (0, 0.5), (0, 0), (2400, side)), image(color=black)),
        ui("Top", rect((0.5, 1), (0.5, 0), (0, 0), (5000, 1200)), image(color=black)),
        ui("Bottom", rect((0.5, 0), (0.5, 1), (0, 0), (5000, 1200)), image(color=black)),
    ])
    panel["tag"] = "zoom_panel"  # the kill cam hides it while the golden bullet flies
    return panel


def crosshair():
    # Coloured by the rifle (black over a soldier, white elsewhere); pulses at each shot.
    return ui("Crosshair", rect((0.5, 0.5), size=(64, 64)), image("ui/icon_crosshair.png"),
              comp("animation_player", {"clips": ["levels/clips/rifle_crosshair_pulse.json"], "play_automatically": False}),
              id="rig_crosshair")


def zoom_slider():
    """The scope's magnification for the left thumb: bottom wide, top narrow."""
    slider = ui("ZoomSlider", rect((0, 0), (0.5, 0), (78, 150), (56, 330)),
                image("ui/slider_track.sprite.json", raycast=True),
                comp("slider", {"fill_rect": ref("rig_zoom_fill"), "handle_rect": ref("rig_zoom_handle"),
                                "direction": "bottom_to_top", "min_value": 0, "max_value": 1, "value": 0.5,
                                "on_value_changed": [call("rig_main_camera", "zoom_slider")]}),
                _guard(), id="rig_zoom_slider", children=[
                    ui("FillArea", stretch(6), children=[
                        ui("Fill", rect((0, 0), (0.5, 0.5), (0, 0), (0, 0), anchor_max=(1, 0.5)),
                           image("ui/slider_fill.sprite.json"), id="rig_zoom_fill")]),
                    ui("HandleArea", rect((0, 0), (0.5, 0.5), (0, 0), (0, -40), anchor_max=(1, 1)), children=[
                        ui("Handle", rect((0, 0.5), (0.5, 0.5), (0, 0), (24, 48), anchor_max=(1, 0.5)),
                           image("ui/slider_handle.png", preserve_aspect=True), id="rig_zoom_handle")]),
                ])
    # The steps move the slider a quarter each way (and count the rifles' zoom step).
    plus = _round_button("ZoomIn", rect((0, 0), (0.5, 0.5), (78, 528), (76, 76)), "ui/icon_arrow_right.png", "IN",
                         [call("rig_zoom_in", "ButtonPressedAction"), call("rig_zoom_in", "nudge")], 34,
                         id="rig_zoom_in",
                         extra=[comp("ZoomInOut", {"btnType": "zoomIn"}),
                                comp("slider_nudge", {"slider": ref("rig_zoom_slider"), "step": 0.25})])
    minus = _round_button("ZoomOut", rect((0, 0), (0.5, 0.5), (78, 92), (76, 76)), "ui/icon_arrow_left.png", "OUT",
                          [call("rig_zoom_out", "ButtonPressedAction"), call("rig_zoom_out", "nudge")], 34,
                          id="rig_zoom_out",
                          extra=[comp("ZoomInOut", {"btnType": "zoomOut"}),
                                 comp("slider_nudge", {"slider": ref("rig_zoom_slider"), "step": -0.25})])
    for b in (plus, minus):
        b["children"][0]["rotation"] = [0, 0, 90]  # the arrows point up and down
    return [slider, plus, minus]


def right_thumb():
    # Fires on the touch and every frame it stays down (the rifle's own limits space the shots).
    fire = ui("FireButton", rect((1, 0), (1, 0), (-36, 36), (184, 184)), image(HUD + "fire_button.png", raycast=True),
              comp("button", {"transition": "color_tint", "pressed_color": "#C8C8C8", "on_click": []}),
              comp("continous_clicked"), _guard(), id="rig_fire")
    zoom = _round_button("ZoomButton", rect((1, 0), (1, 0), (-132, 236), (100, 100)), "ui/icon_crosshair.png",
                         "ZOOM", [call("rig_player", "zoom_pressed")], 54, id="rig_zoom_button")
    reload = ui("ReloadButton", rect((1, 0), (1, 0), (-236, 44), (132, 60)), image(BUTTON_2, raycast=True),
                comp("button", {"on_click": [call("rig_player", "Reload")]}), _guard(), id="rig_reload",
                children=[label("Text", stretch(), "RELOAD", 22)])
    return [fire, zoom, reload]


def clip_strip():
    """One cartridge icon per round in the magazine, bottom centre under the count; icon 0 is the
    strip's backing."""
    width = 26 * MAGAZINE_ICONS + 20
    icons = [ui("Icon0", stretch(), image(PANEL, "#FFFFFFA0"), id="rig_clip_icon_0")]
    for i in range(1, MAGAZINE_ICONS + 1):
        x = -width / 2 + 10 + 26 * (i - 1) + 13
        icons.append(ui(f"Icon{i}", rect((0.5, 0.5), pos=(x, 0), size=(14, 34)), image(HUD + "cartridge.png"),
                        id=f"rig_clip_icon_{i}"))
    flying = ui("Fired", rect((0.5, 1), pos=(0, 30), size=(16, 36)), image(HUD + "cartridge.png", "#FFFFFFC0"),
                comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0.08}),
                comp("animation_player", {"clip": "levels/clips/rifle_cartridge_out.json", "play_automatically": True}),
                id="rig_clip_fired", active=False)
    return ui("ClipStrip", rect((0.5, 0), pos=(0, 22), size=(width, 46)),
              comp("clip_size_manager", {"bullets": [ref(f"rig_clip_icon_{i}") for i in range(MAGAZINE_ICONS + 1)],
                                         "fired_bullet_anim": ref("rig_clip_fired")}),
              id="rig_clip_strip", children=icons + [flying])


def headshot_badge():
    return ui("Headshot", rect((0.5, 1), pos=(0, -210), size=(300, 58)), image("ui/button.sprite.json"),
              comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0.12}),
              comp("animation_player", {"clip": "levels/clips/hud_badge.json", "play_automatically": True}),
              id="rig_headshot", active=False, children=[label("Text", stretch(), "HEADSHOT!", 30, color=ACCENT)])


def canvas():
    # Under the level HUD (sort order 10), so its pause, store and end panels cover the controls.
    return canvas_root("RifleCanvas", 9, [comp("left_handed_layout")], children=[
        scope_overlay(),
        crosshair(),
        *zoom_slider(),
        *right_thumb(),
        launcher_rig.hud_control(_guard()),
        clip_strip(),
        headshot_badge(),
    ], id="rig_canvas")


def rig_objects(position=(0, 0, 0), yaw=0.0, player_components=(), extra_children=()):
    return [rig(position, yaw, player_components, extra_children), canvas()]


# ---------------------------------------------------------------- small templates and clips

def hud_clips():
    pulse = [[0.0, 1.35, 0.0, 0.0], [0.18, 1.0, 0.0, 0.0]]
    rise = [[0.0, 0.0, 0.0, 0.0], [0.35, 60.0, 0.0, 0.0]]
    return {
        "levels/clips/rifle_crosshair_pulse.json": {"name": "cross-hairAnimation", "length": 0.18, "wrap": "once",
                                              "tracks": {"": {"scale.x": pulse, "scale.y": pulse}}},
        "levels/clips/rifle_cartridge_out.json": {"name": "cartridge_out", "length": 0.4, "wrap": "once",
                                            "tracks": {"": {"position.y": rise, "rotation.z": [[0, 0, 0, 0],
                                                                                              [0.35, 80, 0, 0]]}},
                                            "events": [{"time": 0.38, "method": "hide"}]},
    }


def shell_template():
    brass = [0.78, 0.6, 0.22]
    return {"object": obj("Shell", [comp("mesh_filter", {"shape": "cylinder"}),
                                    comp("mesh_renderer", {"color": brass}),
                                    comp("capsule_collider", {"radius": 0.5, "height": 1.0}),
                                    comp("rigid_body", {"mass": 0.02})],
                          layer=PLAYER_LAYER, scale=(0.012, 0.03, 0.012))}


def hit_blast_template():
    # A flash and a puff of smoke where a helicopter is struck; the rifle removes it after 1.5 s.
    return {"object": obj("HitBlast", [
        comp("particle_emitter", {"looping": False, "duration": 0.1, "rate": 0, "burst": 40, "lifetime": 0.9,
                                  "speed": 6, "spread": 70, "start_size": 0.6, "end_size": 2.2,
                                  "start_color": [1.0, 0.62, 0.2, 1.0], "end_color": [0.25, 0.22, 0.2, 0.0]}),
        comp("audio_source", {"clip": "sounds/blasts/explosion.ogg", "spatial_blend": 1, "play_on_awake": True}),
    ])}


TEMPLATES = {
    "templates/rifles/shell.json": (shell_template, "A spent cartridge case ejected by the bolt."),
    "templates/rifles/hit_blast.json": (hit_blast_template, "The blast where a rifle shot strikes a helicopter."),
}
