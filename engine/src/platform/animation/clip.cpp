// Clips and rigs: the asset types and their loaders.
//
// A clip document:
//   {"kestrelmoor": "clip", "name": "Bolt", "rig": "clips/rigs/humanoid.json", "length": 1.2,
//    "wrap": "once", "tracks": {"Hips/Spine": {"rotation.x": CURVE, ...}, ...},
//    "events": [{"time": 0.4, "method": "eject_shell", "arg": 1}]}
// CURVE is the curve value of scene fields; the clip's wrap mode applies, not the curve's own.
#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "platform/animation/animation.h"
#include "platform/animation/loader_context.h"
#include "platform/content/json_file.h"
#include "platform/core/field_types.h"
#include "platform/core/log.h"

namespace km {

// Builds clips and rigs from JSON documents and keeps their curves, events and bones in the form
// the rest of the program looks up. A loader creates a loader_context, reads the file into JSON,
// checks its header and keys, then fills the asset field by field. Problems go through the
// context, which holds the current position in the document, so reading carries on past a bad
// entry and one load can report several errors. Each enter needs its matching leave, or later
// errors carry a wrong position. The asset is handed out only if the context has not failed at the
// end.
animation_clip::animation_clip(std::string name, float length_seconds, clip_wrap wrap)
    : name_(std::move(name)), length_(std::max(0.0f, length_seconds)), wrap_(wrap) {}

// Stores one curve under its bone path, adding the track on first use. A second call with the same
// path and channel replaces the earlier curve.
void animation_clip::set_curve(std::string_view path, clip_channel channel, animation_curve curve) {
  auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const clip_track& t) { return t.path == path; });
  if (it == tracks_.end()) {
    tracks_.push_back({std::string(path), 0, {}});
    // push_back may move the whole vector, so the iterator is taken again from the end rather than
    // kept from the search.
    it = tracks_.end() - 1;
  }
  const auto i = static_cast<std::size_t>(channel);
  // Bit i of the mask says that curves[i] has been set, so the two must change together. For
  // example rotation.y has index 4 and sets bit 16; with position.x (bit 1) also set, the mask is
  // 17.
  it->channels = static_cast<std::uint16_t>(it->channels | (1u << i));
  it->curves[i] = std::move(curve);
}

// Keeps events_ sorted by time, whatever order the calls come in.
void animation_clip::add_event(float time_seconds, std::string_view method, message_arg arg) {
  clip_event e{time_seconds, message_id(method), std::move(arg)};
  // upper_bound finds the place after events of equal time, so ties keep the order in which they
  // were added. Adding A at 0.4, B at 0.2 and C at 0.4 gives B, A, C. The search must finish
  // before e is moved into the list.
  auto at =
      std::upper_bound(events_.begin(), events_.end(), e.time, [](float t, const clip_event& x) { return t < x.time; });
  events_.insert(at, std::move(e));
}

// Returns true the first time a given text is seen and false on repeats, so a caller can report a
// problem once per clip. It records the text even though the method is const, so it changes state
// on a clip that is otherwise read-only.
bool animation_clip::first_report(std::string_view what) const {
  if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return false;
  reported_.emplace_back(what);
  return true;
}

// Gives the name alone while the clip has no content path, otherwise the path follows in brackets,
// as in "Bolt (clips/bolt.json)".
std::string animation_clip::describe() const { return path().empty() ? name_ : name_ + " (" + path() + ")"; }

// The empty path counts as present whatever the bones are, so a track with the key "" passes the
// loader's check. Other paths must match a bone's full path exactly, including case.
bool animation_rig::has(std::string_view p) const {
  if (p.empty()) return true;
  return std::any_of(bones.begin(), bones.end(), [&](const bone& b) { return b.path == p; });
}

}  // namespace km

namespace km::anim::detail {

using nlohmann::json;

// ---- loader_context ------------------------------------------------------------------------

void loader_context::error(std::string_view message) {
  std::string p;
  for (const auto& part : path_) p += part;
  errors_.push_back({file_, p, std::string(message)});
}

// Reports the reference and drops the setter without calling it, so the target stays as it was.
// component_ref does the same.
void loader_context::object_ref(const json&, std::function<void(game_object*)>) {
  error("an object reference cannot appear here");
}

void loader_context::component_ref(const json&, const type_info&, std::function<void(component*)>) {
  error("a component reference cannot appear here");
}

// Errors from the nested load are collected apart and then reported again at the current position,
// so the reader sees which entry of this document pulled in the failing asset. The result may be
// null, and callers have to test it.
std::shared_ptr<const asset> loader_context::load_asset(std::string_view p, std::string_view kind) {
  content::error_list nested;
  auto a = cs_.load(p, kind, nested);
  for (auto& e : nested) error(e.text());
  return a;
}

// Reports each key outside the allowed list at that key's own position and goes on, so two
// misspelled keys give two errors. The object must really be a JSON object, because it.key()
// throws for other kinds of value.
bool loader_context::only_keys(const json& object, std::initializer_list<std::string_view> allowed) {
  bool ok = true;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    std::string names;
    for (auto a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
    enter(it.key());
    error(fmt::format("unknown entry (use {})", names));
    leave();
    ok = false;
  }
  return ok;
}

// Checks the shape first, then the kind, then the keys, and stops at the first stage that fails,
// so a document of the wrong kind is not also reported for its unknown keys. The allowed list has
// to contain "kestrelmoor" itself, since that key passes through only_keys too.
bool loader_context::begin(const json& doc, std::string_view kind, std::initializer_list<std::string_view> allowed) {
  if (!doc.is_object()) {
    error("expected a JSON object");
    return false;
  }
  auto head = doc.find("kestrelmoor");
  // The type test comes before get, which throws on a value that is not a string.
  if (head == doc.end() || !head->is_string() || head->get<std::string>() != kind) {
    error(fmt::format("expected \"kestrelmoor\": \"{}\" at the top", kind));
    return false;
  }
  return only_keys(doc, allowed);
}

// Leaves out untouched when the file cannot be read or parsed, and passes the reader's message on
// to the context.
bool read_document(loader_context& ctx, const std::string&, const std::filesystem::path& file, json& out) {
  content::json_result r = content::read_json_file(file.string());
  if (!r.value) {
    ctx.error(r.error);
    return false;
  }
  out = std::move(*r.value);
  return true;
}

// ---- clips ---------------------------------------------------------------------------------

namespace {

// On failure out keeps its value, so the caller's default stays in place while the error is
// recorded.
bool read_wrap(const json& v, clip_wrap& out, loader_context& ctx) {
  static const std::pair<std::string_view, clip_wrap> names[] = {{"once", clip_wrap::once},
                                                                 {"loop", clip_wrap::loop},
                                                                 {"ping_pong", clip_wrap::ping_pong},
                                                                 {"clamp_forever", clip_wrap::clamp_forever}};
  if (v.is_string())
    for (auto& [n, w] : names)
      if (v.get<std::string>() == n) {
        out = w;
        return true;
      }
  ctx.error("expected a wrap mode: once, loop, ping_pong or clamp_forever");
  return false;
}

// Unlike read_wrap this reports nothing itself; the caller writes the error.
bool read_channel(std::string_view key, clip_channel& out) {
  static const std::string_view names[clip_channel_count] = {"position.x", "position.y", "position.z",
                                                             "rotation.x", "rotation.y", "rotation.z",
                                                             "scale.x",    "scale.y",    "scale.z"};
  for (std::size_t i = 0; i < clip_channel_count; ++i)
    if (key == names[i]) {
      // The position in the table becomes the enum value, so the order of the names must follow
      // the order of clip_channel. "scale.x" at index 6 becomes channel 6.
      out = static_cast<clip_channel>(i);
      return true;
    }
  return false;
}

// The kind of the JSON value picks the type of the argument. Integers are tested before numbers in
// general, because is_number is also true for them: 1 becomes an int, 1.0 a float.
bool read_event_arg(const json& v, message_arg& out, loader_context& ctx) {
  if (v.is_null())
    out = std::monostate{};
  else if (v.is_boolean())
    out = v.get<bool>();
  else if (v.is_number_integer())
    out = v.get<int>();
  else if (v.is_number())
    out = v.get<float>();
  else if (v.is_string())
    out = v.get<std::string>();
  else if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
    out = vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  else {
    ctx.error("an event argument is true/false, a number, text or a point [x, y, z]");
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<asset> load_clip(content::content_system& cs, const std::string& path,
                                 const std::filesystem::path& file, content::error_list& errors) {
  loader_context ctx(cs, path, errors);
  json doc;
  if (!read_document(ctx, path, file, doc)) return nullptr;
  if (!ctx.begin(doc, "clip", {"kestrelmoor", "comment", "name", "rig", "length", "wrap", "tracks", "events"}))
    return nullptr;

  // Without a "name" entry the file name serves, without folder and extension: "clips/bolt.json"
  // gives "bolt".
  std::string name = std::filesystem::path(path).stem().string();
  if (auto n = doc.find("name"); n != doc.end()) {
    ctx.enter("name");
    if (n->is_string() && !n->get<std::string>().empty())
      name = n->get<std::string>();
    else
      ctx.error("expected the clip's name as text");
    ctx.leave();
  }
  clip_wrap wrap = clip_wrap::once;
  if (auto w = doc.find("wrap"); w != doc.end()) {
    ctx.enter("wrap");
    read_wrap(*w, wrap, ctx);
    ctx.leave();
  }
  // The rig is used here only to check track paths and is not passed to the clip. It must be read
  // before the tracks for that check to happen.
  std::shared_ptr<const animation_rig> rig;
  if (auto r = doc.find("rig"); r != doc.end()) {
    ctx.enter("rig");
    if (r->is_string())
      rig = std::dynamic_pointer_cast<const animation_rig>(ctx.load_asset(r->get<std::string>(), "rig"));
    else
      ctx.error("expected the content path of a rig");
    ctx.leave();
  }

  // Curves first: the length defaults to the last key.
  struct curve_entry {
    std::string path;
    clip_channel channel;
    animation_curve curve;
  };
  // Curves wait here because the clip's constructor needs the length, which may depend on all of
  // them.
  std::vector<curve_entry> curves;
  float last_key = 0.0f;
  if (auto t = doc.find("tracks"); t != doc.end()) {
    ctx.enter("tracks");
    if (!t->is_object())
      ctx.error("expected {\"bone/path\": {\"rotation.x\": CURVE, ...}, ...}");
    else
      for (auto bone = t->begin(); bone != t->end(); ++bone) {
        ctx.enter(bone.key());
        // Without a rig, or when it failed to load, the paths are not checked, which spares the
        // reader one follow-on error for each bone.
        if (rig && !rig->has(bone.key()))
          ctx.error(
              fmt::format("no bone \"{}\" in the rig {} (check the spelling of the path)", bone.key(), rig->path()));
        if (!bone->is_object())
          ctx.error("expected {\"position.x\": CURVE, \"rotation.y\": CURVE, ...}");
        else
          for (auto ch = bone->begin(); ch != bone->end(); ++ch) {
            ctx.enter(ch.key());
            clip_channel channel{};
            animation_curve curve;
            if (!read_channel(ch.key(), channel))
              ctx.error("unknown channel (use position.x/y/z, rotation.x/y/z, scale.x/y/z)");
            else if (km::detail::read_curve(*ch, curve, ctx)) {
              // An empty curve has no last key and does not count. Curves ending at 0.8 and 1.2
              // give 1.2; with no keys at all the length stays 0. This has to run before the curve
              // is moved away.
              if (!curve.empty()) last_key = std::max(last_key, curve.end_time());
              curves.push_back({bone.key(), channel, std::move(curve)});
            }
            ctx.leave();
          }
        ctx.leave();
      }
    ctx.leave();
  }
  float length = last_key;
  // A length given in the document wins over the last key, even when it is shorter.
  if (auto l = doc.find("length"); l != doc.end()) {
    ctx.enter("length");
    if (l->is_number() && l->get<double>() >= 0.0)
      length = l->get<float>();
    else
      ctx.error("expected the length in seconds (0 or more)");
    ctx.leave();
  }

  auto c = std::make_shared<animation_clip>(name, length, wrap);
  for (auto& e : curves) c->set_curve(e.path, e.channel, std::move(e.curve));

  // Events come last because their times are checked against the final length.
  if (auto ev = doc.find("events"); ev != doc.end()) {
    ctx.enter("events");
    if (!ev->is_array())
      ctx.error("expected a list of {\"time\": seconds, \"method\": \"name\", \"arg\": value}");
    else
      for (std::size_t i = 0; i < ev->size(); ++i) {
        const json& e = (*ev)[i];
        ctx.enter(i);
        if (!e.is_object()) {
          ctx.error("expected {\"time\": seconds, \"method\": \"name\", \"arg\": value}");
        } else if (ctx.only_keys(e, {"time", "method", "arg"})) {
          const auto t = e.find("time");
          const auto m = e.find("method");
          message_arg arg;
          // Both ends are allowed. In a clip of length 1.2 a time of 1.2 passes and 1.3 is an
          // error; in a clip of length 0 only time 0 fits.
          if (t == e.end() || !t->is_number() || t->get<float>() < 0.0f || t->get<float>() > length)
            ctx.error(fmt::format("an event needs a time in seconds within the clip (0 to {})", length));
          else if (m == e.end() || !m->is_string() || m->get<std::string>().empty())
            ctx.error("an event needs the method name it sends");
          else if (e.contains("arg") && !read_event_arg(e["arg"], arg, ctx)) {
          } else {
            c->add_event(t->get<float>(), m->get<std::string>(), std::move(arg));
          }
        }
        ctx.leave();
      }
    ctx.leave();
  }
  if (ctx.failed()) return nullptr;
  return c;
}

// ---- rigs ----------------------------------------------------------------------------------

std::shared_ptr<asset> load_rig(content::content_system& cs, const std::string& path, const std::filesystem::path& file,
                                content::error_list& errors) {
  loader_context ctx(cs, path, errors);
  json doc;
  if (!read_document(ctx, path, file, doc)) return nullptr;
  if (!ctx.begin(doc, "rig", {"kestrelmoor", "comment", "name", "bones"})) return nullptr;
  auto rig = std::make_shared<animation_rig>();
  rig->name = doc.value("name", std::filesystem::path(path).stem().string());
  auto b = doc.find("bones");
  // Entered before the test, so that a missing list is reported under "bones" as well.
  ctx.enter("bones");
  if (b == doc.end() || !b->is_array()) {
    ctx.error("expected a list of {\"path\": \"Hips/Spine\", \"position\": [x, y, z], \"rotation\": [x, y, z]}");
  } else {
    for (std::size_t i = 0; i < b->size(); ++i) {
      const json& e = (*b)[i];
      ctx.enter(i);
      animation_rig::bone bone;
      if (!e.is_object() || !e.contains("path") || !e["path"].is_string()) {
        ctx.error("a bone needs its \"path\"");
      } else if (ctx.only_keys(e, {"path", "position", "rotation", "comment"})) {
        bone.path = e["path"].get<std::string>();
        // Shared by position and rotation. It is copied into the bone only after a successful
        // read, so its uninitialised contents are not used.
        float f[3];
        if (e.contains("position")) {
          ctx.enter("position");
          if (km::detail::read_floats(e["position"], f, 3, 3, "position [x, y, z]", ctx))
            bone.rest_position = {f[0], f[1], f[2]};
          ctx.leave();
        }
        if (e.contains("rotation")) {
          ctx.enter("rotation");
          if (km::detail::read_floats(e["rotation"], f, 3, 3, "rotation [x, y, z]", ctx))
            bone.rest_rotation = {f[0], f[1], f[2]};
          ctx.leave();
        }
        // Parents must stand before their children: "Hips/Spine/Chest" needs "Hips/Spine" already
        // in the rig. A path without a slash has no parent to look for. The test runs before the
        // push, so a bone cannot be found as its own parent.
        const auto slash = bone.path.rfind('/');
        if (slash != std::string::npos && !rig->has(bone.path.substr(0, slash)))
          ctx.error(fmt::format("the parent of \"{}\" must come before it", bone.path));
        // Added even after a parent error, so that its own children do not each report a missing
        // parent too.
        rig->bones.push_back(std::move(bone));
      }
      ctx.leave();
    }
  }
  ctx.leave();
  if (ctx.failed()) return nullptr;
  return rig;
}

}  // namespace km::anim::detail
