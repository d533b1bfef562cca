// The "sprite" loader: a PNG, or a sprite document naming a PNG with slice borders and a region.
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/content/content_system.h"
#include "platform/content/json_file.h"
#include "platform/core/log.h"
#include "platform/ui/picture.h"

namespace km::ui {

namespace {

using json = nlohmann::json;

bool read_numbers(const json& v, float* out, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

std::shared_ptr<asset> load_sprite(content::content_system& cs, const std::string& path,
                                   const std::filesystem::path& file, content::error_list& errors) {
  auto fail = [&](const std::string& where, const std::string& what) -> std::shared_ptr<asset> {
    errors.push_back({cs.display_path(path), where, what});
    return nullptr;
  };
  if (file.extension() != ".json") {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string why = "cannot be read";
    std::shared_ptr<sprite> s = in || in.eof() ? sprite::decode_png(bytes.data(), bytes.size(), why) : nullptr;
    if (!s) {
      // A broken picture must not stop a scene: it shows as the placeholder and says so once
      // (the cache keeps the placeholder, so later users of the path add no line).
      cs.note_stand_in(path, "", why);
      return sprite::placeholder();
    }
    return s;
  }
  content::json_result r = content::read_json_file(file.string());
  if (!r.value) return fail("", r.error);
  const json& j = *r.value;
  if (!j.is_object() || j.value("kestrelmoor", "") != "sprite")
    return fail("", "expected a sprite document {\"kestrelmoor\": \"sprite\", \"picture\": \"ui/x.png\", ...}");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "kestrelmoor" && k != "comment" && k != "picture" && k != "border" && k != "region")
      return fail("/" + k, "unknown entry (use picture, border and region)");
  }
  if (!j.contains("picture") || !j["picture"].is_string()) return fail("/picture", "expected the path of a PNG");
  const std::string picture_path = j["picture"].get<std::string>();
  if (picture_path.ends_with(".json")) return fail("/picture", "expected a PNG, not another sprite document");
  if (std::string bad_path; !cs.resolve(picture_path, bad_path)) return fail("/picture", bad_path);
  content::error_list inner;
  auto base = cs.load_as<sprite>(picture_path, inner);
  if (!base) {
    // Like a texture a material names: a missing picture is the placeholder, with one line.
    cs.note_stand_in(path, "/picture",
                     fmt::format("the picture \"{}\" could not be loaded ({})", picture_path,
                                 inner.empty() ? std::string("unknown reason") : inner.front().message));
    return sprite::placeholder();
  }
  // Its slices and region were measured on the real picture; the placeholder is drawn whole.
  if (base->is_placeholder()) return sprite::placeholder();
  rect region{0, 0, base->width(), base->height()};
  if (j.contains("region")) {
    float f[4];
    if (!read_numbers(j["region"], f, 4)) return fail("/region", "expected [x, y, width, height] in pixels");
    region = rect{f[0], f[1], f[2], f[3]};
    if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 || region.x_max() > base->width() ||
        region.y_max() > base->height())
      return fail("/region", "lies outside the picture");
  }
  vec4 border(0.0f);
  if (j.contains("border")) {
    float f[4];
    if (!read_numbers(j["border"], f, 4)) return fail("/border", "expected [left, bottom, right, top] in pixels");
    border = vec4(f[0], f[1], f[2], f[3]);
    if (f[0] < 0 || f[1] < 0 || f[2] < 0 || f[3] < 0 || f[0] + f[2] > region.width || f[1] + f[3] > region.height)
      return fail("/border", "borders must be non-negative and fit inside the picture");
  }
  return std::make_shared<sprite>(base->image(), region, border);
}

}  // namespace

void register_sprite_loader(content::content_system& cs) {
  cs.register_loader(std::string(sprite::asset_kind()), load_sprite);
  cs.register_stand_in(std::string(sprite::asset_kind()), [] { return sprite::placeholder(); });
}

}  // namespace km::ui
