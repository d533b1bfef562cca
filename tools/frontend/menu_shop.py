#!/usr/bin/env python3
"""Writes the menu's shop panels as templates under content/templates/menu/ (one root object
each, laid out for a phone held sideways):

    weapons_panel.json    the rifles: browse, buy, equip, open the upgrades, go on to the level
    upgrade_panel.json    one page per rifle with its magazine, damage and zoom rows
    store_panel.json      medic kits, air strikes and rocket packs for coins, on three tabs
    settings_panel.json   look sensitivity, effects and music volume, the music and sound toggles
    nec_panel.json        "not enough coins", which returns the player to where he was

their pictures (content/menu/shop/), and a test scene "shop_test" (content/scenes/shop_test.json)
that instances the five panels under one canvas with a small hub and a loading screen, wired as
the main menu wires them. `instances()` gives that wiring to any scene that holds the panels.

The rifles are those of the weapon table (tools/levels/rifle_table.py): its names, prices,
figures and upgrade prices, which the level's rifle rig is built from too. Standard library only; the same sources give the same bytes, so `--check` tells
whether the committed files are current.

    python3 tools/frontend/menu_shop.py          # write the files that changed
    python3 tools/frontend/menu_shop.py --check  # exit 1 and list the files that would change
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "levels"))
sys.path.insert(0, os.path.join(HERE, ".."))

from common import generated  # noqa: E402
from kit import (ACCENT, BUTTON_2, GOLD, HUD, MUTED, PANEL, SUCCESS, SURFACE, SURFACE_2, TEXT, button,  # noqa: E402
                 call, canvas_root, comp, document, image, label, obj, rect, ref, shade, stretch, ui)
import rifle_table  # noqa: E402
import shop_pictures  # noqa: E402

TOOL = "tools/frontend/menu_shop.py"
COIN = "ui/icon_coin.png"
SHOP = "menu/shop/"

# ---------------------------------------------------------------- the weapons
#
# The rifles, their prices, figures and upgrade prices come from the weapon table the level's
# rifle rig is built from (tools/levels/rifle_table.py); this panel adds only the picture's path.
WEAPONS = [dict(r, picture=f"{SHOP}rifle_{r['number']}.png") for r in rifle_table.RIFLES]

STATS = [("clipsize", "MAGAZINE"), ("damage", "DAMAGE"), ("zoom", "ZOOM")]

# The store's offers: (pack size, price in coins), per tab.
STORE_TABS = [
    ("MEDIC KITS", "buy_medic_pack", HUD + "medkit.png", "medic", [(2, 40), (5, 90), (12, 200)]),
    ("AIR STRIKES", "buy_air_strike_pack", HUD + "jet.png", "airstrike", [(1, 60), (3, 160), (8, 400)]),
    ("ROCKETS", "buy_rocket_pack", SHOP + "rocket_pack.png", None, [(5, 50), (15, 130), (40, 320)]),
]

# The names the main menu scene gives the panel instances.
NAMES = {"weapons": "Weapon_Selection", "upgrade": "Weapon_upgarde", "store": "mstore",
         "settings": "setting_menu_panel", "nec": "nec_panel"}


def first_level(w, stat):
    return rifle_table.levels(w, stat)[0]


def final_level(w, stat):
    return rifle_table.levels(w, stat)[1]


# ---------------------------------------------------------------- shared pieces

def tagged(o, tag):
    """The main menu finds the store and the not-enough-coins panel by these tags."""
    o["tag"] = tag
    return o


def backdrop():
    # Takes every touch, so nothing behind the panel reacts.
    return [image(color=SURFACE, raycast=True)]


def coins_box(id_prefix):
    value = f"{id_prefix}_coins"
    return ui("Coins", rect((1, 1), pos=(-24, -16), size=(200, 64)), image(PANEL), children=[
        ui("Icon", rect((0, 0.5), pos=(14, 0), size=(40, 40)), image(COIN)),
        ui("Value", rect((1, 0.5), pos=(-16, 0), size=(130, 44)), comp("text_label", {
            "text": "0", "font_size": 30, "alignment": "middle_right", "color": GOLD}),
           comp("show_values", {"type": "coins", "text": ref(value)}), id=value),
    ])


def top_bar(title_text, back_calls, id_prefix, back_id=None):
    return ui("TopBar", rect((0, 1), (0.5, 1), (0, 0), (0, 96), anchor_max=(1, 1)), children=[
        button("Back", rect((0, 1), pos=(24, -16), size=(150, 64)), "BACK", back_calls, primary=False, size=24,
               id=back_id),
        label("Title", rect((0.5, 1), pos=(0, -16), size=(600, 64)), title_text, 40),
        coins_box(id_prefix),
    ])


def bar(name, fill_id, size, segments=5):
    """A level bar: a track, its fill (level x 0.2 of the width) and the segment marks."""
    marks = [ui(f"Mark{i}", rect((i / segments, 0.5), pos=(0, 0), size=(3, size[1] + 4)), image(color=SURFACE))
             for i in range(1, segments)]
    return ui(name, rect((0, 0.5), pos=(0, 0), size=size), image("ui/slider_track.sprite.json"), children=[
        ui("Fill", stretch(3), image(color=ACCENT, kind="filled", fill_method="horizontal", fill_origin=0,
                                     fill_amount=0.2), id=fill_id),
        *marks,
    ])


# ---------------------------------------------------------------- weapons panel

def stat_line(w, stat, caption, y):
    """One figure of a card: the stat's upgrade level (a display row: no price, no button).
    Showing the card writes the level's first value. The magazine shows one cartridge per
    level, the others a bar."""
    n = w["number"]
    top = final_level(w, stat)
    first = first_level(w, stat)
    prices = rifle_table.upgrade_prices(w, stat)
    fields = {"inventory_name": stat, "weapon_number": n, "initial_value": first, "final_value": top,
              "upgrade_prices": prices}
    extra = []
    if stat == "clipsize":
        blips = [f"card{n}_blip{i}" for i in range(1, top + 1)]
        shown = [ui(f"Blip{i}", rect((0, 0.5), pos=(112 + 26 * (i - 1), 0), size=(20, 26)),
                    image(HUD + "cartridge.png", preserve_aspect=True), id=b) for i, b in enumerate(blips, start=1)]
        extra = [comp("clip_size_controller", {"weapon_number": n, "initial_value": first, "final_value": top,
                                               "blips": [None] + [ref(b) for b in blips],
                                               "upgrade_prices": prices})]
    else:
        fill = f"card{n}_{stat}_fill"
        fields["bar_image"] = ref(fill)
        shown = [ui("BarHolder", rect((0, 0.5), pos=(112, 0), size=(190, 14)), children=[bar("Bar", fill, (190, 14))])]
    return ui(caption.title(), rect((0, 1), pos=(440, y), size=(320, 30)), comp("inventory", fields), *extra,
              children=[label("Caption", rect((0, 0.5), pos=(0, 0), size=(110, 28)), caption, 16, "middle_left",
                              MUTED)] + shown)


def weapon_card(w):
    n = w["number"]
    price_id = f"price{n}"
    locked = ui("Locked", rect((0, 0), (0, 0), (0, 0), (0, 96), anchor_max=(1, 0)), id=f"locked{n}", children=[
        ui("Lock", rect((0, 0.5), pos=(32, 0), size=(48, 48)), image(SHOP + "lock.png")),
        ui("Coin", rect((0, 0.5), pos=(96, 0), size=(40, 40)), image(COIN)),
        label("Price", rect((0, 0.5), pos=(144, 0), size=(160, 48)), str(w["price"]), 34, "middle_left", GOLD,
              id=price_id),
        button("Buy", rect((1, 0.5), pos=(-28, 0), size=(220, 64)), "BUY",
               [call("weapons", "buy_weapon", ref(price_id))], size=28),
    ])
    owned = ui("Owned", rect((0, 0), (0, 0), (0, 0), (0, 96), anchor_max=(1, 0)), id=f"owned{n}", children=[
        button("Upgrade", rect((0, 0.5), pos=(28, 0), size=(220, 64)), "UPGRADE",
               [call("weapons", "upgrade_character", n)], primary=False, size=24),
        button("Equip", rect((1, 0.5), pos=(-28, 0), size=(220, 64)), "EQUIP", [call(f"card{n}", "btn_equip")],
               size=26, id=f"equip{n}"),
        ui("Equipped", rect((1, 0.5), pos=(-28, 0), size=(220, 64)), image(BUTTON_2, SUCCESS), id=f"equipped{n}",
           children=[label("Text", stretch(), "EQUIPPED", 24)]),
    ])
    figures = rifle_table.card_figures(w)
    stats = [stat_line(w, stat, caption, -112 - 40 * i) for i, (stat, caption) in enumerate(STATS)]
    return ui(f"Card{n}", rect((0.5, 0.5), pos=(0, -4), size=(780, 400)), image(PANEL),
              comp("guns", {"this_weapon_no": n, "locked_obj": ref(f"locked{n}"), "unlocked_obj": ref(f"owned{n}")}),
              comp("equip_weapon_buttons", {"equip_btn_obj": ref(f"equip{n}"),
                                            "equiped_btn_obj": ref(f"equipped{n}")}),
              id=f"card{n}", active=False, children=[
                  label("Number", rect((0, 1), pos=(28, -20), size=(120, 26)), f"RIFLE {n} / {len(WEAPONS)}", 16,
                        "middle_left", ACCENT),
                  label("Name", rect((0, 1), pos=(28, -46), size=(500, 48)), w["name"], 36, "middle_left"),
                  ui("Picture", rect((0, 1), pos=(16, -96), size=(400, 125)),
                     image(w["picture"], preserve_aspect=True)),
                  label("Figures", rect((0, 1), pos=(28, -240), size=(720, 30)), figures, 18, "middle_left", MUTED),
                  *stats,
                  ui("Divider", rect((0, 0), (0.5, 0.5), (0, 100), (-40, 2), anchor_max=(1, 0)),
                     image(color="#3C5060")),
                  locked,
                  owned,
              ])


def weapons_panel():
    cards = [weapon_card(w) for w in WEAPONS]
    arrow = 72
    children = [
        top_bar("ARMOURY", [call("weapons", "back_pressed")], "weapons"),
        ui("Cards", stretch(), children=cards),
        button("Prev", rect((0.5, 0.5), pos=(-470, -4), size=(arrow, arrow)), "", [call("weapons", "prev_weapon_btn_click")],
               primary=False, extra_children=[ui("Icon", rect((0.5, 0.5), size=(40, 40)),
                                                  image("ui/icon_arrow_left.png"))]),
        button("Next", rect((0.5, 0.5), pos=(470, -4), size=(arrow, arrow)), "",
               [call("weapons", "next_weapon_btn_click_2")], primary=False,
               extra_children=[ui("Icon", rect((0.5, 0.5), size=(40, 40)), image("ui/icon_arrow_right.png"))]),
        ui("Scope", rect((0, 0), pos=(24, 24), size=(240, 64)), image(PANEL), comp("test", {
            "zoom_level_text": ref("zoom_label")}), children=[
            label("Caption", rect((0, 0.5), pos=(16, 0), size=(110, 40)), "SCOPE", 18, "middle_left", MUTED),
            label("Value", rect((1, 0.5), pos=(-16, 0), size=(110, 44)), "10X", 30, "middle_right", TEXT,
                  id="zoom_label"),
        ]),
        button("Play", rect((1, 0), pos=(-24, 24), size=(260, 72)), "PLAY", [call("weapons", "next_pressed")],
               size=34),
    ]
    fields = {"guns": [None] + [ref(f"card{w['number']}") for w in WEAPONS], "loading_panel": None,
              "main_menu": None, "not_enough_coinobj": None, "character_upgrade_panel": None}
    return ui(NAMES["weapons"], stretch(), *backdrop(), comp("weapon_selection", fields), id="weapons",
              children=children)


# ---------------------------------------------------------------- upgrade panel

def upgrade_row(w, stat, caption, y):
    n = w["number"]
    rid = f"w{n}_{stat}"
    return ui(caption.title(), rect((0, 1), pos=(440, y), size=(620, 96)), image(PANEL, "#C8D2DC"),
              comp("inventory", {"inventory_name": stat, "weapon_number": n,
                                 "initial_value": first_level(w, stat), "final_value": final_level(w, stat), "upgrade_price_text": ref(rid + "_price"),
                                 "upgrade_btn": ref(rid + "_button"), "not_enough_coinobj": None,
                                 "weapon_upgrade": ref("upgrade"), "bar_image": ref(rid + "_fill"),
                                 "upgrade_prices": rifle_table.upgrade_prices(w, stat)}), id=rid, children=[
                  label("Caption", rect((0, 1), pos=(20, -10), size=(200, 30)), caption, 20, "middle_left", MUTED),
                  ui("BarHolder", rect((0, 0), pos=(20, 22), size=(260, 20)), children=[
                      bar("Bar", rid + "_fill", (260, 20))]),
                  ui("Coin", rect((0, 0.5), pos=(300, 0), size=(34, 34)), image(COIN)),
                  label("Price", rect((0, 0.5), pos=(340, 0), size=(120, 40)), "0", 26, "middle_left", GOLD,
                        id=rid + "_price"),
                  button("Upgrade", rect((1, 0.5), pos=(-16, 0), size=(140, 60)), "+", [call(rid, "upgrade_pressed")],
                         size=36, id=rid + "_button"),
              ])


def upgrade_page(w):
    n = w["number"]
    rows = [upgrade_row(w, stat, caption, -24 - 108 * i) for i, (stat, caption) in enumerate(STATS)]
    return ui(f"Page{n}", rect((0.5, 0.5), pos=(0, -8), size=(1080, 360)), id=f"page{n}", active=False, children=[
        ui("Rifle", rect((0, 1), pos=(0, 0), size=(420, 348)), image(PANEL), children=[
            label("Name", rect((0.5, 1), pos=(0, -24), size=(380, 44)), w["name"], 32),
            ui("Picture", rect((0.5, 0.5), pos=(0, 0), size=(380, 119)), image(w["picture"], preserve_aspect=True)),
            label("Hint", rect((0.5, 0), pos=(0, 24), size=(380, 60)),
                  "Each level costs coins. The button goes when the last level is bought.", 18, color=MUTED),
        ]),
        *rows,
    ])


def upgrade_panel():
    pages = [upgrade_page(w) for w in WEAPONS]
    fields = {"guns": [None] + [ref(f"page{w['number']}") for w in WEAPONS], "weapons_selection_panel": None}
    return ui(NAMES["upgrade"], stretch(), *backdrop(), comp("weapons_upgrade", fields), id="upgrade", children=[
        top_bar("UPGRADES", [call("upgrade", "back_pressed")], "upgrade"),
        ui("Pages", stretch(), children=pages),
    ])


# ---------------------------------------------------------------- store panel

def offer(tab, i, pack, price, icon, method):
    oid = f"offer{tab}_{i}"
    return ui(f"Offer{i + 1}", rect((0.5, 0.5), pos=(-330 + 330 * i, 0), size=(300, 300)), image(PANEL, "#C8D2DC",
                                                                                              raycast=True),
              comp("button", {"on_click": [call("store", method, ref(oid))]}),
              comp("purchase_meta", {"text_label": ref(oid + "_price"), "number_of_items": pack, "price": price}),
              id=oid, children=[
                  ui("Icon", rect((0.5, 1), pos=(0, -28), size=(110, 110)), image(icon, preserve_aspect=True)),
                  label("Pack", rect((0.5, 1), pos=(0, -146), size=(260, 56)), f"x{pack}", 44),
                  ui("Price", rect((0.5, 0), pos=(0, 22), size=(220, 64)), image(BUTTON_2),
                     children=[
                         ui("Coin", rect((0, 0.5), pos=(22, 0), size=(36, 36)), image(COIN)),
                         label("Value", rect((1, 0.5), pos=(-22, 0), size=(140, 48)), str(price), 30,
                               "middle_right", GOLD, id=oid + "_price"),
                     ]),
              ])


def store_page(t, title_text, method, icon, count_kind, offers):
    owned = []
    if count_kind:
        cid = f"owned{t}"
        owned = [ui("Owned", rect((0.5, 0), pos=(0, -16), size=(400, 36)), children=[
            label("Caption", rect((0.5, 0.5), pos=(-70, 0), size=(200, 34)), "YOU HAVE", 20, "middle_right", MUTED),
            ui("Value", rect((0.5, 0.5), pos=(90, 0), size=(100, 36)),
               comp("text_label", {"text": "0", "font_size": 26, "alignment": "middle_left", "color": TEXT}),
               comp("show_values", {"type": count_kind, "text": ref(cid)}), id=cid),
        ])]
    return ui(f"Page{t}", rect((0.5, 0.5), pos=(0, -30), size=(1000, 330)), id=f"store_page{t}", active=t == 0,
              children=[offer(t, i, pack, price, icon, method) for i, (pack, price) in enumerate(offers)] + owned)


def store_tabs():
    tabs = []
    for t, (title_text, _, _, _, _) in enumerate(STORE_TABS):
        tabs.append(ui(f"Tab{t}", rect((0.5, 1), pos=(-250 + 250 * t, -112), size=(230, 56)),
                       image(BUTTON_2, raycast=True), comp("button", {"on_click": [call("store", "button_item_clicked", t)]}),
                       children=[
                           label("Text", stretch(), title_text, 22),
                           ui("Marker", rect((0, 0), (0.5, 0), (0, -6), (-16, 5), anchor_max=(1, 0)),
                              image(color=ACCENT), id=f"marker{t}", active=t == 0),
                       ]))
    return tabs


def store_panel():
    pages = [store_page(t, *tab) for t, tab in enumerate(STORE_TABS)]
    rifle_names = [None] + [f"rifle_name{w['number']}" for w in WEAPONS]
    rifle_labels = [label(f"Rifle{w['number']}", stretch(), w["name"], 18, "middle_left", TEXT,
                          id=f"rifle_name{w['number']}") for w in WEAPONS]
    for o in rifle_labels:
        o["active"] = False
    equipped = ui("Equipped", rect((0, 0), pos=(24, 24), size=(380, 48)), image(PANEL),
                  comp("store_item_open", {"items": [ref(x) if x else None for x in rifle_names],
                                           "items_upgrade": [None] * len(rifle_names)}), children=[
                      label("Caption", rect((0, 0.5), pos=(16, 0), size=(130, 30)), "YOUR RIFLE", 16,
                            "middle_left", MUTED),
                      ui("Name", rect((0, 0.5), pos=(150, 0), size=(220, 30)), children=rifle_labels),
                  ])
    fields = {"nec_panel": None, "store_item": [ref(f"store_page{t}") for t in range(len(STORE_TABS))],
              "store_item_button": [ref(f"marker{t}") for t in range(len(STORE_TABS))], "panel_to_activate": 0}
    return tagged(ui(NAMES["store"], stretch(), *backdrop(), comp("store_selection", fields), id="store",
                     children=[top_bar("STORE", [call("store", "back_pressed")], "store"), *store_tabs(), *pages,
                               equipped,
                               video_button("StoreVideoButton", rect((1, 0), (1, 0), (-24, 24), (380, 48)),
                                            "WATCH A VIDEO: +25 COINS", 25)]), "store")


# ---------------------------------------------------------------- settings panel

# The card's two columns: sound and look on the left, the comfort rows on the right.
LEFT_X = -290
RIGHT_X = 300


def slider_row(name, caption, kind, y, value):
    sid = f"{name}_slider"
    return ui(name, rect((0.5, 1), pos=(LEFT_X, y), size=(560, 80)), children=[
        label("Caption", rect((0, 0.5), pos=(0, 0), size=(230, 40)), caption, 22, "middle_left", TEXT),
        ui("Slider", rect((1, 0.5), pos=(0, 0), size=(310, 34)), image("ui/slider_track.sprite.json", raycast=True),
           comp("slider", {"fill_rect": ref(sid + "_fill"), "handle_rect": ref(sid + "_handle"), "min_value": 0,
                           "max_value": 1, "value": value,
                           "on_value_changed": [call(sid, "on_slider_change")]}),
           comp(kind, {"sen_slider": ref(sid)}), comp("slider_sound"), id=sid, children=[
               ui("FillArea", rect((0, 0), (0.5, 0.5), (0, 0), (-8, -8), anchor_max=(1, 1)), children=[
                   ui("Fill", rect((0, 0), (0.5, 0.5), (0, 0), (0, 0), anchor_max=(value, 1)),
                      image("ui/slider_fill.sprite.json"), id=sid + "_fill")]),
               ui("HandleArea", rect((0, 0), (0.5, 0.5), (0, 0), (-36, 0), anchor_max=(1, 1)), children=[
                   ui("Handle", rect((value, 0), (0.5, 0.5), (0, 0), (44, 10), anchor_max=(value, 1)),
                      image("ui/slider_handle.png", preserve_aspect=True), id=sid + "_handle")]),
           ]),
    ])


def toggle(name, caption, is_music, x):
    tid = f"{name}_toggle"
    stem = "music" if is_music else "sound"
    return ui(name, rect((0.5, 1), pos=(LEFT_X + x, -380), size=(260, 80)), children=[
        label("Caption", rect((0, 0.5), pos=(0, 0), size=(160, 40)), caption, 24, "middle_left", TEXT),
        ui("Toggle", rect((1, 0.5), pos=(0, 0), size=(80, 80)), image(f"{SHOP}{stem}_on.png", raycast=True),
           comp("button", {"on_click": [call(tid, "sprite_swap" if is_music else "sprite_swap2")]}),
           comp("sprite_switch", {"is_music": is_music, "image_1": f"{SHOP}{stem}_off.png",
                                  "image_2": f"{SHOP}{stem}_on.png"}), id=tid),
    ])


# The comfort rows: (object name, caption, profile key); a press on the value shows the next.
COMFORT_ROWS = [
    ("LookWide", "LOOK SPEED, WIDE", "comfort_look_scale_0"),
    ("LookZoom1", "LOOK SPEED, ZOOM 1", "comfort_look_scale_1"),
    ("LookZoom2", "LOOK SPEED, ZOOM 2", "comfort_look_scale_2"),
    ("LookZoom3", "LOOK SPEED, ZOOM 3", "comfort_look_scale_3"),
    ("InvertLook", "INVERT LOOK", "comfort_invert_look"),
    ("Crosshair", "CROSSHAIR", "comfort_crosshair"),
    ("LeftHanded", "LEFT-HANDED", "comfort_left_handed"),
    ("ReduceMotion", "REDUCE MOTION", "comfort_reduce_motion"),
]


def comfort_row(name, caption, key, y):
    rid = f"comfort_{name}"
    return ui(name, rect((0.5, 1), pos=(RIGHT_X, y), size=(520, 46)), children=[
        label("Caption", rect((0, 0.5), pos=(0, 0), size=(290, 40)), caption, 20, "middle_left", TEXT),
        ui("Value", rect((1, 0.5), pos=(0, 0), size=(210, 42)), image("ui/button.sprite.json", raycast=True),
           comp("button", {"on_click": [call(rid, "next_value")]}),
           comp("comfort_row", {"key": key, "value_label": ref(rid + "_text")}), id=rid, children=[
               label("Text", stretch(), "", 20, id=rid + "_text")]),
    ])


def settings_panel():
    card = ui("Card", rect((0.5, 0.5), pos=(0, -30), size=(1200, 480)), image(PANEL), children=[
        slider_row("Sensitivity", "LOOK SENSITIVITY", "sensitivity_value", -40, 0.5),
        slider_row("Effects", "EFFECTS VOLUME", "sound_senstivity_value", -140, 0.5),
        slider_row("Music", "MUSIC VOLUME", "music_senstivity_value", -240, 0.5),
        toggle("MusicToggle", "MUSIC", True, -140),
        toggle("SoundToggle", "SOUND", False, 140),
        *[comfort_row(n, c, k, -30 - 54 * i) for i, (n, c, k) in enumerate(COMFORT_ROWS)],
    ])
    return ui(NAMES["settings"], stretch(), *backdrop(), id="settings", children=[
        # The menu sets what its back button does (main_menu_1.back_of_setting_pressed).
        top_bar("SETTINGS", [], "settings", back_id="settings_back"),
        card,
    ])


# ---------------------------------------------------------------- not-enough-coins panel

def video_button(name, rect_comp, caption, coins):
    """A rewarded video offer: the player's choice; watched to its end it pays `coins` and shows
    the menu's reward panel (wired by the menu scene)."""
    b = button(name, rect_comp, caption, [call(name.lower(), "double_coins_pressed")], primary=False, size=20,
               id=name.lower())
    b["components"].append(comp("reward_video_interface", {"is_any_panel_to_enable": True,
                                                           "how_much_coins_to_give": coins}))
    return b


def nec_panel():
    card = ui("Card", rect((0.5, 0.5), size=(560, 420)), image(PANEL), children=[
        label("Title", rect((0.5, 1), pos=(0, -28), size=(500, 56)), "NOT ENOUGH COINS", 36, color=GOLD),
        ui("Coin", rect((0.5, 1), pos=(0, -100), size=(72, 72)), image(COIN)),
        label("Body", rect((0.5, 1), pos=(0, -178), size=(500, 56)),
              "Clear more levels to earn coins, then come back.", 22, color=MUTED),
        video_button("VideoButton", rect((0.5, 0), pos=(0, 108), size=(380, 60)), "WATCH A VIDEO: +50 COINS", 50),
        button("Ok", rect((0.5, 0), pos=(0, 28), size=(240, 64)), "OK", [call("nec", "ok_pressed")]),
    ])
    return tagged(ui(NAMES["nec"], stretch(), comp("nec_selection", {"main_menu_panel": None}), id="nec",
                     children=[shade("C8"), card]), "nec")


TEMPLATES = {
    "weapons_panel.json": (weapons_panel, "The weapon selection panel: one card per rifle of the weapon table."),
    "upgrade_panel.json": (upgrade_panel, "The weapon upgrade panel: one page per rifle, three rows each."),
    "store_panel.json": (store_panel, "The consumables store: medic kits, air strikes and rocket packs."),
    "settings_panel.json": (settings_panel, "The settings panel: three sliders, the music and sound toggles and the "
                                            "comfort rows."),
    "nec_panel.json": (nec_panel, "The not-enough-coins panel."),
}


# ---------------------------------------------------------------- wiring in a scene

def instances(main_menu, loading, active=None, prefix=""):
    """The five panel instances of a scene, wired to each other and to the scene's main menu
    panel and loading screen (ids of that scene). Ids of the instances: prefix + the names in
    NAMES' values. `active` names the one panel shown at load (None: all hidden)."""
    ids = {k: prefix + v for k, v in NAMES.items()}

    def inst(key, overrides):
        o = {"template": f"templates/menu/{key_file[key]}", "id": ids[key], "name": NAMES[key],
             "active": key == active, "overrides": overrides}
        return o

    key_file = {"weapons": "weapons_panel.json", "upgrade": "upgrade_panel.json", "store": "store_panel.json",
                "settings": "settings_panel.json", "nec": "nec_panel.json"}
    rows = []
    for w in WEAPONS:
        for stat, caption in STATS:
            rows.append({"path": f"Pages/Page{w['number']}/{caption.title()}", "type": "inventory",
                         "fields": {"not_enough_coinobj": ref(ids["nec"])}})
    return [
        inst("weapons", [{"path": "", "type": "weapon_selection", "fields": {
            "main_menu": ref(main_menu), "loading_panel": ref(loading), "not_enough_coinobj": ref(ids["nec"]),
            "character_upgrade_panel": ref(ids["upgrade"])}}]),
        inst("upgrade", [{"path": "", "type": "weapons_upgrade",
                          "fields": {"weapons_selection_panel": ref(ids["weapons"])}}] + rows),
        inst("store", [{"path": "", "type": "store_selection", "fields": {"nec_panel": ref(ids["nec"])}}]),
        inst("settings", []),
        inst("nec", [{"path": "", "type": "nec_selection", "fields": {"main_menu_panel": ref(main_menu)}}]),
    ]


def level_store(store_id, nec_id, return_to):
    """The store and its not-enough-coins panel inside a level's HUD (both hidden): the HUD
    opens the store over the panel the player is on and tells it where to return."""
    store = {"template": "templates/menu/store_panel.json", "id": store_id, "name": store_id, "active": False,
             "overrides": [{"path": "", "type": "store_selection", "fields": {"nec_panel": ref(nec_id)}}]}
    nec = {"template": "templates/menu/nec_panel.json", "id": nec_id, "name": nec_id, "active": False,
           "overrides": [{"path": "", "type": "nec_selection", "fields": {"main_menu_panel": ref(return_to)}}]}
    return [store, nec]


# ---------------------------------------------------------------- the test scene

def hub_button(name, caption, target, y):
    return button(name, rect((0.5, 0.5), pos=(0, y), size=(420, 72)), caption,
                  [call("hub_holder", "hide"), call(target + "_holder", "show")], size=30)


def test_scene():
    holders = [obj(f"{k}Holder", [comp("ui_popup", {"panel": ref(v), "duration": 0, "show_on_enable": False})],
                   id=f"{k}_holder", layer="UI")
               for k, v in {"hub": "hub", "weapons": NAMES["weapons"], "store": NAMES["store"],
                            "settings": NAMES["settings"]}.items()]
    hub = ui("Hub", stretch(), image(color=SURFACE_2, raycast=True), id="hub", children=[
        label("Title", rect((0.5, 1), pos=(0, -60), size=(800, 60)), "SHOP TEST", 44),
        hub_button("Weapons", "WEAPONS", "weapons", 90),
        hub_button("Store", "STORE", "store", 0),
        hub_button("Settings", "SETTINGS", "settings", -90),
    ])
    loading = ui("Loading", stretch(), image(color=SURFACE, raycast=True),
                 comp("loading_text", {"percentage_loaded": ref("loading_percent"), "loading_bar": ref("loading_fill")}),
                 id="loading", active=False, children=[
                     label("Text", rect((0.5, 0.5), pos=(0, 30), size=(600, 60)), "LOADING...", 40),
                     label("Percent", rect((0.5, 0.5), pos=(0, -70), size=(300, 40)), "0%", 28, id="loading_percent"),
                     ui("Bar", rect((0.5, 0.5), pos=(0, -30), size=(420, 16)), image("ui/slider_track.sprite.json"),
                        children=[ui("Fill", stretch(2), image(color=SUCCESS, kind="filled", fill_method="horizontal",
                                                               fill_origin=0, fill_amount=0), id="loading_fill")]),
                 ])
    panels = instances("hub", "loading")
    # What the menu does for its settings and store: back to the hub.
    panels[3]["overrides"].append({"path": "TopBar/Back", "type": "button", "fields": {
        "on_click": [call("settings_holder", "hide"), call("hub_holder", "show")]}})
    root = canvas_root("ShopTest", 0, children=[hub] + panels + [loading] + holders, id="canvas")
    # The store returns to the hub, as the menu tells it when it opens the store.
    hub["children"][2]["components"][2]["fields"]["on_click"].append(call(NAMES["store"], "set_prev_panel", ref("hub")))
    camera = obj("MainCamera", [comp("camera", {"clear_flags": "solid_color", "background_color": SURFACE})],
                 tag="MainCamera", position=(0, 1, -10))
    return {"objects": [camera, root]}


def outputs():
    files = {}
    for name, (make, what) in TEMPLATES.items():
        files["templates/menu/" + name] = document("template", f"{what} {generated.written_by(__file__)}",
                                                   {"object": make()})
    files["scenes/shop_test.json"] = document(
        "scene", "A test scene of the shop panels: a hub, the five panels wired as the menu wires them, and a "
        f"loading screen that opens the level. {generated.written_by(__file__)}", test_scene())
    files.update(shop_pictures.pictures(WEAPONS))
    return files


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, outputs))
