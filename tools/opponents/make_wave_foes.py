#!/usr/bin/env python3
"""Writes the wave levels' opponents: the patrol soldiers (a runner between firing points and a
calmer walker that hands over to the cover-and-fire behaviour), their two animation
controllers and the firing clip whose shots the runner's bursts come from, the attacking
helicopter (rotor spin, pilot, gun, a hull the rifle brings down, an explosion on every knock and
a crash onto ground tagged "sand"), the armoured car (a rocket gun, a burning wreck), the vehicle
guns' rounds and rocket, and the rotor clip.

    python3 tools/opponents/make_wave_foes.py            # writes the files under content/
    python3 tools/opponents/make_wave_foes.py --check    # exits 1 if the committed files differ

Outputs:
    content/templates/soldiers/patrol_soldier_*.json, walker_soldier_*.json
    content/controllers/patrol_soldier.json, walker_soldier.json
    content/clips/soldier/patrol_fire.json (the standing shot of clips/soldier/stand_fire.json with
        the event that fires a burst)
    content/clips/vehicles/rotor_spin.json, tail_rotor_spin.json
    content/templates/vehicles/helicopter.json, armoured_car.json, car_wreck.json,
        heavy_round.json, enemy_rocket.json
    content/scenes/waves_test.json (a small wave level for the scenario scripts: flat sand with a
        navigation mesh, the point lists, a spawner of two short waves, a helicopter and a car)
"""
import copy
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))  # tools/, for the shared pieces
sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.dont_write_bytecode = True
from common import generated  # noqa: E402
from common.animation import controller, state, transition  # noqa: E402
import make_characters as chars  # noqa: E402

WRITTEN_BY = generated.written_by(__file__)
part, hex_colour, remove_after = chars.part, chars.hex_colour, chars.remove_after


def template(comment, obj):
    return {"kestrelmoor": "template", "comment": f"{comment} {WRITTEN_BY}", "object": obj}


# ---------------------------------------------------------------------------------------------
# Soldiers: the rail soldier's body, rifle and ragdoll, walking the level's navigation mesh.

LOOKS = ("desert", "olive")


def soldier_body(look):
    doc = chars.soldier(look, chars.SOLDIERS[look])["object"]
    return copy.deepcopy(doc)


def nav_agent(speed):
    return {"type": "nav_agent", "fields": {"speed": speed, "acceleration": 10, "angular_speed": 360,
                                              "radius": 0.4, "height": 1.8}}


def with_components(doc, controller_path, movement):
    comps = doc["components"]
    comps[0] = {"type": "animator", "fields": {"controller": controller_path}}
    # The cover-and-fire behaviour stays off until a walker hands over to it; a runner keeps it off
    # and only uses its bursts (started by its firing clip) and its gun, which drops at death.
    ai = next(c for c in comps if c["type"] == "enemy_attacking_1")
    ai["enabled"] = False
    ai["fields"]["fire_rate_min"] = 0.2
    ai["fields"]["fire_rate_max"] = 0.4
    comps.append(nav_agent(2.0))
    comps.append(movement)
    return doc


def patrol_soldier(look):
    doc = soldier_body(look)
    doc["name"] = f"PatrolSoldier_{look}"
    with_components(doc, "controllers/patrol_soldier.json",
                    {"type": "enemy_movement1", "fields": {"anim": {"ref": "soldier"}}})
    return template(
        f"A wave soldier ({look} look) that wanders between reserved points and, alerted, runs from one "
        "reserved firing point to the next, crouching behind blockers or stepping out from a pillar to fire.",
        doc)


def walker_soldier(look):
    doc = soldier_body(look)
    doc["name"] = f"WalkerSoldier_{look}"
    with_components(doc, "controllers/walker_soldier.json",
                    {"type": "enemy_movement2", "fields": {"anim_controller": {"ref": "soldier"}}})
    return template(
        f"A wave soldier ({look} look) that strolls between reserved points and idles; hit or alerted it "
        "reacts and then fires from where it stands.", doc)


def from_each(sources, to, when, **kw):
    return [transition(src, to, when, **kw) for src in sources]


def patrol_controller():
    s = "clips/soldier/"
    running = ("scared_run", "after_fire_simple_run", "after_pillar_run")
    states = [
        state("walk", s + "walk.json", "walk_tag"),
        state("look_here_there", s + "look_around.json", "look_here_there_tag"),
        state("idle_look", s + "look_around.json", "idle_look_tag", speed=0.8),
        state("run", s + "run.json", "run_tag"),
        state("stand", s + "idle.json", "stand_tag"),
        # Two and a half times the crouch clip's pace: 0.8 s down behind the blocker.
        state("crouch", s + "crouch.json", "crouch_tag", speed=2.5),
        state("firing_stand", s + "patrol_fire.json", "firing_stand_tag", loop=False),
        state("idle_pillar", s + "idle.json", "idle_for_pillar"),
        # Half a second between shots at a pillar: the frames the soldier counts out of its firing pose.
        state("aim_pause", s + "idle.json", "aim_pause_tag", speed=4.0, loop=False),
    ]
    t = [
        transition("walk", "look_here_there", ["look_here_there"], duration=0.2),
        transition("walk", "idle_look", ["idle_look"], duration=0.2),
        *(transition(src, "run", [b], duration=0.15) for src in ("walk", "look_here_there", "idle_look", "stand")
          for b in running),
        transition("look_here_there", "walk", exit_time=1.0, duration=0.2),
        transition("idle_look", "walk", exit_time=1.0, duration=0.2),
        # Arrival: a blocker crouches, a pillar waits, a pillar's step-out fires, open ground stands.
        transition("run", "crouch", ["crouch"], duration=0.2),
        transition("run", "idle_pillar", ["idle_pillar", "!crouch", "!after_pillar_run"], duration=0.2),
        transition("run", "firing_stand", ["start_fire_for_pillar", "!after_fire_simple_run"], duration=0.1),
        transition("run", "stand", ["!" + b for b in running], duration=0.2),
        transition("stand", "crouch", ["crouch"], duration=0.2),
        transition("stand", "idle_pillar", ["idle_pillar"], duration=0.2),
        transition("stand", "firing_stand", ["start_fire_for_pillar"], duration=0.1),
        # Behind a blocker: down, up to fire, down again, until it is sent on.
        transition("crouch", "run", ["after_fire_simple_run"], duration=0.15),
        transition("crouch", "run", ["scared_run"], duration=0.15),
        transition("crouch", "firing_stand", ["one_frame"], exit_time=1.0, duration=0.1),
        transition("firing_stand", "run", ["after_fire_simple_run"], duration=0.15),
        transition("firing_stand", "run", ["scared_run"], duration=0.15),
        transition("firing_stand", "aim_pause", ["start_fire_for_pillar"], exit_time=1.0, duration=0.05),
        transition("firing_stand", "crouch", exit_time=1.0, duration=0.1),
        transition("aim_pause", "run", ["after_fire_simple_run"], duration=0.15),
        transition("aim_pause", "firing_stand", ["start_fire_for_pillar"], exit_time=1.0, duration=0.05),
        transition("aim_pause", "stand", exit_time=1.0, duration=0.1),
        transition("idle_pillar", "crouch", ["crouch"], duration=0.2),
        *(transition("idle_pillar", "run", [b], duration=0.15) for b in running),
        transition("idle_pillar", "firing_stand", ["start_fire_for_pillar"], duration=0.1),
    ]
    params = {b: "bool" for b in ("idle_look", "look_here_there", "scared_run", "after_fire_simple_run", "crouch",
                                  "one_frame", "idle_pillar", "after_pillar_run", "start_fire_for_pillar")}
    return controller(
        "The running patrol soldier: walks and looks around between wandering points; alerted, runs between "
        f"firing points, crouches and stands to fire at blockers, steps out to fire at a pillar. {WRITTEN_BY}",
        "walk", states, t, params)


def walker_controller():
    s = "clips/soldier/"
    states = [
        state("stand_wait", s + "idle.json", "wait_tag"),
        state("walk", s + "walk.json", "walk_tag"),
        # One pass of the idle clip at a wandering point; the soldier walks on when it ends.
        state("idle_state", s + "idle.json", "idle_tag", loop=False),
        state("hit_state", s + "hit.json", "hit_tag"),
        state("hit_state_2", s + "hit.json", "hit_tag", speed=0.8),
        state("first_reaction_state", s + "look_around.json", "reaction_tag", speed=1.5),
        state("firing_stand", s + "stand_fire.json", "firing_stand_tag", loop=True),
    ]
    t = [
        # The cover-and-fire behaviour's arrival fires from wherever the soldier is.
        transition("any", "firing_stand", ["start_shoot"], duration=0.15),
        transition("walk", "hit_state", ["being_hit", "mover_speed > 0.11"], duration=0.05),
        *from_each(("stand_wait", "idle_state"), "hit_state_2", ["being_hit", "mover_speed < 0.11"], duration=0.05),
        *from_each(("stand_wait", "walk", "idle_state", "hit_state", "hit_state_2"), "first_reaction_state",
                   ["being_react"], duration=0.1),
        transition("stand_wait", "walk", ["mover_speed > 0.15"], duration=0.2),
        transition("walk", "idle_state", ["mover_speed < 0.15"], duration=0.2),
        transition("idle_state", "stand_wait", exit_time=1.0, duration=0.1),
        transition("hit_state", "stand_wait", exit_time=1.0, duration=0.1),
        transition("hit_state_2", "stand_wait", exit_time=1.0, duration=0.1),
        transition("first_reaction_state", "stand_wait", exit_time=1.0, duration=0.1),
    ]
    params = {"run": "bool", "dive": "bool", "prone": "bool", "scared_run": "bool", "being_hit": "bool",
              "being_react": "bool", "running": "bool", "start_shoot": "trigger", "rand_idle": "float",
              "rand_reaction": "float", "mover_speed": {"type": "float", "default": 0.1}}
    return controller(
        "The walking patrol soldier: strolls and idles between wandering points, reacts to a hit or the alarm, "
        f"then fires where it stands under the cover-and-fire behaviour. {WRITTEN_BY}",
        "stand_wait", states, t, params)


def patrol_fire_clip():
    """The standing shot with the event that starts a burst of the soldier's rifle."""
    src = json.loads((generated.CONTENT / "clips/soldier/stand_fire.json").read_text())
    src["comment"] = (f"The standing shot of clips/soldier/stand_fire.json; at 0.1 s it starts a burst "
                      f"(\"shoot\"). {WRITTEN_BY}")
    src["name"] = "patrol_fire"
    src["events"] = [{"time": 0.1, "method": "shoot"}]
    return {k: src[k] for k in ("kestrelmoor", "comment", "name", "rig", "length", "wrap", "tracks", "events")
            if k in src}


def spin_clip(name, seconds, axis):
    rate = 360.0 / seconds
    return {"kestrelmoor": "clip", "comment": f"One turn of a rotor every {seconds} s. {WRITTEN_BY}", "name": name,
            "length": seconds, "wrap": "loop",
            "tracks": {"": {f"rotation.{axis}": [[0.0, 0.0, rate, rate], [seconds, 360.0, rate, rate]]}}}


# ---------------------------------------------------------------------------------------------
# Vehicles


def spinning(clip):
    return {"type": "animation_player", "fields": {"clip": clip, "play_automatically": True}}


def gun(fire_rate, has_rocket, is_heli, min_distance=0):
    fields = {"fire_rate": fire_rate, "min_distance": min_distance, "bullet": "templates/vehicles/heavy_round.json",
              "bullet_pos": {"ref": "muzzle"}, "has_rocket": has_rocket, "is_heli": is_heli}
    if has_rocket:
        fields["rocket"] = "templates/vehicles/enemy_rocket.json"
    return {"type": "enemy_weapon_controller", "fields": fields}


def helicopter():
    body, dark, glass = hex_colour("#4B5238"), hex_colour("#23261C"), [0.35, 0.55, 0.65]
    blade = hex_colour("#1A1A1A")
    rotor = {"name": "MainRotor", "tag": "front_fan", "position": [0, 1.55, 0.2], "components": [
        spinning("clips/vehicles/rotor_spin.json")], "children": [
        part("Hub", "cylinder", (0.3, 0.25, 0.3), (0, 0, 0), dark, segments=8),
        part("BladeA", "box", (9.0, 0.05, 0.35), (0, 0.1, 0), blade),
        part("BladeB", "box", (0.35, 0.05, 9.0), (0, 0.1, 0), blade)]}
    tail_rotor = {"name": "TailRotor", "tag": "back_fan", "position": [0.3, 1.0, -5.6], "components": [
        spinning("clips/vehicles/tail_rotor_spin.json")], "children": [
        part("BladeA", "box", (0.05, 1.6, 0.2), (0, 0, 0), blade),
        part("BladeB", "box", (0.05, 0.2, 1.6), (0, 0, 0), blade)]}
    pilot = {"id": "pilot", "name": "Pilot", "position": [0, 0.55, 1.6], "children": [
        part("Body", "box", (0.45, 0.5, 0.35), (0, 0, 0), hex_colour("#3A3F2C")),
        part("Helmet", "sphere", (0.3, 0.3, 0.3), (0, 0.42, 0), hex_colour("#2E3322"), segments=8)]}
    weapon = {"id": "gun", "name": "Gun", "tag": "gun_stop", "position": [0, -0.35, 2.4],
              "components": [gun(0.12, False, True)], "children": [
                  part("Barrel", "cylinder", (0.12, 1.1, 0.12), (0, 0, 0.5), dark, rotation=(90, 0, 0), segments=6),
                  {"id": "muzzle", "name": "Muzzle", "position": [0, 0, 1.1]}]}
    hull = {"name": "Hull", "tag": "heli_wander", "components": [
        {"type": "box_collider", "fields": {"size": [2.2, 2.2, 5.4], "center": [0, 0.4, 0.6]}},
        {"type": "box_collider", "fields": {"size": [0.6, 0.8, 4.2], "center": [0, 0.8, -3.6]}}], "children": [
        part("Cabin", "box", (2.0, 1.8, 4.6), (0, 0.35, 0.6), body),
        part("Nose", "sphere", (1.9, 1.6, 1.8), (0, 0.2, 2.8), glass, segments=10),
        part("TailBoom", "box", (0.5, 0.6, 4.6), (0, 0.8, -3.6), body),
        part("Fin", "box", (0.15, 1.4, 0.9), (0, 1.4, -5.6), body),
        part("SkidL", "box", (0.12, 0.12, 4.0), (-0.9, -0.8, 0.6), dark),
        part("SkidR", "box", (0.12, 0.12, 4.0), (0.9, -0.8, 0.6), dark)]}
    return template(
        "An attacking helicopter of the wave levels: flies to a destination near the player, turns to him and "
        "fires; the rifle's hit on its hull makes it fall, and it crashes onto ground tagged \"sand\".", {
            "name": "Helicopter", "tag": "Enemy",
            "components": [
                {"type": "heli_controller", "fields": {
                    "Explosion": "templates/soldiers/explosion.json", "pilot": {"ref": "pilot"},
                    "weapon": {"ref": "gun"}, "air_strike_explosion": "templates/soldiers/explosion.json"}},
                # Dynamic, so that it falls once the rifle gives it gravity and reports where it lands.
                {"type": "rigid_body", "fields": {"mass": 1500, "use_gravity": False, "angular_drag": 0.5}},
                {"type": "audio_source", "fields": {"clip": "sounds/vehicles/heli_rotor.ogg", "loop": True,
                                                     "play_on_awake": True, "spatial_blend": 1.0,
                                                     "min_distance": 10, "max_distance": 400}},
            ],
            "children": [hull, rotor, tail_rotor, pilot, weapon],
        })


def car_body(colour, wheel, scorched=False):
    pieces = [
        part("Body", "box", (2.4, 1.1, 4.8), (0, 0.95, 0), colour),
        part("Cabin", "box", (2.2, 0.9, 2.4), (0, 1.9, -0.3), colour),
        part("Bumper", "box", (2.5, 0.3, 0.3), (0, 0.6, 2.45), wheel),
    ]
    if not scorched:
        pieces.append(part("Windscreen", "box", (2.0, 0.6, 0.05), (0, 1.95, 0.92), [0.3, 0.45, 0.55],
                           rotation=(-20, 0, 0)))
    for i, (x, z) in enumerate(((-1.15, 1.5), (1.15, 1.5), (-1.15, -1.5), (1.15, -1.5))):
        pieces.append(part(f"Wheel{i}", "cylinder", (0.9, 0.35, 0.9), (x, 0.45, z), wheel, rotation=(0, 0, 90),
                           segments=10))
    return pieces


def armoured_car():
    olive, dark = hex_colour("#59603F"), hex_colour("#1E1F1A")
    turret = {"id": "gun", "name": "Turret", "position": [0, 2.5, -0.3], "components": [gun(0.15, True, False)],
              "children": [
                  part("Ring", "cylinder", (1.0, 0.35, 1.0), (0, 0, 0), dark, segments=10),
                  part("Barrel", "cylinder", (0.14, 1.4, 0.14), (0, 0.1, 0.7), dark, rotation=(90, 0, 0), segments=6),
                  part("Pod", "box", (0.45, 0.4, 0.8), (0.55, 0.15, 0.2), olive),
                  {"id": "muzzle", "name": "Muzzle", "position": [0, 0.1, 1.45]}]}
    return template(
        "An armoured car of the wave levels: drives its navigation agent to a point near the player, stops "
        "within its stopping distance and fires bullets and rockets; leaves a burning wreck.", {
            "name": "ArmouredCar", "tag": "Enemy",
            "components": [
                {"type": "humvee_controller", "fields": {
                    "weapon": {"ref": "gun"}, "destroyed_car": "templates/vehicles/car_wreck.json",
                    "air_strike_explosion": "templates/soldiers/explosion.json"}},
                {"type": "nav_agent", "fields": {"speed": 8, "acceleration": 6, "angular_speed": 90, "radius": 1.4,
                                                  "height": 2.6}},
                {"type": "box_collider", "fields": {"size": [2.4, 2.4, 4.8], "center": [0, 1.3, 0]}},
                {"type": "audio_source", "fields": {"clip": "sounds/vehicles/humvee_engine.ogg", "loop": True,
                                                     "play_on_awake": True, "spatial_blend": 1.0,
                                                     "min_distance": 8, "max_distance": 250}},
            ],
            "children": car_body(olive, dark) + [turret],
        })


def fire(name, position, size, rate):
    return {"name": name, "position": position, "components": [{"type": "particle_emitter", "fields": {
        "shading": "additive", "looping": True, "duration": 1.0, "rate": rate, "lifetime": 0.8, "speed": 1.5,
        "spread": 25, "start_size": size, "end_size": size * 0.3, "start_color": [1.0, 0.55, 0.15, 0.9],
        "end_color": [0.6, 0.1, 0.02, 0.0], "gravity": -0.3, "max_particles": 60}}]}


def car_wreck():
    burnt, black = hex_colour("#2B2723"), hex_colour("#111111")
    return template("What is left of an armoured car: a scorched hull that burns and smokes.", {
        "name": "CarWreck",
        "components": [{"type": "box_collider", "fields": {"size": [2.4, 2.0, 4.8], "center": [0, 1.0, 0]}}],
        "children": car_body(burnt, black, scorched=True) + [
            fire("Fire", [0, 2.2, 0], 1.1, 30), fire("FireBack", [0.4, 1.6, -1.6], 0.8, 20),
            {"name": "Smoke", "position": [0, 2.8, 0], "components": [{"type": "particle_emitter", "fields": {
                "shading": "transparent", "looping": True, "duration": 1.0, "rate": 12, "lifetime": 4.0,
                "speed": 1.8, "spread": 20, "start_size": 1.0, "end_size": 4.5, "start_color": [0.12, 0.11, 0.1, 0.8],
                "end_color": [0.35, 0.35, 0.35, 0.0], "gravity": -0.05, "max_particles": 60}}]}],
    })


def heavy_round():
    return template("A vehicle gun's round: a tracer that flies to a point near the player.", {
        "name": "HeavyRound",
        "components": [
            {"type": "enemy_bullet_mover", "fields": {"damage": 2, "hit_radius": 0.7}},
            {"type": "sphere_collider", "fields": {"radius": 0.1, "is_trigger": True}},
            {"type": "rigid_body", "fields": {"is_kinematic": True, "use_gravity": False}},
        ],
        "children": [part("Tracer", "box", (0.04, 0.04, 0.9), (0, 0, -0.45), [1.0, 0.7, 0.3], shading="additive")],
    })


def enemy_rocket():
    return template(
        "A vehicle gun's rocket: flies to a point near the player and bursts there (enemy_rocket_blast); it "
        "carries the launcher's warhead, which takes its \"Active\" and removes it where it strikes the player.", {
            "name": "EnemyRocket",
            "components": [
                {"type": "enemy_bullet_mover", "fields": {"damage": 7, "is_rocket": True}},
                {"type": "enemy_rocket_blast", "fields": {"explosion": "templates/soldiers/explosion.json"}},
                # The blast above is its detonation; the warhead adds no effect of its own.
                {"type": "Damage", "fields": {"Damage": 7, "is_rocket": True, "TargetTag": ["Player"]}},
                {"type": "sphere_collider", "fields": {"radius": 0.25, "is_trigger": True}},
                {"type": "rigid_body", "fields": {"is_kinematic": True, "use_gravity": False}},
                {"type": "audio_source", "fields": {"clip": "sounds/weapons/rocket_launch.ogg", "play_on_awake": True,
                                                     "spatial_blend": 1.0, "max_distance": 200}},
            ],
            "children": [
                part("Casing", "cylinder", (0.16, 0.8, 0.16), (0, 0, -0.3), hex_colour("#3C3F36"), rotation=(90, 0, 0),
                     segments=8),
                part("Flame", "cone", (0.22, 0.5, 0.22), (0, 0, -0.95), [1.0, 0.6, 0.2], rotation=(-90, 0, 0),
                     shading="additive", segments=6),
            ],
        })


# ---------------------------------------------------------------------------------------------
# The test scene


def scene_point(name, at, components=None, tag=None):
    obj = {"name": name, "position": at}
    if tag:
        obj["tag"] = tag
    if components:
        obj["components"] = components
    return obj


def points_list(name, tag, points, prefix):
    return {"name": name, "tag": tag,
            "components": [{"type": "class_of_trans", "fields": {"trasn": [{"ref": f"{prefix}{i}"} for i in
                                                                             range(len(points))]}}],
            "children": [dict(scene_point(f"{name}{i}", at), id=f"{prefix}{i}") for i, at in enumerate(points)]}


def waves_test_scene():
    starts = [[-9 + 3 * i, 0, 30] for i in range(6)]
    wander = [[-12 + 6 * i, 0, 14] for i in range(5)]
    firing = []
    for i in range(5):
        at = [-14 + 7 * i, 0, 4]
        props = {"is_blocker": i != 2, "is_pillar": i == 2}
        children = []
        if i == 2:
            props["pillar_new_destination"] = {"ref": "pillar_out"}
            children.append({"id": "pillar_out", "name": "StepOut", "position": [1.8, 0, 0]})
        firing.append(dict(scene_point(f"Fire{i}", at, [{"type": "target_properties", "fields": props}]),
                           id=f"fire{i}", children=children))
    sand = hex_colour("#C9B07A")
    return {"kestrelmoor": "scene", "comment": (
        "A small wave level for the scenario scripts: flat sand with a navigation mesh, the player's post "
        "in the south, soldier start points in the north, wandering and firing points, a spawner for level 1 "
        f"of two waves of three with one helicopter and one car. {WRITTEN_BY}"), "objects": [
        {"name": "Ground", "tag": "sand", "position": [0, -0.5, 0], "components": [
            {"type": "box_collider", "fields": {"size": [120, 1, 120]}},
            {"type": "nav_mesh_source", "fields": {"walkable": True}}],
         "children": [part("Surface", "box", (120, 1, 120), (0, 0, 0), sand)]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "light", "fields": {
            "type": "directional", "color": [1.0, 0.96, 0.88], "intensity": 1.1}}]},
        {"name": "Player", "tag": "Player", "position": [0, 4, -30], "children": [
            {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "rotation": [8, 0, 0],
             "components": [{"type": "camera", "fields": {"field_of_view": 60}}]}]},
        {"name": "HUD", "tag": "ingamegui", "components": [
            {"type": "InGameGUI"}, {"type": "GameManager", "fields": {"max_heli": 1, "max_humvee": 1}}]},
        {"id": "env", "name": "Env", "tag": "env", "components": [
            {"type": "array_start_pos", "fields": {"array_enemy_pos": [{"ref": f"start{i}"} for i in
                                                                        range(len(starts))]}}],
         "children": [dict(scene_point(f"Start{i}", at), id=f"start{i}") for i, at in enumerate(starts)]},
        {"name": "Wander", "tag": "dest_wand", "components": [
            {"type": "position_distributor", "fields": {"wandering_pos": [{"ref": f"wander{i}"} for i in
                                                                            range(len(wander))]}}],
         "children": [dict(scene_point(f"W{i}", at), id=f"wander{i}") for i, at in enumerate(wander)]},
        {"name": "Firing", "tag": "dest_pos", "components": [
            {"type": "dest_positions", "fields": {"dest_pos": [{"ref": f"fire{i}"} for i in range(len(firing))]}}],
         "children": firing},
        points_list("CarStarts", "humvee_spawn_pos", [[40, 0, 40]], "car_start"),
        points_list("CarEnds", "humvee_end_pos", [[20, 0, -5]], "car_end"),
        points_list("HeliStarts", "heli_spawn_pos", [[-40, 25, 50]], "heli_start"),
        points_list("HeliDests", "heli_dest_pos", [[-10, 18, 5]], "heli_dest"),
        {"name": "Spawner", "components": [{"type": "enemy_spawner", "fields": {
            "number_of_waves": [0, 2], "max_number_of_waves": [0, 3], "number_of_helis": [0, 1],
            "number_of_humvees": [0, 1], "soldier_prefab": "templates/soldiers/patrol_soldier_desert.json",
            "heli_prefab": "templates/vehicles/helicopter.json",
            "humvee_prefab": "templates/vehicles/armoured_car.json"}}]},
    ]}


def documents():
    docs = {}
    for look in LOOKS:
        docs[f"templates/soldiers/patrol_soldier_{look}.json"] = patrol_soldier(look)
        docs[f"templates/soldiers/walker_soldier_{look}.json"] = walker_soldier(look)
    docs["controllers/patrol_soldier.json"] = patrol_controller()
    docs["controllers/walker_soldier.json"] = walker_controller()
    docs["clips/soldier/patrol_fire.json"] = patrol_fire_clip()
    docs["clips/vehicles/rotor_spin.json"] = spin_clip("rotor_spin", 0.25, "y")
    docs["clips/vehicles/tail_rotor_spin.json"] = spin_clip("tail_rotor_spin", 0.15, "x")
    docs["templates/vehicles/helicopter.json"] = helicopter()
    docs["templates/vehicles/armoured_car.json"] = armoured_car()
    docs["templates/vehicles/car_wreck.json"] = car_wreck()
    docs["templates/vehicles/heavy_round.json"] = heavy_round()
    docs["templates/vehicles/enemy_rocket.json"] = enemy_rocket()
    docs["scenes/waves_test.json"] = waves_test_scene()
    return docs


def texts():
    return {rel: generated.json_text(doc) for rel, doc in documents().items()}


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, texts))
