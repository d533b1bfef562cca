/*
 * Turns up to two JSON texts, an override and a shipped file, into a checked set of settings,
 * replacing what is missing or unusable with a fallback. load() reads the files, from_texts()
 * parses them into layers, and resolve() fills values_ from those layers. Both resolve() and the
 * get_ methods go through lookup_in(), which walks the layers in turn, hands what it finds to a
 * typed reader and otherwise uses the default. The layers also carry a problem count and the set
 * of places already logged, shared by the lookups of one configuration. They must be in place,
 * override first, before resolve() runs.
 */
#include "platform/services/config.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/address_opener.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {

using json = nlohmann::json;

// Stays alive after resolve() because the get_ methods look up pointers in the same documents
// later. Lookups write to reported and problems, so this is working state and not just parsed
// input.
struct detail::config_layers {
  struct layer {
    std::string name;
    json doc;
  };
  std::vector<layer> list;  // the override first, then the shipped file
  std::filesystem::path content_dir;
  std::set<std::pair<std::string, std::string>> reported;  // (file, pointer) already logged
  // Counts files that could not be read or parsed, each distinct entry in reported, and a clash
  // between the two ad placements.
  std::size_t problems = 0;
};

namespace {

// Where a pointer leads in one document: the value, or the first step that is not an object.
struct walk_result {
  // Both pointers lead into the walked document, so they hold only while that layer is alive and
  // unchanged. When both are null the path is simply absent, which is not a problem.
  const json* value = nullptr;
  std::string blocked_at;  // pointer prefix whose value is not an object
  const json* blocked_value = nullptr;
};

// Follows the pointer key by key. For "/ads/seed" the next '/' is at 4, which gives the key "ads";
// the search after that finds none, so the remainder, "seed", is the last key. Keys are compared
// as written, with no decoding of ~0 or ~1, and arrays cannot be entered by index.
walk_result walk(const json& doc, std::string_view pointer) {
  walk_result r;
  const json* cur = &doc;
  std::string prefix;
  std::size_t pos = 0;
  if (pointer.empty() || pointer.front() != '/') return r;
  while (pos < pointer.size()) {
    const std::size_t next = pointer.find('/', pos + 1);
    const std::string key(
        pointer.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1));
    // Tested before find() so that a path through a scalar is told apart from a missing key: with
    // {"ads": 5}, "/ads/seed" is blocked at "/ads".
    if (!cur->is_object()) {
      r.blocked_at = prefix.empty() ? "/" : prefix;
      r.blocked_value = cur;
      return r;
    }
    const auto it = cur->find(key);
    if (it == cur->end()) return r;
    cur = &*it;
    prefix += "/" + key;
    if (next == std::string_view::npos) break;
    pos = next;
  }
  // A JSON null counts as a value here and the readers reject it. Writing null in the override
  // therefore does not unset a setting; it logs a problem and falls through to the shipped file.
  r.value = cur;
  return r;
}

// A typed reading of one JSON value: the value, or why it does not fit ("should be a boolean").
template <typename T>
using reader = std::function<std::optional<T>(const json&, std::string& why)>;

// lookup_in() prints the value it settles on, so a setting of a new type needs a show() overload
// as well as a reader.
std::string show(bool v) { return v ? "true" : "false"; }
std::string show(std::int64_t v) { return std::to_string(v); }
std::string show(double v) { return fmt::format("{}", v); }
std::string show(const std::string& v) { return v.empty() ? "\"\"" : "\"" + detail::printable(v, 80) + "\""; }
std::string show(const std::vector<std::string>& v) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + show(v[i]);
  return out + "]";
}

std::optional<std::string> parse_layer(std::string_view text, json& out) {
  // Size and nesting are tested on the raw text, before any document is built from it.
  if (text.size() > max_config_bytes) return "is larger than " + std::to_string(max_config_bytes) + " bytes";
  if (detail::json_nesting_exceeds(text, max_config_depth)) {
    return "nests deeper than " + std::to_string(max_config_depth) + " levels";
  }
  try {
    out = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." reads better
    // without the library's tag.
    if (const auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
      what.erase(0, close + 2);
    }
    return "is not valid JSON: " + what;
  }
  // Lookups are by key from the root, so a file holding an array, for example, is refused whole.
  // By then out already holds the parsed value, and the caller must drop it when a reason comes
  // back.
  if (!out.is_object())
    return "should hold a JSON object at the top, found " + std::string(detail::describe_json_type(out));
  return std::nullopt;
}

}  // namespace

// Through the layers in order; every layer that holds the path with an unusable value is
// reported once, with the value finally used.
template <typename T>
T lookup_in(detail::config_layers& L, std::string_view pointer, T def, const reader<T>& read) {
  struct problem {
    std::string file;
    std::string path;
    std::string why;
  };
  // Held back until the search ends, because the log line names the value finally used, which may
  // come from a later layer or from the default.
  std::vector<problem> problems;
  std::optional<T> found;
  for (const auto& layer : L.list) {
    const walk_result w = walk(layer.doc, pointer);
    if (w.blocked_value != nullptr) {
      problems.push_back({layer.name, w.blocked_at,
                          "should be an object, found " + std::string(detail::describe_json_type(*w.blocked_value))});
      continue;
    }
    if (w.value == nullptr) continue;
    std::string why;
    // The first usable value ends the search, so a bad value in the shipped file goes unreported
    // while the override supplies a good one.
    if (auto v = read(*w.value, why)) {
      found = std::move(v);
      break;
    }
    problems.push_back({layer.name, std::string(pointer), why});
  }
  T result = found ? std::move(*found) : std::move(def);
  for (const auto& p : problems) {
    // Keyed by the blocked prefix where there is one: with "ads" set to 5, the lookup of
    // /ads/game_id logs and counts "/ads", and the later /ads/ lookups find that entry and stay
    // silent. Repeated get_ calls on one bad value are quiet for the same reason.
    if (!L.reported.emplace(p.file, p.path).second) continue;
    ++L.problems;
    log::error("config: {}: {} {}; using {}", p.file, p.path, p.why, show(result));
  }
  return result;
}

namespace {

reader<bool> boolean() {
  return [](const json& v, std::string& why) -> std::optional<bool> {
    // Nothing is converted: 0, 1 and "true" are refused like any other type.
    if (v.is_boolean()) return v.get<bool>();
    why = "should be true or false, found " + std::string(detail::describe_json_type(v));
    return std::nullopt;
  };
}

reader<std::int64_t> integer(std::int64_t lo, std::int64_t hi) {
  return [lo, hi](const json& v, std::string& why) -> std::optional<std::int64_t> {
    // The parser stores non-negative integers as unsigned, and 18446744073709551615 read as int64
    // would come out as -1, so the upper bound is tested in unsigned form first. The cast of hi
    // requires that it not be negative.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
      why = fmt::format("should be at most {}", hi);
      return std::nullopt;
    }
    // Goes by how the number was written: 5.0 is stored as floating point and is refused, although
    // its value is whole.
    if (!v.is_number_integer()) {
      why = "should be a whole number, found " + std::string(detail::describe_json_type(v));
      return std::nullopt;
    }
    const auto x = v.get<std::int64_t>();
    if (x < lo || x > hi) {
      why = fmt::format("should be between {} and {}, found {}", lo, hi, x);
      return std::nullopt;
    }
    return x;
  };
}

reader<double> number(double lo, double hi) {
  return [lo, hi](const json& v, std::string& why) -> std::optional<double> {
    if (!v.is_number()) {
      why = "should be a number, found " + std::string(detail::describe_json_type(v));
      return std::nullopt;
    }
    const auto x = v.get<double>();
    // A NaN compares false with both bounds and would pass them, hence the separate isfinite test.
    // Integers are accepted here and converted by get<double>().
    if (!std::isfinite(x) || x < lo || x > hi) {
      why = fmt::format("should be between {} and {}, found {}", lo, hi, x);
      return std::nullopt;
    }
    return x;
  };
}

using string_check = std::function<std::optional<std::string>(const std::string&)>;

// A string_check works the opposite way to a reader: it returns the reason for refusal, and
// nothing when the string is fine. Without a check, any JSON string is accepted, the empty one
// included.
reader<std::string> text(string_check check = {}) {
  return [check = std::move(check)](const json& v, std::string& why) -> std::optional<std::string> {
    if (!v.is_string()) {
      why = "should be a string, found " + std::string(detail::describe_json_type(v));
      return std::nullopt;
    }
    auto s = v.get<std::string>();
    if (check) {
      if (auto bad = check(s)) {
        why = *bad;
        return std::nullopt;
      }
    }
    return s;
  };
}

// One bad item rejects the whole list, so a layer supplies its list complete or not at all, and
// lists are not merged across layers. An empty array is accepted and replaces the default list.
// The check is called unconditionally and must not be an empty function.
reader<std::vector<std::string>> text_list(string_check check) {
  return [check = std::move(check)](const json& v, std::string& why) -> std::optional<std::vector<std::string>> {
    if (!v.is_array()) {
      why = "should be an array of strings, found " + std::string(detail::describe_json_type(v));
      return std::nullopt;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_string()) {
        why = fmt::format("item {} should be a string, found {}", i, detail::describe_json_type(v[i]));
        return std::nullopt;
      }
      out.push_back(v[i].get<std::string>());
      if (auto bad = check(out.back())) {
        why = fmt::format("item {}: {}", i, *bad);
        return std::nullopt;
      }
    }
    return out;
  };
}

// Identifiers: application ids, game ids, placement names.
string_check identifier(std::size_t max_len, bool allow_empty) {
  return [max_len, allow_empty](const std::string& s) -> std::optional<std::string> {
    if (s.empty()) {
      if (allow_empty) return std::nullopt;
      return std::string("should not be empty");
    }
    if (s.size() > max_len) return fmt::format("should be at most {} characters", max_len);
    // Compared against ASCII ranges rather than with isalnum(), so the locale has no say and bytes
    // of multi-byte characters are refused.
    for (const char c : s) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
      if (!ok) return std::string("may hold only letters, digits, '.', '_' and '-'");
    }
    return std::nullopt;
  };
}

// A link the address opener would accept; empty means "none".
string_check openable(const std::vector<std::string>* schemes) {
  // Keeps the pointer, not a copy, so the vector must outlive the check and already hold its final
  // schemes when the check runs.
  return [schemes](const std::string& s) -> std::optional<std::string> {
    if (s.empty()) return std::nullopt;
    if (auto why = address_refusal(s, *schemes)) return "is not an address the game may open: " + *why;
    return std::nullopt;
  };
}

// A prefix that becomes an openable address once an id is appended.
string_check openable_prefix(const std::vector<std::string>* schemes) {
  return [schemes](const std::string& s) -> std::optional<std::string> {
    if (s.empty()) return std::nullopt;
    // A bare prefix need not be a complete address, so the test is made on the prefix with a
    // sample id, "id", appended.
    if (auto why = address_refusal(s + "id", *schemes)) return "is not an address prefix the game may open: " + *why;
    return std::nullopt;
  };
}

// An address the web client may fetch: http, https or file; empty means "none".
string_check fetchable(bool allow_file) {
  return [allow_file](const std::string& s) -> std::optional<std::string> {
    if (s.empty()) return std::nullopt;
    const std::string scheme = detail::scheme_of(s);
    if (scheme == "file" && allow_file) {
      // The explicit length 3 is needed because the set starts with a NUL; built from the literal
      // alone, the string_view would be empty and nothing would be found.
      if (!detail::is_valid_utf8(s) || s.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos) {
        return std::string("holds bytes no address may hold");
      }
      return std::nullopt;
    }
    if (scheme != "http" && scheme != "https") {
      return std::string(allow_file ? "should be an http, https or file address"
                                    : "should be an http or https address");
    }
    if (auto why = address_refusal(s, {})) return "is not a usable address: " + *why;
    return std::nullopt;
  };
}

// Words shown on a screen: UTF-8 without control characters, at most max_len bytes.
string_check display_text(std::size_t max_len, bool allow_empty) {
  return [max_len, allow_empty](const std::string& s) -> std::optional<std::string> {
    if (s.empty() && !allow_empty) return std::string("should not be empty");
    if (s.size() > max_len) return fmt::format("should be at most {} bytes", max_len);
    if (!detail::is_valid_utf8(s)) return std::string("should be UTF-8 text");
    // The cast matters where char is signed: the bytes of a non-ASCII letter, such as 0xC3, would
    // be negative there and be taken for control characters.
    for (const char c : s)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::string("may not hold control characters");
    return std::nullopt;
  };
}

string_check store_scheme() {
  return [](const std::string& s) -> std::optional<std::string> {
    if (!is_acceptable_store_scheme(s)) return "'" + detail::printable(s, 40) + "' may not serve as a store scheme";
    return std::nullopt;
  };
}

}  // namespace

// Resolving with no layers fills values_ from the built-in defaults, so a default-constructed
// configuration is usable at once.
configuration::configuration() : layers_(std::make_unique<detail::config_layers>()) { resolve(); }
configuration::~configuration() = default;
// Clones the layers instead of sharing them, so the copy keeps its own record of logged places and
// its own problem count from here on.
configuration::configuration(const configuration& o)
    : layers_(std::make_unique<detail::config_layers>(*o.layers_)), values_(o.values_) {}
configuration& configuration::operator=(const configuration& o) {
  if (this != &o) {
    layers_ = std::make_unique<detail::config_layers>(*o.layers_);
    values_ = o.values_;
  }
  return *this;
}
// Moving hands over layers_ and leaves the source with a null pointer. A moved-from object may be
// destroyed or assigned to, but not queried or copied.
configuration::configuration(configuration&&) noexcept = default;
configuration& configuration::operator=(configuration&&) noexcept = default;

std::filesystem::path configuration::default_override_path() {
  const auto base = detail::xdg_folder("XDG_CONFIG_HOME", ".config");
  // load() takes an empty path to mean that there is no override.
  if (base.empty()) return {};
  return base / "kestrelmoor" / "config.json";
}

configuration configuration::from_texts(std::string_view shipped_text, std::string_view shipped_name,
                                        std::string_view override_text, std::string_view override_name,
                                        const std::filesystem::path& content_dir) {
  configuration c;
  // Starts from fresh layers, so the problem count begins at zero and covers just the texts added
  // below.
  c.layers_ = std::make_unique<detail::config_layers>();
  c.layers_->content_dir = content_dir;
  auto add = [&](std::string_view text, std::string_view name) {
    // An empty name marks a text that does not exist; it is skipped without being counted, which
    // is how load() passes on a file it could not read.
    if (name.empty()) return;
    json doc;
    if (auto why = parse_layer(text, doc)) {
      ++c.layers_->problems;
      log::error("config: {} {}; its values are ignored", name, *why);
      return;
    }
    c.layers_->list.push_back({std::string(name), std::move(doc)});
  };
  // The order of these two calls sets precedence, since lookup_in() stops at the first usable
  // value. Precedence works per setting: an override holding just /ads/seed leaves the other
  // settings to the shipped file.
  add(override_text, override_name);
  add(shipped_text, shipped_name);
  c.resolve();
  return c;
}

configuration configuration::load(const std::filesystem::path& shipped_file,
                                  const std::filesystem::path& override_file) {
  std::string shipped;
  std::string shipped_name;
  // Counted apart because from_texts() builds a new configuration with its own counter; the sum is
  // made once that exists.
  std::size_t read_problems = 0;
  {
    std::string why;
    if (auto t = detail::read_file_capped(shipped_file, max_config_bytes, why)) {
      shipped = std::move(*t);
      shipped_name = shipped_file.string();
    } else {
      ++read_problems;
      log::error("config: {} {}; using built-in defaults", shipped_file.string(), why);
    }
  }
  std::string over;
  std::string over_name;
  if (!override_file.empty()) {
    std::error_code ec;
    // A missing override is normal and passes silently. With the error_code form, a failed check
    // also gives false and is treated as missing instead of throwing.
    if (std::filesystem::exists(override_file, ec)) {
      std::string why;
      if (auto t = detail::read_file_capped(override_file, max_config_bytes, why)) {
        over = std::move(*t);
        over_name = override_file.string();
      } else {
        ++read_problems;
        log::error("config: {} {}; its values are ignored", override_file.string(), why);
      }
    }
  }
  // A bare file name has no parent, so dir stays empty and relative promo addresses are not
  // resolved. Otherwise the folder is made absolute, so that a later change of working directory
  // cannot alter its meaning.
  std::filesystem::path dir = shipped_file.parent_path();
  std::error_code ec;
  if (!dir.empty()) dir = std::filesystem::absolute(dir, ec);
  configuration c = from_texts(shipped, shipped_name, over, over_name, dir);
  c.layers_->problems += read_problems;
  if (!over_name.empty()) log::info("config: {} overrides the shipped settings", over_name);
  return c;
}

// Builds the settings in a local and assigns them at the end, so values_ keeps its former contents
// if something throws on the way.
void configuration::resolve() {
  detail::config_layers& L = *layers_;
  config_values v;
  const config_values d;  // built-in defaults

  v.application_id = lookup_in<std::string>(L, "/application_id", d.application_id, text(identifier(128, true)));
  v.online = lookup_in<bool>(L, "/online", d.online, boolean());

  // Must come before the prefixes and links, whose checks read v.store.schemes through a pointer
  // to decide which addresses may open.
  v.store.schemes =
      lookup_in<std::vector<std::string>>(L, "/store/schemes", d.store.schemes, text_list(store_scheme()));
  v.store.web_prefix =
      lookup_in<std::string>(L, "/store/web_prefix", d.store.web_prefix, text(openable_prefix(&v.store.schemes)));
  v.store.market_prefix =
      lookup_in<std::string>(L, "/store/market_prefix", d.store.market_prefix, text(openable_prefix(&v.store.schemes)));

  // An unusable link falls back to the empty string, meaning no link, and not to a built-in
  // address.
  auto link = [&](std::string_view pointer) {
    return lookup_in<std::string>(L, pointer, std::string(), text(openable(&v.store.schemes)));
  };
  v.links.own_store_page = link("/links/own_store_page");
  v.links.maker_store_page = link("/links/maker_store_page");
  v.links.more_games = link("/links/more_games");
  v.links.privacy = link("/links/privacy");
  v.links.social = link("/links/social");

  v.promo_base_url = lookup_in<std::string>(L, "/promo/base_url", d.promo_base_url, text(fetchable(true)));
  if (v.promo_base_url.rfind("file://", 0) == 0 && v.promo_base_url.size() > 7 && v.promo_base_url[7] != '/' &&
      !L.content_dir.empty()) {
    v.promo_base_url = detail::file_url_for((L.content_dir / v.promo_base_url.substr(7)).lexically_normal());
  }
  // Gives a non-empty base exactly the ending '/' if it lacks one, while an empty base stays empty
  // and keeps its meaning of "none".
  if (!v.promo_base_url.empty() && v.promo_base_url.back() != '/') v.promo_base_url.push_back('/');

  v.remote_config_url = lookup_in<std::string>(L, "/remote_config/url", d.remote_config_url, text(fetchable(true)));

  v.analytics.endpoint = lookup_in<std::string>(L, "/analytics/endpoint", d.analytics.endpoint, text(fetchable(false)));
  // The lower bound of 1 rules out zero and also negative numbers, which the cast to size_t would
  // turn into huge limits.
  v.analytics.queue_limit = static_cast<std::size_t>(lookup_in<std::int64_t>(
      L, "/analytics/queue_limit", static_cast<std::int64_t>(d.analytics.queue_limit), integer(1, 100000)));
  v.analytics.batch_size = static_cast<std::size_t>(lookup_in<std::int64_t>(
      L, "/analytics/batch_size", static_cast<std::int64_t>(d.analytics.batch_size), integer(1, 1000)));

  v.ads.game_id = lookup_in<std::string>(L, "/ads/game_id", d.ads.game_id, text(identifier(64, true)));
  v.ads.test_mode = lookup_in<bool>(L, "/ads/test_mode", d.ads.test_mode, boolean());
  v.ads.load_delay_seconds = lookup_in<double>(L, "/ads/load_delay_seconds", d.ads.load_delay_seconds, number(0, 600));
  v.ads.fill_rate = lookup_in<double>(L, "/ads/fill_rate", d.ads.fill_rate, number(0, 1));
  v.ads.interstitial_close_after_seconds = lookup_in<double>(L, "/ads/interstitial_close_after_seconds",
                                                             d.ads.interstitial_close_after_seconds, number(0, 600));
  v.ads.rewarded_length_seconds =
      lookup_in<double>(L, "/ads/rewarded_length_seconds", d.ads.rewarded_length_seconds, number(0, 600));
  v.ads.interstitial_placement = lookup_in<std::string>(L, "/ads/interstitial_placement", d.ads.interstitial_placement,
                                                        text(identifier(64, false)));
  v.ads.rewarded_placement =
      lookup_in<std::string>(L, "/ads/rewarded_placement", d.ads.rewarded_placement, text(identifier(64, false)));
  // The upper bound is 4294967295, which int64 holds exactly, so the narrowing cast loses nothing.
  v.ads.seed = static_cast<std::uint32_t>(
      lookup_in<std::int64_t>(L, "/ads/seed", d.ads.seed, integer(0, std::numeric_limits<std::uint32_t>::max())));
  v.ads.screen.title =
      lookup_in<std::string>(L, "/ads/screen/title", d.ads.screen.title, text(display_text(64, false)));
  v.ads.screen.tagline =
      lookup_in<std::string>(L, "/ads/screen/tagline", d.ads.screen.tagline, text(display_text(96, true)));
  v.ads.screen.campaign_pictures =
      lookup_in<bool>(L, "/ads/screen/campaign_pictures", d.ads.screen.campaign_pictures, boolean());
  // The two names must differ. On a clash both return to their defaults, even if just one was
  // configured, because keeping one could clash with the other's default. This problem does not
  // pass through reported.
  if (v.ads.interstitial_placement == v.ads.rewarded_placement) {
    ++L.problems;
    log::error(
        "config: /ads/interstitial_placement and /ads/rewarded_placement are both \"{}\"; using \"{}\" and \"{}\"",
        detail::printable(v.ads.rewarded_placement, 64), d.ads.interstitial_placement, d.ads.rewarded_placement);
    v.ads.interstitial_placement = d.ads.interstitial_placement;
    v.ads.rewarded_placement = d.ads.rewarded_placement;
  }
  values_ = std::move(v);
}

// Const here covers the pointer and not the layers behind it: a lookup may still add to reported
// and problems. Calls on one object from several threads need a lock outside.
bool configuration::get_bool(std::string_view pointer, bool def) const {
  return lookup_in<bool>(*layers_, pointer, def, boolean());
}

// Admits the whole int64 range, so what remains to be refused is a non-integer or a number above
// the int64 maximum.
std::int64_t configuration::get_int(std::string_view pointer, std::int64_t def) const {
  return lookup_in<std::int64_t>(
      *layers_, pointer, def,
      integer(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
}

double configuration::get_number(std::string_view pointer, double def) const {
  return lookup_in<double>(*layers_, pointer, def,
                           number(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()));
}

// Applies no content check, so the caller must validate the string before using it as an address
// or as screen text.
std::string configuration::get_string(std::string_view pointer, std::string_view def) const {
  return lookup_in<std::string>(*layers_, pointer, std::string(def), text());
}

// May grow after loading, as get_ calls come upon unusable values not reported before.
std::size_t configuration::problem_count() const { return layers_->problems; }

}  // namespace km::services
