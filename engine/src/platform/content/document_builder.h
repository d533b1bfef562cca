// Builds scene objects from a scene or template document. Objects are made inactive; nothing
// runs until the caller activates the roots, so a half-built or broken document never starts.
//
// The work is a queue of object nodes, so a background load can build a few per frame.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/content_error.h"
#include "platform/core/engine.h"

namespace km::content {

class content_system;

class document_builder final : public field_read_context {
 public:
  // `document` must outlive the builder. `path` is the content path, for messages.
  document_builder(content_system& cs, const nlohmann::json& document, std::string path, scene& target,
                   error_list& errors);

  // Checks the document's head and queues its objects; false when it is not a document.
  bool begin(std::string_view expected_kind);
  // Builds up to `budget` object nodes; true when every node is built.
  bool step(std::size_t budget);
  // Resolves references; call once after the last step.
  void finish();

  std::size_t total_nodes() const { return total_nodes_; }
  std::size_t built_nodes() const { return built_nodes_; }
  const std::vector<game_object*>& roots() const { return roots_; }
  bool failed() const { return errors_.size() > first_error_; }

  // field_read_context
  void error(std::string_view message) override;
  void enter(std::string_view key) override;
  void enter(std::size_t index) override;
  void leave() override;
  void object_ref(const nlohmann::json& value, std::function<void(game_object*)> set) override;
  void component_ref(const nlohmann::json& value, const type_info& type, std::function<void(component*)> set) override;
  std::shared_ptr<const asset> load_asset(std::string_view path, std::string_view kind) override;

 private:
  struct work {
    const nlohmann::json* node;
    game_object* parent;
    std::vector<std::string> path;
  };
  struct fixup {
    std::vector<std::string> path;
    nlohmann::json value;
    const type_info* type;  // null: an object reference
    std::function<void(game_object*)> set_object;
    std::function<void(component*)> set_component;
    // A later override of the same field replaced the storage `set_*` would write into; the
    // reference is still checked, so its faults are listed, but nothing is written.
    bool replaced = false;
  };

  void build_node(const work& w);
  game_object* build_plain(const nlohmann::json& node, game_object* parent);
  game_object* build_instance(const nlohmann::json& node, game_object* parent);
  void apply_common(const nlohmann::json& node, game_object& obj, bool is_instance);
  void apply_components(const nlohmann::json& list, game_object& obj);
  // `is_override`: the component's fields may have been read already in this document.
  void apply_fields(const nlohmann::json& fields, component& c, bool is_override);
  void apply_overrides(const nlohmann::json& list, game_object& root);
  void queue_children(const nlohmann::json& node, game_object& obj);
  void register_id(const nlohmann::json& node, game_object& obj);
  std::string path_text() const;
  static std::string node_label(const nlohmann::json& node, std::size_t index);
  std::size_t count_nodes(const nlohmann::json& list) const;
  game_object* resolve_target(const nlohmann::json& value, std::string& why);

  content_system& cs_;
  const nlohmann::json& doc_;
  std::string file_;
  scene& target_;
  error_list& errors_;
  std::size_t first_error_;
  std::vector<std::string> path_;
  std::vector<work> queue_;
  std::vector<game_object*> roots_;
  std::unordered_map<std::string, game_object*> ids_;
  std::vector<fixup> fixups_;
  // Fix-ups made while overriding a field, by the field's address: a second override of the
  // same field (a list that is re-sized, events that are replaced) frees what they point into.
  std::unordered_map<const void*, std::vector<std::size_t>> override_fixups_;
  const void* overriding_field_ = nullptr;
  std::size_t total_nodes_ = 0;
  std::size_t built_nodes_ = 0;
};

}  // namespace km::content
