"""Small templates of the rail levels (content/templates/level/): the fork arrow, the bullet
mark and its dust.
"""

from kit import comp, obj, part

ARROW_ORANGE = [0.95, 0.55, 0.16]


def waypoint_arrow():
    # The root stands on the fork; the controller turns it toward its branch, so the arrow
    # itself floats a few steps ahead along the root's forward axis, where it reads as "this way".
    # The collider sits on the root: a tap counts only on the arrow component's own object.
    arrow = obj("Arrow", [comp("animation_player", {"clip": "clips/ui/pulse.json", "play_automatically": True})],
                position=(0, 0.75, 4.6), rotation=(-12, 0, 0), children=[
                    part("Shaft", "box", (0.26, 0.1, 0.8), (0, 0, -0.3), ARROW_ORANGE,
                         emission=[0.75, 0.36, 0.08]),
                    part("Head", "cone", (0.8, 0.6, 0.16), (0, 0, 0.38), ARROW_ORANGE, rotation=(90, 0, 0),
                         segments=3, emission=[0.75, 0.36, 0.08]),
                ])
    root = obj("WaypointArrow", [
        comp("TVXWaypointArrow", {"lookAtCamera": False}),
        comp("box_collider", {"center": [0, 0.75, 4.6], "size": [1.4, 1.0, 1.6]}),
    ], [arrow], id="arrow")
    return {"object": root}


def bullet_hole():
    # A random roll and size; after 8 s it shrinks away (gone within a second), and 10 s after
    # the shot the object is removed.
    return {"object": part("BulletHole", "sphere", (0.09, 0.09, 0.09), (0, 0, 0), [0.05, 0.04, 0.05],
                           shading="unlit", segments=6, extra_components=[
                               comp("TVXBulletHole", {"scaleOutDelay": 8, "scaleOutSpeed": 5}),
                               comp("TVXRemoveAfterTime", {"removeAfterTime": 10})])}


def bullet_dust():
    # The puff is made in 0.1 s and lives 0.55 s: the object goes once it has faded.
    return {"object": obj("BulletDust", [comp("particle_emitter", {
        "shading": "transparent", "burst": 14, "rate": 0, "looping": False, "duration": 0.1, "lifetime": 0.55,
        "speed": 2.2, "spread": 55, "start_size": 0.12, "end_size": 0.45, "start_color": [0.62, 0.56, 0.52, 0.8],
        "end_color": [0.55, 0.50, 0.50, 0.0], "gravity": 0.25, "play_on_awake": True, "max_particles": 32}),
        comp("TVXRemoveAfterTime", {"removeAfterTime": 0.9})])}


TEMPLATES = {
    "waypoint_arrow.json": (waypoint_arrow, "The arrow offered at a rail fork: tap it to take that branch."),
    "bullet_hole.json": (bullet_hole, "The mark a shot leaves on the scenery."),
    "bullet_dust.json": (bullet_dust, "The puff of dust where a shot strikes the scenery."),
}
