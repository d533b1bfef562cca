"""The weapon table of the sniper rifles: one row per weapon number (weapon numbers count from 1;
there is no weapon 0). The rifle rig builds one rifle per row (rifle_rig.py); the weapon screens
take the magazine sizes and zoom levels of the upgrade rows from here ("clipsize" and "zoom"
levels from `first` to `last`), so the menu and the level agree on what each rifle is.

    magazine  cartridges a magazine holds: the clip-size level a new profile starts at, and the
              last level an upgrade reaches
    zoom      zoom levels: the scope's range is 5 x level + 30 (35 at level 1, 45 at level 3)
    fire_rate seconds between two shots at least; cooldown: seconds after a shot
    kick      recoil; bolt and reload: seconds of the bolt and reload clips
    price     coins (weapon 1 is owned from the start)
"""

RIFLES = [
    {"number": 1, "name": "Ranger", "title": "RANGER .308", "magazine": (5, 8), "zoom": (1, 3), "fire_rate": 0.2,
     "cooldown": 0.8, "kick": 10, "bolt": 1.0, "reload": 1.6, "price": 0,
     "body": [0.20, 0.22, 0.18], "wood": [0.42, 0.27, 0.14], "shot": "weapons/rifle_shot"},
    {"number": 2, "name": "Marksman", "title": "MARKSMAN 7.62", "magazine": (8, 12), "zoom": (1, 2), "fire_rate": 0.35,
     "cooldown": 0.55, "kick": 8, "bolt": 0.8, "reload": 1.4, "price": 1500,
     "body": [0.28, 0.30, 0.24], "wood": [0.24, 0.26, 0.20], "shot": "weapons/marksman_shot"},
    {"number": 3, "name": "Longbow", "title": "LONGBOW .50", "magazine": (3, 5), "zoom": (2, 3), "fire_rate": 0.3,
     "cooldown": 1.3, "kick": 16, "bolt": 1.3, "reload": 2.0, "price": 3500,
     "body": [0.12, 0.13, 0.14], "wood": [0.30, 0.31, 0.28], "shot": "weapons/longbow_shot"},
    {"number": 4, "name": "Viper", "title": "VIPER 6.5", "magazine": (10, 15), "zoom": (1, 3), "fire_rate": 0.25,
     "cooldown": 0.35, "kick": 6, "bolt": 0.7, "reload": 1.2, "price": 6000,
     "body": [0.36, 0.33, 0.24], "wood": [0.52, 0.44, 0.30], "shot": "weapons/viper_shot"},
]


def row(number):
    for r in RIFLES:
        if r["number"] == number:
            return r
    raise KeyError(number)
