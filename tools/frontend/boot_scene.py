"""The boot scene (content/scenes/boot.json), first in the build list: the game's title over a
dark field, the advertising-consent dialog of the first launch, the boot bar that fills while
the main menu loads in the background, and the ad object the later screens find by tag."""

from kit import (ACCENT, MUTED, PANEL, SURFACE, TEXT, button, call, canvas_root, comp, image, label, obj, rect, ref,
                 shade, stretch, ui)
from menu_kit import main_camera, popup, progress_bar
import outreach_ui

BOOT_ID = "boot"
# Seconds the boot bar takes to fill. The menu itself is built in a fraction of a second behind
# it; the bar only has to be long enough to read the title.
TIME_TO_LOAD = 1.2


def title():
    return ui("Title", rect((0.5, 0.5), pos=(0, 90), size=(900, 220)), children=[
        ui("Crosshair", rect((0.5, 1), pos=(0, 0), size=(96, 96)), image("ui/icon_crosshair.png", ACCENT)),
        label("Name", rect((0.5, 1), pos=(0, -100), size=(900, 100)), "KESTRELMOOR", 72),
        label("Tagline", rect((0.5, 1), pos=(0, -196), size=(900, 34)), "SNIPER OPERATIONS", 24, color=ACCENT),
    ])


def consent_dialog():
    body = ("We show ads to keep the game free. May our ad partner use data from this device "
            "to show you ads that suit you? You can play either way.")
    card = ui("Card", rect((0.5, 0.5), pos=(0, -10), size=(680, 360)), image(PANEL), popup(initial=0.8), children=[
        label("Title", rect((0.5, 1), pos=(0, -26), size=(600, 50)), "YOUR PRIVACY", 36),
        label("Body", rect((0.5, 1), pos=(0, -90), size=(600, 130)), body, 22, "upper_center", MUTED),
        button("AgreeButton", rect((0.5, 0), pos=(-150, 36), size=(260, 72)), "AGREE",
               [call(BOOT_ID, "yes_consent", True)]),
        button("RefuseButton", rect((0.5, 0), pos=(150, 36), size=(260, 72)), "NO, THANKS",
               [call(BOOT_ID, "yes_consent", False)], primary=False, size=24),
    ])
    return ui("ConsentDialog", stretch(), id="dialog", active=False, children=[shade("C8"), card])


def boot_bar():
    return ui("BootLoading", rect((0.5, 0), pos=(0, 70), size=(600, 90)),
              comp("fake_loading", {"timeToLoad": TIME_TO_LOAD, "buttonToLoad": ref("boot_fill"),
                                    "preloadingscene_script": ref(BOOT_ID)}),
              id="loading_panel", active=False, children=[
                  label("Text", rect((0.5, 1), pos=(0, 0), size=(600, 34)), "PREPARING YOUR MISSION", 22,
                        color=TEXT),
                  progress_bar("Bar", "boot_fill", (0, -12), (520, 16)),
              ])


def scene():
    canvas = canvas_root("BootCanvas", 10, [comp("MenuGUI")], [
        ui("Backdrop", stretch(), image(color=SURFACE)),
        title(),
        boot_bar(),
        label("Version", rect((1, 0), pos=(-20, 14), size=(300, 24)), "Desktop edition", 16, "lower_right", MUTED),
        consent_dialog(),
    ], id="boot_canvas")
    boot = obj("Boot", [comp("preloadingscene", {
        "ads_obj": ref("ads_obj"), "loading_panel": ref("loading_panel"), "dialog": ref("dialog")})], id=BOOT_ID)
    # The ad object: the ad service is started through it and it stays for the later scenes, as
    # does the outreach canvas with the in-house interstitial and banner.
    ads = outreach_ui.ads_object()
    return {"objects": [main_camera((0, 1, -10), (0, 0, 0), far=50), ads, canvas, boot,
                        outreach_ui.outreach_canvas()]}
