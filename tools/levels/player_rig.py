"""The rail player shared by every rail environment: the player object with its cameras, scope
and weapon, and his own HUD canvas with the names the player component looks up.
"""

from kit import (ACCENT, BUTTON, DANGER, HUD, MUTED, PANEL, SURFACE_2, TEXT, canvas_root, comp, group, image,
                 label, obj, part, rect, ref, solid, stretch, text, ui)

# ---------------------------------------------------------------- the player and his HUD

UNZOOM_MASK = 0            # unzoomed the main camera's view is the scope's: the scope draws nothing
ZOOM_MASK = ~((1 << 5) | (1 << 9))  # zoomed: everything but the UI and the player's own rifle
MAIN_MASK = ~(1 << 11)     # the main camera never draws the "scope" layer
LENS = 640                 # the zoomed overlay's side in canvas units: the lens picture and the scope's view


def player():
    main_camera = obj("Main Camera", [
        comp("camera", {"field_of_view": 60, "near_clip_plane": 0.1, "far_clip_plane": 450, "culling_mask": MAIN_MASK}),
        comp("camera_shake", {"duration": 0.25, "magnitude": 0.06, "rotation_magnitude": 1.2}, enabled=False),
        # Returns to the head it rides on when no soldier is in focus.
        comp("FocusOnEnemy", {"fieldOfViewToSet": 40, "fieldOfViewSetSpeed": 1, "damping": 5,
                              "player": ref("player_head")}),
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
    ], id="main_camera", tag="MainCamera")
    # Draws into its own picture, which the zoomed overlay shows inside its lens: nothing while
    # unzoomed, the scene when zoomed. The shots leave along its centre line.
    scope_camera = obj("ScopeCamera", [
        comp("camera", {"field_of_view": 60, "near_clip_plane": 0.1, "far_clip_plane": 900, "depth": 1,
                        "clear_flags": "skybox", "culling_mask": UNZOOM_MASK, "target_size": [LENS, LENS]}),
    ], id="scope_camera")
    head = obj("Head", id="player_head", position=(0, 1.6, 0), children=[main_camera, scope_camera])
    rifle = obj("Rifle", [comp("TVXWeapon", {
        "hitRange": 300, "ammo": 6, "fireRate": 0.35, "recoil": [1, 3], "pelletsPerShot": 1,
        "ammoIcon": HUD + "cartridge.png", "ammoShootAnimation": "clips/ui/ammo_shoot.json",
        "ammoReloadAnimation": "clips/ui/ammo_reload.json", "soundShoot": "sounds/weapons/rifle_shot.ogg",
        "soundEmpty": "sounds/weapons/empty_click.ogg", "soundReload": "sounds/weapons/rifle_reload_end.ogg",
        "crosshair": "ui/ring.png"})], id="rifle", position=(0.3, 1.3, 0.5))
    sound = obj("Sound", [comp("audio_source", {"volume": 0.9, "play_on_awake": False}), comp("AudioPause")],
                tag="Sound", position=(0, 1.6, 0))
    return obj("Player", [comp("TVXPlayer", {
        "health": 10, "playerHead": ref("player_head"), "gameCanvas": ref("game_canvas"),
        "scopeCamera": ref("scope_camera"), "scope": ref("scope_panel"), "unscope": ref("unscope_panel"),
        "targeter": ref("targeter"), "zoom": ZOOM_MASK, "unzoom": UNZOOM_MASK,
        "hurtEffect": HUD + "hurt_splat.png", "hurtTime": 0.6,
        "soundHurt": "sounds/people/player_hurt.ogg", "soundHit": "sounds/people/player_hurt_2.ogg",
        "weapons": [ref("rifle")], "weaponMuzzle": ref("rifle"), "items": [None, None, None]})],
        [head, rifle, sound], id="player", tag="Player")


def game_canvas():
    def slot_anim(*clips):
        return comp("animation_player", {"clips": list(clips), "play_automatically": False})

    health_icon = ui("Health", rect((0, 1), size=(20, 20)), children=[
        ui("HealthIcon", stretch(), image(HUD + "heart.png"), slot_anim("clips/ui/health_gain.json"))])
    ammo_icon = ui("Ammo", rect((0, 1), size=(18, 42)), children=[
        ui("AmmoIcon", stretch(), image(HUD + "cartridge.png"),
           slot_anim("clips/ui/ammo_shoot.json", "clips/ui/ammo_reload.json"))])
    # The hearts belong under the level HUD's health bar: they show and hide with its play panel.
    interface = ui("PlayerInterface", stretch(), comp("left_handed_layout"),
                   comp("follow_play_panel", {"objects": [ref("health_grid")]}), id="player_interface", children=[
        # Under the level HUD's health bar: one pip per point of health.
        ui("HealthGrid", rect((0, 1), pos=(72, -136), size=(250, 22)),
           comp("grid_layout", {"cell_size": [20, 20], "spacing": [4, 4], "constraint": "fixed_row_count",
                                "constraint_count": 1}), id="health_grid", children=[health_icon]),
        # The cartridge row, bottom centre, after the weapon's own picture.
        ui("AmmoBack", rect((0.5, 0), pos=(0, 20), size=(260, 62)), image(PANEL), children=[
            ui("Divider", rect((0, 0.5), pos=(62, 0), size=(2, 40)), image(color="#3C5060"))]),
        ui("InventoryWeapons", rect((0.5, 0), pos=(-99, 26), size=(50, 50)), children=[
            ui("Icon", rect((0.5, 0.5), size=(22, 46)), image(HUD + "cartridge.png", "#FFFFFFB0"))]),
        ui("AmmoGrid", rect((0.5, 0), (0, 0), (-56, 30), (160, 42)),
           comp("grid_layout", {"cell_size": [18, 42], "spacing": [8, 0], "constraint": "fixed_row_count",
                                "constraint_count": 1}), children=[ammo_icon]),
        ui("ButtonReload", rect((1, 0), (1, 0), (-236, 60), (160, 64)), image(BUTTON, raycast=True),
           comp("button", {"on_click": []}), children=[label("Text", stretch(), "RELOAD", 26)]),
        ui("InventoryItems", rect((0, 0), pos=(24, 176), size=(120, 72)), children=[
            ui("Icon", rect((0, 0.5), pos=(0, 0), size=(72, 72)), image(HUD + "medkit.png", raycast=True),
               comp("button", {"on_click": [{"target": ref("player"), "method": "UseItem"}]}), active=False),
            ui("ButtonNext", rect((0, 0.5), pos=(78, 0), size=(40, 40)), image(color="#00000000", raycast=True),
               comp("button", {"on_click": [{"target": ref("player"), "method": "NextItem"}]}), children=[
                   label("Text", stretch(), "", 22, color=ACCENT)]),
        ]),
        ui("DeadMessage", rect((0.5, 0.5), size=(600, 80)), image(PANEL, "#FFB0B0"), children=[
            label("Text", stretch(), "YOU ARE DOWN", 44, color=DANGER)]),
        # The pointer's mark: it follows the finger or the mouse, not the shot (the scope's own
        # crosshair shows where that goes), so it is a faint ring rather than a second crosshair.
        ui("Crosshair", rect((0.5, 0.5), size=(64, 64)), image("ui/ring.png", "#FFFFFF70"),
           comp("animation_player", {"clip": "clips/ui/crosshair_kick.json", "play_automatically": False})),
    ])
    lens = LENS
    black = "#000000"
    # The zoomed overlay: the scope camera's view under the lens picture, black around it.
    scope = ui("Scope", rect((0.5, 0.5), size=(lens, lens)), id="scope_panel", active=False, children=[
        ui("View", stretch(), comp("raw_image", {"raycast_target": False})),
        ui("Lens", stretch(), image(HUD + "scope_mask.png")),
        ui("Top", rect((0.5, 1), (0.5, 0), (0, 0), (4000, 2000)), image(color=black)),
        ui("Bottom", rect((0.5, 0), (0.5, 1), (0, 0), (4000, 2000)), image(color=black)),
        ui("Left", rect((0, 0.5), (1, 0.5), (0, 0), (2000, lens)), image(color=black)),
        ui("Right", rect((1, 0.5), (0, 0.5), (0, 0), (2000, lens)), image(color=black)),
    ])
    unscope = ui("Unscope", rect((0.5, 0.5), size=(72, 72)), image("ui/icon_crosshair.png", "#FFFFFFD0"),
                 id="unscope_panel")
    children = [
        ui("ScopeParent", rect((0.5, 0.5), size=(10, 10)), children=[scope, unscope]),
        ui("Targeter", rect((0.5, 0.5), (0.5, 0.0), (0, 0), (40, 40)), image(HUD + "target_marker.png"),
           comp("animation_player", {"clip": "clips/ui/pulse.json", "play_automatically": True}),
           id="targeter", active=False),
        interface,
        ui("ScorePanel", rect((0.5, 1), pos=(0, -20), size=(180, 64)), image(PANEL), children=[
            ui("Icon", rect((0, 0.5), pos=(14, 0), size=(32, 32)), image("ui/icon_star.png")),
            label("Caption", rect((0, 1), pos=(56, -6), size=(110, 18)), "SCORE", 14, "upper_left", MUTED)]),
        ui("TextScore", rect((0.5, 1), (0, 1), (-34, -32), (110, 44)), text("0", 30, "middle_left", TEXT),
           comp("animation_player", {"clip": "clips/ui/score_bump.json", "play_automatically": False})),
        # Shown by the controller at each hurt; its clip ends with a "hide" that fades it out.
        ui("HurtEffect", rect((0.5, 0.5), size=(560, 560)), image(HUD + "hurt_splat.png", "#FFFFFFC8"),
           comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0.15}),
           comp("animation_player", {"clip": "levels/clips/hud_hurt.json", "play_automatically": False})),
        # The zoom toggle for the right thumb, above the fire button (which sits on the level HUD); Z on
        # a keyboard.
        ui("ButtonZoom", rect((1, 0), (1, 0), (-132, 236), (100, 100)), image(HUD + "disc.png", SURFACE_2 + "E6",
                                                                              raycast=True),
           comp("button", {"transition": "color_tint", "pressed_color": "#C8C8C8",
                           "on_click": [{"target": ref("button_zoom"), "method": "IsPressed"}]}),
           comp("ContinuesZoomPressed"), id="button_zoom", children=[
               ui("Icon", rect((0.5, 0.5), pos=(0, 6), size=(54, 54)), image("ui/icon_crosshair.png")),
               label("Text", rect((0.5, 0), pos=(0, 8), size=(90, 20)), "ZOOM", 15, color=MUTED)]),
        # Tapped to duck behind the waypoint's cover; shown upside down (pointing up) while in cover.
        ui("ButtonHide", rect((0, 0), (0.5, 0.5), (94, 94), (140, 140)), image(HUD + "disc.png", SURFACE_2 + "E6",
                                                                               raycast=True),
           comp("button", {"on_click": []}), active=False, children=[
               ui("Icon", rect((0.5, 0.5), pos=(0, -4), size=(72, 72)), image("ui/icon_arrow_right.png"),
                  rotation=(0, 0, -90))]),
    ]
    return canvas_root("GameCanvas", 5, [comp("left_handed_layout")], children=children, id="game_canvas")
