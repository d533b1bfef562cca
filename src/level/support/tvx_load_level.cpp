/*
 * LoadURL, LoadLevel and RestartLevel pass through request(), which schedules the matching Execute
 * method by name. Quit takes another path: it has no delay and puts a quit event into the input
 * system.
 */
#include "level/support/tvx_load_level.h"

#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/services/services.h"

namespace Tavix {

namespace {

// Null after logging the error, so the callers skip the load and the current scene stays.
km::content::scene_loader* loader(const km::component& who) {
  km::content::scene_loader* l = km::service<km::content::scene_loader>();
  if (l == nullptr) km::log::error("TVXLoadLevel on \"{}\": there is no scene loader to load with", who.owner().path());
  return l;
}

}  // namespace

void TVXLoadLevel::on_start() {
  // A source set by content wins; the tag is searched only when there is none.
  if (!soundSource)
    if (km::game_object* s = km::eng().find_with_tag(soundSourceTag)) soundSource = km::ref<km::game_object>(s);
}

// `then` is looked up as text, so it must match the name of an Execute method exactly. A missing
// source or clip skips only the sound, not the work.
void TVXLoadLevel::request(const char* then) {
  km::eng().set_time_scale(1.0f);
  if (km::game_object* s = soundSource.get(); s != nullptr && soundLoad)
    if (auto* source = s->get_component<km::audio_source>()) source->play_one_shot(soundLoad);
  invoke(then, loadDelay);
}

void TVXLoadLevel::LoadURL() { request("ExecuteLoadURL"); }
void TVXLoadLevel::LoadLevel() { request("ExecuteLoadLevel"); }
void TVXLoadLevel::RestartLevel() { request("ExecuteRestartLevel"); }

void TVXLoadLevel::Quit() {
  // Quitting is the window's close: the session's loop ends after this frame.
  km::log::info("TVXLoadLevel on \"{}\": quit", owner().path());
  // Without an input system the request is only logged.
  if (auto* in = km::service<km::input::input_system>()) {
    km::input::event e;
    e.type = km::input::event::kind::quit;
    in->inject(e);
  }
}

void TVXLoadLevel::ExecuteLoadURL() { km::svc().opener.open(urlName); }

void TVXLoadLevel::ExecuteLoadLevel() {
  if (km::content::scene_loader* l = loader(*this)) l->load(levelName);
}

void TVXLoadLevel::ExecuteRestartLevel() {
  // The scene's name is read when the delay ends, not when the restart was requested.
  if (km::content::scene_loader* l = loader(*this)) l->load(l->active_scene_name());
}

}  // namespace Tavix
