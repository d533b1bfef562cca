"""The weapon table of the sniper rifles: the one place where a rifle is described. The rifle rig
builds one rifle per row (rifle_rig.py); the armoury and the upgrade panel (tools/frontend/
menu_shop.py) build one card and one upgrade page per row from the same figures, so the rifle a
player buys is the rifle he plays, under the same name. Weapon numbers count from 1; there is
no weapon 0.

    name      the rifle's name: the card's and the upgrade page's title, and the name of the
              rifle's object in the level
    price     coins for the locked card (weapon 1 is owned from the start); sized against the
              coins a won level pays
    magazine  (first, last) cartridges a magazine holds: the clip-size row's levels. A new
              profile starts at `first` and upgrades end at `last`; the stored level is the
              magazine itself, and the rifle loads `first` while the profile holds no level
    zoom      (first, last) zoom levels: the zoom row's levels; the scope's range is
              5 x level + 30 degrees and the menu's scope label reads 10 x level "X"
    damage    (first, last) damage levels of the damage row
    upgrades  per stat, the coins of each level above the first, in order
    fire_rate seconds between two shots at least; cooldown: seconds after a shot
    kick      recoil; bolt and reload: seconds of the bolt and reload clips (the card shows bolt)
    sound     the stem of the rifle's bolt and reload sounds; shot: its shot sound
    look      the armoury picture: stock colour, barrel length, scope size, magazine depth

Every range lies within 1..5: the upgrade bars fill a fifth per level, so level 5 is a full bar.
The rifles are bolt-action, so their magazines are short: 2 to 5 cartridges.
"""

LEVEL_RANGE = (1, 5)

RIFLES = [
    {"number": 1, "name": "RANGER .308", "price": 0, "magazine": (3, 4), "zoom": (1, 3), "damage": (1, 3),
     "upgrades": {"clipsize": [60], "damage": [50, 110], "zoom": [40, 90]},
     "fire_rate": 0.2, "cooldown": 0.8, "kick": 10, "bolt": 1.0, "reload": 1.6,
     "body": [0.20, 0.22, 0.18], "wood": [0.42, 0.27, 0.14], "sound": "weapons/rifle", "shot": "weapons/rifle_shot",
     "look": {"stock": (0x6B, 0x4A, 0x2E), "barrel": 0.90, "scope": 0.09, "mag": 0.020}},
    {"number": 2, "name": "MARKSMAN 7.62", "price": 400, "magazine": (3, 5), "zoom": (1, 2), "damage": (1, 4),
     "upgrades": {"clipsize": [90, 160], "damage": [80, 150, 240], "zoom": [70]},
     "fire_rate": 0.35, "cooldown": 0.55, "kick": 8, "bolt": 0.8, "reload": 1.4,
     "body": [0.28, 0.30, 0.24], "wood": [0.24, 0.26, 0.20], "sound": "weapons/marksman",
     "shot": "weapons/marksman_shot",
     "look": {"stock": (0x4E, 0x5B, 0x3A), "barrel": 0.93, "scope": 0.11, "mag": 0.030}},
    {"number": 3, "name": "LONGBOW .50", "price": 900, "magazine": (2, 3), "zoom": (3, 5), "damage": (1, 4),
     "upgrades": {"clipsize": [240], "damage": [130, 230, 360], "zoom": [210, 330]},
     "fire_rate": 0.3, "cooldown": 1.3, "kick": 16, "bolt": 1.3, "reload": 2.0,
     "body": [0.12, 0.13, 0.14], "wood": [0.30, 0.31, 0.28], "sound": "weapons/longbow",
     "shot": "weapons/longbow_shot",
     "look": {"stock": (0x2F, 0x35, 0x3B), "barrel": 0.97, "scope": 0.13, "mag": 0.040}},
    {"number": 4, "name": "VIPER 6.5", "price": 1600, "magazine": (4, 5), "zoom": (2, 4), "damage": (1, 5),
     "upgrades": {"clipsize": [480], "damage": [180, 300, 460, 660], "zoom": [280, 420]},
     "fire_rate": 0.25, "cooldown": 0.35, "kick": 6, "bolt": 0.7, "reload": 1.2,
     "body": [0.36, 0.33, 0.24], "wood": [0.52, 0.44, 0.30], "sound": "weapons/viper", "shot": "weapons/viper_shot",
     "look": {"stock": (0x7A, 0x6A, 0x4A), "barrel": 0.985, "scope": 0.15, "mag": 0.050}},
]

# The stored stat of each upgrade row and the table column that gives its levels.
STAT_COLUMNS = {"clipsize": "magazine", "damage": "damage", "zoom": "zoom"}


def row(number):
    for r in RIFLES:
        if r["number"] == number:
            return r
    raise KeyError(number)


def short_name(r):
    """The first word of the name ("RANGER"), as the level names the rifle's object ("Ranger")
    and its clips."""
    return r["name"].split()[0].title()


def levels(r, stat):
    """The (first, last) levels of an upgrade row."""
    return r[STAT_COLUMNS[stat]]


def upgrade_prices(r, stat):
    """The row's prices indexed by level: entries up to the first level are never sold (0)."""
    first, last = levels(r, stat)
    return [0] * (first + 1) + list(r["upgrades"][stat])


def zoom_text(level):
    return f"{10 * level}x"


def card_figures(r):
    """The figures the armoury card shows, from the same columns the level reads."""
    mag_lo, mag_hi = r["magazine"]
    zoom_lo, zoom_hi = r["zoom"]
    return (f"Magazine {mag_lo}-{mag_hi}   Scope {zoom_text(zoom_lo)}-{zoom_text(zoom_hi)}   "
            f"Bolt {r['bolt']:.1f} s")


def check():
    """Refuses a table whose rows a bar or a price list could not show."""
    lo, hi = LEVEL_RANGE
    for n, r in enumerate(RIFLES, start=1):
        if r["number"] != n:
            raise ValueError(f"rifle_table: row {n} has weapon number {r['number']}")
        for stat in STAT_COLUMNS:
            first, last = levels(r, stat)
            if not lo <= first <= last <= hi:
                raise ValueError(f"rifle_table: {r['name']} {stat} levels {first}..{last} leave {lo}..{hi}")
            if first == last:
                raise ValueError(f"rifle_table: {r['name']} {stat} has nothing to upgrade")
            if len(r["upgrades"][stat]) != last - first:
                raise ValueError(f"rifle_table: {r['name']} {stat} needs a price for each of levels "
                                 f"{first + 1}..{last}")


check()
