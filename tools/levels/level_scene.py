"""The level scene "1" (content/scenes/level_1.json): the HUD with every panel of the level
end, the start screen, the level starter with its environment and character lists, the look
of the sky, and the voice and music players. The environments themselves are templates under
content/levels/ (see rail_03.py); the main camera comes with them.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "frontend"))
import menu_shop  # noqa: E402
from kit import (ACCENT, BUTTON_2, DANGER, GOLD, HUD, MUTED, PANEL, SUCCESS, SURFACE, SURFACE_2, TEXT, button,
                 call, canvas_root, card, comp, icon_button, image, label, obj, rect, ref, shade, stretch, ui)

LEVEL_COUNT = 31  # environment slots, by level number; slot 0 is never played
ENVIRONMENTS = {1: "levels/wave_desert.json", 2: "levels/wave_village.json", 3: "levels/rail_03.json",
                4: "levels/wave_desert.json", 5: "levels/wave_yard_drop.json", 6: "levels/rail_06.json",
                7: "levels/wave_yard_crows.json", 8: "levels/wave_yard_fuel.json", 9: "levels/rail_09.json"}

HUD_ID = "hud"

# Each level's own start screen: its title and one line of briefing, by level number (entry 0
# unused). The wave levels hold a post; the rail levels ride a route.
BRIEFINGS = [
    ("", ""),
    ("THE OUTPOST", "Hold the desert post against three waves and bring their helicopter down."),
    ("MOUNTAIN VILLAGE", "Four waves climb the village streets. Keep them off the square."),
    ("SUNSET STREET", "Ride the old town's main street and clear every gunner. Spare the civilians."),
    ("SANDSTORM", "Five waves and two helicopters. The post must not fall."),
    ("THE MARKET", "Clear the market lanes stall by stall. Civilians are still shopping."),
    ("CANAL ROW", "Follow the canal and silence the rooftop gunners. Watch the boats."),
    ("RIDGE WATCH", "Hold the ridge as the convoy's escort comes over the pass."),
    ("CHECKPOINT", "Break the checkpoint before the trucks roll out."),
    ("HARBOUR LIGHTS", "Ride through the docks at dusk. Every crane may hide a sniper."),
    ("LAST STAND", "The tenth post: hold it against everything they have left."),
    ("DRY RIVER", "Cross the dry bed under fire and keep the road open."),
    ("OLD QUARRY", "Clear the quarry terraces from the rim."),
    ("RAIL YARD", "Ride the yard between the wagons and take out the guards."),
    ("WATER TOWER", "Hold the tower: waves come from every side of the plain."),
    ("NIGHT MARKET", "Lanterns and crowds. Pick your shots with care."),
    ("BRIDGE CROSSING", "Keep the bridge standing while the column crosses."),
    ("HIGH PASS", "Snow, wind and long shots across the pass."),
    ("FACTORY GATE", "Ride into the factory and clear the loading bays."),
    ("RADIO HILL", "Hold the radio mast until the signal is out."),
    ("FINAL RIDE", "The second mission's last route. Leave nobody behind you."),
    ("DUST BOWL", "Hold the farm against the armoured column."),
    ("TEMPLE STEPS", "Climb the temple road one terrace at a time."),
    ("SALT FLATS", "Nowhere to hide out there: hit them before they close in."),
    ("OLD PORT", "Ride along the quay and clear the warehouses."),
    ("SIGNAL FIRE", "Hold the beacon until it is lit."),
    ("CITADEL", "Break into the citadel's outer ring."),
    ("STORM FRONT", "Waves and helicopters under a breaking storm."),
    ("THE GAUNTLET", "A long route with fire from both sides. Keep moving."),
    ("IRON GATE", "The last post before the citadel. Hold it."),
    ("ENDGAME", "The last route of all. Finish it."),
]


def gui(method, arg=None):
    return [call(HUD_ID, method, arg)]


# ---------------------------------------------------------------- the play HUD

def kill_counter():
    # The count's box is half as tall again as its letters: a line that does not fit a box is
    # cut, and on a small screen a tight box rounds below one line and the count disappears.
    return ui("KillCounter", rect((0, 1), pos=(24, -20), size=(176, 60)), image(PANEL), children=[
        ui("Icon", rect((0, 0.5), pos=(12, 0), size=(40, 40)), image(HUD + "skull.png")),
        label("Caption", rect((0, 1), pos=(64, -4), size=(100, 20)), "KILLS", 14, "upper_left", MUTED),
        label("Count", rect((0, 0), pos=(64, 0), size=(100, 42)), "0", 28, "lower_left", id="enemies_killed_count"),
    ])


def health_bar():
    armour = ui("armour_label", rect((1, 0.5), (0, 0.5), (8, 0), (128, 40)), image(PANEL), id="armour_label",
                active=False, children=[
                    label("Caption", rect((0, 0.5), pos=(12, 0), size=(70, 30)), "ARMOUR", 15, "middle_left", MUTED),
                    label("Value", rect((1, 0.5), pos=(-12, 0), size=(44, 30)), "0", 22, "middle_right", GOLD,
                          id="armour_value_count"),
                ])
    return ui("HealthBar", rect((0, 1), pos=(24, -90), size=(300, 40)), image(PANEL), children=[
        ui("Icon", rect((0, 0.5), pos=(12, 0), size=(24, 24)), image(HUD + "heart.png")),
        ui("Track", rect((0, 0.5), (0, 0.5), (48, 0), (238, 14)), image("ui/slider_track.sprite.json"), children=[
            ui("Fill", stretch(2), image(color=SUCCESS, kind="filled", fill_method="horizontal", fill_origin=0,
                                         fill_amount=1.0), id="health_value_count"),
        ]),
        armour,
    ])


def consumable(name, icon, method, count_id, y):
    badge = ui("Badge", rect((1, 1), (0.5, 0.5), (-10, -10), (34, 34)), image(HUD + "disc.png", ACCENT), children=[
        label("Count", stretch(), "0", 18, id=count_id),
    ])
    return icon_button(name, rect((1, 0), (1, 0), (-24, y), (92, 92)), icon, gui(method), icon_size=52,
                       face=SURFACE_2 + "E6", extra_children=[badge])


def pause_button():
    bars = [ui(f"Bar{i}", rect((0.5, 0.5), pos=(x, 0), size=(9, 30)), image(color=TEXT)) for i, x in ((1, -8), (2, 8))]
    return ui("PauseButton", rect((1, 1), pos=(-24, -20), size=(64, 64)), image(BUTTON_2, raycast=True),
              comp("button", {"on_click": gui("paused_btn_pressed")}), children=bars)


def fire_button():
    # Fires on the touch itself, not on release: a sniper shot must leave when the thumb lands.
    # The weapon's own fire rate spaces repeated taps; an automatic weapon keeps firing while
    # the thumb stays on it (fire_control).
    return ui("FireButton", rect((1, 0), (1, 0), (-36, 36), (184, 184)),
              image(HUD + "fire_button.png", raycast=True),
              comp("button", {"transition": "color_tint", "pressed_color": "#C8C8C8", "on_click": []}),
              comp("event_trigger", {"on_pointer_down": gui("DoShoot")}), comp("fire_control"))


def headshot_badge():
    # Pops up on a head shot and goes again by itself: its clip ends with a "hide" for the pop-up.
    return ui("headshot_obj", rect((0.5, 1), pos=(0, -150), size=(300, 58)), image("ui/button.sprite.json"),
              comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0.12}),
              comp("animation_player", {"clip": "levels/clips/hud_badge.json", "play_automatically": True}),
              id="headshot_obj", active=False, children=[label("Text", stretch(), "HEADSHOT!", 30)])


def civilian_warning():
    # Shown while the cross follows the civilian who was hit; its clip hides it after a while,
    # which also ends the cross's routine.
    banner = ui("Banner", rect((0.5, 1), pos=(0, -150), size=(560, 64)), image(PANEL, "#FFB0B0"), children=[
        ui("Icon", rect((0, 0.5), pos=(14, 0), size=(40, 40)), image("ui/icon_close.png", DANGER)),
        label("Text", rect((0, 0), (0, 0.5), (64, 0), (-80, 0), anchor_max=(1, 1)),
              "CIVILIAN HIT! Hold your fire.", 26, "middle_left", TEXT),
    ])
    cross = ui("cross_obj", rect((0.5, 0.5), size=(64, 64)), image("ui/icon_close.png", DANGER), id="cross_obj")
    return ui("misslife_obj", stretch(), comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0.15}),
              comp("animation_player", {"clip": "levels/clips/hud_warning.json", "play_automatically": True}),
              id="misslife_obj", active=False, children=[banner, cross])


def banner_policy(option, kind="InGameBanner"):
    """Whether the in-house banner may show while this panel does. The level's panels all forbid
    it: the play HUD holds the controls and the scope, the others are cards it would cut into."""
    return comp("BannerHandlerScript", {"MyBannerOption": option, "MyBannerTypeToShow": kind})


def no_banner():
    return banner_policy("NoBanner")


def ingame_panel():
    # The play controls and the scope: never a banner over them.
    return ui("ingame_penel", stretch(), comp("canvas_group"), comp("left_handed_layout"), no_banner(), id="ingame_penel", children=[
        kill_counter(),
        health_bar(),
        pause_button(),
        consumable("AirStrikeButton", HUD + "jet.png", "air_strike_pressed", "air_strike_count", 342),
        consumable("MedicButton", HUD + "medkit.png", "medi_kit_pressed", "medi_kit_count", 238),
        fire_button(),
        # The wave levels' rifle fills it; the rail levels count their cartridges on their own row.
        label("ClipSize", rect((0.5, 0), pos=(0, 78), size=(120, 30)), "", 22, id="clipsize_count"),
        headshot_badge(),
        civilian_warning(),
    ])


# ---------------------------------------------------------------- panels

def title(value, colour, y, size=40):
    return label("Title", rect((0.5, 1), pos=(0, y), size=(560, 56)), value, size, color=colour)


def body(value, y, width=480, height=60, size=22, name="Body"):
    return label(name, rect((0.5, 1), pos=(0, y), size=(width, height)), value, size, color=MUTED)


def fade_in():
    # Panels fade in whenever the HUD switches them on, and their cards pop; both run on real
    # time, so they open while the game is paused too. "hide" fades a panel out and closes it.
    return [comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0.15})]


def pop_card(name, size, children):
    # Grows into place whenever its panel opens, by fixed steps while the game is paused.
    c = card(name, size, children)
    c["components"].append(comp("popup_scaling", {"curve": {"keys": [[0, 0.12, 0, 0.9], [1, 0.9, 0.3, 0]]},
                                                   "speed": 3.0, "initial_scale_factor": 0.6,
                                                   "final_scale_factor": 1.0}))
    return c


def modal(name, size, children, id=None, active=False, dim="B8"):
    return ui(name, stretch(), *fade_in(), id=id or name, active=active, children=[
        shade(dim), pop_card("Card", size, children)])


def pause_panel():
    panel = modal("pause_panel", (440, 380), [
        title("PAUSED", TEXT, -28),
        button("ResumeButton", rect((0.5, 1), pos=(0, -118), size=(320, 72)), "RESUME", gui("resume_pressed")),
        button("RestartButton", rect((0.5, 1), pos=(0, -206), size=(320, 64)), "RESTART",
               gui("restart_btn_pressed"), primary=False),
        button("HomeButton", rect((0.5, 1), pos=(0, -286), size=(320, 64)), "MAIN MENU", gui("home_btn_pressed"),
               primary=False),
    ])
    panel["components"].append(no_banner())
    return panel


def stat_row(name, caption, value_id, y):
    return ui(name, rect((0.5, 1), pos=(0, y), size=(500, 44)), image(color="#0F161D99"), children=[
        label("Caption", rect((0, 0.5), pos=(20, 0), size=(300, 40)), caption, 22, "middle_left", MUTED),
        label("Value", rect((1, 0.5), pos=(-20, 0), size=(160, 40)), "0", 26, "middle_right", TEXT, id=value_id),
    ])


def success_panel():
    doubled = ui("doubled_panel", stretch(), *fade_in(), id="doubled_panel", active=False, children=[
        shade("C8"),
        pop_card("Card", (460, 320), [
            title("COINS DOUBLED!", GOLD, -28, 36),
            ui("Coin", rect((0.5, 1), pos=(-70, -110), size=(64, 64)), image("ui/icon_coin.png")),
            label("Amount", rect((0.5, 1), (0, 1), (-26, -106), (200, 72)), "0", 48, "middle_left", GOLD,
                  id="double_coins_text"),
            button("OkButton", rect((0.5, 0), pos=(0, 28), size=(240, 64)), "OK", gui("ok_pressed_doubled")),
        ]),
    ])
    coins = ui("Coins", rect((0.5, 1), pos=(0, -318), size=(500, 72)), children=[
        ui("Coin", rect((0.5, 0.5), pos=(-64, 0), size=(56, 56)), image("ui/icon_coin.png")),
        label("Amount", rect((0.5, 0.5), (0, 0.5), (-24, 0), (240, 64)), "0", 48, "middle_left", GOLD,
              id="game_end_total_coins"),
    ])
    bottom = [
        button("HomeButton", rect((0, 0), (0, 0), (40, 28), (150, 64)), "HOME", gui("home_btn_pressed"),
               primary=False, size=24),
        button("RestartButton", rect((0.5, 0), pos=(0, 28), size=(150, 64)), "RETRY", gui("restart_btn_pressed"),
               primary=False, size=24),
        button("NextButton", rect((1, 0), (1, 0), (-40, 28), (150, 64)), "NEXT", gui("next_button_pressed"),
               size=26),
    ]
    # A rewarded video, the player's choice: watched to its end it doubles the award once (the ad
    # object's wrapper calls the button back); skipped or failed, the offer stays.
    double = button("DoubleCoinsButton", rect((0.5, 1), pos=(0, -402), size=(360, 60)), "WATCH A VIDEO: 2X COINS",
                    [call("double_coins_button", "double_coins_pressed")], size=22, id="double_coins_button")
    double["components"].append(comp("reward_video_interface", {"is_double_coins": True}))
    # The offer is made once: the button folds away when pressed.
    double["components"].append(comp("ui_popup", {"style": "scale", "duration": 0.15}))
    # The card fills the screen's height, so no banner shows over it.
    return ui("level_success_panel", stretch(), *fade_in(), comp("level_complete_analytics"), no_banner(),
              id="level_success_panel", active=False, children=[
        shade(),
        pop_card("Card", (600, 580), [
            title("MISSION COMPLETE", SUCCESS, -26),
            body("Every hostile on the route is down.", -78, height=30),
            stat_row("Kills", "Enemies killed", "game_end_enimies_killed_count", -120),
            stat_row("Headshots", "Headshots", "headshot_count", -170),
            stat_row("Accuracy", "Accuracy", "game_end_accuracy_count", -220),
            label("CoinsCaption", rect((0.5, 1), pos=(0, -276), size=(300, 28)), "COINS EARNED", 16, color=MUTED),
            coins,
            double,
        ] + bottom),
        doubled,
    ])


def fail_panel():
    panel = modal("level_fail_panel", (540, 440), [
        title("MISSION FAILED", DANGER, -28),
        body("You were taken down. Stock up on medic kits and try again.", -88, 440, 64),
        button("RestartButton", rect((0.5, 1), pos=(0, -176), size=(340, 72)), "TRY AGAIN",
               gui("restart_btn_pressed")),
        button("BuyButton", rect((0.5, 1), pos=(0, -262), size=(340, 60)), "BUY MEDIC KITS",
               gui("buy_button_pressed"), primary=False, size=24),
        button("HomeButton", rect((0.5, 1), pos=(0, -336), size=(340, 60)), "MAIN MENU", gui("home_btn_pressed"),
               primary=False, size=24),
    ])
    panel["components"] += [comp("Level_Fail_Analytics"), no_banner()]
    return panel


def rate_check_panel():
    return modal("rate_us_check_panel", (500, 280), [
        title("ENJOYING THE GAME?", TEXT, -30, 32),
        body("Tell us how the mission went.", -84, height=34),
        button("YesButton", rect((0.5, 0), pos=(-110, 32), size=(190, 64)), "YES!", gui("yes_or_no", 1)),
        button("NoButton", rect((0.5, 0), pos=(110, 32), size=(190, 64)), "NOT REALLY", gui("yes_or_no", 0),
               primary=False, size=22),
    ])


def rate_panel():
    stars = [ui(f"Star{i}", rect((0.5, 1), pos=(-96 + 48 * i, -100), size=(44, 44)), image("ui/icon_star.png"))
             for i in range(5)]
    return modal("rate_us_panel", (500, 320), [
        title("RATE US", GOLD, -26, 36),
        *stars,
        body("Five stars keep the missions coming.", -148, height=34),
        button("RateButton", rect((0.5, 0), pos=(-110, 30), size=(190, 64)), "RATE NOW", gui("rate_us_pressed"),
               size=24),
        button("LaterButton", rect((0.5, 0), pos=(110, 30), size=(190, 64)), "LATER",
               [call("rate_us_panel", "hide")], primary=False, size=24),
    ])


def share_panels():
    share = modal("share_us_panel", (520, 300), [
        title("SHARE & EARN", ACCENT, -28, 34),
        ui("Coin", rect((0.5, 1), pos=(-150, -102), size=(48, 48)), image("ui/icon_coin.png")),
        label("Reward", rect((0.5, 1), (0, 1), (-116, -100), (300, 52)), "+100 coins for sharing", 24,
              "middle_left", TEXT),
        button("ShareButton", rect((0.5, 0), pos=(-110, 30), size=(190, 64)), "SHARE", gui("share_game")),
        button("CloseButton", rect((0.5, 0), pos=(110, 30), size=(190, 64)), "NO THANKS", gui("share_close_btn"),
               primary=False, size=22),
    ])
    added = modal("share_added_coins", (440, 280), [
        title("THANK YOU!", SUCCESS, -28, 34),
        ui("Coin", rect((0.5, 1), pos=(-84, -106), size=(56, 56)), image("ui/icon_coin.png")),
        label("Amount", rect((0.5, 1), (0, 1), (-46, -102), (200, 64)), "+100", 44, "middle_left", GOLD),
        button("OkButton", rect((0.5, 0), pos=(0, 28), size=(220, 64)), "OK", gui("ok_pressed_share_added_coins")),
    ])
    return [share, added]


def store_panel():
    # The consumables store of the menu, over the play HUD or the failure panel (the HUD says
    # which with "set_prev_panel"); it pauses the level while it is open.
    return menu_shop.level_store("store_panel", "store_nec_panel", "ingame_penel")


def loading_panel():
    """The loading screen the end panel's buttons leave through: the level again, or another scene."""
    return ui("loading_obj", stretch(), image(color=SURFACE, raycast=True),
              comp("loading_text", {"percentage_loaded": ref("loading_percent"), "loading_bar": ref("loading_fill")}),
              id="loading_obj", active=False, children=[
        label("Text", rect((0.5, 0.5), pos=(0, 30), size=(600, 60)), "LOADING...", 40),
        label("Percent", rect((0.5, 0.5), pos=(0, -70), size=(300, 40)), "0%", 28, id="loading_percent"),
        ui("Bar", rect((0.5, 0.5), pos=(0, -30), size=(420, 16)), image("ui/slider_track.sprite.json"), children=[
            ui("Fill", stretch(2), image(color=SUCCESS, kind="filled", fill_method="horizontal", fill_origin=0,
                                         fill_amount=0), id="loading_fill")]),
    ])


def start_panel():
    tips = [("Drag", "to aim the scope"), ("Fire", "button to shoot"), ("Tap", "an arrow at forks")]
    tip_objs = []
    for i, (key, rest) in enumerate(tips):
        x = -300 + 300 * i
        tip_objs.append(ui(f"Tip{i + 1}", rect((0.5, 0.5), pos=(x, -40), size=(270, 56)), image(PANEL), children=[
            label("Key", rect((0, 0.5), pos=(16, 0), size=(70, 40)), key.upper(), 20, "middle_left", ACCENT),
            label("Rest", rect((0, 0.5), pos=(86, 0), size=(176, 40)), rest, 18, "middle_left", TEXT),
        ]))
    start_button = button("StartButton", rect((0.5, 0), pos=(0, 90), size=(440, 100)), "TAP TO START",
                          [call("starter", "start_the_game")], size=40)
    return ui("start_panel", stretch(), image(color="#0A0F14A8", raycast=True), no_banner(),
              comp("button", {"transition": "none", "on_click": [call("starter", "start_the_game")]}),
              comp("level_briefing", {"titles": [title for title, _ in BRIEFINGS],
                                      "lines": [line for _, line in BRIEFINGS],
                                      "kicker_label": ref("briefing_kicker"), "title_label": ref("briefing_title"),
                                      "line_label": ref("briefing_line")}),
              id="start_panel", children=[
                  label("Kicker", rect((0.5, 1), pos=(0, -110), size=(700, 30)), "MISSION BRIEFING", 20, color=ACCENT,
                        id="briefing_kicker"),
                  label("Title", rect((0.5, 1), pos=(0, -146), size=(900, 70)), "CLEAR THE ROUTE", 56,
                        id="briefing_title"),
                  # Room for two lines: a level's own briefing may be longer than the default one.
                  label("Body", rect((0.5, 1), pos=(0, -218), size=(980, 64)),
                        "Take out every hostile on the way. Spare the civilians.", 22, color=MUTED,
                        id="briefing_line"),
                  *tip_objs,
                  start_button,
              ])


def hud():
    fields = {
        "ingame_penel": ref("ingame_penel"), "pause_panel": ref("pause_panel"),
        "level_success_panel": ref("level_success_panel"), "level_fail_panel": ref("level_fail_panel"),
        "scrath_panel": ref("scrath_panel"), "store_panel": ref("store_panel"), "rate_us_panel": ref("rate_us_panel"),
        "rate_us_check_panel": ref("rate_us_check_panel"), "share_us_panel": ref("share_us_panel"),
        "share_added_coins": ref("share_added_coins"), "doubled_panel": ref("doubled_panel"),
        "loading_obj": ref("loading_obj"),
        "enemies_killed_count": ref("enemies_killed_count"), "air_strike_count": ref("air_strike_count"),
        "medi_kit_count": ref("medi_kit_count"), "armour_value_count": ref("armour_value_count"),
        "clipsize_count": ref("clipsize_count"), "headshot_count": ref("headshot_count"),
        "double_coins_text": ref("double_coins_text"), "game_end_total_coins": ref("game_end_total_coins"),
        "game_end_enimies_killed_count": ref("game_end_enimies_killed_count"),
        "game_end_accuracy_count": ref("game_end_accuracy_count"),
        "health_value_count": ref("health_value_count"), "armour_label": ref("armour_label"),
        "headshot_obj": ref("headshot_obj"), "misslife_obj": ref("misslife_obj"), "cross_obj": ref("cross_obj"),
    }
    children = [
        # A soft vignette over the play; the level end takes it away with the play HUD.
        ui("scrath_panel", stretch(), image(HUD + "vignette.png"),
           comp("ui_popup", {"panel": ref("ingame_penel"), "style": "fade", "duration": 0.15}), id="scrath_panel"),
        ingame_panel(),
        pause_panel(),
        success_panel(),
        fail_panel(),
        rate_check_panel(),
        rate_panel(),
        *share_panels(),
        *store_panel(),
        start_panel(),
        loading_panel(),
    ]
    # MenuGUI keeps the cursor free for the end panels' buttons. A wave level is won when its last
    # wave is down and one helicopter has been brought down (every wave level sends at least one);
    # no armoured car is asked for while the rifle is the only weapon that can be fired at one.
    manager = comp("GameManager", {"max_heli": 1, "max_humvee": 0})
    return canvas_root("InGameGUI", 10, [comp("InGameGUI", fields), manager, comp("MenuGUI"),
                                         comp("level_Start_analytics")], children,
                       id=HUD_ID, tag="ingamegui")


# ---------------------------------------------------------------- level, look and sound

def starter():
    env = [ENVIRONMENTS.get(i) for i in range(LEVEL_COUNT)]
    at = [ref("env_origin") if i in ENVIRONMENTS else None for i in range(LEVEL_COUNT)]
    return obj("LevelStarter", [comp("game_starter", {
        "env_array": env,
        "env_array_pos": at,
        "prefabs_enemy_objs": SOLDIERS,
        "civilians": CIVILIANS,
        "start_panel": ref("start_panel"),
        "start_objs": [ref("ingame_penel")],
    }), comp("golden_bullet_setter")], id="starter", children=[obj("EnvOrigin", id="env_origin", position=(0, 0, 0))])


# The characters handed to every environment; their templates live with the opponents.
SOLDIERS = [f"templates/soldiers/soldier_{kind}.json" for kind in ("urban", "night", "olive", "desert")]
CIVILIANS = [f"templates/civilians/civilian_{kind}.json" for kind in ("red_shirt", "white_shirt", "yellow_dress")]


def look():
    # Dusk: a blue-purple sky going orange at the horizon, a low warm sun down the street and a
    # violet haze that swallows the far end.
    return [
        obj("LevelLook", [comp("scene_lighting", {
            "ambient_light": [0.34, 0.31, 0.44], "fog": True, "fog_color": [0.42, 0.33, 0.45], "fog_density": 0.016,
            "sky_color": [0.16, 0.17, 0.42], "horizon_color": [0.98, 0.55, 0.30],
            "ground_color": [0.16, 0.13, 0.18]})]),
        obj("Sun", [comp("light", {"type": "directional", "color": [1.0, 0.62, 0.38], "intensity": 0.85})],
            rotation=(10, 185, 0)),
    ]


def voice():
    v = "voice/"

    def s(stem):
        return "sounds/" + stem + ".ogg"

    def many(stem, n):
        return [s(stem)] + [s(f"{stem}_{i}") for i in range(2, n + 1)]

    fields = {
        "zoom_in": s("ui/zoom_in"), "zoom_out": s("ui/zoom_out"), "pointer": s("ui/pointer"),
        "enemy_die_sound": many(v + "play_enemy_die_sound", 3),
        "mans_left": many(v + "play_mans_left", 6),
        "fail_music": s("music/fail_music"), "success_music": s("music/success_music"),
        "looser": s(v + "play_looser"),
        "mission_accom": many(v + "play_mission_accomplished", 2),
        "open_fire": s(v + "play_open_fire"), "random_military_sound": s(v + "play_random_military_sound"),
        "request_air_support": s(v + "play_request_air_support"),
        "you_not_forjob": s(v + "play_youare_notforjob"), "under_heavy_fire": s(v + "play_under_heavyfire"),
        "spotted_sound": s(v + "play_spotted_sound"),
        "generic_mission_fail": many(v + "play_generic_mission_fail", 2),
        "wave_sounds": many(v + "play_wave_sound", 3),
        "you_are_notgood": s(v + "play_youare_notgood"),
        "dont_waste_bullet": many(v + "play_dont_waste_bulet", 2),
        "golden_bullet": many(v + "play_golden_shot", 2),
        "head_shot": s(v + "play_head_shot"),
        "kill_them_all": many(v + "play_kill_em_all", 2),
        "shoot_for_head": s(v + "play_shoot_for_head"), "try_again": s(v + "play_try_again"),
        "try_some_time": s(v + "try_some_othertime"),
        "barrel_blast": s("blasts/barrel_blast"), "fire_sound": s("weapons/play_fire_sound"),
        "heli_destroy_sound": s("vehicles/heli_destroy_sound"),
        "random_vocals": many(v + "random_vocals_sounds", 4),
    }
    return [
        obj("VoiceCues", [comp("audio_source", {"volume": 1.0, "play_on_awake": False}), comp("AudioPause"),
                          comp("interactive_sound_player", fields)], tag="interactive_sound"),
        # The start screen plays the menu music; the HUD switches it from there.
        obj("LevelMusic", [
            comp("audio_source", {"clip": s("music/menu_loop"), "loop": True, "volume": 0.55, "play_on_awake": False}),
            comp("AudioPause", {"isMusic": True}),
            comp("ingame_music", {"clip1": s("music/play_loop"), "clip2": s("music/menu_loop"),
                                  "clip3": s("music/level_end_loop")}),
        ], tag="ingame_music"),
    ]


def consumables():
    # The HUD's air-strike and medic-kit buttons spend the stored items through it; the jet is
    # flown in behind the player.
    return obj("StoreItems", [
        comp("audio_source", {"volume": 1.0, "play_on_awake": False}), comp("AudioPause"),
        comp("store_item_controller", {"jet": "templates/explosives/air_strike_jet.json",
                                       "medic_kit_sound": "sounds/weapons/medic_kit.ogg"}),
    ], tag="store_item_controller")


def scene():
    # The music player comes first: the HUD looks it up by tag when it is created, and lookups
    # see only objects already switched on. The HUD must exist before the level starter starts.
    voice_cues, music = voice()
    return {"objects": [music, hud(), starter(), consumables()] + look() + [voice_cues]}


def clips():
    """The HUD's own clips: a badge that bumps in and hides itself, a warning that hides itself."""
    bump = [[0.0, 1.3, 0.0, 0.0], [0.15, 1.0, 0.0, 0.0], [1.6, 1.0, 0.0, 0.0]]
    return {
        "hud_badge.json": {"name": "hud_badge", "length": 1.6, "wrap": "once",
                           "tracks": {"": {"scale.x": bump, "scale.y": bump}},
                           "events": [{"time": 1.45, "method": "hide"}]},
        "hud_warning.json": {"name": "hud_warning", "length": 2.6, "wrap": "once",
                             "tracks": {"Banner": {"scale.x": bump, "scale.y": bump}},
                             "events": [{"time": 2.5, "method": "hide"}]},
        # The hurt splash of the rail HUD: the controller shows it and plays this; it goes again.
        "hud_hurt.json": {"name": "hud_hurt", "length": 0.6, "wrap": "once",
                          "tracks": {"": {"scale.x": [[0.0, 1.15, 0.0, 0.0], [0.6, 1.0, 0.0, 0.0]],
                                          "scale.y": [[0.0, 1.15, 0.0, 0.0], [0.6, 1.0, 0.0, 0.0]]}},
                          "events": [{"time": 0.45, "method": "hide"}]},
    }
