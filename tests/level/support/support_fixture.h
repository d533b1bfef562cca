// Shared by the level support components' tests: the game session of game_test.h on a scratch
// content folder with two scenes ("menu", whose music object survives loads, and "street"), the
// game's sounds, a clip that moves its object up 10 units in 1 s, and recording outside services.
#pragma once

#include "../../game_test.h"
#include "platform/audio/audio.h"
#include "platform/content/scene_loader.h"

namespace km_test {

class support_test : public game_test {
 protected:
  support_test() : game_test(5, menu_and_street()) {
    use_recording_services();
    log_.reset();
  }

 private:
  static content_files menu_and_street() {
    return {
        "support",
        {"input.json", "sounds"},
        {{"project.json",
          R"({"scenes": [{"name": "menu", "file": "scenes/menu.json"}, {"name": "street", "file": "scenes/street.json"}]})"},
         {"scenes/menu.json", R"({"kestrelmoor": "scene", "objects": [
      {"name": "MenuMarker"},
      {"name": "Music", "tag": "Music", "components": [
        {"type": "audio_source", "fields": {"clip": "sounds/ui/click.ogg", "loop": true}},
        {"type": "TVXGlobalMusic"}]}]})"},
         {"scenes/street.json", R"({"kestrelmoor": "scene", "objects": [{"name": "StreetMarker"}]})"},
         {"clips/intro.json", R"({"kestrelmoor": "clip", "name": "intro", "length": 1, "wrap": "once",
      "tracks": {"": {"position.y": [[0, 0, 10, 10], [1, 10, 10, 10]]}}})"}}};
  }
};

}  // namespace km_test
