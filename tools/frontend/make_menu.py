#!/usr/bin/env python3
"""Writes the front end's content: the boot scene (content/scenes/boot.json), the main menu
scene (content/scenes/main_menu.json), their pictures (content/menu/) and, where the shop
screens' own templates are not there yet, stand-ins for them (content/templates/menu/).

Standard library only, deterministic; run from anywhere:

    python3 tools/frontend/make_menu.py          # write the files that changed
    python3 tools/frontend/make_menu.py --check  # exit 1 and list the files that would change

The menu scene wires the shop templates it instances by what they hold, so run it again after
a shop template changes. Which levels are built is read from the level scene
(content/scenes/level_1.json): run it again after a level is added.
"""

import json
import sys
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "levels"))  # the document writer, the UI kit, the picture helpers
sys.path.insert(0, str(HERE.parent))              # tools/, for the shared pieces
sys.path.insert(0, str(HERE))
from common import generated  # noqa: E402
from kit import document  # noqa: E402
import boot_scene  # noqa: E402
import menu_pictures  # noqa: E402
import menu_scene  # noqa: E402
import placeholders  # noqa: E402

EDIT = f"{generated.written_by(__file__)[:-1]}; edit the tool, not this file."
LEVEL_SCENE = "scenes/level_1.json"


def built_levels(content):
    """The level numbers whose environment the level starter has."""
    doc = json.loads((content / LEVEL_SCENE).read_text(encoding="utf-8"))

    def starters(objects):
        for o in objects:
            for c in o.get("components", []):
                if c.get("type") == "game_starter":
                    yield c
            yield from starters(o.get("children", []))

    for starter in starters(doc["objects"]):
        envs = starter.get("fields", {}).get("env_array", [])
        return [i for i, e in enumerate(envs) if i > 0 and e]
    return []


def outputs(content):
    files = {}
    stand_ins = {}
    for name, root in placeholders.templates().items():
        path = content / "templates" / "menu" / name
        if path.is_file() and placeholders.MARK not in path.read_text(encoding="utf-8")[:400]:
            continue  # the shop screens' own template: theirs to write
        stand_ins["templates/menu/" + name] = root
        files["templates/menu/" + name] = document(
            "template", f"{placeholders.MARK}, until it is written. {EDIT}", {"object": root})

    def template_root(path):
        if path in stand_ins:
            return stand_ins[path]
        return json.loads((content / path).read_text(encoding="utf-8"))["object"]

    files["scenes/boot.json"] = document(
        "scene", f"The boot scene: the consent dialog, the boot bar, the ad object. {EDIT}", boot_scene.scene())
    files["scenes/main_menu.json"] = document(
        "scene", f"The main menu: missions, the level road, the shop panels, the exit prompt. {EDIT}",
        menu_scene.scene(template_root, built_levels(content)))
    for name, data in menu_pictures.make_all().items():
        files["menu/" + name] = data
    return files


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, lambda: outputs(generated.CONTENT)))
