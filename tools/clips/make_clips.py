#!/usr/bin/env python3
"""Writes the game's animation clips, bone layouts and controllers into content/.

    python3 tools/clips/make_clips.py            # writes content/clips, content/controllers and
                                                 # the anim sandbox, content/scenes/sandbox_anim.json
    python3 tools/clips/make_clips.py --check    # exits 1 if the committed files differ

Needs only Python 3.8 or later. The output is committed, so a fresh clone needs no generator;
run it again after changing a clip here. docs/animation-audio.md describes the formats and the
bone layouts.

Clips are written as keyframes: a curve is a list of (time, value) points, with tangents made
smooth (Catmull-Rom slopes; periodic for looping clips, flat at the ends of the others).
"""

import math
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))  # tools/, for the shared pieces
sys.dont_write_bytecode = True  # keeps the checkout free of __pycache__ folders
from common import generated  # noqa: E402
from common.animation import ARM_L, ARM_R, HUMANOID, WEAPON, bone_tree  # noqa: E402
from common.animation import controller, cowering_controller, state, transition as tr  # noqa: E402

TOOL = generated.tool_name(__file__)

# ---- bone layouts -------------------------------------------------------------------------

# The soldier, the civilian and the first-person rifle move the humanoid layout, HUMANOID
# (tools/common/animation.py); the bird has its own.
BIRD = [
    ("Body", (0.0, 0.0, 0.0)),
    ("Body/Head", (0.0, 0.05, 0.25)),
    ("Body/Tail", (0.0, 0.0, -0.25)),
    ("Body/LeftWing", (-0.08, 0.02, 0.0)),
    ("Body/LeftWing/LeftWingTip", (-0.30, 0.0, 0.0)),
    ("Body/RightWing", (0.08, 0.02, 0.0)),
    ("Body/RightWing/RightWingTip", (0.30, 0.0, 0.0)),
]

HUMANOID_RIG = "clips/rigs/humanoid.json"
BIRD_RIG = "clips/rigs/bird.json"

# Short names for the bones clips animate most.
HIPS, SPINE, CHEST = "Hips", "Hips/Spine", "Hips/Spine/Chest"
NECK, HEAD = "Hips/Spine/Chest/Neck", "Hips/Spine/Chest/Neck/Head"
LOW_L, LOW_R = ARM_L + "/LeftLowerArm", ARM_R + "/RightLowerArm"
HAND_R = LOW_R + "/RightHand"
BOLT, MAG = WEAPON + "/Bolt", WEAPON + "/Magazine"
LEG_L, KNEE_L, FOOT_L = "Hips/LeftUpperLeg", "Hips/LeftUpperLeg/LeftLowerLeg", "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot"
LEG_R, KNEE_R, FOOT_R = "Hips/RightUpperLeg", "Hips/RightUpperLeg/RightLowerLeg", "Hips/RightUpperLeg/RightLowerLeg/RightFoot"

# ---- curves -------------------------------------------------------------------------------


def curve(points, length, loop):
    """Keys [time, value, in, out] through `points` (time, value), times in seconds."""
    pts = sorted(points)
    n = len(pts)
    keys = []
    for i, (t, v) in enumerate(pts):
        if n == 1:
            slope = 0.0
        elif loop and n > 2 and (i == 0 or i == n - 1):
            # The first and last keys are the same pose: take the slope across the wrap.
            (t0, v0), (t1, v1) = pts[-2], pts[1]
            slope = (v1 - v0) / (t1 + length - t0)
        elif i == 0 or i == n - 1:
            slope = 0.0
        else:
            slope = (pts[i + 1][1] - pts[i - 1][1]) / (pts[i + 1][0] - pts[i - 1][0])
        keys.append([round(t, 4), round(v, 4), round(slope, 4), round(slope, 4)])
    return keys


def wave(length, base, amplitude, phase=0.0, samples=8, harmonic=1):
    """A loop: base + amplitude * sin(2 pi (harmonic * t / length + phase)), sampled evenly."""
    return [(length * k / samples, base + amplitude * math.sin(2 * math.pi * (harmonic * k / samples + phase)))
            for k in range(samples + 1)]


def hold(length, value):
    return [(0.0, value), (length, value)]


class Clip:
    def __init__(self, name, length, wrap, rig):
        self.name, self.length, self.wrap, self.rig = name, length, wrap, rig
        self.tracks = {}
        self.events = []

    def set(self, path, channel, points):
        """points are (fraction of the length, value) pairs."""
        self.tracks.setdefault(path, {})[channel] = [(f * self.length, v) for f, v in points]
        return self

    def loop_wave(self, path, channel, base, amplitude, phase=0.0, harmonic=1):
        pts = wave(1.0, base, amplitude, phase, harmonic=harmonic)
        return self.set(path, channel, pts)

    def event(self, fraction, method, arg=None):
        e = {"time": round(fraction * self.length, 4), "method": method}
        if arg is not None:
            e["arg"] = arg
        self.events.append(e)
        return self

    def document(self, bones):
        loop = self.wrap == "loop"
        tracks = {}
        for path in sorted(self.tracks):
            if self.rig and path and path not in bones:
                raise SystemExit(f"clip {self.name}: no bone {path} in {self.rig}")
            tracks[path] = {ch: curve(pts, self.length, loop) for ch, pts in sorted(self.tracks[path].items())}
        doc = {"kestrelmoor": "clip", "comment": f"Written by {TOOL}; edit the tool, not this file.", "name": self.name}
        if self.rig:
            doc["rig"] = self.rig
        doc.update({"length": self.length, "wrap": self.wrap, "tracks": tracks})
        if self.events:
            doc["events"] = sorted(self.events, key=lambda e: e["time"])
        return doc


class ClipFolder(dict):
    """The clips of one folder under clips/, all on one bone layout (`rig`, None for clips that
    move the animated object itself), by their path under clips/ without the ending."""

    def __init__(self, folder, rig):
        super().__init__()
        self.folder, self.rig = folder, rig

    def add(self, name, length, wrap, file=None):
        """A new clip, written as `file` (its name by default) in the folder."""
        c = Clip(name, length, wrap, self.rig)
        self[f"{self.folder}/{file or name}"] = c
        return c


# ---- humanoid poses -----------------------------------------------------------------------

def rifle_hold(c, t0=0.0, t1=1.0):
    """Arms raised to hold the rifle at the chest for the whole clip."""
    c.set(ARM_R, "rotation.x", [(t0, -60.0), (t1, -60.0)])
    c.set(LOW_R, "rotation.x", [(t0, -50.0), (t1, -50.0)])
    c.set(ARM_L, "rotation.x", [(t0, -70.0), (t1, -70.0)])
    c.set(ARM_L, "rotation.y", [(t0, 30.0), (t1, 30.0)])
    c.set(LOW_L, "rotation.x", [(t0, -30.0), (t1, -30.0)])
    return c


def sway(c, nod_bone, nod, turn_bone, turn):
    """An idle's breathing over the whole (looping) clip: a nod about X and, a quarter of a
    cycle later, a turn about Y, both in degrees either way."""
    c.loop_wave(nod_bone, "rotation.x", 0.0, nod)
    c.loop_wave(turn_bone, "rotation.y", 0.0, turn, 0.25)
    return c


def gait(c, swing, knee, bob, lean, arm_swing=0.0):
    """A walking or running cycle over the whole (looping) clip."""
    c.loop_wave(LEG_L, "rotation.x", 0.0, swing, 0.0)
    c.loop_wave(LEG_R, "rotation.x", 0.0, swing, 0.5)
    c.loop_wave(KNEE_L, "rotation.x", knee, knee, 0.25)
    c.loop_wave(KNEE_R, "rotation.x", knee, knee, 0.75)
    c.loop_wave(HIPS, "position.y", 0.95 - bob, bob, 0.25, harmonic=2)
    c.set(SPINE, "rotation.x", hold(1.0, lean))
    if arm_swing:
        c.loop_wave(ARM_L, "rotation.x", 0.0, arm_swing, 0.5)
        c.loop_wave(ARM_R, "rotation.x", 0.0, arm_swing, 0.0)
    return c


def soldier_clips():
    clips = ClipFolder("soldier", HUMANOID_RIG)
    sway(rifle_hold(clips.add("idle", 2.0, "loop")), CHEST, 2.0, HEAD, 6.0)

    c = rifle_hold(clips.add("look_around", 2.0, "once"))
    c.set(NECK, "rotation.y", [(0, 0), (0.25, -50), (0.5, 0), (0.75, 50), (1, 0)])
    c.set(CHEST, "rotation.y", [(0, 0), (0.25, -15), (0.5, 0), (0.75, 15), (1, 0)])

    rifle_hold(gait(clips.add("walk", 1.0, "loop"), 25.0, 20.0, 0.02, 4.0))
    rifle_hold(gait(clips.add("run", 0.6, "loop"), 40.0, 45.0, 0.04, 12.0))

    c = clips.add("dive", 0.8, "once")
    c.set(HIPS, "position.y", [(0, 0.95), (0.35, 0.7), (0.75, 0.2), (1, 0.15)])
    c.set(HIPS, "position.z", [(0, 0.0), (0.5, 0.5), (1, 0.9)])
    c.set(HIPS, "rotation.x", [(0, 0), (0.5, 50), (1, 88)])
    c.set(ARM_L, "rotation.x", [(0, -40), (0.6, -160), (1, -150)])
    c.set(ARM_R, "rotation.x", [(0, -40), (0.6, -160), (1, -150)])
    c.set(LEG_L, "rotation.x", [(0, 0), (0.4, 20), (1, 5)])
    c.set(LEG_R, "rotation.x", [(0, 0), (0.4, 30), (1, 5)])

    c = clips.add("prone", 2.0, "loop")
    c.set(HIPS, "position.y", hold(1, 0.15))
    c.set(HIPS, "position.z", hold(1, 0.9))
    c.set(HIPS, "rotation.x", hold(1, 88))
    c.set(ARM_L, "rotation.x", hold(1, -150))
    c.set(ARM_R, "rotation.x", hold(1, -150))
    c.loop_wave(CHEST, "rotation.x", 0.0, 1.5)

    c = rifle_hold(clips.add("crouch", 2.0, "loop"))
    c.set(HIPS, "position.y", hold(1, 0.6))
    for leg, knee, foot in ((LEG_L, KNEE_L, FOOT_L), (LEG_R, KNEE_R, FOOT_R)):
        c.set(leg, "rotation.x", hold(1, -75))
        c.set(knee, "rotation.x", hold(1, 110))
        c.set(foot, "rotation.x", hold(1, -35))
    c.loop_wave(CHEST, "rotation.x", 8.0, 1.5)

    # Standing fire: the rifle kicks at the shot and settles.
    c = rifle_hold(clips.add("stand_fire", 0.6, "once"))
    c.set(CHEST, "rotation.x", [(0, 0), (0.1, -6), (0.5, 0), (1, 0)])
    c.set(ARM_R, "rotation.x", [(0, -60), (0.1, -70), (0.5, -60), (1, -60)])

    # The attack of the rail-level enemies: the shot lands at 0.35 s.
    c = rifle_hold(clips.add("Attack", 0.8, "once", "attack"))
    c.set(CHEST, "rotation.x", [(0, 0), (0.3, 3), (0.45, -8), (1, 0)])
    c.event(0.4375, "ExecuteAttack")

    c = rifle_hold(clips.add("Spawn", 0.6, "once", "spawn"))
    c.set(HIPS, "position.y", [(0, 0.6), (1, 0.95)])

    c = rifle_hold(clips.add("hit", 0.5, "once"))
    c.set(CHEST, "rotation.x", [(0, 0), (0.15, -22), (0.6, -5), (1, 0)])
    c.set(HEAD, "rotation.x", [(0, 0), (0.15, -15), (1, 0)])

    c = clips.add("death", 1.2, "once")
    c.set(HIPS, "position.y", [(0, 0.95), (0.4, 0.7), (0.8, 0.15), (1, 0.12)])
    c.set(HIPS, "position.z", [(0, 0), (1, -0.6)])
    c.set(HIPS, "rotation.x", [(0, 0), (0.5, -40), (0.85, -88), (1, -86)])
    c.set(ARM_L, "rotation.z", [(0, 0), (0.6, -70), (1, -80)])
    c.set(ARM_R, "rotation.z", [(0, 0), (0.6, 70), (1, 80)])
    c.set(KNEE_L, "rotation.x", [(0, 0), (0.5, 40), (1, 10)])

    c = clips.add("blown_up", 1.0, "once")
    c.set(HIPS, "position.y", [(0, 0.95), (0.3, 1.8), (0.8, 0.2), (1, 0.12)])
    c.set(HIPS, "rotation.x", [(0, 0), (0.5, -120), (1, -88)])
    c.set(ARM_L, "rotation.z", [(0, 0), (0.3, -120), (1, -60)])
    c.set(ARM_R, "rotation.z", [(0, 0), (0.3, 120), (1, 60)])
    return clips


def civilian_clips():
    clips = ClipFolder("civilian", HUMANOID_RIG)
    gait(clips.add("civilian_walk", 1.1, "loop", "walk"), 22.0, 18.0, 0.02, 2.0, arm_swing=18.0)

    c = sway(clips.add("civilian_stand", 3.0, "loop", "stand"), CHEST, 1.5, HEAD, 10.0)
    c.set(ARM_L, "rotation.z", hold(1, -5))
    c.set(ARM_R, "rotation.z", hold(1, 5))

    # Crying, crouched, hands at the face, shoulders shaking.
    c = clips.add("civilian_cry", 1.5, "loop", "cry")
    c.set(HIPS, "position.y", hold(1, 0.75))
    c.set(LEG_L, "rotation.x", hold(1, -40))
    c.set(LEG_R, "rotation.x", hold(1, -40))
    c.set(KNEE_L, "rotation.x", hold(1, 60))
    c.set(KNEE_R, "rotation.x", hold(1, 60))
    c.loop_wave(CHEST, "rotation.x", 25.0, 3.0, harmonic=3)
    c.set(ARM_L, "rotation.x", hold(1, -110))
    c.set(ARM_R, "rotation.x", hold(1, -110))
    c.set(LOW_L, "rotation.x", hold(1, -70))
    c.set(LOW_R, "rotation.x", hold(1, -70))
    c.loop_wave(NECK, "rotation.x", 30.0, 4.0, harmonic=3)

    c = clips.add("civilian_fall", 1.0, "once", "fall")
    c.set(HIPS, "position.y", [(0, 0.95), (0.5, 0.5), (0.9, 0.12), (1, 0.12)])
    c.set(HIPS, "rotation.x", [(0, 0), (0.6, 60), (1, 88)])
    c.set(ARM_L, "rotation.x", [(0, 0), (0.7, -120), (1, -140)])
    c.set(ARM_R, "rotation.x", [(0, 0), (0.7, -100), (1, -140)])
    return clips


def rifle_clips():
    """First-person rifle: the arms and the weapon of the humanoid layout."""
    clips = ClipFolder("rifle", HUMANOID_RIG)
    sway(rifle_hold(clips.add("Idle", 2.0, "loop", "idle")), HAND_R, 0.8, HAND_R, 0.5)

    c = rifle_hold(clips.add("Shoot", 0.3, "once", "shoot"))
    c.set(WEAPON, "rotation.x", [(0, 0), (0.15, -9), (1, 0)])
    c.set(WEAPON, "position.z", [(0, 0.08), (0.15, 0.02), (1, 0.08)])

    # Bolt: lifted at 0.15, drawn back by 0.35 (the shell leaves at 0.35 of the clip), home by 0.85.
    c = rifle_hold(clips.add("Bolt", 1.2, "once", "bolt"))
    c.set(BOLT, "position.z", [(0, 0.12), (0.15, 0.12), (0.35, 0.04), (0.6, 0.04), (0.85, 0.12), (1, 0.12)])
    c.set(BOLT, "rotation.z", [(0, 0), (0.12, 70), (0.85, 70), (0.95, 0), (1, 0)])
    c.set(WEAPON, "rotation.z", [(0, 0), (0.3, 12), (0.8, 12), (1, 0)])
    c.set(LOW_R, "rotation.x", [(0, -50), (0.35, -35), (0.85, -50), (1, -50)])

    # Reload: the magazine drops at 0.25 and a fresh one is in by 0.75 (done at 0.9 of the clip).
    c = rifle_hold(clips.add("Reload", 2.0, "once", "reload"))
    c.set(MAG, "position.y", [(0, -0.07), (0.2, -0.07), (0.35, -0.45), (0.55, -0.45), (0.75, -0.07), (1, -0.07)])
    c.set(WEAPON, "rotation.z", [(0, 0), (0.2, -25), (0.8, -25), (1, 0)])
    c.set(ARM_L, "rotation.x", [(0, -70), (0.3, -30), (0.6, -30), (0.8, -70), (1, -70)])
    return clips


def bird_clips():
    clips = ClipFolder("bird", BIRD_RIG)
    c = clips.add("bird_flap", 0.4, "loop", "flap")
    c.loop_wave("Body/LeftWing", "rotation.z", 0.0, -40.0)
    c.loop_wave("Body/RightWing", "rotation.z", 0.0, 40.0)
    c.loop_wave("Body/LeftWing/LeftWingTip", "rotation.z", 0.0, -20.0, 0.125)
    c.loop_wave("Body/RightWing/RightWingTip", "rotation.z", 0.0, 20.0, 0.125)
    c.loop_wave("Body", "position.y", 0.0, 0.03, 0.5)

    c = clips.add("bird_dive", 0.3, "loop", "dive")
    c.set("Body", "rotation.x", hold(1, 25))
    c.loop_wave("Body/LeftWing", "rotation.y", -55.0, 4.0)
    c.loop_wave("Body/RightWing", "rotation.y", 55.0, -4.0)
    c.set("Body/Tail", "rotation.x", hold(1, -15))

    # The kill: wings thrown open, talons and beak at the face.
    c = clips.add("bird_strike", 1.2, "once", "strike")
    c.set("Body", "rotation.x", [(0, 25), (0.3, -20), (0.7, -30), (1, 0)])
    c.set("Body/LeftWing", "rotation.z", [(0, 0), (0.25, -70), (0.5, 20), (0.75, -70), (1, 0)])
    c.set("Body/RightWing", "rotation.z", [(0, 0), (0.25, 70), (0.5, -20), (0.75, 70), (1, 0)])
    c.set("Body/Head", "position.z", [(0, 0.25), (0.4, 0.35), (0.5, 0.25), (0.6, 0.35), (1, 0.25)])

    c = clips.add("bird_recover", 0.8, "once", "recover")
    c.set("Body", "position.y", [(0, 0), (1, 0.6)])
    c.set("Body", "rotation.x", [(0, 0), (0.5, -30), (1, 0)])
    c.set("Body/LeftWing", "rotation.z", [(0, 0), (0.25, -45), (0.5, 30), (0.75, -45), (1, 0)])
    c.set("Body/RightWing", "rotation.z", [(0, 0), (0.25, 45), (0.5, -30), (0.75, 45), (1, 0)])
    return clips


def ui_clips():
    """Icon and label animations on the animated object itself (path "")."""
    clips = ClipFolder("ui", None)

    def scale(c, points):
        for ch in ("scale.x", "scale.y"):
            c.set("", ch, points)
        return c

    scale(clips.add("pulse", 1.0, "loop"), [(0, 1), (0.5, 1.15), (1, 1)])
    scale(clips.add("HealthGain", 0.5, "once", "health_gain"), [(0, 0), (0.6, 1.3), (1, 1)])
    c = scale(clips.add("ammo_shoot", 0.3, "once"), [(0, 1), (0.4, 1.4), (1, 0)])
    c.set("", "rotation.z", [(0, 0), (1, 90)])
    # A reloaded cartridge grows back upright: the shot left it turned on its side.
    c = scale(clips.add("ammo_reload", 0.4, "once"), [(0, 0), (0.7, 1.2), (1, 1)])
    c.set("", "rotation.z", [(0, 0), (1, 0)])
    scale(clips.add("crosshair_kick", 0.2, "once"), [(0, 1.35), (1, 1)])
    scale(clips.add("score_bump", 0.25, "once"), [(0, 1), (0.4, 1.25), (1, 1)])
    scale(clips.add("hurt_flash", 0.6, "once"), [(0, 1.1), (1, 1)])
    return clips


def camera_clips():
    """The kill cam: the camera swings in beside the bullet (the object itself, path "")."""
    clips = ClipFolder("camera", None)
    c = clips.add("cam_anim1", 2.9, "once")
    c.set("", "position.x", [(0, 0.0), (0.5, 0.35), (1, 0.15)])
    c.set("", "position.y", [(0, 0.2), (0.5, 0.1), (1, 0.05)])
    c.set("", "position.z", [(0, -1.2), (0.5, -0.6), (1, -0.35)])
    c.set("", "rotation.y", [(0, 0), (0.5, -25), (1, -10)])
    c.set("", "rotation.z", [(0, 0), (0.5, 8), (1, 0)])
    return clips


# ---- controllers --------------------------------------------------------------------------

def st(name, clip, tag=None, **options):
    """A state playing one of the clips written here, named by its path under clips/."""
    return state(name, f"clips/{clip}.json", tag, **options)


def controllers():
    out = {}
    bools = ["run", "dive", "prone", "scared_run", "idle_look", "look_here_there", "after_fire_simple_run", "crouch",
             "one_frame", "idle_pillar", "after_pillar_run", "start_fire_for_pillar", "being_hit", "being_react",
             "running"]
    params = {b: "bool" for b in bools}
    params.update({"start_shoot": "trigger", "rand_idle": "float", "rand_reaction": "float",
                   "mover_speed": {"type": "float", "default": 0.1}})
    running = ["run", "scared_run", "running", "after_fire_simple_run", "after_pillar_run"]
    soldier_transitions = [
        tr("any", "firing_stand", ["start_shoot"], duration=0.1),
        tr("any", "hit_state", ["being_hit", "mover_speed > 0.11"], duration=0.05),
        tr("any", "hit_state_2", ["being_hit", "mover_speed < 0.11"], duration=0.05),
    ]
    for src in ("idle_state", "walk"):
        soldier_transitions += [tr(src, "run", [b], duration=0.15) for b in running]
    soldier_transitions += [
        tr("idle_state", "walk", ["mover_speed > 0.15"], duration=0.2),
        tr("walk", "idle_state", ["mover_speed < 0.15"], duration=0.2),
        tr("run", "dive", ["dive"], duration=0.1),
        tr("run", "crouch", ["crouch"], duration=0.2),
        tr("run", "idle_pillar", ["idle_pillar"], duration=0.2),
        tr("run", "firing_stand", ["start_fire_for_pillar"], duration=0.1),
        tr("run", "idle_state", ["!" + b for b in running], duration=0.2),
        tr("dive", "prone", exit_time=1.0),
        tr("idle_state", "prone", ["prone"], duration=0.3),
        tr("prone", "idle_state", ["!prone"], duration=0.3),
        tr("idle_state", "look_here_there", ["look_here_there"], duration=0.2),
        tr("look_here_there", "idle_state", exit_time=1.0, duration=0.2),
        tr("idle_state", "idle_look", ["idle_look"], duration=0.2),
        tr("idle_look", "idle_state", exit_time=1.0, duration=0.2),
        tr("idle_state", "crouch", ["crouch"], duration=0.2),
        tr("crouch", "firing_stand", ["one_frame", "!crouch"], duration=0.1),
        tr("firing_stand", "firing_stand", ["start_fire_for_pillar"], exit_time=1.0),
        tr("firing_stand", "crouch", ["crouch"], exit_time=1.0, duration=0.1),
        tr("firing_stand", "idle_state", exit_time=1.0, duration=0.1),
        tr("idle_state", "idle_pillar", ["idle_pillar"], duration=0.2),
        tr("idle_pillar", "run", ["after_pillar_run"], duration=0.15),
        tr("idle_state", "firing_stand", ["start_fire_for_pillar"], duration=0.1),
        tr("hit_state", "idle_state", exit_time=1.0, duration=0.1),
        tr("hit_state_2", "idle_state", exit_time=1.0, duration=0.1),
        tr("idle_state", "first_reaction_state", ["being_react"], duration=0.1),
        tr("first_reaction_state", "run", exit_time=1.0, duration=0.15),
    ]
    out["soldier"] = controller(
        f"The soldier: patrols, reactions, cover and firing poses. Written by {TOOL}.", "idle_state", [
            st("idle_state", "soldier/idle", "idle_tag"),
            st("walk", "soldier/walk", "walk_tag"),
            st("run", "soldier/run", "run_tag"),
            st("look_here_there", "soldier/look_around", "look_here_there_tag"),
            st("idle_look", "soldier/look_around", "idle_look_tag", speed=0.8),
            st("dive", "soldier/dive", "dive_tag"),
            st("prone", "soldier/prone", "prone_tag"),
            st("crouch", "soldier/crouch", "crouch_tag"),
            st("firing_stand", "soldier/stand_fire", "firing_stand_tag"),
            st("idle_pillar", "soldier/idle", "idle_for_pillar"),
            st("hit_state", "soldier/hit", "hit_tag"),
            st("hit_state_2", "soldier/hit", "hit_tag", speed=0.8),
            st("first_reaction_state", "soldier/look_around", "reaction_tag", speed=1.5),
        ], soldier_transitions, params)
    out["civilian"] = cowering_controller(
        "The civilian: cowers until told to move or stand still; falls when shot.",
        st("cower", "civilian/cry", "hidden_tag"), st("walk", "civilian/walk", "walk_tag"),
        st("stand", "civilian/stand", "stand_tag"), st("fall", "civilian/fall", "dead_tag"))
    out["enemy"] = controller(
        "Rail-level enemies: played by state name (Spawn, Attack, Dead); the attack clip calls ExecuteAttack.", "Idle",
        [st("Idle", "soldier/idle", "idle_tag"), st("Spawn", "soldier/spawn"),
         st("Attack", "soldier/attack", "attack_tag"), st("Dead", "soldier/death", "dead_tag")],
        [tr("Spawn", "Idle", exit_time=1.0, duration=0.1), tr("Attack", "Idle", exit_time=1.0, duration=0.1)])
    cycle = [("idle", "soldier/idle", 1.0), ("walk", "soldier/walk", 3.0), ("run", "soldier/run", 4.0),
             ("dive", "soldier/dive", 1.0), ("prone", "soldier/prone", 1.0), ("crouch", "soldier/crouch", 1.0),
             ("stand_fire", "soldier/stand_fire", 2.0), ("hit", "soldier/hit", 1.0), ("death", "soldier/death", 1.5)]
    looping = ("idle", "walk", "run", "prone", "crouch")
    nexts = [(n, cycle[(i + 1) % len(cycle)][0], exit_time) for i, (n, _, exit_time) in enumerate(cycle)]
    out["sandbox_cycle"] = controller(
        "The anim sandbox: the soldier's clips one after another, switched by exit times; the trigger "
        "\"next\" skips ahead and \"stop\" holds the idle.", "idle",
        [st(n, clip, n + "_tag", loop=(n in looping)) for n, clip, _ in cycle],
        [tr(n, to, ["!stop"], exit_time=exit_time, duration=0.25) for n, to, exit_time in nexts]
        + [tr(n, to, ["next"], duration=0.1) for n, to, _ in nexts],
        {"next": "trigger", "stop": "bool"})
    return out


# ---- the sandbox scene --------------------------------------------------------------------

def bone_objects(bones):
    """Nested scene objects for a bone layout, one per bone, at the rest positions."""
    return bone_tree(bones, lambda name, pos: {"name": name, "position": list(pos)})


def figure(obj_id, name, position, bones, components):
    return {"id": obj_id, "name": name, "position": position, "components": components,
            "children": bone_objects(bones)}


def source(clip, **fields):
    f = {"clip": f"sounds/{clip}.ogg", "play_on_awake": False}
    f.update(fields)
    return {"type": "audio_source", "fields": f}


def sandbox_scene():
    sounds = [("Headshot", "voice/play_head_shot"), ("WaveIncoming", "voice/play_wave_sound"),
              ("RifleShot", "weapons/rifle_shot"), ("Bolt", "weapons/rifle_bolt_start"),
              ("Explosion", "blasts/explosion"), ("Click", "ui/click"), ("BirdCry", "creatures/bird_cry")]
    rifle_clips = [f"clips/rifle/{n}.json" for n in ("idle", "shoot", "bolt", "reload")]
    bird_clips = [f"clips/bird/{n}.json" for n in ("flap", "dive", "strike", "recover")]
    return {
        "kestrelmoor": "scene",
        "comment": [f"The anim and audio sandbox (written by {TOOL}). Messages switch it:",
                    "send Soldier set_bool_on run | set_trigger start_shoot | play_state dive; send Rifle play Bolt;",
                    "send Sounds/Headshot play; send Listener set_volume 0.5. Keys: R run, F fire, D dive,",
                    "B bolt, H headshot, E explosion; the slider at the bottom sets the listener volume."],
        "objects": [
            {"id": "listener", "name": "Listener", "tag": "MainCamera", "position": [0, 1.6, -5],
             "components": [{"type": "audio_listener", "fields": {"initial_volume": 0.8}}]},
            {"id": "music", "name": "Music", "components": [
                source("music/play_loop", loop=True, play_on_awake=True, ignore_listener_volume=True, volume=0.6)]},
            {"id": "sounds", "name": "Sounds",
             "children": [{"name": n, "components": [source(c)]} for n, c in sounds]},
            figure("cycler", "Cycler", [-2, 0, 0], HUMANOID, [
                {"type": "animator", "fields": {"controller": "controllers/sandbox_cycle.json"}}]),
            figure("soldier", "Soldier", [0, 0, 0], HUMANOID, [
                {"type": "animator", "fields": {"controller": "controllers/soldier.json"}}]),
            figure("rifle", "Rifle", [2, 0, 0], HUMANOID, [
                {"type": "animation_player", "fields": {"clip": rifle_clips[0], "clips": rifle_clips,
                                                        "animate_when_off_screen": True}}]),
            figure("bird", "Bird", [0, 3, 2], BIRD, [
                {"type": "animation_player", "fields": {"clip": bird_clips[0], "clips": bird_clips}}]),
            {"id": "icon", "name": "Icon", "position": [0, 2.5, 0], "components": [
                {"type": "animation_player", "fields": {"clip": "clips/ui/pulse.json"}}]},
            keys_object(),
            volume_slider(),
        ],
    }


def key(name, key_name, target, method, arg=None):
    call = {"target": {"ref": target}, "method": method}
    if arg is not None:
        call["arg"] = arg
    return {"name": name, "components": [{"type": "key_action", "fields": {"key": key_name, "on_press": [call]}}]}


def keys_object():
    """The keyboard switches the controller and plays sounds: R run, F fire, D dive, B bolt,
    H headshot cue, E explosion."""
    return {"name": "Keys", "children": [
        key("Run", "r", "soldier", "set_bool_on", "running"),
        key("Fire", "f", "soldier", "set_trigger", "start_shoot"),
        key("Dive", "d", "soldier", "play_state", "dive"),
        key("Bolt", "b", "rifle", "play", "Bolt"),
        key("Headshot", "h", "sounds/Headshot", "play"),
        key("Explosion", "e", "sounds/Explosion", "play"),
    ]}


def rect(anchor_min, anchor_max, size, position=(0, 0)):
    return {"type": "rect_transform", "fields": {"anchor_min": list(anchor_min), "anchor_max": list(anchor_max),
                                                 "size_delta": list(size), "anchored_position": list(position)}}


def volume_slider():
    """The listener volume on a slider: its value goes straight to the listener."""
    return {"name": "UI", "layer": "UI", "components": [
        {"type": "rect_transform", "fields": {"size_delta": [100, 100]}},
        {"type": "canvas", "fields": {"render_mode": "screen_space_overlay"}},
        {"type": "canvas_scaler", "fields": {"scale_mode": "scale_with_screen_size",
                                             "reference_resolution": [1280, 720], "match_width_or_height": 0.5}}],
        "children": [{"id": "volume", "name": "Volume", "components": [
            rect((0.5, 0), (0.5, 0), (360, 32), (0, 40)),
            {"type": "image", "fields": {"sprite": "ui/slider_track.sprite.json", "type": "sliced"}},
            {"type": "slider", "fields": {"fill_rect": {"ref": "volume_fill"}, "handle_rect": {"ref": "volume_handle"},
                                          "min_value": 0, "max_value": 1, "value": 0.8,
                                          "on_value_changed": [{"target": {"ref": "listener"},
                                                                "method": "set_volume"}]}}],
            "children": [
                {"name": "FillArea", "components": [rect((0, 0), (1, 1), (-8, -8))], "children": [
                    {"id": "volume_fill", "name": "Fill", "components": [
                        rect((0, 0), (0.8, 1), (0, 0)),
                        {"type": "image", "fields": {"sprite": "ui/slider_fill.sprite.json", "type": "sliced",
                                                     "raycast_target": False}}]}]},
                {"name": "HandleArea", "components": [rect((0, 0), (1, 1), (-32, 0))], "children": [
                    {"id": "volume_handle", "name": "Handle", "components": [
                        rect((0.8, 0), (0.8, 1), (40, 8)),
                        {"type": "image", "fields": {"sprite": "ui/slider_handle.png", "preserve_aspect": True}}]}]},
            ]}]}


# ---- writing ------------------------------------------------------------------------------

def rig_document(name, bones, comment):
    return {"kestrelmoor": "rig", "comment": comment, "name": name,
            "bones": [{"path": p, "position": list(pos)} for p, pos in bones]}


def all_files():
    files = {
        HUMANOID_RIG: rig_document("humanoid", HUMANOID, "Soldier, civilian and first-person rifle: 20 bones, "
                                   "metres, local to the parent, facing +Z."),
        BIRD_RIG: rig_document("bird", BIRD, "The attacking bird: 7 bones, metres, facing +Z."),
    }
    bones = {p for p, _ in HUMANOID} | {p for p, _ in BIRD}
    for group in (soldier_clips, civilian_clips, rifle_clips, bird_clips, ui_clips, camera_clips):
        for path, clip in group().items():
            files[f"clips/{path}.json"] = clip.document(bones)
    for name, doc in controllers().items():
        files[f"controllers/{name}.json"] = doc
    files["scenes/sandbox_anim.json"] = sandbox_scene()
    return files


def compact(text):
    """Puts each list of numbers (a key, a position) on one line."""
    return re.sub(r"\[\s*(-?[0-9][-0-9.e,\s]*?)\s*\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)


def all_texts():
    return {rel: compact(generated.json_text(doc)) for rel, doc in all_files().items()}


if __name__ == "__main__":
    sys.exit(generated.main(__file__, __doc__, all_texts))
