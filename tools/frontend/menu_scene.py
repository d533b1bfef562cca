"""The main menu scene "main_menu" (content/scenes/main_menu.json): a dusk outpost in 3D behind
the panels; the main menu with the three mission cards, the progress bar and the menu buttons;
level selection on the level road; the level's confirmation; the weapon, upgrade, store,
settings and not-enough-coins panels (templates of the shop screens, instanced here); the
language panel; the exit prompt with its rating question, the rate, share and reward panels;
and the loading screen into the level.

Laid out on the 1280 x 720 reference canvas matched half by width and half by height, so on a
wide phone (2400 x 1080) the canvas is 1431 x 644 units: everything sits within 620 units of
height, pinned to the top, the bottom or the centre.
"""

import random

from kit import (ACCENT, BUTTON_2, DANGER, GOLD, MUTED, PANEL, SUCCESS, SURFACE_2, TEXT, button, call, canvas_root,
                 comp, crate_stack, drums, group, image, label, obj, part, rect, ref, sandbags, stretch, ui)
from menu_kit import loading_screen, modal, popup, progress_bar, slide

MENU_ID = "menu"
MISSIONS = [("TOWN AT DUSK", "Streets and rooftops", "menu/mission_1.png"),
            ("THE HARBOUR", "Cranes and containers", "menu/mission_2.png"),
            ("SNOWY PASS", "A mountain road in winter", "menu/mission_3.png")]
LEVELS_IN_MISSION = 10
ROAD_STEP = 170  # units between two level entries on the road
ENTRY = 116      # an entry's side; its 2D box is the same


def menu(method, arg=None):
    return [call(MENU_ID, method, arg)]


# ---------------------------------------------------------------- the main menu panel

def coins_chip(count_id):
    """The player's coins; the label refreshes itself whenever it is shown."""
    return ui("Coins", rect((1, 1), pos=(-168, -18), size=(190, 52)), image(PANEL),
              comp("show_values", {"type": "coins", "text": ref(count_id)}), children=[
        ui("Icon", rect((0, 0.5), pos=(12, 0), size=(34, 34)), image("ui/icon_coin.png")),
        label("Count", rect((0, 0.5), (0, 0.5), (54, 0), (126, 40)), "0", 26, "middle_left", GOLD, id=count_id),
    ])


def round_button(name, r, icon, on_click):
    return button(name, r, "", on_click, primary=False, extra_children=[
        ui("Icon", rect((0.5, 0.5), size=(32, 32)), image(icon))])


def top_bar():
    return ui("TopBar", rect((0, 1), (0, 1), (0, 0), (0, 88), anchor_max=(1, 1)), children=[
        ui("Crosshair", rect((0, 1), pos=(24, -20), size=(48, 48)), image("ui/icon_crosshair.png", ACCENT)),
        label("Title", rect((0, 1), pos=(84, -18), size=(420, 52)), "KESTRELMOOR", 40, "middle_left"),
        coins_chip("menu_coins"),
        round_button("SettingsButton", rect((1, 1), pos=(-92, -18), size=(56, 52)), "ui/icon_gear.png",
                     menu("setting_btn_pressed")),
        button("LanguageButton", rect((1, 1), pos=(-24, -18), size=(56, 52)), "EN", menu("language_change"),
               primary=False, size=20),
    ])


def mission_card(i):
    name, where, picture = MISSIONS[i]
    x = (i - 1) * 330
    locked = ui("Locked", stretch(), image(color="#0A0F14E6", raycast=True), id=f"mission_locked_{i}", children=[
        ui("Lock", rect((0.5, 0.5), pos=(0, 40), size=(56, 56)), image("menu/lock.png")),
        label("Text", rect((0.5, 0.5), pos=(0, -14), size=(280, 30)), "LOCKED", 24),
        label("Why", rect((0.5, 0.5), pos=(0, -46), size=(280, 26)), f"Clear level {i * LEVELS_IN_MISSION} first",
              18, color=MUTED),
    ])
    open_mark = ui("Open", rect((1, 1), pos=(-10, -10), size=(92, 30)), image(color=SUCCESS + "E0"),
                   id=f"mission_unlocked_{i}", children=[label("Text", stretch(), "OPEN", 16)])
    return ui(f"Mission{i + 1}", rect((0.5, 0.5), pos=(x, 10), size=(300, 300)), image(PANEL, raycast=True),
              comp("button", {"transition": "color_tint", "pressed_color": "#C8C8C8",
                              "on_click": menu("mission_btn_pressed", i)}),
              children=[
                  ui("Picture", rect((0.5, 1), pos=(0, -10), size=(280, 158)), image(picture)),
                  label("Kicker", rect((0.5, 1), pos=(0, -176), size=(280, 22)), f"MISSION {i + 1}", 16,
                        color=ACCENT),
                  label("Name", rect((0.5, 1), pos=(0, -200), size=(280, 36)), name, 28),
                  label("Where", rect((0.5, 1), pos=(0, -236), size=(280, 24)), where, 18, color=MUTED),
                  label("Levels", rect((0.5, 0), pos=(0, 12), size=(280, 22)),
                        f"Levels {i * LEVELS_IN_MISSION + 1} to {(i + 1) * LEVELS_IN_MISSION}", 16, color=MUTED),
                  open_mark,
                  locked,
              ])


def missions():
    cards = [mission_card(i) for i in range(len(MISSIONS))]
    return ui("Missions", rect((0.5, 0.5), pos=(0, 0), size=(1000, 310)),
              comp("mission_sel_locking", {"mission_locked": [ref(f"mission_locked_{i}") for i in range(3)],
                                           "mission_unlocked": [ref(f"mission_unlocked_{i}") for i in range(3)]}),
              slide((0, -60, 0)), children=cards)


def progress():
    return ui("Progress", rect((0.5, 1), pos=(0, -104), size=(560, 44)), comp("Level_Bar_Filling", {
        "progress_bar": ref("progress_fill"), "level": ref("progress_label")}), children=[
        label("Caption", rect((0, 0.5), pos=(0, 12), size=(300, 22)), "CAMPAIGN PROGRESS", 16, "middle_left", MUTED),
        label("Count", rect((1, 0.5), pos=(-44, 12), size=(60, 22)), "1", 18, "middle_right", id="progress_label"),
        label("Of", rect((1, 0.5), pos=(0, 12), size=(44, 22)), "/ 30", 18, "middle_right", MUTED),
        progress_bar("Bar", "progress_fill", (0, -10), (560, 14)),
    ])


def rate_button(b):
    """After a "no" to the rate question the rate button leads to the maker's store page."""
    b["components"].append(comp("rate_us_check"))
    return b


def bottom_bar():
    def side(name, caption, method, x, primary=False):
        return button(name, rect((0.5, 0), pos=(x, 24), size=(176, 60)), caption, menu(method), primary=primary,
                      size=22)
    return ui("BottomBar", rect((0, 0), (0.5, 0), (0, 0), (0, 110), anchor_max=(1, 0)), slide((0, -120, 0)), children=[
        side("WeaponsButton", "WEAPONS", "weapon_btn_presssed", -500),
        side("StoreButton", "STORE", "open_store_panel", -310),
        button("PlayButton", rect((0.5, 0), pos=(0, 20), size=(300, 80)), "PLAY", menu("play_btn_presssed"), size=40),
        rate_button(side("RateButton", "RATE US", "rate_us_btn_pressed", 310)),
        side("ExitButton", "EXIT", "exit_rate", 500),
    ])


def main_menu_panel():
    more = button("MoreGamesButton", rect((0, 1), pos=(24, -160), size=(150, 44)), "MORE GAMES",
                  menu("more_game_pressed"), primary=False, size=16)
    privacy = button("PrivacyButton", rect((0, 1), pos=(24, -212), size=(150, 44)), "PRIVACY", menu("privacy_btn"),
                     primary=False, size=16)
    share = button("ShareButton", rect((1, 1), pos=(-24, -160), size=(150, 44)), "SHARE", menu("exit"),
                   primary=False, size=16)
    banner = comp("BannerHandlerScript", {"MyBannerOption": "ShowBanner", "MyBannerTypeToShow": "MainMenuBanner"})
    return ui("main_menu_panel", stretch(), banner, comp("ServerCalling"), id="main_menu_panel", children=[
        ui("Shade", stretch(), image(color="#0A0F1460")),
        top_bar(), progress(), missions(), bottom_bar(), more, privacy, share, icon_tiles(),
    ])


def icon_tiles():
    """Two tiles of the maker's other games in the left column, under the corner buttons and
    clear of the mission cards and the bottom bar."""
    tiles = []
    for i in range(2):
        tid = f"icon_tile{i}"
        tiles.append(ui(f"Tile{i}", rect((0, 1), (0, 1), (0, -34 - 128 * i), (150, 120)), image(PANEL, raycast=True),
                        comp("button", {"on_click": [call(tid, "open_link")]}),
                        comp("native_icon_ad", {"icon": ref(tid + "_icon"), "game_name": ref(tid + "_name")}), id=tid,
                        children=[
                            ui("Icon", rect((0.5, 1), pos=(0, -8), size=(72, 72)), image(color="#FFFFFF00"),
                               id=tid + "_icon"),
                            label("Name", rect((0.5, 0), pos=(0, 6), size=(140, 30)), "", 14, id=tid + "_name"),
                        ]))
    return ui("MoreGamesTiles", rect((0, 1), (0, 1), (24, -264), (150, 290)), children=[
        label("Caption", rect((0, 1), (0, 1), (0, 0), (150, 26)), "MORE GAMES", 14, "middle_left", MUTED),
        *tiles,
    ])


# ---------------------------------------------------------------- level selection and the road

def road_entry(i, level_built):
    """Level button i (1..10) of the road: its open look, its locked look and, for a level the
    game does not have yet, the words saying so."""
    up = -34 if i % 2 else 34
    open_look = ui("Unlocked", stretch(), image("levels/hud/disc.png", ACCENT, raycast=True),
                   comp("button", {"transition": "color_tint", "pressed_color": "#C8C8C8",
                                   "on_click": menu("level_btn_pressed", i)}),
                   id=f"level_open_{i}", children=[
                       label("Number", stretch(), str(i), 44, id=f"level_number_{i}"),
                   ])
    locked = ui("Locked", stretch(), image("levels/hud/disc.png", "#3A4A5A", raycast=True), id=f"level_locked_{i}",
                children=[ui("Lock", rect((0.5, 0.5), size=(46, 46)), image("menu/lock.png", "#C8D2DC"))])
    unbuilt = ui("Unbuilt", rect((0.5, 0), (0.5, 1), (0, -6), (170, 48)), image(color="#0F161DE0"),
                 id=f"level_unbuilt_{i}", children=[
                     label("Text", stretch(), "NOT BUILT YET\nComing soon", 16, color=MUTED, line_spacing=1.0)])
    return ui(f"Level{i}", rect((0.5, 0.5), pos=((i - 1) * ROAD_STEP, up), size=(ENTRY, ENTRY)),
              comp("rigid_body_2d", {"body_type": "kinematic", "gravity_scale": 0}),
              comp("box_collider_2d", {"size": [ENTRY, ENTRY]}),
              id=f"level_entry_{i}", children=[open_look, locked, unbuilt])


def road():
    entries = [road_entry(i, True) for i in range(1, LEVELS_IN_MISSION + 1)]
    dots = []
    for k in range(LEVELS_IN_MISSION * 4 - 3):
        x = k * ROAD_STEP / 4
        seg = k // 4
        t = (k % 4) / 4
        y0, y1 = (-34 if (seg + 1) % 2 else 34), (-34 if (seg + 2) % 2 else 34)
        dots.append(ui(f"Dot{k}", rect((0.5, 0.5), pos=(x, y0 + (y1 - y0) * t), size=(12, 12)),
                       image("menu/road_dot.png", "#F2F5F760")))
    track = ui("Track", rect((0.5, 0.5), size=(ROAD_STEP * LEVELS_IN_MISSION, 260)), id="road_track",
               children=dots + entries)
    mid = ui("MidMarker", rect((0.5, 0.5), size=(8, 220)), comp("box_collider_2d", {"size": [8, 220]}),
             id="road_mid")
    fields = {
        "Scroll_Type": "HORIZONTAL", "mid_coll": ref("road_mid"),
        "unlocked": [None] + [ref(f"level_entry_{i}") for i in range(1, 11)],
        "panel": ref("road_track"), "bttn": [ref(f"level_entry_{i}") for i in range(1, 11)],
    }
    locking = {
        "unlocked_levels": [None] + [ref(f"level_open_{i}") for i in range(1, 11)],
        "locked_levels": [None] + [ref(f"level_locked_{i}") for i in range(1, 11)],
        "unbuilt_levels": [None] + [ref(f"level_unbuilt_{i}") for i in range(1, 11)],
        "mission_label": ref("mission_label"),
        "number_labels": [None] + [ref(f"level_number_{i}") for i in range(1, 11)],
    }
    return ui("Road", rect((0, 0.5), (0.5, 0.5), (0, -10), (0, 300), anchor_max=(1, 0.5)),
              image(color="#0A0F1400", raycast=True), comp("rect_mask"),
              comp("scroll_list", {"content": ref("road_track"), "horizontal": True, "vertical": False,
                                   "movement_type": "unrestricted", "inertia": False,
                                   "on_begin_drag": [call("road", "StartDrag")],
                                   "on_end_drag": [call("road", "EndDrag")]}),
              comp("levelSelection_Scroll", fields), comp("level_selection_locking", locking),
              id="road", children=[mid, track])


def level_confirmation():
    return modal("level_selection_play", (460, 300), [
        label("Kicker", rect((0.5, 1), pos=(0, -24), size=(400, 24)), "READY?", 18, color=ACCENT),
        label("Title", rect((0.5, 1), pos=(0, -52), size=(400, 56)), "LEVEL 1", 44, id="chosen_level"),
        label("Body", rect((0.5, 1), pos=(0, -114), size=(400, 50)), "Clear every hostile on the route.\n"
              "Spare the civilians.", 20, color=MUTED),
        button("PlayButton", rect((0.5, 0), pos=(-100, 28), size=(180, 66)), "PLAY",
               menu("play_button_level_pressed")),
        button("CancelButton", rect((0.5, 0), pos=(100, 28), size=(180, 66)), "BACK",
               [call("level_selection_play", "hide")], primary=False, size=24),
    ], id="level_selection_play")


def level_selection_panel():
    return ui("level_selection_panel", stretch(), id="level_selection_panel", active=False, children=[
        ui("Shade", stretch(), image(color="#0A0F1498")),
        ui("TopBar", rect((0, 1), (0, 1), (0, 0), (0, 88), anchor_max=(1, 1)), children=[
            round_button("BackButton", rect((0, 1), pos=(24, -18), size=(56, 52)), "ui/icon_arrow_left.png",
                         menu("back_of_level_selection_pressed")),
            label("Mission", rect((0, 1), pos=(96, -14), size=(400, 28)), "MISSION 1", 18, "middle_left", ACCENT,
                  id="mission_label"),
            label("Title", rect((0, 1), pos=(96, -40), size=(500, 40)), "CHOOSE A LEVEL", 32, "middle_left"),
            coins_chip("road_coins"),
        ]),
        road(),
        label("Hint", rect((0.5, 0), pos=(0, 40), size=(700, 30)), "TAP AN OPEN LEVEL TO PLAY   -   DRAG TO SCROLL",
              20, color=MUTED, id="road_hint"),
        level_confirmation(),
    ])


# ---------------------------------------------------------------- the other panels

def languages_panel():
    # A shell: the language files arrive with the localisation; the one language offered now.
    return modal("languages_panel", (520, 280), [
        label("Title", rect((0.5, 1), pos=(0, -26), size=(440, 50)), "LANGUAGE", 36),
        button("English", rect((0.5, 1), pos=(0, -104), size=(320, 64)), "ENGLISH",
               menu("language_selection_panel", 1)),
        label("Soon", rect((0.5, 1), pos=(0, -190), size=(440, 60)), "More languages are on the way.", 20,
              color=MUTED),
        button("CloseButton", rect((1, 1), pos=(-14, -14), size=(52, 52)), "",
               [call("languages_panel", "hide"), call("main_menu_holder", "show")], primary=False,
               extra_children=[ui("Icon", rect((0.5, 0.5), size=(32, 32)), image("ui/icon_close.png"))]),
    ], id="languages_panel")


def exit_prompt():
    want = modal("want_to_rate", (520, 300), [
        label("Title", rect((0.5, 1), pos=(0, -28), size=(460, 50)), "LEAVING ALREADY?", 34),
        label("Body", rect((0.5, 1), pos=(0, -86), size=(440, 60)), "Enjoying Kestrelmoor? Would you rate it "
              "before you go?", 22, color=MUTED),
        button("YesButton", rect((0.5, 0), pos=(-110, 30), size=(200, 66)), "YES!", menu("yes_or_no", 1)),
        button("NoButton", rect((0.5, 0), pos=(110, 30), size=(200, 66)), "NO, QUIT", menu("yes_or_no", 0),
               primary=False, size=22),
    ])
    stars = [ui(f"Star{i}", rect((0.5, 1), pos=(-96 + 48 * i, -96), size=(44, 44)), image("ui/icon_star.png"))
             for i in range(5)]
    rate = modal("rate_us_panel", (540, 320), [
        label("Title", rect((0.5, 1), pos=(0, -26), size=(460, 50)), "RATE US", 36, color=GOLD),
        *stars,
        label("Body", rect((0.5, 1), pos=(0, -146), size=(460, 34)), "Five stars keep the missions coming.", 20,
              color=MUTED),
        button("RateButton", rect((0.5, 0), pos=(-170, 30), size=(150, 64)), "RATE", menu("rate_us_btn_pressed"),
               size=24),
        button("LaterButton", rect((0.5, 0), pos=(0, 30), size=(150, 64)), "LATER", [call("rate_us_panel", "hide")],
               primary=False, size=22),
        button("QuitButton", rect((0.5, 0), pos=(170, 30), size=(150, 64)), "QUIT", menu("close_main_menu_pressed"),
               primary=False, size=22),
    ])
    share = modal("share_panel", (520, 280), [
        label("Title", rect((0.5, 1), pos=(0, -28), size=(460, 50)), "SHARE THE GAME", 34, color=ACCENT),
        label("Body", rect((0.5, 1), pos=(0, -84), size=(460, 50)), "Challenge a friend to clear the route.", 22,
              color=MUTED),
        button("ShareButton", rect((0.5, 0), pos=(-110, 30), size=(200, 64)), "SHARE", menu("share_game")),
        button("CloseButton", rect((0.5, 0), pos=(110, 30), size=(200, 64)), "CLOSE", [call("share_panel", "hide")],
               primary=False, size=22),
    ])
    reward = modal("reward_panel", (460, 280), [
        label("Title", rect((0.5, 1), pos=(0, -28), size=(400, 50)), "REWARD!", 36, color=SUCCESS),
        ui("Coin", rect((0.5, 1), pos=(-60, -104), size=(56, 56)), image("ui/icon_coin.png")),
        label("Amount", rect((0.5, 1), (0, 1), (-24, -100), (200, 64)), "+10", 44, "middle_left", GOLD,
              id="reward_amount"),
        button("OkButton", rect((0.5, 0), pos=(0, 28), size=(220, 64)), "OK", menu("close_reward_panel")),
    ])
    return [want, rate, share, reward]


# The shop screens are templates of their own; this scene instances them by these names and
# wires the fields that point outside them, for whichever of their components a template has.
SHOP_PANELS = [
    # (object name, template, tag)
    ("Weapon_Selection", "templates/menu/weapons_panel.json", None),
    ("Weapon_upgarde", "templates/menu/upgrade_panel.json", None),
    ("mstore", "templates/menu/store_panel.json", "store"),
    ("setting_menu_panel", "templates/menu/settings_panel.json", None),
    ("nec_panel", "templates/menu/nec_panel.json", "nec"),
]
WIRING = {
    "weapon_selection": {"loading_panel": "loading_screen", "main_menu": "main_menu_panel",
                         "not_enough_coinobj": "nec_panel", "character_upgrade_panel": "Weapon_upgarde"},
    "weapons_upgrade": {"weapons_selection_panel": "Weapon_Selection"},
    "store_selection": {"nec_panel": "nec_panel"},
    "nec_selection": {"main_menu_panel": "main_menu_panel"},
}
# Buttons of the stand-in panels, by their path inside the template, and what they do here.
STAND_IN_BUTTONS = {
    "Weapon_Selection": {"Card/PlayButton": [call("loading_holder", "show"),
                                             call("loading_screen", "start_loading", "1")],
                         "Card/BackButton": [call("Weapon_Selection", "hide"), call("main_menu_holder", "show")]},
    "Weapon_upgarde": {"Card/BackButton": [call("Weapon_upgarde", "hide"), call("weapons_holder", "show")]},
    "mstore": {"Card/BackButton": [call("mstore", "hide"), call("main_menu_holder", "show")]},
    "setting_menu_panel": {"Card/BackButton": menu("back_of_setting_pressed")},
    "nec_panel": {"Card/BackButton": [call("nec_panel", "hide"), call("main_menu_holder", "show")]},
}


# Rewarded-video buttons inside the shop templates, by their path, and the menu objects their
# reward shows: the reward panel and its amount.
REWARD_BUTTONS = {
    "mstore": {"StoreVideoButton": {"panel_to_enable_for_reward": "reward_panel", "coins_text": "reward_amount"}},
    "nec_panel": {"Card/VideoButton": {"panel_to_enable_for_reward": "reward_panel", "coins_text": "reward_amount"}},
}


def find_child(node, path):
    for part_name in path.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == part_name), None)
        if node is None:
            return None
    return node


def shop_panel(template_root, name, template, tag):
    root = template_root(template)
    overrides = []
    for c in root.get("components", []):
        wiring = WIRING.get(c["type"])
        if wiring:
            overrides.append({"path": "", "type": c["type"], "fields": {f: ref(t) for f, t in wiring.items()}})
    for path, fields in REWARD_BUTTONS.get(name, {}).items():
        if find_child(root, path) is not None:
            overrides.append({"path": path, "type": "reward_video_interface",
                              "fields": {f: ref(t) for f, t in fields.items()}})
    for path, on_click in STAND_IN_BUTTONS.get(name, {}).items():
        if find_child(root, path) is not None:
            overrides.append({"path": path, "type": "button", "fields": {"on_click": on_click}})
    inst = {"template": template, "id": name, "name": name, "active": False}
    if tag:
        inst["tag"] = tag
    if overrides:
        inst["overrides"] = overrides
    return inst


def holders():
    """Hidden panels cannot take messages; these active holders show them for a button."""
    return [
        ui("main_menu_holder", rect(), comp("ui_popup", {"panel": ref("main_menu_panel"), "duration": 0}),
           id="main_menu_holder"),
        ui("weapons_holder", rect(), comp("ui_popup", {"panel": ref("Weapon_Selection"), "duration": 0}),
           id="weapons_holder"),
        ui("loading_holder", rect(), comp("ui_popup", {"panel": ref("loading_screen"), "duration": 0}),
           id="loading_holder"),
        ui("languages_holder", rect(), comp("ui_popup", {"panel": ref("languages_panel"), "duration": 0}),
           id="languages_holder"),
    ]


# ---------------------------------------------------------------- the outpost behind

def backdrop():
    rnd = random.Random(17)
    sand, sand_dark = [0.55, 0.47, 0.36], [0.42, 0.35, 0.27]
    wood, wood_dark = [0.45, 0.33, 0.22], [0.33, 0.24, 0.16]
    legs = [part(f"Leg{i}", "box", (0.25, 6, 0.25), (x, 3, z), wood_dark)
            for i, (x, z) in enumerate([(-1.2, -1.2), (1.2, -1.2), (-1.2, 1.2), (1.2, 1.2)])]
    tower = group("Watchtower", (11, 0, 26), legs + [
        part("Deck", "box", (3.2, 0.25, 3.2), (0, 6, 0), wood),
        part("Rail", "box", (3.2, 0.9, 0.12), (0, 6.55, -1.55), wood_dark),
        part("RailBack", "box", (3.2, 0.9, 0.12), (0, 6.55, 1.55), wood_dark),
        part("Roof", "box", (3.8, 0.2, 3.8), (0, 8.4, 0), [0.25, 0.22, 0.2]),
        part("Post", "box", (0.15, 1.9, 0.15), (-1.5, 7.4, -1.5), wood_dark),
        part("Post2", "box", (0.15, 1.9, 0.15), (1.5, 7.4, -1.5), wood_dark),
        part("Lamp", "sphere", (0.3, 0.3, 0.3), (0, 8.1, -1.6), [1, 0.8, 0.5], emission=[1.0, 0.7, 0.35]),
    ], rotation=(0, -20, 0))
    props = [
        sandbags("Sandbags", -3.5, 9, 15, 5.4, sand),
        sandbags("Sandbags2", 1.5, 7, -10, 3.0, sand_dark),
        crate_stack("Crates", -6.5, 12, 25, [(0, 0, 0, 1.1), (1.2, 0, 0.1, 1.0), (0.5, 1.05, 0, 0.9)], wood,
                    wood_dark, banded=True),
        drums("Drums", 2.8, 11.5, 4, rnd, [[0.3, 0.36, 0.28], [0.5, 0.2, 0.16]]),
        part("Ground", "box", (160, 0.2, 160), (0, -0.1, 40), [0.34, 0.29, 0.24]),
        part("Road", "box", (4, 0.05, 120), (-1, 0.02, 60), [0.27, 0.24, 0.22], rotation=(0, 12, 0)),
        obj("Hills", [comp("terrain", {"size": [220, 22, 120], "cells": 48, "seed": 5, "flat_radius": 0.25,
                                       "flat_blend": 0.2, "low_color": [0.36, 0.3, 0.27]}),
                      comp("mesh_renderer", {"color": [1, 1, 1]})], position=(-110, 0, 30)),
    ]
    look = [
        obj("MenuLook", [comp("scene_lighting", {
            "ambient_light": [0.36, 0.32, 0.44], "fog": True, "fog_color": [0.46, 0.35, 0.45], "fog_density": 0.012,
            "sky_color": [0.15, 0.16, 0.4], "horizon_color": [0.98, 0.56, 0.32],
            "ground_color": [0.16, 0.13, 0.18]})]),
        obj("Sun", [comp("light", {"type": "directional", "color": [1.0, 0.64, 0.4], "intensity": 0.9})],
            rotation=(12, 200, 0)),
    ]
    return look + [group("Outpost", (0, 0, 0), [tower] + props)]


# ---------------------------------------------------------------- the scene

def scene(template_root, built_levels):
    """template_root(path) gives the root object of a shop template, as the game will load it."""
    panels = [shop_panel(template_root, *p) for p in SHOP_PANELS]
    canvas = canvas_root("MenuCanvas", 10, [comp("MenuGUI")], [
        main_menu_panel(),
        level_selection_panel(),
        *panels,
        languages_panel(),
        *exit_prompt(),
        *holders(),
        loading_screen(),
    ], id="menu_canvas")
    fields = {
        "want_to_rate": ref("want_to_rate"), "level_selection_play": ref("level_selection_play"),
        "nec_panel": ref("nec_panel"), "mstore": ref("mstore"),
        "level_selection_panel": ref("level_selection_panel"), "setting_menu_panel": ref("setting_menu_panel"),
        "main_menu_panel": ref("main_menu_panel"), "Weapon_Selection": ref("Weapon_Selection"),
        "Weapon_upgarde": ref("Weapon_upgarde"), "rate_us_panel": ref("rate_us_panel"),
        "languages_panel": ref("languages_panel"), "share_panel": ref("share_panel"),
        "reward_panel": ref("reward_panel"), "chosen_level_label": ref("chosen_level"),
    }
    manager = obj("MenuManager", [comp("main_menu_1", fields), comp("level_catalogue", {"built_levels": built_levels})],
                  id=MENU_ID)
    camera = obj("Main Camera", [
        comp("camera", {"field_of_view": 50, "near_clip_plane": 0.1, "far_clip_plane": 400}),
        comp("audio_listener"),
        comp("audio_source", {"play_on_awake": False}),
        comp("play_fxx", {"click": "sounds/ui/click.ogg", "play_sound": "sounds/ui/play_sound.ogg"}),
    ], id="main_camera", tag="MainCamera", position=(0, 1.8, -4), rotation=(-3, 0, 0))
    music = obj("MenuMusic", [comp("audio_source", {"clip": "sounds/music/menu_loop.ogg", "loop": True,
                                                     "volume": 0.5}), comp("AudioPause", {"isMusic": True})])
    # The manager comes before the canvas: the lists ask its level catalogue when they are first
    # shown, and lookups see only objects already switched on.
    return {"objects": [camera, music, manager] + backdrop() + [canvas]}
