"""The humanoid bone layout that the characters and their clips share, and the pieces of
animation controller documents (docs/animation-audio.md describes both)."""

# 20 bones, rest positions local to the parent in units (metres), standing with the arms hanging
# down, facing +Z. The rifle is held in the right hand: its Weapon bone and the Bolt and
# Magazine below it are what the first-person rifle's clips move.
ARM_L = "Hips/Spine/Chest/LeftUpperArm"
ARM_R = "Hips/Spine/Chest/RightUpperArm"
WEAPON = ARM_R + "/RightLowerArm/RightHand/Weapon"
HUMANOID = [
    ("Hips", (0.0, 0.95, 0.0)),
    ("Hips/Spine", (0.0, 0.10, 0.0)),
    ("Hips/Spine/Chest", (0.0, 0.20, 0.0)),
    ("Hips/Spine/Chest/Neck", (0.0, 0.22, 0.0)),
    ("Hips/Spine/Chest/Neck/Head", (0.0, 0.10, 0.0)),
    (ARM_L, (-0.18, 0.18, 0.0)),
    (ARM_L + "/LeftLowerArm", (0.0, -0.28, 0.0)),
    (ARM_L + "/LeftLowerArm/LeftHand", (0.0, -0.25, 0.0)),
    (ARM_R, (0.18, 0.18, 0.0)),
    (ARM_R + "/RightLowerArm", (0.0, -0.28, 0.0)),
    (ARM_R + "/RightLowerArm/RightHand", (0.0, -0.25, 0.0)),
    (WEAPON, (0.0, -0.05, 0.08)),
    (WEAPON + "/Bolt", (0.03, 0.06, 0.12)),
    (WEAPON + "/Magazine", (0.0, -0.07, 0.20)),
    ("Hips/LeftUpperLeg", (-0.10, -0.05, 0.0)),
    ("Hips/LeftUpperLeg/LeftLowerLeg", (0.0, -0.42, 0.0)),
    ("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", (0.0, -0.42, 0.0)),
    ("Hips/RightUpperLeg", (0.10, -0.05, 0.0)),
    ("Hips/RightUpperLeg/RightLowerLeg", (0.0, -0.42, 0.0)),
    ("Hips/RightUpperLeg/RightLowerLeg/RightFoot", (0.0, -0.42, 0.0)),
]


def bone_tree(bones, node):
    """One object per bone, nested as the bones are: node(name, rest position) makes a bone's
    object, whose "children" its child bones join after anything already there. Parents come
    before their children in `bones`. Returns the root objects."""
    objects = {}
    roots = []
    for path, position in bones:
        parent, _, name = path.rpartition("/")
        obj = node(name, position)
        objects[path] = obj
        if parent:
            objects[parent].setdefault("children", []).append(obj)
        else:
            roots.append(obj)
    return roots


def given(doc, **fields):
    """`doc` with those of `fields` that are set: None leaves a field out."""
    doc.update((key, value) for key, value in fields.items() if value is not None)
    return doc


def state(name, clip, tag=None, loop=None, speed=None):
    """A controller state playing `clip` (a path under content/); unset options are left out."""
    return given({"name": name, "clip": clip}, tag=tag or None, loop=loop, speed=speed)


def transition(frm, to, when=None, exit_time=None, duration=None, **more):
    """A transition from the state `frm` ("any" for every state) when all conditions of `when`
    hold; `more` adds fields as they are."""
    return dict(given({"from": frm, "to": to}, when=when or None, exit_time=exit_time, duration=duration), **more)


def controller(comment, default, states, transitions, parameters=None):
    """A controller document with the one layer, "base", that every generated controller has."""
    doc = {"kestrelmoor": "controller", "comment": comment}
    if parameters is not None:
        doc["parameters"] = parameters
    doc["layers"] = [{"name": "base", "default": default, "states": states, "transitions": transitions}]
    return doc


def cowering_controller(comment, cower, move, still, fall):
    """A civilian's controller, given its four states: it cowers until "move" or "still" is set,
    goes back when that is cleared, and falls from any state on the trigger "die"."""
    c, m, s, f = (st["name"] for st in (cower, move, still, fall))
    return controller(comment, c, [cower, move, still, fall], [
        transition("any", f, ["die"], duration=0.05),
        transition(c, m, ["move"], duration=0.2),
        transition(m, c, ["!move"], duration=0.2),
        transition(c, s, ["still"], duration=0.3),
        transition(s, c, ["!still"], duration=0.3),
    ], {"move": "bool", "still": "bool", "die": "trigger"})
