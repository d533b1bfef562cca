"""The outreach pieces of the boot scene: the ad object's components (ad manager, ad service
wrapper, promotion data, release gate, fixed links, ad counter) and the persistent outreach
canvas with the in-house interstitial and the in-house banner. Both survive every scene load.

The banner sits in the band above the menu's bottom bar, between the mission cards and the play
button; only the main menu panel allows it (its banner policy). Panels with play controls or
the scope, and the level's modal cards, forbid it, so it never covers either."""

from kit import (ACCENT, BUTTON_2, MUTED, PANEL, SURFACE, TEXT, button, call, canvas_root, comp, image, label, obj,
                 rect, ref, stretch, ui)

ADS_ID = "ads_obj"
OUTREACH_ID = "outreach_canvas"
# Above every game canvas, below the ad service's own screen (32767).
SORT_ORDER = 30000
BANNER_SIZE = (420, 76)
BANNER_BOTTOM = 128  # from the bottom edge: above the menu's bottom bar (110) and its play button


def ads_object():
    return obj("AdsObject", [
        comp("read_date_starter"),
        comp("read_date"),
        comp("Get_Data_From_Server", {"account_name_is": "Kestrelmoor"}),
        comp("links", {"plate_form": "android"}),
        comp("OzmundAds", {"GameId": "kestrelmoor-house", "InterstitialString": "video",
                           "RewardVideoString": "rewardedVideo"}),
        # No network banner exists in this game, so a banner request goes to the in-house one.
        comp("AdManager", {"IsAdmobAvailable": False}),
        comp("Ads_Count_Analytics"),
    ], id=ADS_ID, tag="ads_obj")


def interstitial():
    target = OUTREACH_ID
    return ui("InHouseInterstitial", stretch(), id="inhouse_inst", active=False, children=[
        ui("Backdrop", stretch(), image(color="#05080BF2", raycast=True)),
        ui("Picture", stretch(), image(color="#FFFFFF", preserve_aspect=True), id="inhouse_picture"),
        ui("Headline", rect((0, 1), (0, 1), (24, -70), (700, 60)), image(color="#0A0F14A0"), children=[
            label("Name", rect((0, 0.5), (0, 0.5), (18, 0), (664, 56)), "", 36, "middle_left", TEXT,
                  id="inhouse_inst_name"),
            label("Kind", rect((0, 0), (0, 1), (18, -6), (682, 24)), "FROM THE MAKERS OF KESTRELMOOR", 14,
                  "upper_left", MUTED)]),
        ui("Badge", rect((0, 1), (0, 1), (24, -20), (90, 34)), image(color="#0A0F14C0"), children=[
            label("Text", stretch(), "AD", 18, color=MUTED)]),
        button("CloseButton", rect((1, 1), (1, 1), (-24, -20), (150, 56)), "CLOSE", [call(target, "UI_Close_btn")],
               primary=False, size=22),
        button("PlayButton", rect((0.5, 0), pos=(0, 30), size=(320, 72)), "GET THE GAME", [call(target, "open_game")],
               size=28),
        button("PrivacyButton", rect((0, 0), (0, 0), (24, 30), (150, 44)), "PRIVACY", [call(target, "open_privacy")],
               primary=False, size=16),
    ])


def banner():
    face = ui("Banner", stretch(), image(PANEL, raycast=True),
              comp("button", {"on_click": [call("inhouse_banner", "open_link")]}), id="inhouse_banner_face",
              active=False, children=[
                  ui("Icon", rect((0, 0.5), (0, 0.5), (8, 0), (60, 60)), image(color="#FFFFFF"), id="inhouse_icon"),
                  label("Name", rect((0, 0.5), (0, 0.5), (80, 10), (230, 32)), "", 22, "middle_left", TEXT,
                        id="inhouse_name"),
                  label("Kind", rect((0, 0.5), (0, 0.5), (80, -18), (230, 22)), "FROM THE MAKERS OF KESTRELMOOR", 12,
                        "middle_left", MUTED),
                  ui("Get", rect((1, 0.5), (1, 0.5), (-10, 0), (84, 44)), image(BUTTON_2), children=[
                      label("Text", stretch(), "GET", 20, color=ACCENT)]),
              ])
    return ui("InHouseBanner", rect((0.5, 0), (0.5, 0), (0, BANNER_BOTTOM), BANNER_SIZE),
              comp("custom_banner_timer", {"banner_obj": ref("inhouse_banner_face"), "icon": ref("inhouse_icon"),
                                           "game_name": ref("inhouse_name")}),
              id="inhouse_banner", children=[face])


def outreach_canvas():
    return canvas_root("OutreachCanvas", SORT_ORDER, [
        comp("Custom_Interstitial", {"inst_panel": ref("inhouse_inst"), "inst_bg": ref("inhouse_picture"),
                                     "inst_name": ref("inhouse_inst_name")}),
    ], [banner(), interstitial()], id=OUTREACH_ID)
