/*
 * Turns font files into faces, and faces into glyph bitmaps packed in an atlas and cached per
 * character and size. The content loader builds a font from a main face and its fallbacks; on a
 * cache miss get_glyph() lets rasterise() try the faces in order and draw a box when none has the
 * character. Each face holds one current pixel size, so code that reads scaled values calls
 * set_size() first. A full atlas is cleared together with glyphs_, whose areas would otherwise
 * point into the dropped picture, and each glyph carries the generation it belongs to.
 */
#include "platform/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/content/content_system.h"
#include "platform/content/json_file.h"
#include "platform/core/log.h"
#include "platform/text/utf8.h"

namespace km::text {

namespace {

// One FreeType library for the process; faces are only used from the main thread.
FT_Library library() {
  // The lambda runs once, so a failed start is remembered as null and not retried; from_memory()
  // then refuses each font.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      log::error("FreeType could not start; text is drawn without glyphs");
      return static_cast<FT_Library>(nullptr);
    }
    return l;
  }();
  return lib;
}

constexpr int min_pixel_size = 1;
constexpr int max_pixel_size = 512;

// Packs both into one key: U+0041 at 24 px gives 0x410018. The size must stay below 65536 or it
// would run into the character bits; get_glyph() clamps it to 512 at most.
std::uint64_t glyph_key(char32_t cp, int size) {
  return (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(size);
}

// FreeType's 26.6 fixed point counts 64ths of a pixel: 96 becomes 1.5.
float from_26_6(FT_Pos v) { return static_cast<float>(v) / 64.0f; }

std::shared_ptr<const font>& default_font_slot() {
  static std::shared_ptr<const font> f;
  return f;
}

}  // namespace

// Owns the FreeType face together with its file bytes. The destructor body closes the face before
// the members go, so bytes is still there when FT_Done_Face() runs.
struct font_face::impl {
  std::vector<std::uint8_t> bytes;  // FreeType reads the face from here for as long as it lives
  FT_Face face = nullptr;
  int current_size = 0;
  ~impl() {
    if (face) FT_Done_Face(face);
  }
  // Skips the FreeType call when the face already has this size. The size belongs to the face, not
  // to the caller, so glyph, kerning and metrics code must each set it again. current_size starts
  // at 0, below the smallest clamped size, so the first request is always passed on.
  bool set_size(int px) {
    if (current_size == px) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    current_size = px;
    return true;
  }
};

font_face::font_face(std::unique_ptr<impl> p, std::string name) : impl_(std::move(p)), name_(std::move(name)) {}
font_face::~font_face() = default;

std::shared_ptr<font_face> font_face::from_memory(std::vector<std::uint8_t> bytes, std::string name,
                                                  std::string& error) {
  FT_Library lib = library();
  if (!lib) {
    error = "FreeType is not available";
    return nullptr;
  }
  if (bytes.empty()) {
    error = "the font file is empty";
    return nullptr;
  }
  auto p = std::make_unique<impl>();
  // The bytes move into p first because FreeType keeps the pointer it is given instead of copying.
  p->bytes = std::move(bytes);
  const FT_Error e = FT_New_Memory_Face(lib, p->bytes.data(), static_cast<FT_Long>(p->bytes.size()), 0, &p->face);
  if (e != 0 || !p->face) {
    p->face = nullptr;
    error = fmt::format("FreeType cannot read it as a font (error {})", e);
    return nullptr;
  }
  if (!FT_IS_SCALABLE(p->face)) {
    error = "it is a bitmap font; only scalable (TrueType or OpenType) fonts are supported";
    return nullptr;
  }
  // glyph_index() passes Unicode code points, so the Unicode charmap is asked for here.
  FT_Select_Charmap(p->face, FT_ENCODING_UNICODE);
  return std::shared_ptr<font_face>(new font_face(std::move(p), std::move(name)));
}

std::shared_ptr<font_face> font_face::from_file(const std::filesystem::path& file, std::string& error,
                                                std::string name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "the file cannot be opened";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return from_memory(std::move(bytes), name.empty() ? file.string() : std::move(name), error);
}

// Index 0 is FreeType's missing glyph, which rasterise() takes as a cue to try the next face.
std::uint32_t font_face::glyph_index(char32_t cp) const { return FT_Get_Char_Index(impl_->face, cp); }
bool font_face::has_kerning() const { return FT_HAS_KERNING(impl_->face); }

font::font(std::vector<std::shared_ptr<font_face>> faces, int atlas_side, int atlas_max_side)
    : faces_(std::move(faces)), atlas_(atlas_side, atlas_max_side) {
  // Null faces are dropped, so the rest of the class can use entries of faces_ unchecked.
  std::erase(faces_, nullptr);
}

font::~font() = default;

std::string font::name() const {
  if (!path().empty()) return path();
  return faces_.empty() ? std::string("(a font without faces)") : faces_.front()->name();
}

std::shared_ptr<const font> font::default_font() { return default_font_slot(); }
void font::set_default_font(std::shared_ptr<const font> f) { default_font_slot() = std::move(f); }

// The returned reference must not be kept across calls: a later miss can empty glyphs_ when the
// atlas is full.
const glyph& font::get_glyph(char32_t cp, int pixel_size) const {
  pixel_size = std::clamp(pixel_size, min_pixel_size, max_pixel_size);
  const std::uint64_t key = glyph_key(cp, pixel_size);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  return rasterise(cp, pixel_size, key);
}

// At 32 px the box is 16 wide and 22 high with 2 px lines, starts 2 px in and advances 20; the
// lower bounds keep it a hollow frame at tiny sizes. If the atlas has no room, it keeps these
// measures but gets no area.
glyph font::make_box(int pixel_size) const {
  // A hollow rectangle about as tall as a capital letter, so a missing character is visible.
  glyph g;
  const int w = std::max(3, pixel_size / 2);
  const int h = std::max(4, (pixel_size * 7) / 10);
  const int line = std::max(1, pixel_size / 16);
  g.advance = static_cast<float>(w + std::max(1, pixel_size / 8));
  g.left = static_cast<float>(std::max(1, pixel_size / 16));
  g.top = static_cast<float>(h);
  if (auto a = atlas_.allocate(w, h)) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x < line || y < line || x >= w - line || y >= h - line)
          px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = 255;
    atlas_.write_coverage(*a, px.data(), w);
    g.area = *a;
  }
  return g;
}

// Stores a result for key even if rendering failed, so a broken glyph is logged once rather than
// on each use, until the cache is next emptied.
const glyph& font::rasterise(char32_t cp, int pixel_size, std::uint64_t key) const {
  glyph g;
  int face_index = -1;
  std::uint32_t index = 0;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    index = faces_[i]->glyph_index(cp);
    if (index != 0) {
      face_index = static_cast<int>(i);
      break;
    }
  }
  const std::uint64_t gen_before = atlas_.generation();
  if (face_index < 0) {
    if (!reported_missing_) {
      reported_missing_ = true;
      log::error("font {} has no glyph for U+{:04X}{}; characters no face has are drawn as boxes", name(),
                 static_cast<std::uint32_t>(cp), faces_.size() > 1 ? " (nor have its fallback fonts)" : "");
    }
    g = make_box(pixel_size);
  } else {
    font_face::impl& f = *faces_[static_cast<std::size_t>(face_index)]->impl_;
    g.face = static_cast<std::int16_t>(face_index);
    g.index = index;
    if (f.set_size(pixel_size) && FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_GlyphSlot slot = f.face->glyph;
      const FT_Bitmap& bmp = slot->bitmap;
      g.advance = from_26_6(slot->advance.x);
      g.left = static_cast<float>(slot->bitmap_left);
      g.top = static_cast<float>(slot->bitmap_top);
      const int bw = static_cast<int>(bmp.width);
      const int bh = static_cast<int>(bmp.rows);
      // A space has an advance but no pixels and takes no atlas room. write_coverage() reads one
      // byte per pixel, so only gray bitmaps are copied.
      if (bw > 0 && bh > 0 && bmp.pixel_mode == FT_PIXEL_MODE_GRAY) {
        if (auto a = atlas_.allocate(bw, bh)) {
          atlas_.write_coverage(*a, bmp.buffer, bmp.pitch);
          g.area = *a;
        } else {
          // The atlas is full at its largest size: start it over; text laid out on the old
          // one sees the new generation and lays itself out again.
          log::info("the glyph atlas of font {} is full; it is emptied and refilled", name());
          atlas_.clear();
          glyphs_.clear();
          return rasterise(cp, pixel_size, key);
        }
      }
    } else {
      log::error("font {}: glyph {} of U+{:04X} could not be rendered at {} px", name(), index,
                 static_cast<std::uint32_t>(cp), pixel_size);
    }
  }
  if (atlas_.generation() != gen_before) glyphs_.clear();
  g.generation = atlas_.generation();
  return glyphs_.emplace(key, g).first->second;
}

float font::kerning(const glyph& left, const glyph& right, int pixel_size) const {
  // Glyph indices mean something only within their own face, so a pair from two faces gets no
  // kerning, nor does a left glyph whose face is negative.
  if (left.face < 0 || left.face != right.face) return 0.0f;
  font_face::impl& f = *faces_[static_cast<std::size_t>(left.face)]->impl_;
  if (!FT_HAS_KERNING(f.face)) return 0.0f;
  pixel_size = std::clamp(pixel_size, min_pixel_size, max_pixel_size);
  if (!f.set_size(pixel_size)) return 0.0f;
  FT_Vector d{0, 0};
  if (FT_Get_Kerning(f.face, left.index, right.index, FT_KERNING_DEFAULT, &d) != 0) return 0.0f;
  return from_26_6(d.x);
}

// Only the first face counts, so fallback glyphs do not change the line height. The result is
// cached per clamped size.
line_metrics font::metrics(int pixel_size) const {
  pixel_size = std::clamp(pixel_size, min_pixel_size, max_pixel_size);
  auto it = metrics_.find(pixel_size);
  if (it != metrics_.end()) return it->second;
  line_metrics m;
  if (!faces_.empty()) {
    font_face::impl& f = *faces_.front()->impl_;
    if (f.set_size(pixel_size)) {
      m.ascender = from_26_6(f.face->size->metrics.ascender);
      m.descender = from_26_6(f.face->size->metrics.descender);
      m.line_height = from_26_6(f.face->size->metrics.height);
    }
  }
  // Without a usable height the metrics are made from the size: 20 px gives ascender 16, descender
  // -4 and line height 24.
  if (m.line_height <= 0.0f) {
    m.ascender = static_cast<float>(pixel_size) * 0.8f;
    m.descender = -static_cast<float>(pixel_size) * 0.2f;
    m.line_height = static_cast<float>(pixel_size) * 1.2f;
  }
  return metrics_.emplace(pixel_size, m).first->second;
}

namespace {

using json = nlohmann::json;

std::shared_ptr<font_face> load_face(content::content_system& cs, std::string_view path, std::string& error) {
  auto file = cs.resolve(path, error);
  if (!file) return nullptr;
  // Error lines name the content path, not the machine's.
  return font_face::from_file(*file, error, cs.display_path(path));
}

// Accepts either a JSON font document, with a main face and optional fallbacks, or a font file
// itself. A fault in the document or the main face adds one entry to errors and returns null.
std::shared_ptr<asset> load_font(content::content_system& cs, const std::string& path,
                                 const std::filesystem::path& file, content::error_list& errors) {
  auto fail = [&](const std::string& where, const std::string& what) -> std::shared_ptr<asset> {
    errors.push_back({cs.display_path(path), where, what});
    return nullptr;
  };
  std::vector<std::shared_ptr<font_face>> faces;
  std::vector<std::string> fallback_paths;
  const std::string ext = file.extension().string();
  std::string error;
  if (ext == ".json") {
    content::json_result r = content::read_json_file(file.string());
    if (!r.value) return fail("", r.error);
    const json& j = *r.value;
    if (!j.is_object() || j.value("kestrelmoor", "") != "font")
      return fail("", "expected a font document {\"kestrelmoor\": \"font\", \"face\": \"fonts/X.ttf\", ...}");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "kestrelmoor" || key == "comment" || key == "face") continue;
      // Unknown keys are refused, so a misspelt fallbacks is reported instead of ignored.
      if (key != "fallbacks") return fail("/" + key, "unknown entry (use face and fallbacks)");
      if (!it->is_array()) return fail("/fallbacks", "expected a list of font file paths");
      for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_string()) return fail(fmt::format("/fallbacks[{}]", i), "expected a font file path");
        fallback_paths.push_back((*it)[i].get<std::string>());
      }
    }
    if (!j.contains("face") || !j["face"].is_string()) return fail("/face", "expected the path of a font file");
    auto face = load_face(cs, j["face"].get<std::string>(), error);
    if (!face) return fail("/face", j["face"].get<std::string>() + ": " + error);
    faces.push_back(std::move(face));
  } else {
    auto face = font_face::from_file(file, error, cs.display_path(path));
    if (!face) return fail("", error);
    faces.push_back(std::move(face));
    // A plain font file falls back on the default font, except the default itself, which would be
    // loaded twice. A JSON document gets just the fallbacks it lists.
    if (path != default_font_path) fallback_paths.emplace_back(default_font_path);
  }
  for (std::size_t i = 0; i < fallback_paths.size(); ++i) {
    auto face = load_face(cs, fallback_paths[i], error);
    if (!face) {
      // A missing fallback costs glyphs, not the font.
      log::error("{}: the fallback font {} cannot be used: {}", cs.display_path(path), fallback_paths[i], error);
      continue;
    }
    // Appended in list order, which is the order rasterise() searches.
    faces.push_back(std::move(face));
  }
  return std::make_shared<font>(std::move(faces));
}

}  // namespace

void register_font_loader(content::content_system& cs) {
  cs.register_loader(std::string(font::asset_kind()), load_font);
}

}  // namespace km::text
