#!/usr/bin/env python3
"""Writes content/scenes/sandbox_render.json, the render layer's visual sandbox: sky, fog and
sun, terrain hills around a grass plaza, a small village of low-poly props, smoke and a fire
with its light, and a scope camera drawn into a texture that is shown on the screen.

Run from the repository root: python3 tools/render/make_sandbox_render.py
"""
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "levels"))

from kit import document  # noqa: E402

PALETTE = {
    "grass": [0.42, 0.58, 0.30],
    "trunk": [0.45, 0.30, 0.18],
    "leaves": [0.20, 0.45, 0.22],
    "leaves_light": [0.30, 0.55, 0.22],
    "rock": [0.55, 0.55, 0.52],
    "wall": [0.86, 0.79, 0.63],
    "roof": [0.66, 0.22, 0.15],
    "crate": [0.62, 0.45, 0.25],
    "stone": [0.52, 0.52, 0.57],
    "barrel": [0.76, 0.13, 0.10],
}


def part(name, shape, size, position, colour, rotation=(0, 0, 0), segments=None, extra=None, layer=None):
    # Unit shapes scaled by the object, so every tree trunk shares one mesh and draws in one batch.
    filt = {"shape": shape}
    if segments:
        filt["segments"] = segments
    rend = {"color": PALETTE[colour] if isinstance(colour, str) else colour}
    if extra:
        rend.update(extra)
    obj = {"name": name, "position": [round(v, 3) for v in position], "scale": [round(v, 3) for v in size],
           "components": [
        {"type": "mesh_filter", "fields": filt},
        {"type": "mesh_renderer", "fields": rend}]}
    if any(rotation):
        obj["rotation"] = [round(v, 1) for v in rotation]
    if layer:
        obj["layer"] = layer
    return obj


def group(name, position, children, rotation=(0, 0, 0)):
    obj = {"name": name, "position": [round(v, 3) for v in position], "children": children}
    if any(rotation):
        obj["rotation"] = [round(v, 1) for v in rotation]
    return obj


def tree(i, x, z, h):
    return group(f"Tree{i}", (x, 0, z), [
        part("Trunk", "cylinder", (0.35, h * 0.45, 0.35), (0, h * 0.225, 0), "trunk", segments=6),
        part("Crown", "cone", (h * 0.55, h * 0.7, h * 0.55), (0, h * 0.45 + h * 0.3, 0),
             "leaves" if i % 2 else "leaves_light", segments=7),
    ])


def house(i, x, z, yaw, w, d, h):
    return group(f"House{i}", (x, 0, z), [
        part("Walls", "box", (w, h, d), (0, h / 2, 0), "wall"),
        # A four-sided cone turned 45 degrees is a hipped roof.
        part("Roof", "cone", (w * 1.45, h * 0.8, d * 1.45), (0, h + h * 0.4, 0), "roof", rotation=(0, 45, 0), segments=4),
        part("Door", "box", (0.8, 1.5, 0.1), (0, 0.75, -d / 2 - 0.04), "trunk"),
    ], rotation=(0, yaw, 0))


def main():
    rnd = random.Random(7)
    objects = []
    objects.append({
        "id": "env", "name": "Environment",
        "components": [{"type": "scene_lighting", "fields": {
            "ambient_light": [0.46, 0.48, 0.56], "fog": True, "fog_color": [0.78, 0.83, 0.88],
            "fog_density": 0.011, "sky_color": [0.28, 0.48, 0.80], "horizon_color": [0.80, 0.85, 0.90],
            "ground_color": [0.46, 0.43, 0.38]}}]})
    objects.append({"name": "Sun", "rotation": [38, -35, 0], "components": [
        {"type": "light", "fields": {"type": "directional", "color": [1.0, 0.93, 0.80], "intensity": 1.05,
                                     "cast_shadows": True}}]})
    # The village stands on the terrain's level centre, (0, 0, 22) in the world.
    objects.append({"name": "Hills", "position": [-110, 0, -88], "components": [
        {"type": "terrain", "fields": {"size": [220, 26, 220], "cells": 64, "seed": 11, "flat_radius": 0.19,
                                       "flat_blend": 0.2, "low_color": PALETTE["grass"]}},
        {"type": "mesh_renderer", "fields": {"color": [1, 1, 1]}}]})

    props = []
    for i, (x, z, yaw) in enumerate([(-9, 14, 10), (7, 18, -15), (-3, 27, 5), (13, 30, 30)]):
        props.append(house(i, x, z, yaw, 4 + (i % 2), 3.5, 2.8))
    spots = []
    while len(spots) < 26:
        x, z = rnd.uniform(-30, 30), rnd.uniform(4, 44)
        if abs(x) < 4 and z < 12:
            continue  # keep the view down the street open
        if all((x - a) ** 2 + (z - b) ** 2 > 12 for a, b in spots) and \
                all((x - hx) ** 2 + (z - hz) ** 2 > 22 for hx, hz, _ in [(-9, 14, 0), (7, 18, 0), (-3, 27, 0), (13, 30, 0)]):
            spots.append((x, z))
    for i, (x, z) in enumerate(spots):
        if i % 5 == 4:
            s = rnd.uniform(0.8, 1.6)
            props.append(part(f"Rock{i}", "sphere", (s * 1.4, s, s * 1.2), (x, s * 0.3, z), "rock", segments=6,
                              rotation=(0, rnd.uniform(0, 360), 0)))
        else:
            props.append(tree(i, x, z, rnd.uniform(3.5, 6.0)))
    for i in range(5):
        props.append(part(f"Crate{i}", "box", (1, 1, 1), (2.5 + (i % 3) * 1.1, 0.5 + (i // 3), 9 + (i % 2) * 0.2),
                          "crate", rotation=(0, rnd.uniform(-12, 12), 0)))
    props.append(part("Barrel", "cylinder", (0.9, 1.2, 0.9), (-3.2, 0.6, 8.5), "barrel", segments=10,
                      extra={"emission_color": [0.15, 0.02, 0.0]}))
    props.append(group("Tower", (-16, 0, 38), [
        part("Base", "cylinder", (4, 9, 4), (0, 4.5, 0), "stone", segments=8),
        part("Top", "cone", (5.2, 3, 5.2), (0, 10.5, 0), "roof", segments=8),
    ]))
    # Only the scope draws the "skeleton" layer: the x-ray figure inside the tower.
    props.append(part("XRay", "capsule", (1.2, 3.2, 1.2), (-16, 2.0, 35.5), [0.3, 0.9, 1.0],
                      extra={"shading": "additive", "tint_color": [0.5, 0.5, 0.5, 0.8]}, layer="skeleton"))
    objects.append({"name": "Village", "children": props})

    objects.append({"name": "ChimneySmoke", "position": [7.8, 5.2, 18.6], "components": [
        {"type": "particle_emitter", "fields": {
            "shading": "transparent", "rate": 12, "lifetime": 3.5, "speed": 1.2, "spread": 14,
            "start_size": 0.7, "end_size": 2.6, "start_color": [0.55, 0.55, 0.58, 0.7],
            "end_color": [0.75, 0.76, 0.80, 0.0], "gravity": -0.02}}]})
    objects.append({"name": "Campfire", "position": [0.8, 0.15, 11], "components": [
        {"type": "particle_emitter", "fields": {
            "shading": "additive", "rate": 30, "burst": 10, "lifetime": 0.8, "speed": 1.6, "spread": 20,
            "start_size": 0.6, "end_size": 0.15, "start_color": [1.0, 0.55, 0.15, 0.35],
            "end_color": [0.8, 0.12, 0.02, 0.0]}},
        {"type": "light", "fields": {"type": "point", "color": [1.0, 0.55, 0.2], "intensity": 1.6, "range": 7}}]})
    objects.append(part("Firewood", "box", (1.2, 0.25, 1.2), (0.8, 0.12, 11), "trunk", rotation=(0, 30, 0)))

    objects.append({"id": "main_camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 4.2, -6],
                    "rotation": [9, 0, 0], "components": [
                        {"type": "camera", "fields": {"field_of_view": 60, "culling_mask": -1025,
                                                      "far_clip_plane": 600}},
                        {"type": "camera_shake", "enabled": False}]})
    # The scope looks from a little higher up, over the roofs, at the tower and the x-ray figure.
    objects.append({"id": "scope", "name": "Scope Camera", "position": [0, 9, -6], "components": [
        {"type": "camera", "fields": {"field_of_view": 9, "depth": 1, "target_size": [320, 320]}}],
        "rotation": [7.5, -21, 0]})
    objects.append({"name": "Scope View", "components": [
        {"type": "screen_picture", "fields": {"camera": {"ref": "scope"}, "rect": [0.74, 0.54, 0.24, 0.4]}}]})
    # K shakes the main camera, as a hit does in the game.
    objects.append({"name": "Shake Key", "components": [
        {"type": "key_action", "fields": {"key": "k", "shake": {"ref": "main_camera"}}}]})

    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("content/scenes/sandbox_render.json")
    out.write_text(document("scene", "The render layer's sandbox, written by tools/render/make_sandbox_render.py.",
                            {"objects": objects}))


if __name__ == "__main__":
    main()
