// The settings panel's pieces: three sliders (look sensitivity, effects volume, music volume)
// that show the stored value when enabled and store a new one when moved, each feeding the
// class-wide value the level reads; a slider that plays the slider sound; and a toggle image
// that shows an on or off picture from the stored "Music" or "Sound" strings and turns them
// over when pressed.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/picture.h"

#include <string>

namespace km::ui {
class slider;
class image;
class text_label;
}  // namespace km::ui

namespace kestrelmoor {

// Shared by the three sliders: the slider they drive and their moments.
class settings_slider : public km::behaviour {
  KM_COMPONENT(settings_slider, km::behaviour)
 public:
  km::ref<km::ui::slider> sen_slider;  // its range is content; the code assumes 0 to 1

  void on_start() override { set_value(); }
  void on_enable() override { set_value(); }
  virtual void set_value() {}
  virtual void on_slider_change() {}

 protected:
  float slider_value() const;
  // Shows `v` without raising the slider's change event, so a value shown clamped is not
  // written back over the stored one.
  void show(float v) const;
};

// "sen_value" holds twice the slider's value, kept in 0.1..2.0; the level's look sensitivity
// is the slider's value.
class sensitivity_value : public settings_slider {
  KM_COMPONENT(sensitivity_value, settings_slider)
 public:
  void set_value() override;
  void on_slider_change() override;
};

class sound_senstivity_value : public settings_slider {
  KM_COMPONENT(sound_senstivity_value, settings_slider)
 public:
  void set_value() override;
  void on_slider_change() override;
};

class music_senstivity_value : public settings_slider {
  KM_COMPONENT(music_senstivity_value, settings_slider)
 public:
  void set_value() override;
  void on_slider_change() override;
};

class slider_sound : public km::component {
  KM_COMPONENT(slider_sound, km::component)
 public:
  void on_slider_change();
};

class sprite_switch : public km::behaviour {
  KM_COMPONENT(sprite_switch, km::behaviour)
 public:
  bool is_music = false;
  km::asset_ref<km::ui::sprite> image_1;  // off
  km::asset_ref<km::ui::sprite> image_2;  // on
  km::ref<km::ui::image> image_com;       // run time: the image on this object

  void on_start() override;
  void sprite_swap();
  void sprite_swap2();

 private:
  void follow(std::string_view key, bool leave_unknown);
  void flip(std::string_view key);
};

// One comfort setting's row: its value shown on a button that, pressed, stores the next choice.
class comfort_row : public km::behaviour {
  KM_COMPONENT(comfort_row, km::behaviour)
 public:
  std::string key;  // a comfort profile key ("comfort_invert_look")
  km::ref<km::ui::text_label> value_label;

  void on_enable() override { show(); }
  void next_value();
  void show();
};

// `volume`, or 0 while the switch stored under `switch_key` ("Music" or "Sound") is off.
float audible_volume(std::string_view switch_key, float volume);

}  // namespace kestrelmoor
