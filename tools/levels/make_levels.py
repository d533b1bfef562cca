#!/usr/bin/env python3
"""Writes the level content: the level scene "1" (content/scenes/level_1.json), the rail
environments of levels 3, 6 and 9 (content/levels/rail_0N.json), the wave environments of
levels 1, 2, 4, 5, 7 and 8 (content/levels/wave_*.json) with their skies (content/levels/skies/), the
small level templates (content/templates/level/) and the HUD's pictures (content/levels/hud/).

Standard library only, and deterministic: the same sources give the same bytes, so the output
is committed and `--check` tells whether it is current. Run from anywhere:

    python3 tools/levels/make_levels.py          # write every file
    python3 tools/levels/make_levels.py --check  # exit 1 and list the files that would change
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hud_pictures  # noqa: E402
import level_scene  # noqa: E402
import level_templates  # noqa: E402
import rail_03  # noqa: E402
import rail_06  # noqa: E402
import rail_09  # noqa: E402
import wave_desert  # noqa: E402
import wave_pictures  # noqa: E402
import wave_village  # noqa: E402
import wave_yard  # noqa: E402
import rifle_outputs  # noqa: E402
from kit import document  # noqa: E402

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))
TOOL = "tools/levels/make_levels.py"
EDIT = f"Written by {TOOL}; edit the tool, not this file."
RAILS = [
    # (file under content/levels/, its generator, where the level is)
    ("rail_03.json", rail_03, "Level 3, a town street at dusk"),
    ("rail_06.json", rail_06, "Level 6, a container port on a clear morning"),
    ("rail_09.json", rail_09, "Level 9, a snowy mountain pass"),
]
WAVES = [
    ("wave_desert.json", wave_desert, "Levels 1 and 4, a desert outpost"),
    ("wave_village.json", wave_village, "Level 2, a mountain village"),
]


def outputs():
    files = {}
    files["scenes/level_1.json"] = document(
        "scene", f"The level scene \"1\": the HUD, the start screen, the level starter, the sky and the voice. {EDIT}",
        level_scene.scene()).encode()
    for name, module, where in RAILS:
        what = f"{where}: the rail, the player and his HUD, the scenery. {EDIT}"
        files["levels/" + name] = document("template", what, module.environment()).encode()
    for name, module, where in WAVES:
        what = f"{where}: the sniper post and its player, the point lists, the ground, cover and scenery. {EDIT}"
        files["levels/" + name] = document("template", what, module.environment()).encode()
        for sky_name, body in module.skies().items():
            files["levels/skies/" + sky_name] = document("material", f"A sky of {where}. {EDIT}", body).encode()
    for name, (level, where) in wave_yard.files().items():
        what = f"{where}: the sniper post and its player, the point lists, the ground, cover and scenery. {EDIT}"
        files["levels/" + name] = document("template", what, wave_yard.environment(level)).encode()
    for sky_name, body in wave_yard.skies().items():
        files["levels/skies/" + sky_name] = document("material", f"A sky of the freight yard. {EDIT}", body).encode()
    for name, (make, what) in level_templates.TEMPLATES.items():
        files["templates/level/" + name] = document("template", f"{what} Written by {TOOL}.", make()).encode()
    for name, body in level_scene.clips().items():
        files["levels/clips/" + name] = document("clip", f"A clip of the level HUD. Written by {TOOL}.", body).encode()
    for name, data in hud_pictures.make_all(None).items():
        files["levels/hud/" + name] = data
    for name, data in wave_pictures.make_all().items():
        files["levels/hud/" + name] = data
    files.update(rifle_outputs.outputs(TOOL))
    return files


def main(argv):
    check = "--check" in argv
    stale = []
    for rel, data in outputs().items():
        path = os.path.join(CONTENT, rel)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old == data:
            continue
        stale.append(rel)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if check:
        for rel in stale:
            print(f"stale: content/{rel}")
        return 1 if stale else 0
    for rel in stale:
        print(f"wrote content/{rel}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
