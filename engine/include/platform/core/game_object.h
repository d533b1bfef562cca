// Scene objects: name, tag, layer, active flag, placement and an ordered list of components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace km {

class scene;
class engine;

class game_object final : public object {
 public:
  explicit game_object(std::string name = "GameObject");
  ~game_object() override;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string_view t);
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int layer);

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);

  transform& tf() { return transform_; }
  const transform& tf() const { return transform_; }
  game_object* parent() const;
  scene* owning_scene() const { return scene_; }
  std::uint64_t creation_serial() const { return serial_; }
  bool destroy_pending() const { return destroy_pending_; }
  // False for template prototypes and for scenes still loading: lookups skip such objects.
  bool visible_to_lookups() const;

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<component>>& components() const { return components_; }

  template <typename T>
  T* add_component() {
    return static_cast<T*>(add_component(T::static_type()));
  }
  component* add_component(const type_info& type);
  // Adopts a component built elsewhere (the content loader fills fields before attaching).
  component* attach(std::unique_ptr<component> c);

  component* get_component(const type_info& type) const;
  template <typename T>
  T* get_component() const {
    return static_cast<T*>(get_component(T::static_type()));
  }
  template <typename T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroying_ && c->component_type().is_a(T::static_type())) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  // Depth first, this object first; inactive descendants only when asked for.
  component* get_component_in_children(const type_info& type, bool include_inactive = false) const;
  template <typename T>
  T* get_component_in_children(bool include_inactive = false) const {
    return static_cast<T*>(get_component_in_children(T::static_type(), include_inactive));
  }
  template <typename T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<component*> found;
    collect_in_children(T::static_type(), include_inactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (component* c : found) out.push_back(static_cast<T*>(c));
    return out;
  }
  void collect_in_children(const type_info& type, bool include_inactive, std::vector<component*>& out) const;
  // This object first, then each parent.
  component* get_component_in_parent(const type_info& type) const;
  template <typename T>
  T* get_component_in_parent() const {
    return static_cast<T*>(get_component_in_parent(T::static_type()));
  }

  // Named messages. Inactive objects receive nothing; disabled components still do.
  void send_message(message_id name, const message_arg& arg = {}, send_options opts = send_options::require_receiver);
  void send_message(std::string_view name, const message_arg& arg = {},
                    send_options opts = send_options::require_receiver);
  void send_message_upwards(message_id name, const message_arg& arg = {},
                            send_options opts = send_options::require_receiver);
  void broadcast_message(message_id name, const message_arg& arg = {},
                         send_options opts = send_options::require_receiver);

  std::string describe() const override;
  // Names from the root to this object joined by '/'.
  std::string path() const;

 private:
  friend class engine;
  friend class transform;
  friend class component;
  bool deliver(message_id name, const message_arg& arg);
  bool deliver_from(std::size_t first, message_id name, const message_arg& arg);
  void on_parent_changed();
  void update_active_in_hierarchy(bool parent_active);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
  bool registered_ = false;  // known to an engine (not a stand-in)
  std::uint64_t serial_ = 0;
  scene* scene_ = nullptr;
  transform transform_{*this};
  std::vector<std::unique_ptr<component>> components_;
  // Which components answer recently sent messages; made on the first send, checked against
  // components_version_ and the type registry's version on every send.
  struct dispatch_cache;
  std::unique_ptr<dispatch_cache> dispatch_;
  std::uint32_t components_version_ = 0;  // bumped when a component joins or starts being destroyed
};

}  // namespace km
