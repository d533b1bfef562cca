"""The rifle rig's files among the level content: the rifles' clips, the shell, hit blast and
test-bullet templates, the rifle range and the desktop test scene with its rifle controller.
Keyed by path under content/, as make_levels.py writes them.
"""

import rifle_range
import rifle_rig
from kit import document


def outputs(tool):
    edit = f"Written by {tool}; edit the tool, not this file."
    files = {}
    for path, body in {**rifle_rig.all_clips(), **rifle_rig.hud_clips()}.items():
        files[path] = document("clip", f"A clip of the rifle rig. {edit}", body).encode()
    for path, (make, what) in rifle_rig.TEMPLATES.items():
        files[path] = document("template", f"{what} {edit}", make()).encode()
    files["templates/Bullet/Bullet.json"] = document(
        "template", f"The desktop test camera's test bullet. {edit}", rifle_range.bullet_template()).encode()
    files["controllers/sniper_view_rifle.json"] = document(
        "controller", f"The desktop test scene's rifle: recharge on play, aim on point. {edit}",
        rifle_range.rifle_controller()).encode()
    files["scenes/rifle_range.json"] = document(
        "scene", f"The rifle range: the rifle rig at a sniper post, soldiers at 20 to 60 units. {edit}",
        rifle_range.range_scene()).encode()
    files["scenes/sniper_view.json"] = document(
        "scene", f"The desktop test scene of the keyboard-and-mouse camera. {edit}",
        rifle_range.sniper_view_scene()).encode()
    return files
