"""Pieces the boot and menu scenes share: the main camera with the click sound, the loading
screen the menu leaves through, and the pop-up and slide animations of their panels."""

from kit import (MUTED, PANEL, SUCCESS, SURFACE, button, call, comp, image, label, obj, rect, ref, shade, stretch,
                 ui)


def ease_curve():
    """Fast at first, settling at the end: the blend factor of the pop-ups and slides."""
    return {"keys": [[0, 0.12, 0, 0.9], [1, 0.9, 0.3, 0]]}


def popup(next_obj=(), initial=0.6):
    return comp("popup_scaling", {"curve": ease_curve(), "speed": 3.0, "initial_scale_factor": initial,
                                  "final_scale_factor": 1.0, "next_obj": [ref(o) for o in next_obj]})


def slide(distance, next_obj=()):
    return comp("curveMove", {"curve": ease_curve(), "speed": 2.5, "quickSlideDistance": list(distance),
                              "next_obj": [ref(o) for o in next_obj]})


def main_camera(position, rotation, far=400):
    """The scene's camera; the screens' "Click" plays its click sound."""
    return obj("Main Camera", [
        comp("camera", {"field_of_view": 55, "near_clip_plane": 0.1, "far_clip_plane": far}),
        comp("audio_listener"),
        comp("audio_source", {"play_on_awake": False}),
        comp("play_fxx", {"click": "sounds/ui/click.ogg", "play_sound": "sounds/ui/play_sound.ogg"}),
    ], id="main_camera", tag="MainCamera", position=position, rotation=rotation)


def progress_bar(name, fill_id, pos, size=(520, 18)):
    return ui(name, rect((0.5, 0.5), pos=pos, size=size), image("ui/slider_track.sprite.json"), children=[
        ui("Fill", stretch(2), image(color=SUCCESS, kind="filled", fill_method="horizontal", fill_origin=0,
                                     fill_amount=0), id=fill_id)])


def loading_screen(hidden=()):
    """The loading screen between the menu and the level: the real progress of the load, held at
    "99%" a moment before the switch."""
    return ui("loading_screen", stretch(), image(color=SURFACE, raycast=True),
              comp("loading_text", {"objs": [ref(o) for o in hidden], "percentage_loaded": ref("loading_percent"),
                                    "loading_bar": ref("loading_fill")}),
              id="loading_screen", active=False, children=[
                  ui("Crosshair", rect((0.5, 0.5), pos=(0, 110), size=(72, 72)), image("ui/icon_crosshair.png")),
                  label("Text", rect((0.5, 0.5), pos=(0, 36), size=(600, 60)), "LOADING MISSION", 40),
                  progress_bar("Bar", "loading_fill", (0, -20), (460, 16)),
                  label("Percent", rect((0.5, 0.5), pos=(0, -62), size=(300, 40)), "0%", 28, id="loading_percent"),
                  label("Tip", rect((0.5, 0), pos=(0, 40), size=(900, 30)),
                        "Tip: aim for the head. A head shot is worth ten extra coins.", 20, color=MUTED),
              ])


def modal(name, size, children, id=None, active=False, card_id=None):
    """A dimmed full-screen panel with a card that pops in; "hide" closes it."""
    card = ui("Card", rect((0.5, 0.5), size=size), image(PANEL), popup(), children=children, id=card_id)
    return ui(name, stretch(), comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0}), id=id or name,
              active=active,
              children=[shade("B8"), card])


def close_button(target, method="hide"):
    return button("CloseButton", rect((1, 1), pos=(-14, -14), size=(52, 52)), "", [call(target, method)],
                  primary=False, extra_children=[ui("Icon", rect((0.5, 0.5), size=(32, 32)),
                                                    image("ui/icon_close.png"))])


__all__ = ["ease_curve", "popup", "slide", "main_camera", "progress_bar", "loading_screen", "modal", "close_button",
           "PANEL", "MUTED"]
