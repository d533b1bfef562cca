// Private to the animation layer: reading clip, rig and controller documents with errors that
// name the file and the place inside it, as scene errors do.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/content_system.h"
#include "platform/core/field.h"

namespace km::anim::detail {

class loader_context final : public field_read_context {
 public:
  loader_context(content::content_system& cs, std::string path, content::error_list& errors)
      : cs_(cs), file_(cs.display_path(path)), errors_(errors), first_error_(errors.size()) {}

  void error(std::string_view message) override;
  void enter(std::string_view key) override { path_.push_back("/" + std::string(key)); }
  void enter(std::size_t index) override { path_.push_back("[" + std::to_string(index) + "]"); }
  void leave() override {
    if (!path_.empty()) path_.pop_back();
  }
  void object_ref(const nlohmann::json& value, std::function<void(game_object*)> set) override;
  void component_ref(const nlohmann::json& value, const type_info& type, std::function<void(component*)> set) override;
  std::shared_ptr<const asset> load_asset(std::string_view path, std::string_view kind) override;

  bool failed() const { return errors_.size() > first_error_; }
  content::content_system& content() { return cs_; }

  // Checks the document head ("kestrelmoor": kind) and that every key is one of `allowed`.
  bool begin(const nlohmann::json& doc, std::string_view kind, std::initializer_list<std::string_view> allowed);
  // Every key of `object` must be one of `allowed`; the others are reported.
  bool only_keys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed);

 private:
  content::content_system& cs_;
  std::string file_;
  content::error_list& errors_;
  std::size_t first_error_;
  std::vector<std::string> path_;
};

// Reads the document at `file`; false with an error when it is not JSON.
bool read_document(loader_context& ctx, const std::string& path, const std::filesystem::path& file,
                   nlohmann::json& out);

std::shared_ptr<asset> load_clip(content::content_system& cs, const std::string& path,
                                 const std::filesystem::path& file, content::error_list& errors);
std::shared_ptr<asset> load_rig(content::content_system& cs, const std::string& path, const std::filesystem::path& file,
                                content::error_list& errors);
std::shared_ptr<asset> load_controller(content::content_system& cs, const std::string& path,
                                       const std::filesystem::path& file, content::error_list& errors);

}  // namespace km::anim::detail
