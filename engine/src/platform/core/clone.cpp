// Instantiation: copying a hierarchy with its components and authored field values.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km {
namespace {

// Translates references from the original hierarchy to the copy. A pointer that is not in the map,
// null included, comes back unchanged, so references to things outside the hierarchy stay shared
// with the original.
struct clone_map final : field_remap {
  std::unordered_map<const game_object*, game_object*> objects;
  std::unordered_map<const component*, component*> components;
  game_object* object(game_object* o) override {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  component* comp(component* c) override {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

}  // namespace

// Copies in passes: first the objects, then their components, then the references between them,
// and activation at the very end. Objects are created inactive, so no create or enable step sees a
// half-built copy. With activate false the caller must run the activation.
game_object& engine::instantiate(const game_object& original, transform* parent, const vec3* position,
                                 const quat* rotation, scene* target, bool activate) {
  // A parent decides the scene even when a target is given, so a child stays in its parent's
  // scene.
  scene* dest = parent ? parent->owner().owning_scene() : (target ? target : active_scene_);
  clone_map map;
  std::vector<std::pair<const game_object*, game_object*>> order;
  std::vector<std::pair<const game_object*, game_object*>> stack{{&original, nullptr}};
  game_object* root = nullptr;
  while (!stack.empty()) {
    auto [src, dst_parent] = stack.back();
    stack.pop_back();
    game_object& dst = create_object_inactive(src->name(), dest);
    if (!root) root = &dst;
    if (src->tag() != dst.tag()) dst.set_tag(src->tag());
    dst.layer_ = src->layer_;
    dst.tf().local_position_ = src->tf().local_position_;
    dst.tf().local_rotation_ = src->tf().local_rotation_;
    dst.tf().local_scale_ = src->tf().local_scale_;
    if (dst_parent) link_quietly(dst, *dst_parent);
    map.objects[src] = &dst;
    order.emplace_back(src, &dst);
    const auto& kids = src->tf().children();
    // Pushed in reverse, so the first child is popped and linked first and the copy keeps the
    // sibling order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(&(*it)->owner(), &dst);
  }
  // Components with their authored fields; run-time fields start from the constructor.
  for (auto& [src, dst] : order) {
    for (const auto& c : src->components_) {
      if (c->destroying_) continue;
      const type_info& t = c->component_type();
      if (!t.create) {
        log::error("cannot copy a {} of {}: the type cannot be created; the copy goes without it", t.name,
                   src->describe());
        continue;
      }
      std::unique_ptr<component> copy = t.create();
      t.for_each_field([&](const field_info& f) {
        if (!f.internal) f.ops->copy(f.address(*copy), f.address(const_cast<component&>(*c)));
      });
      copy->enabled_ = c->enabled_;
      // Recorded before the move; moving the unique_ptr leaves the component at the same address.
      map.components[c.get()] = copy.get();
      dst->attach(std::move(copy));
    }
  }
  // Needs both maps complete, because a field may point to an object or component that comes later
  // in the walk.
  for (auto& [src, dst] : order) {
    for (auto& c : dst->components_) {
      c->component_type().for_each_field([&](const field_info& f) {
        if (!f.internal && f.ops->remap) f.ops->remap(f.address(*c), map);
      });
    }
  }
  // Written directly, so no steps run until refresh_activation.
  for (auto& [src, dst] : order) dst->active_self_ = src->active_self_;
  root->set_name(original.name() + "(Clone)");
  if (parent) {
    link_quietly(*root, parent->owner());
  }
  if (position || rotation || !parent) {
    // Without a parent the copy stands where the original stands in the world.
    root->tf().set_position(position ? *position : original.tf().position());
    root->tf().set_rotation(rotation ? *rotation : original.tf().rotation());
    // World scale becomes local scale: an unrotated original of scale 2 under a parent of scale 3
    // gives a root copy of scale 6.
    if (!parent) root->tf().local_scale_ = original.tf().lossy_scale();
  }
  if (activate) refresh_activation(*root);
  return *root;
}

}  // namespace km
