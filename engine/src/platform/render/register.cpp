// The render layer's registration table: component types with their authored fields, the
// enums content names, and the loaders of textures, materials and meshes.
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/content/content_system.h"
#include "platform/content/json_file.h"
#include "platform/core/log.h"
#include "platform/core/registration_table.h"
#include "platform/core/static_fields.h"
#include "platform/render/render.h"

namespace km {

namespace {

using json = nlohmann::json;

// Accepts an HTML colour string or an array of three or four numbers. An empty result means the
// value is not a colour, which load_material_file uses to go on and try a string as a texture
// path.
std::optional<color> parse_color(const json& v) {
  if (v.is_string()) return from_html(v.get<std::string>());
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] is opaque red; a fourth element replaces it. Values are not
    // clamped here, so components above 1 pass through.
    float f[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return std::nullopt;
      f[i] = v[i].get<float>();
    }
    return color{f[0], f[1], f[2], f[3]};
  }
  return std::nullopt;
}

// Exactly three numbers are required; a shorter list is refused rather than padded with zeros.
std::optional<vec3> parse_vec3(const json& v) {
  if (!v.is_array() || v.size() != 3) return std::nullopt;
  for (const auto& e : v)
    if (!e.is_number()) return std::nullopt;
  return vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// Matches the whole name, case included, against the table filled by register_enum. The enum must
// be registered before a document is read, otherwise no name matches.
template <typename E>
std::optional<E> parse_enum(const json& v) {
  if (!v.is_string()) return std::nullopt;
  for (const auto& [name, value] : enum_names<E>().values)
    if (name == v.get<std::string>()) return static_cast<E>(value);
  return std::nullopt;
}

// Builds the list shown in error messages from the same table parse_enum searches, so a newly
// registered name appears there without further edits.
std::string enum_choices(const enum_table& t) {
  std::string out;
  for (const auto& [name, value] : t.values) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// A failed read or decode still returns a texture, so the error list is left unnamed and unused.
// The cause goes to note_stand_in instead.
std::shared_ptr<asset> load_texture_file(content::content_system& cs, const std::string& path,
                                         const std::filesystem::path& file, content::error_list&) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  // A file that did not open leaves the stream failed without end of file, so decode is skipped
  // and why stays empty; the note then says "cannot be read". An empty file does reach decode,
  // with a size of 0.
  std::shared_ptr<texture> t = in || in.eof() ? texture::decode(bytes.data(), bytes.size(), why) : nullptr;
  if (!t) {
    // A broken picture must not stop a level: it shows as the placeholder, and says so once.
    cs.note_stand_in(path, "", why.empty() ? "cannot be read" : why);
    t = texture::placeholder();
  }
  return t;
}

// {"kestrelmoor": "material", "shading": "lit", "_Color": [r, g, b, a], "_MainTex": "path.png",
//  "_Exponent": 1.5, ...}: colours, numbers and texture paths by property name.
std::shared_ptr<asset> load_material_file(content::content_system& cs, const std::string& path,
                                          const std::filesystem::path& file, content::error_list& errors) {
  content::json_result r = content::read_json_file(file.string());
  // Records one error under the document's display path and yields null, so each caller can return
  // it directly. Loading stops at the first bad entry, and the half-filled material is dropped.
  auto fail = [&](const std::string& where, const std::string& what) {
    errors.push_back({cs.display_path(path), where, what});
    return nullptr;
  };
  if (!r.value) return fail("", r.error);
  const json& j = *r.value;
  // The object test has to come first, because value() throws on any other kind of JSON.
  if (!j.is_object() || j.value("kestrelmoor", "") != "material")
    return fail("", "expected a material document {\"kestrelmoor\": \"material\", ...}");
  auto m = std::make_shared<material>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    // These two keys carry no property; without this skip they would fail the underscore test
    // below.
    if (key == "kestrelmoor" || key == "comment") continue;
    if (key == "shading") {
      auto k = parse_enum<shading>(v);
      if (!k) return fail("/shading", "expected one of " + enum_choices(enum_names<shading>()));
      m->set_kind(*k);
    } else if (key == "main_texture_scale" || key == "main_texture_offset") {
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        return fail("/" + key, "expected [x, y]");
      (key == "main_texture_scale" ? m->main_texture_scale : m->main_texture_offset) =
          vec2(v[0].get<float>(), v[1].get<float>());
    } else if (key.empty() || key[0] != '_') {
      return fail("/" + key, "unknown entry (use shading, main_texture_scale, main_texture_offset or _Property names)");
    } else if (v.is_number()) {
      m->set_float(key, v.get<float>());
    } else if (auto c = parse_color(v)) {
      m->set_color(key, *c);
    } else if (v.is_string()) {
      // Texture errors are collected apart from the material's own list, so a missing picture does
      // not fail the material. The property gets the placeholder, and the first message is quoted
      // in the note.
      content::error_list tex_errors;
      auto t = cs.load_as<texture>(v.get<std::string>(), tex_errors);
      if (!t) {
        cs.note_stand_in(path, "/" + key,
                         fmt::format("the texture \"{}\" could not be loaded ({})", v.get<std::string>(),
                                     tex_errors.empty() ? std::string("unknown reason") : tex_errors.front().message));
        m->set_texture(key, texture::placeholder());
      } else {
        m->set_texture(key, t.shared());
      }
    } else {
      return fail("/" + key, "expected a colour, a number or a texture path");
    }
  }
  return m;
}

// A shape, or parts each with a shape, placement and colour, merged into one mesh:
// {"kestrelmoor": "mesh", "shape": "box", "size": [1, 1, 1], "segments": 12}
// {"kestrelmoor": "mesh", "parts": [{"shape": "cone", "size": [2, 3, 2], "position": [0, 2, 0],
//                                     "rotation": [0, 0, 0], "color": "#2E6B30"}, ...]}
bool build_part(const json& p, mesh& out, std::string& why) {
  // contains() is false for anything but an object, so a part that is a bare number or string also
  // ends in the shape message.
  auto shape = p.contains("shape") ? parse_enum<mesh_shape>(p["shape"]) : std::nullopt;
  if (!shape) {
    why = "/shape: expected one of " + enum_choices(enum_names<mesh_shape>());
    return false;
  }
  vec3 size(1.0f), position(0.0f), rotation(0.0f);
  // Each entry pairs a key with the variable it fills, so the three vectors share one check. An
  // absent key keeps its default: size 1, position and rotation 0.
  for (auto [name, target] :
       {std::pair{"size", &size}, std::pair{"position", &position}, std::pair{"rotation", &rotation}}) {
    if (!p.contains(name)) continue;
    auto v = parse_vec3(p[name]);
    if (!v) {
      why = std::string("/") + name + ": expected [x, y, z]";
      return false;
    }
    *target = *v;
  }
  int segments = 12;
  if (p.contains("segments")) {
    // JSON tells 12 from 12.0, and the latter counts as a floating-point number, so it is refused
    // here.
    if (!p["segments"].is_number_integer()) {
      why = "/segments: expected a whole number";
      return false;
    }
    segments = p["segments"].get<int>();
  }
  color tint = color::white;
  if (p.contains("color")) {
    auto c = parse_color(p["color"]);
    if (!c) {
      why = "/color: expected [r, g, b(, a)] or \"#RRGGBB\"";
      return false;
    }
    tint = *c;
  }
  // The size goes into the shape when it is made, so the placement has a scale of one; passing
  // size there as well would apply it twice.
  out.append(*mesh::make(*shape, size, segments), trs(position, euler(rotation), vec3(1.0f)), to_color32(tint));
  return true;
}

std::shared_ptr<asset> load_mesh_file(content::content_system& cs, const std::string& path,
                                      const std::filesystem::path& file, content::error_list&) {
  content::json_result r = content::read_json_file(file.string());
  std::string why;
  auto m = std::make_shared<mesh>();
  if (!r.value) {
    why = r.error;
  } else if (!r.value->is_object() || r.value->value("kestrelmoor", "") != "mesh") {
    why = "expected a mesh document {\"kestrelmoor\": \"mesh\", ...}";
  } else if (const json& j = *r.value; j.contains("parts")) {
    if (!j["parts"].is_array() || j["parts"].empty()) why = "/parts: expected a list of parts";
    // Stops at the first bad part. The index is put in front of the message from build_part, so a
    // bad shape in the third part reads "/parts[2]/shape: expected one of ...".
    for (std::size_t i = 0; why.empty() && i < j["parts"].size(); ++i) {
      if (!build_part(j["parts"][i], *m, why)) why = "/parts[" + std::to_string(i) + "]" + why;
    }
  } else if (!build_part(j, *m, why)) {
    why = why.empty() ? "cannot be read" : why;
  }
  if (!why.empty()) {
    cs.note_stand_in(path, "", why);
    // A new box is returned instead of m, which may already hold the parts that came before the
    // bad one. The flag lets other code tell it from an authored box.
    auto p = mesh::make(mesh_shape::box);
    p->is_placeholder = true;
    return p;
  }
  return m;
}

}  // namespace

// constinit guarantees constant initialization, so the table is ready before any dynamic
// initializer could call register_render_types.
static constinit km::registration_table types_table;

void register_render_types() {
  // The guard tests false when the table is already filled, which lets register_render_loaders
  // call this again after a direct call.
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  // These strings are what documents contain and parse_enum compares. An enumerator can be renamed
  // freely in code, but changing its string breaks existing content.
  register_enum<mesh_shape>("mesh_shape", {{"none", mesh_shape::none},
                                           {"box", mesh_shape::box},
                                           {"sphere", mesh_shape::sphere},
                                           {"capsule", mesh_shape::capsule},
                                           {"cylinder", mesh_shape::cylinder},
                                           {"cone", mesh_shape::cone},
                                           {"plane", mesh_shape::plane},
                                           {"quad", mesh_shape::quad}});
  register_enum<shading>("shading", {{"lit", shading::lit},
                                     {"unlit", shading::unlit},
                                     {"transparent", shading::transparent},
                                     {"additive", shading::additive},
                                     {"sky", shading::sky}});
  register_enum<camera_clear>("camera_clear", {{"skybox", camera_clear::skybox},
                                               {"solid_color", camera_clear::solid_color},
                                               {"depth_only", camera_clear::depth_only},
                                               {"nothing", camera_clear::nothing}});
  register_enum<light_type>("light_type", {{"directional", light_type::directional}, {"point", light_type::point}});

  type_builder<camera>()
      .field<&camera::field_of_view_>("field_of_view")
      .field<&camera::near_>("near_clip_plane")
      .field<&camera::far_>("far_clip_plane")
      .field<&camera::orthographic_>("orthographic")
      .field<&camera::orthographic_size_>("orthographic_size")
      .field<&camera::culling_mask_>("culling_mask")
      .field<&camera::depth_>("depth")
      .field<&camera::rect_>("rect")
      .field<&camera::clear_>("clear_flags")
      .field<&camera::background_>("background_color")
      .field<&camera::target_size_>("target_size");
  type_builder<mesh_filter>()
      .field<&mesh_filter::mesh_asset>("mesh")
      .field<&mesh_filter::shape>("shape")
      .field<&mesh_filter::size>("size")
      .field<&mesh_filter::segments>("segments");
  type_builder<renderer>()
      .field<&renderer::material_asset>("material")
      .field<&renderer::kind>("shading")
      .field<&renderer::main_color>("color")
      .field<&renderer::emission_color>("emission_color")
      .field<&renderer::tint_color>("tint_color")
      .field<&renderer::main_texture>("texture")
      .field<&renderer::cast_shadows>("cast_shadows");
  type_builder<mesh_renderer>();
  // terrain::on_create corrects cells to 1 to 512 and replaces a size that is not positive in x or
  // z, so authored values may differ from those in use. With a height_map, seed, flat_radius and
  // flat_blend have no effect.
  type_builder<terrain>()
      .field<&terrain::size>("size")
      .field<&terrain::cells>("cells")
      .field<&terrain::seed>("seed")
      .field<&terrain::flat_radius>("flat_radius")
      .field<&terrain::flat_blend>("flat_blend")
      .field<&terrain::height_map>("height_map")
      .field<&terrain::low_color>("low_color")
      .field<&terrain::high_color>("high_color")
      .field<&terrain::steep_color>("steep_color");
  // Some authored names differ from the members: kind is written as "type" and tint as "color".
  type_builder<light>()
      .field<&light::kind>("type")
      .field<&light::tint>("color")
      .field<&light::intensity>("intensity")
      .field<&light::range>("range")
      .field<&light::cast_shadows>("cast_shadows")
      .field<&light::shadow_strength>("shadow_strength")
      .field<&light::shadow_bias>("shadow_bias")
      .field<&light::shadow_normal_bias>("shadow_normal_bias");
  type_builder<scene_lighting>()
      .field<&scene_lighting::ambient_light>("ambient_light")
      .field<&scene_lighting::fog>("fog")
      .field<&scene_lighting::fog_color>("fog_color")
      .field<&scene_lighting::fog_density>("fog_density")
      .field<&scene_lighting::skybox>("skybox")
      .field<&scene_lighting::sky_color>("sky_color")
      .field<&scene_lighting::horizon_color>("horizon_color")
      .field<&scene_lighting::ground_color>("ground_color");

  // The quality settings live as long as the process, so they stay registered.
  quality_settings& q = render::quality();
  // Addresses are handed over, so q has to be a reference to the lasting settings; a local copy
  // would leave these pointers dangling on return.
  static_fields::instance().add("Render.shadows", &q.shadows);
  static_fields::instance().add("Render.shadow_resolution", &q.shadow_resolution);
  static_fields::instance().add("Render.shadow_distance", &q.shadow_distance);
  static_fields::instance().add("Render.soft_shadows", &q.soft_shadows);
  static_fields::instance().add("Render.render_scale", &q.render_scale);
}

void unregister_render_types() { types_table.unregister_types(); }

void register_render_loaders(content::content_system& cs) {
  register_render_types();  // the documents name shapes and shading kinds by these tables
  cs.register_loader(std::string(texture::asset_kind()), load_texture_file);
  cs.register_stand_in(std::string(texture::asset_kind()), [] { return texture::placeholder(); });
  cs.register_loader(std::string(material::asset_kind()), load_material_file);
  cs.register_loader(std::string(mesh::asset_kind()), load_mesh_file);
}

}  // namespace km
