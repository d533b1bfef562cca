// Fonts: FreeType faces, a font asset (a face with fallback faces and one glyph atlas), glyphs
// rasterised on first use at each pixel size. A character no face has is drawn as a hollow box,
// and the font says so in one error line.
//
// Content: a TrueType or OpenType file ("fonts/DejaVuSans.ttf", with the shipped default font as
// its fallback), or a font document
//   {"kestrelmoor": "font", "face": "fonts/Title.ttf", "fallbacks": ["fonts/DejaVuSans.ttf"]}
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset.h"
#include "platform/text/glyph_atlas.h"

namespace km::content {
class content_system;
}

namespace km::text {

// The font every label uses when it names none, inside the content folder.
inline constexpr std::string_view default_font_path = "fonts/DejaVuSans.ttf";

// One face of a font file, kept in memory.
class font_face {
 public:
  ~font_face();
  font_face(const font_face&) = delete;
  font_face& operator=(const font_face&) = delete;

  // Null with `error` set when the bytes are not a font FreeType can read.
  static std::shared_ptr<font_face> from_memory(std::vector<std::uint8_t> bytes, std::string name, std::string& error);
  // `name` defaults to the file's path.
  static std::shared_ptr<font_face> from_file(const std::filesystem::path& file, std::string& error,
                                              std::string name = {});

  const std::string& name() const { return name_; }  // for error lines, e.g. the content path
  std::uint32_t glyph_index(char32_t cp) const;      // 0 when the face lacks the character
  bool has_kerning() const;

 private:
  friend class font;
  struct impl;
  font_face(std::unique_ptr<impl> p, std::string name);
  std::unique_ptr<impl> impl_;
  std::string name_;
};

struct glyph {
  atlas_area area;               // where its bitmap is in the atlas (empty for spaces)
  float advance = 0.0f;          // pixels from this pen position to the next
  float left = 0.0f;             // pixels from the pen to the bitmap's left edge
  float top = 0.0f;              // pixels from the baseline up to the bitmap's top edge
  std::int16_t face = -1;        // index into the font's faces; -1 for the missing-glyph box
  std::uint32_t index = 0;       // glyph index in that face
  std::uint64_t generation = 0;  // atlas generation the area belongs to
};

struct line_metrics {
  float ascender = 0.0f;     // pixels above the baseline, e.g. 30 at size 32
  float descender = 0.0f;    // pixels below the baseline, negative, e.g. -8
  float line_height = 0.0f;  // pixels from one baseline to the next, e.g. 37
};

class font : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "font"; }
  // `faces` is tried in order; the first is the font's own face. Atlas sides in pixels.
  explicit font(std::vector<std::shared_ptr<font_face>> faces, int atlas_side = 256, int atlas_max_side = 4096);
  ~font() override;

  // The glyph for a character at a pixel size (1 to 512), rasterised into the atlas at first use.
  const glyph& get_glyph(char32_t cp, int pixel_size) const;
  // Pixels to add between two glyphs of the same face (negative closes up "AV").
  float kerning(const glyph& left, const glyph& right, int pixel_size) const;
  line_metrics metrics(int pixel_size) const;

  const glyph_atlas& atlas() const { return atlas_; }
  const std::vector<std::shared_ptr<font_face>>& faces() const { return faces_; }
  std::string name() const;
  bool reported_missing() const { return reported_missing_; }

  // The font labels use when they name none; set by the UI system from content.
  static std::shared_ptr<const font> default_font();
  static void set_default_font(std::shared_ptr<const font> f);

 private:
  const glyph& rasterise(char32_t cp, int pixel_size, std::uint64_t key) const;
  glyph make_box(int pixel_size) const;

  std::vector<std::shared_ptr<font_face>> faces_;
  mutable glyph_atlas atlas_;
  mutable std::unordered_map<std::uint64_t, glyph> glyphs_;  // key: code point and size
  mutable std::unordered_map<int, line_metrics> metrics_;
  mutable bool reported_missing_ = false;
};

// Registers the "font" loader (font files and font documents).
void register_font_loader(content::content_system& cs);

}  // namespace km::text
