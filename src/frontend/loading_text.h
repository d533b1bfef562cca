// The loading screen: loads a scene in the background behind a progress bar and a percent
// label, holds the last percent for a moment and then lets the new scene replace this one.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace km::ui {
class image;
class text_label;
}  // namespace km::ui

namespace kestrelmoor {

class loading_text : public km::behaviour {
  KM_COMPONENT(loading_text, km::behaviour)
 public:
  // Frames a ready scene is held at "99%" before it is switched in (once per screen instance:
  // `counter` is never reset).
  static constexpr int hold_frames = 15;

  std::vector<km::ref<km::game_object>> objs;  // hidden when the screen opens
  km::ref<km::ui::text_label> percentage_loaded;
  km::ref<km::ui::image> loading_bar;  // its fill amount is the bar
  bool loaded = false;                 // internal
  int counter = 0;                     // internal

  void on_enable() override;

  // Messages "start_loading" (a scene name) and "start_loading_loaded" (the active scene again).
  void start_loading(const std::string& scene_name);
  void start_loading_loaded();

 private:
  km::routine load(std::string scene_name);
  void show_progress(float p);
  void say(const std::string& words);
};

}  // namespace kestrelmoor
