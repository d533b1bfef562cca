"""Building blocks of the level content generators: the document writer, UI elements in the
shared theme, and low-poly props made of the renderer's unit shapes.

Everything here returns plain dicts in the content format (docs/content-format.md); nothing
is random unless a generator passes its own seeded random.Random.
"""

import json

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
