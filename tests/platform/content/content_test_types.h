// Component types for the content tests and the content fuzz target: one field of every kind
// content can set, and a behaviour that logs each lifecycle step it gets, so a test can tell
// whether a scene ever started. Header only, with no test framework, so the fuzz target can
// share it.
#pragma once

#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/sandbox/sandbox_components.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"

namespace km_content_test {

enum class flavour { plain, salted, smoked };

class every_field : public km::behaviour {
  KM_COMPONENT(every_field, km::behaviour)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  flavour taste = flavour::plain;
  km::vec2 size{0.0f};
  km::vec3 offset{0.0f};
  km::vec4 weights{0.0f};
  km::color tint{};
  km::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  km::rect area{};
  km::animation_curve ease;
  std::vector<int> numbers;
  std::vector<km::vec3> points;
  km::ref<km::game_object> buddy;
  std::vector<km::ref<km::game_object>> friends;
  km::ref<km::sandbox::counter> meter;
  km::asset_ref<km::prefab> spawn;
  km::asset_ref<km::text_asset> note;
  km::event_list on_hit;
  int hits = 0;  // run time
};

// Logs "LABEL STEP" for every lifecycle step, e.g. "base on_create".
class step_logger : public km::behaviour {
  KM_COMPONENT(step_logger, km::behaviour)
 public:
  std::string label = "step_logger";
  void on_create() override { note("on_create"); }
  void on_enable() override { note("on_enable"); }
  void on_start() override { note("on_start"); }
  void on_disable() override { note("on_disable"); }
  void on_destroy() override { note("on_destroy"); }

 private:
  void note(const char* step) { km::log::info("{} {}", label, step); }
};

// The game's own types (the sandbox's counter, spinner, logger, spawner) and these.
inline void register_content_test_types() {
  static bool done = false;
  if (done) return;
  done = true;
  km::app::register_all_types();
  km::register_enum<flavour>("flavour",
                             {{"plain", flavour::plain}, {"salted", flavour::salted}, {"smoked", flavour::smoked}});
  km::type_builder<every_field>()
      .field<&every_field::flag>("flag")
      .field<&every_field::count>("count")
      .field<&every_field::speed>("speed")
      .field<&every_field::label>("label")
      .field<&every_field::taste>("taste")
      .field<&every_field::size>("size")
      .field<&every_field::offset>("offset")
      .field<&every_field::weights>("weights")
      .field<&every_field::tint>("tint")
      .field<&every_field::turn>("turn")
      .field<&every_field::area>("area")
      .field<&every_field::ease>("ease")
      .field<&every_field::numbers>("numbers")
      .field<&every_field::points>("points")
      .field<&every_field::buddy>("buddy")
      .field<&every_field::friends>("friends")
      .field<&every_field::meter>("meter")
      .field<&every_field::spawn>("spawn")
      .field<&every_field::note>("note")
      .field<&every_field::on_hit>("on_hit")
      .internal<&every_field::hits>("hits");
  km::type_builder<step_logger>().field<&step_logger::label>("label");
}

}  // namespace km_content_test
