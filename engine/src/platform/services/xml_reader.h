// Reading XML text assets (the game's language files) without exposing the parser. A document
// that is too large, not UTF-8 or not well-formed gives the line and column of the fault and
// the reason; elements are read-only views that stay valid while their document lives.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace km::services {

// Largest XML text read, in bytes; typically 4 MiB.
inline constexpr std::size_t max_xml_bytes = 4 * 1024 * 1024;

struct xml_problem {
  std::size_t line = 0;    // 1-based; 0 when the fault has no place (file missing, too large)
  std::size_t column = 0;  // 1-based, in characters
  std::string reason;
};

class xml_element {
 public:
  xml_element() = default;
  explicit operator bool() const { return node_ != nullptr; }

  std::string_view name() const;
  // The attribute's value, or def when the element has no such attribute.
  std::string_view attribute(std::string_view name, std::string_view def = {}) const;
  bool has_attribute(std::string_view name) const;
  // The text directly inside the element (its first text or CDATA child).
  std::string_view text() const;
  // First child element with that name (any element when name is empty); empty view if none.
  xml_element child(std::string_view name = {}) const;
  // Child elements in document order, only those with that name when it is not empty.
  std::vector<xml_element> children(std::string_view name = {}) const;
  xml_element next_sibling(std::string_view name = {}) const;

 private:
  friend class xml_document;
  explicit xml_element(pugi::xml_node_struct* n) : node_(n) {}
  pugi::xml_node_struct* node_ = nullptr;
};

class xml_document {
 public:
  xml_document();
  ~xml_document();
  xml_document(xml_document&&) noexcept;
  xml_document& operator=(xml_document&&) noexcept;

  // name appears in the log line of a faulty document.
  static xml_document parse(std::string_view text, std::string_view name);
  static xml_document load_file(const std::filesystem::path& path);

  bool ok() const { return problem_.reason.empty(); }
  const xml_problem& problem() const { return problem_; }
  // The document element; empty when !ok().
  xml_element root() const;

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
  xml_problem problem_;
};

}  // namespace km::services
