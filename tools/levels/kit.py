"""Building blocks of the level content generators: the document writer (the other content
tools write their scenes with it too), UI elements in the shared theme, low-poly props made of
the renderer's unit shapes, and the small geometry that places them along a level.

Everything here returns plain dicts in the content format (docs/content-format.md); nothing
is random unless a generator passes its own seeded random.Random.
"""

import json
import math

# The theme's palette (docs/ui.md) and the HUD's additions.
SURFACE = "#121A22"
SURFACE_2 = "#1E2A36"
EDGE = "#3C5060"
TEXT = "#F2F5F7"
MUTED = "#9FB0BF"
ACCENT = "#F28C28"
ACCENT_DARK = "#B85F10"
SUCCESS = "#4CC38A"
DANGER = "#E05050"
GOLD = "#F5C242"

# The dark steel of small fittings: handles, hoops, straps, lamp posts.
METAL = [0.16, 0.16, 0.19]

PANEL = "ui/panel.sprite.json"
BUTTON = "ui/button.sprite.json"
BUTTON_2 = "ui/button_secondary.sprite.json"
HUD = "levels/hud/"


def rounded(v):
    if isinstance(v, float):
        r = round(v, 3)
        return int(r) if r == int(r) else r
    if isinstance(v, (list, tuple)):
        return [rounded(x) for x in v]
    return v


def compact(value, indent=0):
    """JSON with one object per block: short values stay on one line, as hand-written scenes do."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + compact(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(f"{pad}{json.dumps(k)}: {compact(v, indent + 2)}" for k, v in value.items()) + \
        "\n" + " " * indent + "}"


def document(kind, comment, body):
    doc = {"kestrelmoor": kind, "comment": comment}
    doc.update(body)
    return compact(doc) + "\n"


def ref(target):
    return {"ref": target}


def call(target, method, arg=None):
    c = {"target": ref(target), "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def comp(kind, fields=None, enabled=True):
    c = {"type": kind}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=(), children=(), id=None, tag=None, layer=None, active=True, position=None,
        rotation=None, scale=None):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = rounded(list(position))
    if rotation is not None and any(rotation):
        o["rotation"] = rounded(list(rotation))
    if scale is not None:
        o["scale"] = rounded(list(scale))
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


# ---------------------------------------------------------------- UI

def rect(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100), anchor_max=None):
    """A rect transform; `anchor` is both anchors unless `anchor_max` is given (a stretch)."""
    f = {"anchor_min": list(anchor), "anchor_max": list(anchor_max if anchor_max is not None else anchor)}
    f["pivot"] = list(pivot if pivot is not None else anchor)
    f["anchored_position"] = rounded(list(pos))
    f["size_delta"] = rounded(list(size))
    return comp("rect_transform", f)


def stretch(inset=0):
    """Fills the parent, `inset` units in from each edge."""
    return rect((0, 0), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset), anchor_max=(1, 1))


def image(sprite=None, color=None, kind=None, raycast=False, **extra):
    f = {}
    if sprite:
        f["sprite"] = sprite
        if sprite.endswith(".sprite.json") and kind is None:
            kind = "sliced"
    if kind:
        f["type"] = kind
    if color:
        f["color"] = color
    f["raycast_target"] = raycast
    f.update(extra)
    return comp("image", f)


def text(value, size=24, align="middle_center", color=TEXT, **extra):
    f = {"text": value, "font_size": size, "alignment": align, "color": color}
    f.update(extra)
    return comp("text_label", f)


def ui(name, rect_comp, *components, children=(), id=None, active=True, rotation=None, scale=None):
    return obj(name, [rect_comp] + list(components), children, id=id, active=active, layer="UI", rotation=rotation,
               scale=scale)


def label(name, rect_comp, value, size=24, align="middle_center", color=TEXT, id=None, **extra):
    return ui(name, rect_comp, text(value, size, align, color, **extra), id=id)


def button(name, rect_comp, caption, on_click, primary=True, size=28, id=None, active=True, extra_children=()):
    """A themed button with a centred caption: accent (primary) or secondary."""
    children = list(extra_children)
    if caption:
        children.append(label("Text", stretch(), caption, size))
    return ui(name, rect_comp, image(BUTTON if primary else BUTTON_2, raycast=True),
              comp("button", {"on_click": on_click}), children=children, id=id, active=active)


def icon_button(name, rect_comp, icon, on_click, icon_size=56, face=SURFACE_2, id=None, extra_children=()):
    """A round button showing one picture."""
    face_img = image(HUD + "disc.png", face, raycast=True)
    children = [ui("Icon", rect((0.5, 0.5), size=(icon_size, icon_size)), image(icon))] + list(extra_children)
    return ui(name, rect_comp, face_img, comp("button", {"on_click": on_click}), children=children, id=id)


def shade(alpha="B8", raycast=True):
    """A full-screen dimming layer that also stops touches reaching the play below."""
    return ui("Shade", stretch(), image(color="#0A0F14" + alpha, raycast=raycast))


def card(name, size, children, pos=(0, 0), color=None):
    return ui(name, rect((0.5, 0.5), pos=pos, size=size), image(PANEL, color), children=children)


def canvas_root(name, sort_order, components=(), children=(), id=None, tag=None):
    base = [
        comp("rect_transform", {"size_delta": [100, 100]}),
        comp("canvas", {"render_mode": "screen_space_overlay", "sort_order": sort_order}),
        comp("canvas_scaler", {"scale_mode": "scale_with_screen_size", "reference_resolution": [1280, 720],
                               "match_width_or_height": 0.5}),
    ]
    return obj(name, base + list(components), children, id=id, tag=tag, layer="UI")


# ---------------------------------------------------------------- 3D props

def part(name, shape, size, position, colour, rotation=(0, 0, 0), segments=None, emission=None, shading=None,
         collider=False, tag=None, layer=None, extra_components=(), id=None, children=()):
    """One unit shape scaled by its object, so equal shapes share a mesh and draw in one batch."""
    filt = {"shape": shape}
    if segments:
        filt["segments"] = segments
    rend = {"color": colour}
    if emission:
        rend["emission_color"] = emission
    if shading:
        rend["shading"] = shading
    comps = [comp("mesh_filter", filt), comp("mesh_renderer", rend)]
    if collider:
        # Unit shapes fill a unit box; the object's scale sizes the collider with them.
        if shape == "sphere":
            comps.append(comp("sphere_collider", {"radius": 0.5}))
        else:
            comps.append(comp("box_collider", {"size": [1, 1, 1]}))
    comps += list(extra_components)
    return obj(name, comps, children, id=id, tag=tag, layer=layer, position=position, rotation=rotation, scale=size)


def group(name, position, children, rotation=(0, 0, 0), components=(), tag=None, id=None, active=True):
    return obj(name, components, children, id=id, tag=tag, position=position, rotation=rotation, active=active)


def solid(name, size, position, rotation=(0, 0, 0)):
    """An invisible collider tagged "environment": shots into the scenery leave their marks."""
    return obj(name, [comp("box_collider", {"size": [1, 1, 1]})], tag="environment", position=position,
               rotation=rotation, scale=size)


# ---------------------------------------------------------------- placing things

def yaw_to(frm, to):
    """The yaw, in degrees, that turns +Z from `frm` toward `to` (both x, y, z)."""
    return math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2]))


def from_local(origin, offset, yaw):
    """The world point at `offset` in the frame of an object at `origin` turned by `yaw` about Y."""
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    dx, dy, dz = offset
    return (origin[0] + dx * c + dz * s, origin[1] + dy, origin[2] - dx * s + dz * c)


def to_local(offset, yaw):
    """A world offset seen from an object turned by `yaw` degrees about Y."""
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    dx, dy, dz = offset
    return (dx * c - dz * s, dy, dx * s + dz * c)


def every(start, end, step):
    """start, start + step, ... while below `end`. Each is the previous one plus `step`, not
    start + i * step, so long rows land where they always have."""
    at = start
    while at < end:
        yield at
        at += step


def along_both_sides(start, end, lay):
    """Lays pieces one after another down each side of the way, the left (-1) then the right
    (+1), from `start` while below `end`. lay(side, i, at) places that side's i-th piece at `at`
    and returns how far on the next one starts, so it may draw the gap after its own randoms."""
    for side in (-1, 1):
        at, i = start, 0
        while at < end:
            at += lay(side, i, at)
            i += 1


def side_letter(side, letters="LR"):
    """The letter that names a piece on the -1 or the +1 side in object names."""
    return letters[0] if side < 0 else letters[1]


# ---------------------------------------------------------------- props every level has

def wheels(diameter, width, half_track, y, axles, colour, segments=10):
    """A vehicle's wheels: a left and a right one on each axle, `axles` giving their z."""
    spots = [(side * half_track, z) for z in axles for side in (-1, 1)]
    return [part(f"Wheel{i}", "cylinder", (diameter, width, diameter), (x, y, z), colour, rotation=(0, 0, 90),
                 segments=segments) for i, (x, z) in enumerate(spots)]


def crate_stack(name, x, z, yaw, layout, light, dark, banded=False):
    """Wooden crates, alternately `light` and `dark`, each a little askew; layout: (dx, dy, dz,
    size) in the stack's own space. `banded` crates have a dark strap round them."""
    pieces = []
    for i, (dx, dy, dz, s) in enumerate(layout):
        turn = (0, (i * 7) % 13 - 6, 0)
        pieces.append(part(f"Crate{i}", "box", (s, s, s), (dx, dy + s / 2, dz), light if i % 2 == 0 else dark,
                           collider=True, tag="environment", rotation=turn))
        if banded:
            pieces.append(part(f"Band{i}", "box", (s + 0.02, 0.08, s + 0.02), (dx, dy + s * 0.7, dz), dark,
                               rotation=turn))
    return group(name, (x, 0.0, z), pieces, rotation=(0, yaw, 0))


def sandbags(name, x, z, yaw, length, colour, darker=0.86, rows=3, snow=None):
    """A wall of `rows` courses of sandbags, `length` long, every third bag `darker`; `snow` is
    the colour of a layer on top, if any."""
    bags = []
    n = int(length / 0.6)
    for row in range(rows):
        off = 0.3 if row % 2 else 0.0
        for i in range(n - (row % 2)):
            shade = colour if (i + row) % 3 else [c * darker for c in colour]
            bags.append(part(f"Bag{row}_{i}", "box", (0.56, 0.24, 0.42),
                             (-length / 2 + 0.3 + off + i * 0.6, 0.12 + row * 0.24, 0.02 * ((i + row) % 2)), shade,
                             rotation=(0, ((i * 5 + row * 3) % 9) - 4, 0)))
    if snow:
        bags.append(part("Snow", "box", (length - 0.3, 0.08, 0.36), (0, rows * 0.24 + 0.02, 0), snow))
    bags.append(solid("Collider", (length, rows * 0.24, 0.45), (0, rows * 0.12, 0)))
    return group(name, (x, 0, z), bags, rotation=(0, yaw, 0))


DRUM_SPOTS = [(0, 0), (0.75, 0.1), (0.35, 0.7), (-0.45, 0.6), (1.1, 0.8), (-0.7, -0.2)]


def drums(name, x, z, count, rnd, colours, hoop=None, snow=None, vary=False):
    """Up to six oil drums standing together, the group turned at random. Each has a `hoop`
    round it or `snow` on its lid when those colours are given; `vary` starts each group on a
    different one of the `colours`, by where it stands, so neighbouring groups differ."""
    pieces = []
    first = int(x) if vary else 0
    for i in range(count):
        dx, dz = DRUM_SPOTS[i]
        pieces.append(part(f"Drum{i}", "cylinder", (0.68, 0.95, 0.68), (dx, 0.475, dz),
                           colours[(i + first) % len(colours)], segments=10))
        if hoop:
            pieces.append(part(f"Hoop{i}", "cylinder", (0.72, 0.05, 0.72), (dx, 0.66, dz), hoop, segments=10))
        if snow:
            pieces.append(part(f"Lid{i}", "cylinder", (0.6, 0.05, 0.6), (dx, 0.97, dz), snow, segments=10))
        pieces.append(solid(f"Collider{i}", (0.68, 0.95, 0.68), (dx, 0.475, dz)))
    return group(name, (x, 0, z), pieces, rotation=(0, rnd.uniform(0, 90), 0))
