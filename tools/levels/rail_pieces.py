"""What every rail environment is built around: spawn markers, the waypoints of a route that
forks once, the pickups and the cover crate of a stop, the level's own look, and the root object
with its game controller. The level files give the places, the names and the colours.
"""

from collections import namedtuple

from player_rig import game_canvas, player

from kit import METAL, call, comp, group, obj, part, ref, to_local, yaw_to

# A fighting stop: the player waits at `position` until the `enemies` (markers) are down.
# `cover` is the object he ducks behind there, `pickups` the pickups waiting at the stop, and
# `special` the calls made when he arrives.
Stop = namedtuple("Stop", "id name position enemies civilians yaw cover pickups special",
                  defaults=((), 0.0, None, (), ()))
# A waypoint with nothing to fight at it: the fork and the two ways on from it.
Way = namedtuple("Way", "id name position yaw", defaults=(0.0,))


def ids(objects):
    return [ref(o["id"]) for o in objects]


def marker(name, position, covers, toward=None, yaw=0.0):
    """An enemy or civilian spawn marker facing the point `toward` (or else turned by `yaw`
    degrees), with its cover points or destinations below it given in world units."""
    if toward is not None:
        yaw = yaw_to(position, toward)
    kids = [obj(f"{name}_{i + 1}", position=to_local((c[0] - position[0], c[1] - position[1], c[2] - position[2]),
                                                     yaw)) for i, c in enumerate(covers)]
    return obj(name, id=name.lower(), position=position, rotation=(0, yaw, 0), children=kids)


def waypoint(wid, name, position, fields, yaw=0.0):
    wp = comp("TVXWaypoint", fields)
    cam = comp("camera", {"field_of_view": 60}, enabled=False)
    return obj(name, [wp, cam], id=wid, position=position, rotation=(0, yaw, 0))


def forked_rail(before, fork, ways, after, fight_speed, walk_speed, extras=()):
    """The "Rail" group and the controller's waypoint order for a route that forks once: the
    fighting stops `before` the fork one after another, the fork whose arrows offer the two
    `ways`, both of which lead on to the first of the stops `after` it. Each stop's enemies and
    civilians make a marker group of their own, in the stops' order; the stops' covers and
    pickups stand beside the waypoints, and `extras` come last."""
    fight = {"waitForEnemies": True, "lookAtEnemies": True, "moveSpeed": fight_speed, "turnSpeed": 90}

    def fighting(stop, then):
        fields = dict(fight, enemies=ids(stop.enemies))
        if stop.civilians:
            fields["civilians"] = ids(stop.civilians)
        if then:
            fields["nextWaypoint"] = [ref(then.id)]
        if stop.cover:
            fields["hidingObject"] = ref(stop.cover["id"])
        if stop.pickups:
            fields["pickups"] = ids(stop.pickups)
        if stop.special:
            fields["specialFunctions"] = list(stop.special)
        return waypoint(stop.id, stop.name, stop.position, fields, stop.yaw)

    order = [fighting(s, then) for s, then in zip(before, list(before[1:]) + [fork])]
    # The arrows wait for a tap at the fork.
    order.append(waypoint(fork.id, fork.name, fork.position, {
        "nextWaypoint": [ref(w.id) for w in ways], "moveSpeed": walk_speed, "lookAtWaypoint": True,
        "turnSpeed": 120}, fork.yaw))
    onward = {"nextWaypoint": [ref(after[0].id)], "moveSpeed": walk_speed, "turnSpeed": 120}
    order += [waypoint(w.id, w.name, w.position, onward, w.yaw) for w in ways]
    order += [fighting(s, then) for s, then in zip(after, list(after[1:]) + [None])]

    stops = list(before) + list(after)
    markers = group("Markers", (0, 0, 0), [group(f"Group{i + 1}", (0, 0, 0), list(s.enemies) + list(s.civilians))
                                           for i, s in enumerate(stops)])
    placed = [markers] + [s.cover for s in stops if s.cover]
    pickups = [p for s in stops for p in s.pickups]
    if pickups:
        placed.append(group("Pickups", (0, 0, 0), pickups))
    return group("Rail", (0, 0, 0), order + placed + list(extras)), [ref(w["id"]) for w in order]


def rail_environment(name, rail, order, scenery, start_pos=None):
    """The environment's root: the game controller that runs the rail from its first waypoint,
    the player and his HUD, the rail and the level's scenery."""
    root = obj(name, [
        comp("array_start_pos", start_pos),
        comp("TVXGameController", {
            "currentWaypoint": order[0], "waypoints": order, "waypointArrow": "templates/level/waypoint_arrow.json",
            "startDelay": 1.0, "soundSourceTag": "Sound", "bulletHole": "templates/level/bullet_hole.json",
            "bulletHoleParticles": "templates/level/bullet_dust.json"}),
    ], [player(), game_canvas(), rail] + list(scenery), id="env", tag="env")
    return {"object": root}


# ---------------------------------------------------------------- a stop's pickups and cover

def health_pack(position, yaw=0.0):
    return obj("HealthPack", [
        comp("TVXPickup", {"healthPickup": 3, "itemIcon": "levels/hud/medkit.png", "isSpawned": False}),
        comp("box_collider", {"size": [0.6, 0.4, 0.45]}),
    ], id="health_pack", position=position, rotation=(0, yaw, 0), children=[
        part("Case", "box", (0.46, 0.28, 0.32), (0, 0, 0), [0.92, 0.92, 0.90]),
        part("CrossV", "box", (0.08, 0.2, 0.34), (0, 0, 0), [0.85, 0.12, 0.12], emission=[0.35, 0.02, 0.02]),
        part("CrossH", "box", (0.2, 0.08, 0.34), (0, 0, 0), [0.85, 0.12, 0.12], emission=[0.35, 0.02, 0.02]),
        part("Handle", "box", (0.18, 0.04, 0.05), (0, 0.17, 0), METAL),
    ])


def bonus_coin(position, bonus=100):
    return obj("BonusCoin", [
        comp("TVXPickup", {"bonus": bonus, "itemIcon": "ui/icon_coin.png", "isSpawned": False}),
        comp("sphere_collider", {"radius": 0.45}),
    ], id="bonus_coin", position=position, children=[
        obj("Spin", [comp("animation_player", {"clip": "clips/ui/pulse.json", "play_automatically": True})],
            rotation=(90, 0, 0), children=[
                part("Coin", "cylinder", (0.42, 0.08, 0.42), (0, 0, 0), [1.0, 0.78, 0.25], emission=[0.5, 0.32, 0.05],
                     segments=12),
                part("Rim", "cylinder", (0.46, 0.05, 0.46), (0, 0, 0), [0.78, 0.55, 0.12], segments=12),
            ]),
        part("Glow", "sphere", (0.55, 0.55, 0.55), (0, 0, 0), [0.30, 0.20, 0.06], shading="additive", segments=10),
    ])


def cover_crate(spot, yaw, colour, band, health=40, width=1.7, ahead=2.4, band_name="Band", band_y=0.62,
                second=(-1.3, 2.6, 14)):
    """The cover of a fighting stop. `spot` is where the player crouches (his feet 0.95 below
    the waypoint, so his eyes are below the crate's top); the crate, `width` wide, stands `ahead`
    units in front of it along `yaw` with a `band` strip round it `band_y` up its side, and a
    smaller crate beside it at `second` (x, z and its own yaw). Standing at the waypoint he sees
    over it."""
    sx, sz, s_yaw = second
    return obj("CoverCrate", [
        comp("TVXDestroyable", {"health": health, "flashObject": ref("cover_crate_box"),
                                "hitFlashColor": [0.6, 0.35, 0.1, 1.0]}),
    ], id="cover_crate", position=spot, rotation=(0, yaw, 0), children=[
        part("Crate", "box", (width, 0.95, 1.0), (0, 0.95 + 0.475, ahead), colour, id="cover_crate_box",
             collider=True, tag="environment"),
        part(band_name, "box", (width + 0.04, 0.1, 1.04), (0, 0.95 + band_y, ahead), band),
        part("Crate2", "box", (0.8, 0.8, 0.8), (sx, 0.95 + 0.4, sz), band, collider=True, tag="environment",
             rotation=(0, s_yaw, 0)),
    ])


# ---------------------------------------------------------------- the level's look

def level_look(lighting, sun_colour, sun_intensity, sun_rotation):
    """The environment's own sky, ambient light, fog and sun. The level scene switches on its
    default look after the environment is built, so this one waits switched off until the first
    waypoint is reached (before the first frame is drawn) and then overrides it; its sun is
    brighter than the scene's default one, so it is the one that lights the level."""
    look = obj("Look", [comp("scene_lighting", lighting)], id="env_look", active=False, children=[
        obj("Sun", [comp("light", {"type": "directional", "color": sun_colour, "intensity": sun_intensity})],
            rotation=sun_rotation)])
    switch = obj("LookSwitch", [comp("ui_popup", {"panel": ref("env_look"), "duration": 0})], id="env_look_switch")
    return group("LevelLook", (0, 0, 0), [look, switch]), [call("env_look_switch", "show")]
