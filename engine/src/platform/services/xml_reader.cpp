/*
 * Parses XML with pugixml into a document that either is ok or holds a problem and gives an empty
 * root. load_file() reads the file and hands its text to parse(), which checks size, then UTF-8,
 * then syntax, and stops at the first fault. Elements are bare node pointers into the document's
 * tree, and the names, values and texts they return are views into that same tree.
 */
#include "platform/services/xml_reader.h"

#include <pugixml.hpp>

#include "platform/core/log.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {

// Kept on the heap behind impl_, so moving an xml_document moves just the pointer and elements
// already handed out stay valid.
struct xml_document::impl {
  pugi::xml_document doc;
};

namespace {

pugi::xml_node as_node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// Text, comments and other non-element nodes never match, even with an empty name.
bool name_matches(const pugi::xml_node& n, std::string_view name) {
  return n.type() == pugi::node_element && (name.empty() || name == n.name());
}

}  // namespace

std::string_view xml_element::name() const { return node_ ? as_node(node_).name() : ""; }

// An attribute that is present but empty yields an empty view, not def; has_attribute() tells the
// two apart. If a name is repeated, the first wins.
std::string_view xml_element::attribute(std::string_view name, std::string_view def) const {
  if (!node_) return def;
  for (const pugi::xml_attribute a : as_node(node_).attributes()) {
    if (name == a.name()) return a.value();
  }
  return def;
}

bool xml_element::has_attribute(std::string_view name) const {
  if (!node_) return false;
  for (const pugi::xml_attribute a : as_node(node_).attributes()) {
    if (name == a.name()) return true;
  }
  return false;
}

std::string_view xml_element::text() const { return node_ ? as_node(node_).text().get() : ""; }

xml_element xml_element::child(std::string_view name) const {
  if (!node_) return {};
  for (pugi::xml_node c = as_node(node_).first_child(); c; c = c.next_sibling()) {
    if (name_matches(c, name)) return xml_element(c.internal_object());
  }
  return {};
}

std::vector<xml_element> xml_element::children(std::string_view name) const {
  std::vector<xml_element> out;
  if (!node_) return out;
  for (pugi::xml_node c = as_node(node_).first_child(); c; c = c.next_sibling()) {
    if (name_matches(c, name)) out.push_back(xml_element(c.internal_object()));
  }
  return out;
}

xml_element xml_element::next_sibling(std::string_view name) const {
  if (!node_) return {};
  for (pugi::xml_node c = as_node(node_).next_sibling(); c; c = c.next_sibling()) {
    if (name_matches(c, name)) return xml_element(c.internal_object());
  }
  return {};
}

// The reason is set so that ok() is false until parse() clears it.
xml_document::xml_document() : impl_(std::make_unique<impl>()) { problem_.reason = "nothing was read"; }
xml_document::~xml_document() = default;
xml_document::xml_document(xml_document&&) noexcept = default;
xml_document& xml_document::operator=(xml_document&&) noexcept = default;

xml_document xml_document::parse(std::string_view text, std::string_view name) {
  xml_document d;
  auto fail = [&](std::size_t line, std::size_t column, std::string reason) {
    d.problem_ = {line, column, std::move(reason)};
    if (line > 0) {
      log::error("xml: {}:{}:{}: {}", name, line, column, d.problem_.reason);
    } else {
      log::error("xml: {}: {}", name, d.problem_.reason);
    }
    // A syntax error can leave a partial tree behind; it is dropped here.
    d.impl_->doc.reset();
    // d is captured by reference and xml_document cannot be copied, so it has to be moved out.
    return std::move(d);
  };
  if (text.size() > max_xml_bytes) {
    return fail(0, 0, "the text is larger than " + std::to_string(max_xml_bytes) + " bytes");
  }
  // Positions are counted after a byte order mark, as an editor shows them.
  std::string_view body = text;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  if (const std::size_t bad = detail::first_invalid_utf8(body); bad != std::string_view::npos) {
    const auto pos = detail::position_of(body, bad);
    return fail(pos.line, pos.column, "the text is not valid UTF-8");
  }
  // load_buffer() copies the bytes, so the caller's text may go once parse() returns, as it does
  // in load_file().
  const pugi::xml_parse_result r =
      d.impl_->doc.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8);
  if (r.status != pugi::status_ok) {
    const std::size_t offset = r.offset >= 0 ? static_cast<std::size_t>(r.offset) : 0;
    const auto pos = detail::position_of(body, offset);
    return fail(pos.line, pos.column, r.description());
  }
  d.problem_ = {};
  return d;
}

xml_document xml_document::load_file(const std::filesystem::path& path) {
  std::string why;
  auto text = detail::read_file_capped(path, max_xml_bytes, why);
  if (!text) {
    xml_document d;
    d.problem_ = {0, 0, "the file " + why};
    log::error("xml: {}: {}", path.string(), d.problem_.reason);
    return d;
  }
  return parse(*text, path.string());
}

xml_element xml_document::root() const {
  // A moved-from document has no impl_ and may still look ok, so both are tested.
  if (!ok() || !impl_) return {};
  return xml_element(impl_->doc.document_element().internal_object());
}

}  // namespace km::services
