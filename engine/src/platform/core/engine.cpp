/*
 * Owns scenes, objects, routines and delayed calls, and drives them through the frame. Objects
 * enter inactive; activation runs the create and enable steps and puts behaviours on the frame
 * lists, and frame then calls start, fixed, update and late steps in a set order, with hooks and
 * routines between them. Destruction has two stages: destroy only queues, and flush_destroyed runs
 * the disable and destroy steps before it frees memory. The lists hold raw pointers, so they must
 * be purged before the components behind them are freed. Ties undo hooks and service slots, and do
 * nothing once the engine's life_ is gone.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/routine_record.h"
#include "platform/core/service.h"

namespace km {

// ---------------------------------------------------------------------------------------------
// [layers]

namespace {
// One table for the whole process, shared by engines. Entries left empty are unnamed layers.
std::array<std::string, 32>& layer_names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

// The slot behind eng(). Engines save and restore its earlier value, so it works like a stack.
engine*& current_slot() {
  static engine* e = nullptr;
  return e;
}
}  // namespace

engine* detail::current_engine() { return current_slot(); }

// Empty entries are skipped, so an empty name gives -1 and not the first unnamed layer. If two
// layers share a name, the lower index wins.
int layers::name_to_layer(std::string_view name) {
  const auto& n = layer_names();
  for (int i = 0; i < 32; ++i)
    if (!n[static_cast<std::size_t>(i)].empty() && n[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string layers::layer_to_name(int layer) {
  return layer >= 0 && layer < 32 ? layer_names()[static_cast<std::size_t>(layer)] : std::string();
}

bool layers::set_name(int layer, std::string_view name) {
  if (layer < 0 || layer > 31) {
    log::error("layer {} cannot be named \"{}\": layers are 0 to 31", layer, name);
    return false;
  }
  layer_names()[static_cast<std::size_t>(layer)] = std::string(name);
  return true;
}

// Unknown names add no bit. With the default names, "Water" and "UI" give (1 << 4) | (1 << 5) =
// 48.
std::uint32_t layers::mask(std::initializer_list<std::string_view> names) {
  std::uint32_t m = 0;
  for (auto n : names) {
    const int l = name_to_layer(n);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// [objects]

struct engine::tag_index {
  // Each list stays in creation order, which the tag lookups rely on to return the oldest match.
  std::unordered_map<std::string, std::vector<game_object*>> by_tag;
};

// Becomes the current engine and remembers the one before it. If A is made and then B, eng() gives
// B until B is destroyed, and then A again.
engine::engine() : tags_(std::make_unique<tag_index>()), life_(std::make_shared<engine* const>(this)) {
  auto& main = create_scene("main", 0);
  active_scene_ = &main;
  scenes_.push_back(std::make_unique<scene>("DontDestroyOnLoad", -1, true));
  persistent_scene_ = scenes_.back().get();
  previous_current_ = current_slot();
  current_slot() = this;
  own_slots_ = provide(*this, platform_);
}

engine::~engine() {
  // Tear down with every destroy step, as an unload would, so components release what they hold.
  for (auto& o : objects_)
    if (!o->parent()) destroy(*o);
  // Runs while this engine is still in the current slot, so destroy steps can reach it through
  // eng().
  flush_destroyed();
  for (auto& r : routines_) {
    if (!r->running) r->destroy_frames();
  }
  routines_.clear();
  // Ties outliving the engine (a layer dropped after it) now do nothing.
  life_.reset();
  // Restored only if this engine is still the current one; an engine created later keeps its
  // place.
  if (current_slot() == this) current_slot() = previous_current_;
}

engine& eng() {
  engine* e = current_slot();
  if (!e) {
    log::error("no engine exists yet; create a km::engine before using scene objects (a stand-in engine was made)");
    static engine* fallback = new engine();
    return *fallback;
  }
  return *e;
}

// Scenes are held by unique_ptr, so the returned reference stays valid when the list grows.
scene& engine::create_scene(std::string_view name, int build_index) {
  scenes_.push_back(std::make_unique<scene>(std::string(name), build_index, false));
  return *scenes_.back();
}

// Registers the object without running any step, so a caller can fill it before activation. A null
// target means the active scene.
game_object& engine::create_object_inactive(std::string_view name, scene* target) {
  auto obj = std::make_unique<game_object>(std::string(name));
  obj->registered_ = true;
  // Serials only grow, and they define creation order for tags and start steps.
  obj->serial_ = next_serial_++;
  obj->scene_ = target ? target : active_scene_;
  obj->active_self_ = false;
  obj->active_in_hierarchy_ = false;
  game_object& ref_obj = *obj;
  objects_.push_back(std::move(obj));
  // Appending keeps the tag list sorted, because a new object has the highest serial so far.
  index_tag(ref_obj);
  return ref_obj;
}

game_object& engine::create_object(std::string_view name, scene* target) {
  game_object& obj = create_object_inactive(name, target);
  obj.set_active(true);
  return obj;
}

// Moves the whole subtree to the persistent scene. Only roots qualify, because unloading a scene
// removes children along with their root, whichever scene they name.
void engine::dont_destroy_on_load(game_object& obj) {
  if (obj.parent()) {
    log::error("\"{}\" is not a root object; only root objects can survive scene loads (nothing changed)", obj.path());
    return;
  }
  std::vector<game_object*> stack{&obj};
  while (!stack.empty()) {
    game_object* o = stack.back();
    stack.pop_back();
    o->scene_ = persistent_scene_;
    for (transform* c : o->tf().children()) stack.push_back(&c->owner());
  }
}

// Hides objects that were removed but not yet freed, and objects of a scene that is still being
// built.
bool game_object::visible_to_lookups() const { return registered_ && scene_ && !scene_->hidden(); }

// Links without activation steps and sets the scene of the child alone, so descendants must
// already be in the right scene. instantiate meets this by creating the copies in the parent's
// scene.
void engine::link_quietly(game_object& child, game_object& parent) {
  child.tf().parent_ = &parent.tf();
  parent.tf().children_.push_back(&child.tf());
  child.scene_ = parent.scene_;
}

void engine::activate_built(game_object& root) { refresh_activation(root); }

void game_object::on_parent_changed() {
  // An object that moves under a parent takes the parent's scene with its whole subtree; one that
  // becomes a root keeps the scene it had. Activation is then worked out again, since the new
  // parent may be inactive.
  if (!registered_ || !service<engine>()) return;
  if (game_object* p = parent()) {
    std::vector<game_object*> stack{this};
    while (!stack.empty()) {
      game_object* o = stack.back();
      stack.pop_back();
      o->scene_ = p->scene_;
      for (transform* c : o->tf().children()) stack.push_back(&c->owner());
    }
  }
  eng().refresh_activation(*this);
}

void engine::index_tag(game_object& obj) { tags_->by_tag[obj.tag_].push_back(&obj); }

void engine::unindex_tag(game_object& obj, const std::string& tag) {
  auto it = tags_->by_tag.find(tag);
  if (it == tags_->by_tag.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
}

// Expects obj.tag_ to hold the new tag already; old_tag is needed to find the list to leave.
void engine::mark_tag_changed(game_object& obj, const std::string& old_tag) {
  unindex_tag(obj, old_tag);
  auto& v = tags_->by_tag[obj.tag_];
  // Keep creation order, so "first with this tag" does not depend on when tags were set.
  auto pos = std::lower_bound(v.begin(), v.end(), obj.serial_,
                              [](const game_object* o, std::uint64_t s) { return o->creation_serial() < s; });
  // With serials 3 and 9 in the list, an object of serial 5 goes between them.
  v.insert(pos, &obj);
}

// Runs its body once per behaviour. Later deactivation does not take it off the lists; runnable_
// makes the frame loops pass over it.
void engine::list_behaviour(behaviour& b) {
  if (b.listed_) return;
  b.listed_ = true;
  const step_flags& f = b.component_type().steps;
  // Start in creation order even when objects become active in another order.
  auto pos = std::upper_bound(start_list_.begin(), start_list_.end(), b.serial_,
                              [](std::uint64_t s, const behaviour* other) { return s < other->serial_; });
  start_list_.insert(pos, &b);
  // These lists are appended to, so updates follow the order of first activation, unlike starts.
  // Types without the step are left out and cost nothing in that loop.
  if (f.update) update_list_.push_back(&b);
  if (f.fixed_update) fixed_list_.push_back(&b);
  if (f.late_update) late_list_.push_back(&b);
}

void engine::on_component_added(component& c) {
  game_object& o = c.owner();
  // On an inactive object nothing runs yet; activate_components does the same work later.
  if (!o.active_in_hierarchy_) return;
  // Behaviours join the frame lists when first active, so prototypes never cost a frame.
  if (auto* b = dynamic_cast<behaviour*>(&c)) list_behaviour(*b);
  // Same steps as activation, for this one component.
  if (!c.created_) {
    // Set before the call, so a create step that triggers activation again does not run twice.
    c.created_ = true;
    c.on_create();
  }
  // Tested again after on_create, which may have disabled or destroyed the component or
  // deactivated its object.
  if (c.enabled_ && !c.enable_called_ && !c.destroying_ && o.active_in_hierarchy_) {
    c.enable_called_ = true;
    c.on_enable();
  }
  if (auto* b = dynamic_cast<behaviour*>(&c)) b->refresh_runnable();
}

// Brings the components of an active object to the created and enabled state. The flags make
// repeated calls harmless: a component already created and enabled gets no second step.
void engine::activate_components(game_object& obj) {
  // Index loop and handles: a step may add or destroy components as we go.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    component* c = obj.components_[i].get();
    if (c->destroying_) continue;
    ref<component> alive(c);
    if (!c->created_) {
      c->created_ = true;
      c->on_create();
    }
    // If the create step deactivated the object, the remaining components are left alone. Their
    // flags are still unset, so the next activation picks them up.
    if (!alive || !obj.active_in_hierarchy_) return;
    // Disabled behaviours are listed too, so enabling one later needs no listing.
    if (auto* b = dynamic_cast<behaviour*>(c)) list_behaviour(*b);
    if (c->enabled_ && !c->enable_called_) {
      c->enable_called_ = true;
      c->on_enable();
    }
    if (auto* b = dynamic_cast<behaviour*>(c)) b->refresh_runnable();
  }
}

// Stops routines for good, while delayed calls stay scheduled: run_delayed_calls does not look at
// the active state. on_disable runs only to match an earlier on_enable.
void engine::deactivate_components(game_object& obj) {
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    component* c = obj.components_[i].get();
    stop_all_routines(*c);
    if (c->enable_called_) {
      c->enable_called_ = false;
      c->on_disable();
    }
    if (auto* b = dynamic_cast<behaviour*>(c)) b->refresh_runnable();
  }
}

void engine::refresh_activation(game_object& obj) {
  // A root counts as having an active parent. Flags are updated before the walk, so the steps
  // below see the new state.
  obj.update_active_in_hierarchy(obj.parent() ? obj.parent()->active_in_hierarchy_ : true);
  // Pre-order walk over handles: steps run during the walk may reshape the hierarchy.
  std::vector<ref<game_object>> order;
  std::vector<game_object*> stack{&obj};
  while (!stack.empty()) {
    game_object* o = stack.back();
    stack.pop_back();
    order.emplace_back(o);
    const auto& kids = o->tf().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->owner());
  }
  for (auto& h : order) {
    game_object* o = h.get();
    // A step run earlier in the walk may have led to this object being freed.
    if (!o) continue;
    if (o->active_in_hierarchy_)
      activate_components(*o);
    else
      deactivate_components(*o);
  }
}

// Runs the create step first if the component was never created. The enable_called_ flag pairs
// each on_enable with one on_disable, so setting enabled_ back and forth from within a step does
// not double them.
void engine::component_enabled_changed(component& c) {
  game_object& o = c.owner();
  if (!o.active_in_hierarchy_ || c.destroying_) return;
  if (c.enabled_ && !c.enable_called_) {
    if (!c.created_) {
      c.created_ = true;
      c.on_create();
    }
    c.enable_called_ = true;
    c.on_enable();
  } else if (!c.enabled_ && c.enable_called_) {
    c.enable_called_ = false;
    c.on_disable();
  }
  if (auto* b = dynamic_cast<behaviour*>(&c)) b->refresh_runnable();
}

// ---------------------------------------------------------------------------------------------
// [lookups]

game_object* engine::find_with_tag(std::string_view tag) const {
  // Inactive objects and hidden scenes are skipped. The list is in creation order, so the oldest
  // match is returned.
  auto it = tags_->by_tag.find(std::string(tag));
  if (it == tags_->by_tag.end()) return nullptr;
  for (game_object* o : it->second)
    if (o->active_in_hierarchy_ && o->visible_to_lookups()) return o;
  return nullptr;
}

std::vector<game_object*> engine::find_all_with_tag(std::string_view tag) const {
  std::vector<game_object*> out;
  auto it = tags_->by_tag.find(std::string(tag));
  if (it == tags_->by_tag.end()) return out;
  for (game_object* o : it->second)
    if (o->active_in_hierarchy_ && o->visible_to_lookups()) out.push_back(o);
  return out;
}

std::size_t engine::count_with_tag(std::string_view tag) const {
  auto it = tags_->by_tag.find(std::string(tag));
  if (it == tags_->by_tag.end()) return 0;
  return static_cast<std::size_t>(std::count_if(it->second.begin(), it->second.end(), [](const game_object* o) {
    return o->active_in_hierarchy() && o->visible_to_lookups();
  }));
}

game_object* engine::find(std::string_view path) const {
  // "/Level/Door" is split into first "Level" and rest "Door"; the slash demands that Level has no
  // parent. Objects are tried in creation order, and a candidate without a matching child does not
  // end the search. Both the starting object and the result must be active.
  if (path.empty()) return nullptr;
  const bool rooted = path.front() == '/';
  if (rooted) path.remove_prefix(1);
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& o : objects_) {
    if (!o->active_in_hierarchy_ || o->name() != first || !o->visible_to_lookups()) continue;
    if (rooted && o->parent()) continue;
    // Without a leading '/', a path may start at any object, as a search by name would.
    transform* t = rest.empty() ? &o->tf() : o->tf().find(rest);
    if (!t) continue;
    game_object& found = t->owner();
    if (found.active_in_hierarchy_) return &found;
  }
  return nullptr;
}

// Unlike find, this also returns inactive objects and treats the name as a whole, not as a path.
game_object* engine::find_by_name(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name() == name && o->visible_to_lookups()) return o.get();
  return nullptr;
}

// Objects are tried in creation order, and the first that has a component of the type decides the
// result.
component* engine::find_object_of_type(const type_info& type, bool include_inactive) const {
  for (const auto& o : objects_) {
    if ((!include_inactive && !o->active_in_hierarchy_) || !o->visible_to_lookups()) continue;
    if (component* c = o->get_component(type)) return c;
  }
  return nullptr;
}

std::vector<component*> engine::find_objects_of_type(const type_info& type, bool include_inactive) const {
  std::vector<component*> out;
  for (const auto& o : objects_) {
    if ((!include_inactive && !o->active_in_hierarchy_) || !o->visible_to_lookups()) continue;
    for (const auto& c : o->components_)
      if (!c->destroying_ && c->component_type().is_a(type)) out.push_back(c.get());
  }
  return out;
}

// A null scene means roots of every scene. There is no visibility test, so the scene loader can
// list the roots of a scene before or after it is shown.
std::vector<game_object*> engine::root_objects(const scene* s) const {
  std::vector<game_object*> out;
  for (const auto& o : objects_)
    if (!o->parent() && (!s || o->scene_ == s)) out.push_back(o.get());
  return out;
}

// ---------------------------------------------------------------------------------------------
// [destroy]

void engine::destroy(game_object& obj, float delay) {
  // Only queues the work. The steps run and the memory is freed in flush_destroyed, so pointers
  // held by the running step stay usable until then.
  if (!obj.registered_) {
    log::error("cannot destroy {}: it does not belong to an engine", obj.describe());
    return;
  }
  if (delay > 0.0f) {
    // Due times use game time, so time scale and suspension stretch the delay. A handle is stored
    // because the object may go earlier by other means.
    destroy_later_objects_.emplace_back(ref<game_object>(obj), time_.time + delay);
    return;
  }
  // Repeated calls in one frame queue the object once.
  if (obj.destroy_pending_) return;
  obj.destroy_pending_ = true;
  destroy_now_objects_.emplace_back(obj);
}

void engine::destroy(component& c, float delay) {
  if (!c.attached()) {
    log::error("cannot destroy a detached {}", c.component_type().name);
    return;
  }
  if (delay > 0.0f) {
    destroy_later_components_.emplace_back(ref<component>(c), time_.time + delay);
    return;
  }
  // A component may be queued twice; remove_component_now ignores the second entry through
  // destroying_.
  destroy_now_components_.emplace_back(c);
}

// Runs the final steps but frees nothing; the memory goes in flush_destroyed.
void engine::remove_component_now(component& c) {
  if (c.destroying_) return;
  // Set first, so a destroy call from within the steps below returns at once.
  c.destroying_ = true;
  if (c.owner_) ++c.owner_->components_version_;  // drops it from the object's message receivers
  stop_all_routines(c);
  cancel_all_invokes(c);
  if (c.enable_called_) {
    c.enable_called_ = false;
    c.on_disable();
  }
  // A component that never became active was never created, so it gets no destroy step.
  if (c.created_) c.on_destroy();
  if (auto* b = dynamic_cast<behaviour*>(&c)) {
    b->runnable_ = false;
    lists_dirty_ = true;
  }
}

// Collects the subtree, runs the component steps, unlinks the top object and only then clears
// registered_, so the objects still count as registered while their steps run.
void engine::remove_object_now(game_object& obj) {
  // Children go with their parent; every component gets its disable and destroy steps.
  std::vector<ref<game_object>> order;
  std::vector<game_object*> stack{&obj};
  while (!stack.empty()) {
    game_object* o = stack.back();
    stack.pop_back();
    order.emplace_back(o);
    o->destroy_pending_ = true;
    for (transform* c : o->tf().children()) stack.push_back(&c->owner());
  }
  for (auto& h : order) {
    if (game_object* o = h.get()) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) remove_component_now(*o->components_[i]);
    }
  }
  // Only the top object is unlinked. The ones below it leave together with their parents, so their
  // links need no repair.
  if (game_object* o = order.front().get(); o && o->parent()) {
    auto& siblings = o->parent()->tf().children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->tf()), siblings.end());
    o->tf().parent_ = nullptr;
  }
  // Tags are dropped from the index in one sweep in flush_destroyed; until then lookups skip
  // these objects because they are no longer registered.
  for (auto& h : order) {
    if (game_object* o = h.get()) o->registered_ = false;
  }
  tags_dirty_ = true;
}

// The point where queued destruction takes effect. Steps run first, in rounds; then pointers to
// the dead are cleared from routines, frame lists and tag lists, and last the memory is freed.
// Changing that order would leave the lists pointing at freed components.
void engine::flush_destroyed() {
  // Destroy steps may destroy more; keep going until nothing is left, within reason.
  bool removed_any = false;
  for (int round = 0; round < 64; ++round) {
    if (destroy_now_objects_.empty() && destroy_now_components_.empty()) break;
    removed_any = true;
    // The queues are moved out because steps may add to them; additions are handled in the next
    // round. For example, a destroy step that destroys another object adds one round.
    auto comps = std::move(destroy_now_components_);
    destroy_now_components_.clear();
    for (auto& h : comps) {
      if (component* c = h.get()) remove_component_now(*c);
    }
    auto objs = std::move(destroy_now_objects_);
    destroy_now_objects_.clear();
    for (auto& h : objs) {
      // A child queued beside its parent was already removed with it, and registered_ shows that,
      // as its memory is still there.
      if (game_object* o = h.get(); o && o->registered_) remove_object_now(*o);
    }
    if (round == 63) log::error("destroy steps kept destroying more objects for 64 rounds; the rest waits a frame");
  }
  // Most frames destroy nothing: skip the sweeps over every object and routine then.
  if (!removed_any) return;
  // Routine frames first: their locals may still reach the component that owned them, so
  // they are released while it exists.
  sweep_routines();
  compact_lists();
  if (tags_dirty_) {
    // One pass per tag instead of one erase per object: removing a large scene stays linear.
    for (auto& [tag, list] : tags_->by_tag)
      list.erase(std::remove_if(list.begin(), list.end(), [](const game_object* o) { return !o->registered_; }),
                 list.end());
    tags_dirty_ = false;
  }
  // Free components destroyed on their own, then whole objects.
  for (auto& o : objects_) {
    auto& cs = o->components_;
    // Removed objects are skipped, since their components are freed along with them below.
    if (o->registered_) {
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->destroying_; }), cs.end());
    }
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->registered_; }),
                 objects_.end());
}

// Drops behaviours being destroyed from the four lists. It must run before their memory is freed,
// and the flag saves the pass when no behaviour was removed.
void engine::compact_lists() {
  if (!lists_dirty_) return;
  auto dead = [](behaviour* b) { return b->destroying_; };
  for (auto* list : {&start_list_, &update_list_, &fixed_list_, &late_list_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  lists_dirty_ = false;
}

void engine::unload_scene(scene& s) {
  // destroy only queues, so objects_ does not change under this loop. Roots are enough, as
  // children follow their parents.
  for (auto& o : objects_)
    if (o->scene_ == &s && !o->parent()) destroy(*o);
  // Flushes everything that is queued, not only what belongs to this scene.
  flush_destroyed();
  // The persistent scene loses its objects but is itself kept.
  if (s.persistent()) return;
  s.loaded_ = false;
  if (active_scene_ == &s) {
    active_scene_ = nullptr;
    // There is no early exit, so the last loaded scene in the list becomes the active one.
    for (auto& other : scenes_)
      if (other.get() != &s && !other->persistent() && other->loaded_) active_scene_ = other.get();
  }
  scene* gone = &s;
  if (!active_scene_) {
    // There is always an active scene to create objects in.
    active_scene_ = &create_scene("main", 0);
  }
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == gone; }),
                scenes_.end());
}

// ---------------------------------------------------------------------------------------------
// [frame]

void engine::add_hook(frame_hook point, std::function<void()> fn) {
  hooks_[static_cast<int>(point)].push_back({std::move(fn)});
}

void engine::run_hooks(frame_hook point) {
  auto& list = hooks_[static_cast<int>(point)];
  // Counts nested runs. Entries marked as removed are erased only when the outermost run ends,
  // because an inner run must not shift entries under an outer loop.
  ++running_hooks_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i].removed) list[i].fn();
  if (--running_hooks_ > 0 || !hooks_dirty_) return;
  for (auto& l : hooks_) std::erase_if(l, [](const hook& h) { return h.removed; });
  hooks_dirty_ = false;
}

void engine::set_time_scale(float s) {
  // Written as a negation so that NaN is refused too. 0 is allowed and stops game time while
  // frames go on.
  if (!(s >= 0.0f) || s > 100.0f) {
    log::error("time scale {} is outside 0 to 100; it stays {}", s, time_.time_scale);
    return;
  }
  time_.time_scale = s;
}

// Calls on_start once per behaviour, at the first start point where it is active, enabled and not
// held back. Those not ready stay on the list and are tried again next frame.
void engine::run_starts() {
  if (start_list_.empty()) return;
  // A snapshot: start steps may activate objects whose behaviours join the list mid-way
  // (in creation order); those start at the next frame's start point.
  start_snapshot_.assign(start_list_.begin(), start_list_.end());
  bool any = false;
  for (behaviour* b : start_snapshot_) {
    if (b->started_ || b->destroying_ || !b->is_active_and_enabled()) continue;
    // Held back while suspended: it starts at the first frame of play after the suspension.
    if (!steps_now(*b)) continue;
    // Set before on_start, and refresh_runnable follows it, so the behaviour can take part in this
    // same frame's fixed and update steps.
    b->started_ = true;
    b->refresh_runnable();
    any = true;
    if (b->component_type().steps.start) b->on_start();
  }
  if (any) {
    start_list_.erase(std::remove_if(start_list_.begin(), start_list_.end(), [](behaviour* b) { return b->started_; }),
                      start_list_.end());
  }
}

// Converts frame time into whole steps of fixed length and carries the rest over. With a step of
// 0.02 and a frame of 0.05, two steps run and 0.01 waits for the next frame, given a budget of at
// least two.
void engine::run_fixed_steps() {
  if (time_.fixed_delta_time <= 0.0f) return;
  fixed_accumulator_ += time_.delta_time;
  const float frame_delta = time_.delta_time;
  int steps = 0;
  // A small tolerance, so that 1/60 s frames against 0.02 s steps do not lose a step to rounding.
  while (fixed_accumulator_ + 1e-7 >= time_.fixed_delta_time && steps < time_.max_fixed_steps_per_frame) {
    fixed_accumulator_ -= time_.fixed_delta_time;
    ++steps;
    ++time_.fixed_step_count;
    time_.fixed_time += time_.fixed_delta_time;
    time_.in_fixed_step = true;
    // Within a step delta_time reads as the fixed step; the frame's own value is put back
    // afterwards.
    time_.delta_time = time_.fixed_delta_time;
    // Taken once, so behaviours listed during this step join from the next one.
    const std::size_t n = fixed_list_.size();
    for (std::size_t i = 0; i < n; ++i) {
      behaviour* b = fixed_list_[i];
      if (b->runnable_) b->on_fixed_update();
    }
    // Routines waiting for a fixed update resume after the behaviours and before physics.
    resume_routines(0);
    run_hooks(frame_hook::physics_step);
    run_hooks(frame_hook::physics_contacts);
    time_.in_fixed_step = false;
    time_.delta_time = frame_delta;
  }
  // A frame slower than the step budget drops the backlog instead of spiralling.
  if (steps == time_.max_fixed_steps_per_frame && fixed_accumulator_ > time_.fixed_delta_time) fixed_accumulator_ = 0.0;
}

void engine::frame(float unscaled_dt) {
  // Negated so that NaN also ends up as 0 and does not reach the clocks.
  if (!(unscaled_dt >= 0.0f)) {
    log::error("frame time {} is not a non-negative number; the frame ran with 0", unscaled_dt);
    unscaled_dt = 0.0f;
  }
  // Applied only here, so a whole frame is either played or suspended.
  if (suspend_requested_ != suspended_) apply_suspend_request();
  ++time_.frame_count;
  // With a maximum of 0.1 and a frame of 0.5 s, the game advances 0.1 (0.05 at time scale 0.5),
  // while real time gets the full 0.5.
  const float capped = std::min(unscaled_dt, time_.maximum_delta_time);
  time_.unscaled_delta_time = capped;
  time_.real_time_since_startup += unscaled_dt;
  // While suspended the game's clocks stand still; only the real ones run for what covers it.
  const bool play = !suspended_;
  time_.delta_time = play ? capped * time_.time_scale : 0.0f;
  if (play) {
    time_.time += time_.delta_time;
    time_.unscaled_time += capped;
  }

  run_hooks(frame_hook::input);  // 1
  run_starts();                  // 2
  if (play) run_fixed_steps();   // 3
  {                              // 4
    // Behaviours listed during the loop are left for the next frame; they have not started yet
    // anyway.
    const std::size_t n = update_list_.size();
    for (std::size_t i = 0; i < n; ++i) {
      behaviour* b = update_list_[i];
      // runnable_ combines started, enabled and active, so the loop tests one flag. steps_now
      // holds the behaviour back during a suspension.
      if (b->runnable_ && steps_now(*b)) b->on_update();
    }
  }
  if (play) {
    resume_routines(1);  // 5
    run_delayed_calls();
    run_hooks(frame_hook::animation);  // 6
  }
  {
    const std::size_t n = late_list_.size();
    for (std::size_t i = 0; i < n; ++i) {
      behaviour* b = late_list_[i];
      if (b->runnable_ && steps_now(*b)) b->on_late_update();
    }
  }
  run_hooks(frame_hook::render);  // 7
  if (play) {                     // 8
    // set_wait copies this flag. A routine that waits for the end of frame from within this phase
    // is thereby held until the next frame.
    in_end_of_frame_ = true;
    resume_routines(2);
    in_end_of_frame_ = false;
    run_delayed_destroys();
  }
  // Comes after late updates and rendering, so objects destroyed during the frame exist until its
  // end. The end_of_frame hooks then run with the dead already gone.
  flush_destroyed();
  run_hooks(frame_hook::end_of_frame);
}

void engine::run_delayed_destroys() {
  // Objects, then components; an entry whose target is gone is dropped with the due ones.
  auto run_due = [this](auto& list) {
    // A finished entry is overwritten by the last one and the index stays put, so the moved entry
    // is tested next. The order of the list is not kept.
    for (std::size_t i = 0; i < list.size();) {
      auto& [h, due] = list[i];
      if (!h || due <= time_.time) {
        if (auto* target = h.get()) destroy(*target);
        list[i] = list.back();
        list.pop_back();
      } else {
        ++i;
      }
    }
  };
  run_due(destroy_later_objects_);
  run_due(destroy_later_components_);
}

// ---------------------------------------------------------------------------------------------
// [services]

engine_tie::engine_tie(engine_tie&& other) noexcept
    : life_(std::move(other.life_)), undo_(std::exchange(other.undo_, nullptr)) {}

engine_tie& engine_tie::operator=(engine_tie&& other) noexcept {
  if (this != &other) {
    // Undoes what this tie held before it takes over the other's work.
    release();
    life_ = std::move(other.life_);
    // Emptied explicitly, because a moved-from std::function may still hold something, and the
    // undo must belong to one tie only.
    undo_ = std::exchange(other.undo_, nullptr);
  }
  return *this;
}

// Runs the undo at most once, and only while the engine still lives: life_ is weak and fails to
// lock after the engine is destroyed.
void engine_tie::release() {
  if (auto life = life_.lock(); life && undo_) undo_(**life);
  life_.reset();
  undo_ = nullptr;
}

std::size_t detail::next_service_index() {
  // Atomic, so callers on different threads get different indices.
  static std::atomic<std::size_t> next{0};
  return next++;
}

engine_tie engine::add_scoped_hook(frame_hook point, std::function<void()> fn) {
  // Removal goes by id, since positions shift as other hooks are erased.
  const std::uint64_t id = next_hook_id_++;
  hooks_[static_cast<int>(point)].push_back({std::move(fn), id});
  return engine_tie(life_, [point, id](engine& e) { e.remove_hook(point, id); });
}

void engine::remove_hook(frame_hook point, std::uint64_t id) {
  auto& list = hooks_[static_cast<int>(point)];
  auto it = std::find_if(list.begin(), list.end(), [id](const hook& h) { return h.id == id; });
  if (it == list.end()) return;
  // A hook running now (perhaps this one) must stay in place until the hooks are done.
  if (running_hooks_ > 0) {
    it->removed = true;
    hooks_dirty_ = true;
  } else {
    list.erase(it);
  }
}

// All or nothing: every slot is checked before any is filled, and one occupied slot gives an empty
// tie.
engine_tie engine::fill_slots(std::vector<std::pair<std::size_t, void*>> slots) {
  for (const auto& [index, service] : slots) {
    if (index >= services_.size()) services_.resize(index + 1, nullptr);
    if (services_[index]) return {};
  }
  for (const auto& [index, service] : slots) services_[index] = service;
  return engine_tie(life_, [slots = std::move(slots)](engine& e) {
    for (const auto& [index, service] : slots)
      if (e.services_[index] == service) e.services_[index] = nullptr;
  });
}

void engine::report_refused(std::string_view layer) {
  log::error("{}: this engine already has one; the second is not reached through the engine (keep one per engine)",
             layer);
}

// ---------------------------------------------------------------------------------------------
// [suspension]

void engine::suspend_game(bool on) { suspend_requested_ = on; }

// Runs before the frame advances the clocks, both on suspending and on resuming, so the measured
// span covers exactly the suspended frames.
void engine::apply_suspend_request() {
  suspended_ = suspend_requested_;
  if (suspended_) {
    suspended_since_ = time_.real_time_since_startup;
    log::info("engine: game suspended at game time {:.3f}", time_.time);
    return;
  }
  // Real-time waits do not count the suspension, so the game resumes exactly where it stood.
  const double span = time_.real_time_since_startup - suspended_since_;
  for (auto& r : routines_)
    if (r->wait == wait_kind::real_seconds) r->wake_time += span;
  log::info("engine: game resumed after {:.3f} real seconds", span);
}

void engine::set_runs_while_suspended(game_object& root, bool on) {
  if (game_object* p = root.parent()) {
    log::error("{} cannot keep running while the game is suspended: only a root object can, and it is under {}",
               root.path(), p->path());
    return;
  }
  // Drops dead handles and any earlier entry for this root, so turning it on twice does not list
  // it twice.
  std::erase_if(keep_running_, [&](const ref<game_object>& h) { return !h || h.get() == &root; });
  if (on) keep_running_.emplace_back(root);
}

// Climbs to the top object, so a whole hierarchy follows the setting of its root. An object moved
// under another root follows that one instead.
bool engine::runs_while_suspended(const game_object& obj) const {
  if (keep_running_.empty()) return false;
  const game_object* top = &obj;
  while (const game_object* p = top->parent()) top = p;
  for (const auto& h : keep_running_)
    if (h.get() == top) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// [routines]

routine_id engine::start_routine(component& owner, std::string_view name, routine r) {
  // Takes over the routine, runs it to its first wait and returns its id. The id is returned even
  // if the routine has already finished by then.
  if (!r.valid()) {
    log::error("start_routine on {} was given no routine", owner.describe());
    return {};
  }
  if (!owner.attached() || !owner.owner().active_in_hierarchy() || owner.destroying_) {
    log::error("cannot start routine{}{} on {}: the object is inactive or being destroyed", name.empty() ? "" : " ",
               name, owner.describe());
    return {};  // r's destructor frees the unstarted frame
  }
  auto rec = std::make_unique<detail::routine_record>();
  // Counts records, not running routines; sweep_routines takes it down again when it erases the
  // record.
  ++owner.routine_count_;
  rec->id = next_routine_id_++;
  rec->owner = ref<component>(owner);
  rec->owner_ptr = &owner;
  if (!name.empty()) rec->name = message_id(name);
  // After release the record is responsible for the coroutine frame, and destroy_frames gives it
  // up.
  routine::handle_type h = r.release();
  h.promise().record = rec.get();
  rec->stack.push_back(h);
  detail::routine_record* raw = rec.get();
  routines_.push_back(std::move(rec));
  // Routines run at once up to their first wait, as a call would.
  raw->running = true;
  h.resume();
  raw->running = false;
  if (raw->finished || raw->stopped) raw->destroy_frames();
  return routine_id(raw->id);
}

// Stamps the moment the wait began. resume_routines compares these stamps with the clocks, so a
// wait is not satisfied by the same point that set it.
void engine::set_wait(detail::routine_record& r, wait_kind kind, double seconds) {
  r.wait = kind;
  r.set_frame = time_.frame_count;
  r.set_fixed_step = time_.fixed_step_count;
  r.set_in_end_of_frame = in_end_of_frame_;
  if (kind == wait_kind::game_seconds)
    r.wake_time = time_.time + seconds;
  else if (kind == wait_kind::real_seconds)
    r.wake_time = time_.real_time_since_startup + seconds;
}

// Phase 0 is the fixed step, 1 the main point after updates and 2 the end of the frame. Each
// resumes only routines whose wait belongs to it.
void engine::resume_routines(int phase) {
  // Routines started during the loop have already run to their first wait, so they are left out of
  // this pass.
  const std::size_t n = routines_.size();
  bool any_done = false;
  // The routine point of the frame resumes next-frame waits first, then timed waits and
  // conditions; the second pass runs only when the first saw such a wait.
  bool timed_waiting = false;
  const int passes = phase == 1 ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    if (pass == 1 && !timed_waiting) break;
    for (std::size_t i = 0; i < n; ++i) {
      detail::routine_record* r = routines_[i].get();
      if (r->finished || r->stopped || r->running) {
        any_done = any_done || !r->running;
        continue;
      }
      // The owner was freed, so the routine must not run again.
      if (!r->owner) {
        r->stopped = true;
        any_done = true;
        continue;
      }
      bool due = false;
      const bool later_frame = time_.frame_count > r->set_frame;
      const bool timed_pass = phase == 1 && pass == 1;
      switch (r->wait) {
        case wait_kind::fixed_update:
          // A wait set during step 7 is due in step 8, even when both fall in the same frame.
          due = phase == 0 && time_.fixed_step_count > r->set_fixed_step;
          break;
        case wait_kind::end_of_frame:
          // Set during update, the wait ends in this frame; set during the end-of-frame phase, it
          // ends in the next.
          due = phase == 2 && (later_frame || !r->set_in_end_of_frame);
          break;
        case wait_kind::next_frame:
          due = phase == 1 && pass == 0 && later_frame;
          break;
        case wait_kind::none:
          due = phase == 1 && pass == 0;
          break;
        case wait_kind::game_seconds:
          timed_waiting = true;
          // later_frame makes even a wait of 0 seconds last until the next frame.
          due = timed_pass && later_frame && time_.time >= r->wake_time;
          break;
        case wait_kind::real_seconds:
          timed_waiting = true;
          due = timed_pass && later_frame && time_.real_time_since_startup >= r->wake_time;
          break;
        case wait_kind::condition:
          timed_waiting = true;
          // An empty condition counts as met. The condition is called only in the timed pass, so
          // at most once per frame for a given wait.
          due = timed_pass && later_frame && (!r->condition || r->condition());
          break;
      }
      // Checked again because the condition itself may have stopped the routine.
      if (!due || r->stopped) continue;
      // Cleared before resuming, because the routine sets its next wait while it runs and a later
      // reset would erase it.
      r->wait = wait_kind::none;
      r->condition = nullptr;
      r->running = true;
      r->stack.back().resume();
      r->running = false;
      if (r->finished || r->stopped) {
        r->destroy_frames();
        any_done = true;
      }
    }
  }
  if (any_done) sweep_routines();
}

// Frees stopped and finished routines and lowers their owners' counts. Running ones are left for a
// later sweep.
void engine::sweep_routines() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const auto& r) {
                                   if (r->running || !(r->stopped || r->finished)) return false;
                                   r->destroy_frames();
                                   if (component* c = r->owner.get()) --c->routine_count_;
                                   return true;
                                 }),
                  routines_.end());
}

// Only marks the records. A routine may stop itself through this call, so its frames cannot be
// destroyed here.
void engine::stop_routines(const component& owner, message_id name) {
  for (auto& r : routines_)
    if (r->owner_ptr == &owner && r->name == name && r->owner) r->stopped = true;
}

void engine::stop_routine(routine_id id) {
  for (auto& r : routines_)
    if (r->id == id.value()) r->stopped = true;
}

// The comparison uses the address alone, so it works for a component that is in the middle of
// being destroyed.
void engine::stop_all_routines(const component& owner) {
  if (owner.routine_count_ == 0) return;  // most components never run one
  for (auto& r : routines_)
    if (r->owner_ptr == &owner) r->stopped = true;
}

std::size_t engine::running_routine_count() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->stopped && !r->finished; }));
}

// ---------------------------------------------------------------------------------------------
// [delayed calls]

void engine::invoke(component& owner, message_id method, float delay, float repeat) {
  // The method is checked when it is scheduled, so a wrong name or a method with a parameter is
  // reported at the call and not when it falls due.
  const message_handler* h = owner.component_type().handler(method);
  if (!h) {
    log::error("cannot invoke \"{}\" on {}: the type has no method of that name registered", method.name(),
               owner.describe());
    return;
  }
  if (h->kind != param_kind::none) {
    log::error("cannot invoke \"{}\" on {}: it takes a {} and delayed calls pass none", method.name(), owner.describe(),
               param_kind_name(h->kind));
    return;
  }
  auto call = std::make_unique<detail::delayed_call>();
  call->owner = ref<component>(owner);
  call->owner_ptr = &owner;
  call->method = method;
  // A negative delay counts as 0; the call still waits for the next run_delayed_calls.
  call->due_time = time_.time + std::max(0.0f, delay);
  call->repeat = repeat;
  invokes_.push_back(std::move(call));
}

// Runs due calls, each at most once per pass. Calls scheduled meanwhile lie past n and wait for
// the next frame.
void engine::run_delayed_calls() {
  const std::size_t n = invokes_.size();
  bool any_done = false;
  for (std::size_t i = 0; i < n; ++i) {
    detail::delayed_call* c = invokes_[i].get();
    if (c->cancelled) {
      any_done = true;
      continue;
    }
    component* owner = c->owner.get();
    if (!owner || owner->destroying_) {
      c->cancelled = true;
      any_done = true;
      continue;
    }
    if (time_.time < c->due_time) continue;
    // The entry is updated before the method runs, so the method can cancel its own repetition,
    // and a single call that schedules itself anew gets a fresh entry. With due time 2.0, repeat
    // 0.5 and the clock at 3.1, it runs once and becomes due at 2.5, so the missed calls follow
    // one per frame.
    if (c->repeat > 0.0f)
      c->due_time += c->repeat;
    else
      c->cancelled = true;
    if (const message_handler* h = owner->component_type().handler(c->method)) h->invoke(*owner, message_arg{});
    // Read after the call, which may have cancelled this entry.
    any_done = any_done || c->cancelled;
  }
  if (any_done) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const auto& c) { return c->cancelled; }),
                   invokes_.end());
  }
}

// Marks entries and leaves the erasing to run_delayed_calls, because this may be called from a
// method which that loop is running.
void engine::cancel_invoke(const component& owner, message_id method) {
  for (auto& c : invokes_)
    if (c->owner_ptr == &owner && c->method == method) c->cancelled = true;
}

void engine::cancel_all_invokes(const component& owner) {
  for (auto& c : invokes_)
    if (c->owner_ptr == &owner) c->cancelled = true;
}

// A single call counts as done once it starts, so this gives false inside the invoked method
// unless another call is scheduled.
bool engine::is_invoking(const component& owner, message_id method) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const auto& c) { return !c->cancelled && c->owner_ptr == &owner && c->method == method; });
}

bool engine::is_invoking(const component& owner) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const auto& c) { return !c->cancelled && c->owner_ptr == &owner; });
}

}  // namespace km
