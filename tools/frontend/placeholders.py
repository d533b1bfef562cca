"""Stand-ins for the shop screens' templates (content/templates/menu/), written only where the
shop screens' own templates are not there yet, so the menu scene loads and a level can be
started from it. Each is a plain panel with a back button (and, for the weapons, a play button)
that the menu scene wires; the shop screens' own templates replace them."""

from kit import MUTED, PANEL, button, comp, image, label, rect, shade, stretch, ui

# The first words of a stand-in's comment: the generator rewrites only files that start so.
MARK = "Stand-in for the shop screens' template"

PANELS = {
    # file name: (root name, title, text, has a play button)
    "weapons_panel.json": ("weapons_panel", "WEAPONS", "Rifle selection and purchase are on their way.\n"
                           "The standard rifle is ready.", True),
    "upgrade_panel.json": ("upgrade_panel", "UPGRADES", "Clip size, damage and zoom upgrades are on their way.",
                           False),
    "store_panel.json": ("store_panel", "STORE", "Air strikes and medic kits are on their way.", False),
    "settings_panel.json": ("settings_panel", "SETTINGS", "Sensitivity, effects and music settings are on their way.",
                            False),
    "nec_panel.json": ("nec_panel", "NOT ENOUGH COINS", "Clear more levels to earn coins.", False),
}


def panel(root, title, text, play):
    children = [
        label("Title", rect((0.5, 1), pos=(0, -28), size=(560, 52)), title, 38),
        label("Body", rect((0.5, 1), pos=(0, -100), size=(560, 90)), text, 22, "upper_center", MUTED),
        button("BackButton", rect((0.5, 0), pos=(-130 if play else 0, 30), size=(220, 68)), "BACK", [],
               primary=False),
    ]
    if play:
        children.append(button("PlayButton", rect((0.5, 0), pos=(130, 30), size=(220, 68)), "PLAY", []))
    return ui(root, stretch(), comp("canvas_group"), comp("ui_popup", {"style": "fade", "duration": 0}), children=[
        shade("B8"),
        ui("Card", rect((0.5, 0.5), size=(640, 320)), image(PANEL), children=children),
    ])


def templates():
    return {name: panel(*spec) for name, spec in PANELS.items()}
