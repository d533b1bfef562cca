#include "frontend/loading_text.h"

#include "frontend/ad_start.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/content/content_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

namespace {
// Background loads report this, exactly, for a scene that is ready and held.
constexpr float ready_and_held = 0.9f;
}  // namespace

void loading_text::on_enable() {
  loaded = false;
  for (const auto& o : objs)
    if (km::game_object* g = o.get()) g->set_active(false);
}

void loading_text::start_loading(const std::string& scene_name) { start_routine("load", load(scene_name)); }

void loading_text::start_loading_loaded() {
  km::content::scene_loader* loader = km::service<km::content::scene_loader>();
  start_routine("load", load(loader != nullptr ? loader->active_scene_name() : std::string()));
}

void loading_text::say(const std::string& words) {
  if (km::ui::text_label* l = percentage_loaded.get()) l->set_text(words);
}

void loading_text::show_progress(float p) {
  km::ui::image* bar = loading_bar.get();
  if (bar != nullptr) bar->fill_amount = p;
  if (p != ready_and_held) {
    say(std::to_string(static_cast<int>(std::clamp(p / ready_and_held, 0.0f, 1.0f) * 100.0f)) + "%");
  } else if (counter >= hold_frames) {
    loaded = true;
    say("DONE");
    if (bar != nullptr) bar->fill_amount = 1.0f;
  } else {
    if (bar != nullptr) bar->fill_amount = 0.98f;
    ++counter;
    say("99%");
  }
}

km::routine loading_text::load(std::string scene_name) {
  co_await km::next_frame{};
  km::content::scene_loader* loader = km::service<km::content::scene_loader>();
  if (loader == nullptr) {
    km::log::error("loading_text on \"{}\": no scene loader is running, so \"{}\" cannot be loaded", owner().path(),
                   scene_name);
    owner().set_active(false);
    co_return;
  }
  // A screen that is not part of this build yet (the main menu before it exists) must not leave
  // the player on a loading picture: the scene he is in is loaded again instead.
  if (!loader->content().scene_file(scene_name)) {
    const std::string instead = loader->active_scene_name();
    km::log::info("the scene \"{}\" is not built yet; the scene \"{}\" is loaded instead", scene_name, instead);
    scene_name = instead;
  }
  const std::shared_ptr<km::content::async_load> op = loader->load_async(scene_name);
  op->allow_scene_activation = false;
  while (!op->is_done() && !loaded) {
    show_progress(op->progress());
    if (loaded) break;
    co_await km::next_frame{};
  }
  // The new scene would take the screen from under an ad; it waits until the ad is closed.
  while (!op->is_done() && !op->failed()) {
    op->allow_scene_activation = !ad_on_screen();
    co_await km::next_frame{};
  }
  if (op->failed()) {
    // The loader has said what is wrong with the scene; the screen the player came from is
    // still there and usable.
    owner().set_active(false);
  }
}

}  // namespace kestrelmoor
