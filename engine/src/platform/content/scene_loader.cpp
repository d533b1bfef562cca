/*
 * Loads named scenes from content documents, either in one go or spread over frames, and swaps
 * them in for the running ones. Both ways resolve the name through the content system, parse the
 * file and let a document_builder fill a new hidden scene, so a document with errors leaves the
 * current scene untouched. load only stores a name, and load_async only queues an operation; the
 * end-of-frame hook advances the operations first and then performs the stored load. switch_to is
 * the shared last step, where old scenes go and the new objects get their activation steps.
 */
#include "platform/content/scene_loader.h"

#include <fmt/format.h>

#include "platform/content/document_builder.h"
#include "platform/content/json_file.h"
#include "platform/core/log.h"

namespace km::content {

async_load::~async_load() = default;

// The hook stays registered in the engine after this loader is destroyed, so it captures a weak
// pointer to alive_ and does nothing once that has expired.
scene_loader::scene_loader(content_system& cs) : cs_(cs), slot_(cs.eng().provide_or_report("scene loader", *this)) {
  std::weak_ptr<bool> alive = alive_;
  cs_.eng().add_hook(frame_hook::end_of_frame, [this, alive] {
    if (!alive.expired()) end_of_frame();
  });
}

scene_loader::~scene_loader() = default;

void scene_loader::report(const error_list& errors) const {
  for (const auto& e : errors) log::error("{}", e.text());
}

// Returns the scene still hidden and not activated, or null with at least one entry added to
// errors. The caller passes a good scene to switch_to.
scene* scene_loader::build(const std::string& name, error_list& errors) {
  auto file = cs_.scene_file(name);
  if (!file) {
    errors.push_back({"content/project.json", "/scenes", fmt::format("no scene named \"{}\" in the build list", name)});
    return nullptr;
  }
  std::string why;
  auto full = cs_.resolve(*file, why);
  if (!full) {
    errors.push_back({cs_.display_path(*file), "", why});
    return nullptr;
  }
  json_result parsed = read_json_file(full->string());
  if (!parsed.value) {
    errors.push_back({cs_.display_path(*file), "", parsed.error});
    return nullptr;
  }
  scene& s = cs_.eng().create_scene(name, 0);
  s.set_hidden(true);
  // The caller may pass a list that already has entries, so success is judged by growth and not by
  // emptiness.
  const std::size_t before = errors.size();
  document_builder b(cs_, *parsed.value, *file, s, errors);
  if (b.begin("scene")) {
    // The largest size_t as the node budget lets a single step cover the whole document.
    b.step(static_cast<std::size_t>(-1));
    b.finish();
  }
  if (errors.size() > before) {
    cs_.eng().unload_scene(s);
    return nullptr;
  }
  return &s;
}

// The new scene becomes active before the old ones are unloaded; otherwise unload_scene would pick
// another active scene or create an empty "main". Hidden scenes are left alone, since they may
// belong to async loads still being built. Activation comes last, so create steps find the old
// objects gone and the new ones visible to lookups.
void scene_loader::switch_to(scene& s) {
  engine& e = cs_.eng();
  // Snapshot: unloading changes the engine's scene list.
  std::vector<scene*> old;
  for (const auto& other : e.scenes())
    if (other.get() != &s && !other->persistent() && !other->hidden() && other->loaded()) old.push_back(other.get());
  e.set_active_scene(s);
  for (scene* o : old) e.unload_scene(*o);
  s.set_hidden(false);
  for (game_object* root : e.root_objects(&s)) e.activate_built(*root);
}

bool scene_loader::load_now(const std::string& name) {
  error_list errors;
  scene* s = build(name, errors);
  if (!s) {
    report(errors);
    log::error("the scene \"{}\" did not start: its content has errors (listed above)", name);
    return false;
  }
  switch_to(*s);
  return true;
}

// A second call in the same frame replaces the first, so the last name wins.
void scene_loader::load(const std::string& name) { pending_ = name; }

void scene_loader::reload_active() { load(active_scene_name()); }

std::string scene_loader::active_scene_name() const { return cs_.eng().active_scene().name(); }

std::shared_ptr<async_load> scene_loader::load_async(const std::string& name) {
  auto op = std::make_shared<async_load>();
  op->name_ = name;
  async_.push_back(op);
  return op;
}

// Moves one operation forward by one frame's worth of work. The first call parses and creates the
// scene, later calls build nodes_per_frame nodes each, and the last switches scenes. The document,
// path and scene are kept in op because the build spans many calls.
void scene_loader::advance(async_load& op) {
  if (op.done_) return;
  if (!op.builder_) {
    // First frame: read and parse the document, and make the scene it goes into.
    auto file = cs_.scene_file(op.name_);
    std::string why;
    auto full = file ? cs_.resolve(*file, why) : std::nullopt;
    if (!file || !full) {
      op.errors_.push_back({"content/project.json", "/scenes",
                            file ? why : fmt::format("no scene named \"{}\" in the build list", op.name_)});
    } else {
      json_result parsed = read_json_file(full->string());
      if (!parsed.value)
        op.errors_.push_back({cs_.display_path(*file), "", parsed.error});
      else {
        op.path_ = *file;
        op.document_ = std::move(parsed.value);
        op.target_ = &cs_.eng().create_scene(op.name_, 0);
        op.target_->set_hidden(true);
        op.builder_ = std::make_unique<document_builder>(cs_, *op.document_, op.path_, *op.target_, op.errors_);
        if (!op.builder_->begin("scene")) op.builder_.reset();
      }
    }
    if (!op.builder_) {
      op.failed_ = op.done_ = true;
      // The target is null when the failure came before the scene was created, for example on a
      // parse error.
      if (op.target_) cs_.eng().unload_scene(*op.target_);
      report(op.errors_);
      log::error("the scene \"{}\" did not load: its content has errors (listed above)", op.name_);
      return;
    }
    op.progress_ = 0.05f;
    return;
  }
  if (!op.ready_) {
    const bool built = op.builder_->step(nodes_per_frame);
    // At least 1, so an empty document does not divide by zero.
    const std::size_t total = std::max<std::size_t>(1, op.builder_->total_nodes());
    // Building covers 0.05 to 0.9: with 50 of 200 nodes built, progress is 0.05 + 0.85 * 0.25 =
    // 0.2625.
    op.progress_ = 0.05f + 0.85f * static_cast<float>(op.builder_->built_nodes()) / static_cast<float>(total);
    if (!built) {
      // 0.9 is kept for a scene that is finished and ready, so an unfinished build stays below it.
      op.progress_ = std::min(op.progress_, 0.89f);
      return;
    }
    op.builder_->finish();
    if (!op.errors_.empty()) {
      op.failed_ = op.done_ = true;
      cs_.eng().unload_scene(*op.target_);
      report(op.errors_);
      log::error("the scene \"{}\" did not load: its content has errors (listed above)", op.name_);
      return;
    }
    op.ready_ = true;
    op.progress_ = 0.9f;
  }
  // With allow_scene_activation off, the operation stays at 0.9 and tests the flag again on each
  // end of frame.
  if (op.ready_ && op.allow_scene_activation) {
    switch_to(*op.target_);
    op.builder_.reset();
    op.document_.reset();
    op.progress_ = 1.0f;
    op.done_ = true;
  }
}

void scene_loader::end_of_frame() {
  // An index loop, because switching scenes runs activation steps, and those may call load_async
  // and grow async_.
  for (std::size_t i = 0; i < async_.size(); ++i) advance(*async_[i]);
  async_.erase(std::remove_if(async_.begin(), async_.end(), [](const auto& op) { return op->is_done(); }),
               async_.end());
  if (pending_) {
    // The request is cleared before the load, so a load called from the new scene's steps is kept
    // for the next end of frame and not wiped here.
    std::string name = std::move(*pending_);
    pending_.reset();
    load_now(name);
  }
}

}  // namespace km::content
