/*
 * Turns a JSON list of promoted games into checked entries, and builds the addresses from which
 * the list and its pictures are fetched. fetch_campaign asks the web client for the list, hands
 * the answer to read_campaign, logs the problems found and then calls the caller back. A fault in
 * the document as a whole yields no games, while a fault in one entry drops that entry alone. The
 * problems travel in the result next to the games that passed, so a caller can use the good
 * entries and still see what was refused.
 */
#include "platform/services/promo.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/address_opener.h"
#include "platform/services/detail/text_checks.h"
#include "platform/services/web_client.h"

namespace km::services {
namespace {

using json = nlohmann::json;
// As an entry index this marks a problem with the list as a whole; log_problems tests for it to
// choose the wording.
constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr int max_campaign_depth = 8;

bool is_plain_id(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// A path below the promotion base: plain lower-risk bytes, no way up or out, a picture suffix.
std::string path_problem(std::string_view p) {
  if (p.empty()) return "is empty";
  if (p.size() > 128) return "is longer than 128 bytes";
  for (const char c : p) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '/';
    if (!ok) return "may hold only letters, digits and _ - . /";
  }
  if (p.front() == '/') return "must be relative to the promotion folder";
  std::size_t start = 0;
  // The test is <= so that a trailing slash is caught. For "a/" the first part is "a" and start
  // becomes 2, equal to the size; the next round finds an empty part and refuses the path. For
  // "a.png" end is capped at 5, start becomes 6 and the loop ends.
  while (start <= p.size()) {
    const std::size_t end = std::min(p.find('/', start), p.size());
    const std::string_view seg = p.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return "may not hold empty, '.' or '..' parts";
    start = end + 1;
  }
  // The path must be longer than the suffix, so ".png" alone is refused. Case counts too: "a.PNG"
  // does not pass.
  auto ends_with = [&](std::string_view suffix) {
    return p.size() > suffix.size() && p.substr(p.size() - suffix.size()) == suffix;
  };
  if (!ends_with(".png") && !ends_with(".jpg") && !ends_with(".jpeg")) return "should name a .png or .jpg file";
  return {};
}

std::string name_problem(std::string_view s) {
  if (s.empty()) return "is empty";
  if (s.size() > 64) return "is longer than 64 bytes";
  if (!detail::is_valid_utf8(s)) return "is not valid UTF-8";
  for (const char c : s) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as below 0x20, refusing every accented name.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "holds a control character";
  }
  return {};
}

}  // namespace

promo_campaign read_campaign(std::string_view json_text, const promo_rules& rules) {
  promo_campaign out;
  // Returns a copy of the result, so each early exit is a single return. document_ok has not been
  // set by then, which tells the caller that the list itself was unusable.
  auto doc_problem = [&](std::string reason) {
    out.problems.push_back({npos, {}, std::move(reason)});
    return out;
  };
  if (json_text.size() > max_campaign_bytes) {
    return doc_problem("the list is larger than " + std::to_string(max_campaign_bytes) + " bytes");
  }
  // Nesting is measured on the raw text, before the parser has to build anything from it.
  if (detail::json_nesting_exceeds(json_text, max_campaign_depth)) {
    return doc_problem("the list nests deeper than " + std::to_string(max_campaign_depth) + " levels");
  }
  json doc;
  try {
    doc = json::parse(json_text.begin(), json_text.end());
  } catch (const json::exception& e) {
    return doc_problem(std::string("the list is not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) return doc_problem("the list should be a JSON object");
  // A list without a version is accepted as version 1. The number must be an integer, so 1.0 is
  // refused just as 2 is.
  if (const auto v = doc.find("version"); v != doc.end() && !(v->is_number_integer() && v->get<std::int64_t>() == 1)) {
    return doc_problem("the list has an unknown version (this game reads version 1)");
  }
  const auto games = doc.find("games");
  if (games == doc.end() || !games->is_array()) return doc_problem("the list has no \"games\" array");
  out.document_ok = true;

  std::set<std::string> seen_ids;
  for (std::size_t i = 0; i < games->size(); ++i) {
    // The cap counts positions in the array, so refused entries use up places as well.
    if (i == max_campaign_games) {
      out.problems.push_back(
          {npos, "games", "more than " + std::to_string(max_campaign_games) + " games; the rest are left out"});
      break;
    }
    const json& e = (*games)[i];
    if (!e.is_object()) {
      out.problems.push_back(
          {i, {}, "the entry should be an object, found " + std::string(detail::describe_json_type(e))});
      continue;
    }
    // The problem count at the start of this entry. As long as it has not grown, the entry is
    // still good; every later step relies on this comparison.
    const std::size_t before = out.problems.size();
    auto str = [&](const char* field, bool required) -> std::string {
      const auto it = e.find(field);
      if (it == e.end()) {
        if (required) out.problems.push_back({i, field, "is missing"});
        return {};
      }
      if (!it->is_string()) {
        out.problems.push_back({i, field, "should be a string, found " + std::string(detail::describe_json_type(*it))});
        return {};
      }
      return it->get<std::string>();
    };
    auto check = [&](const char* field, const std::string& why) {
      if (!why.empty()) out.problems.push_back({i, field, why});
    };

    promo_game g;
    const bool has_link = e.contains("link");
    const bool has_picture = e.contains("picture");
    g.name = str("name", true);
    g.store_id = str("store_id", true);
    g.icon = str("icon", true);
    if (has_link) g.link = str("link", false);
    if (has_picture) g.picture = str("picture", false);
    // Contents are checked only once all fields have the right type. Otherwise a missing name,
    // read as an empty string, would be reported a second time as empty.
    if (out.problems.size() == before) {
      check("name", name_problem(g.name));
      if (!is_plain_id(g.store_id)) check("store_id", "should be 1 to 128 letters, digits, '.', '_' or '-'");
      check("icon", path_problem(g.icon));
      if (has_picture) check("picture", path_problem(g.picture));
      if (!has_link) {
        if (rules.store_prefix.empty()) {
          check("link", "is missing and no store prefix is configured");
        } else {
          g.link = rules.store_prefix + g.store_id;
        }
      }
      // A given link is always checked (an empty one too); a built one when it could be built.
      if (has_link || !g.link.empty()) {
        if (auto why = address_refusal(g.link, rules.store_schemes)) check("link", "cannot be opened: " + *why);
      }
    }
    // The id is recorded only if the entry has passed everything so far, because && skips the
    // insert otherwise. A refused entry therefore does not reserve its id: if games[0] has a bad
    // icon and games[1] repeats its id correctly, games[1] is kept. Of two good entries the first
    // wins.
    if (out.problems.size() == before && !seen_ids.insert(g.store_id).second) {
      check("store_id", "repeats an earlier entry");
    }
    if (out.problems.size() == before) out.games.push_back(std::move(g));
  }
  return out;
}

void log_problems(const promo_campaign& campaign, std::string_view origin) {
  for (const auto& p : campaign.problems) {
    if (p.entry == npos) {
      log::error("promo: {}: {}{}{}", detail::printable(origin), p.field, p.field.empty() ? "" : ": ",
                 detail::printable(p.reason, 200));
    } else {
      // Reads like "games[2].icon is missing; entry left out", with the index counted from 0. A
      // problem with the entry itself has no field, so the dot is dropped too.
      log::error("promo: {}: games[{}]{}{} {}; entry left out", detail::printable(origin), p.entry,
                 p.field.empty() ? "" : ".", p.field, detail::printable(p.reason, 200));
    }
  }
}

// The id becomes part of the path, so one with a slash or other unusual character gives an empty
// string, which fetch_campaign treats as not configured.
std::string campaign_url(std::string_view base_url, std::string_view application_id) {
  if (!is_plain_id(application_id)) return {};
  std::string url(base_url);
  if (!url.empty() && url.back() != '/') url.push_back('/');
  return url + "campaigns/" + std::string(application_id) + ".json";
}

// Joins without checking, so the path should already have passed path_problem, as the icon and
// picture of each game from read_campaign have.
std::string promo_asset_url(std::string_view base_url, std::string_view relative_path) {
  std::string url(base_url);
  if (!url.empty() && url.back() != '/') url.push_back('/');
  return url + std::string(relative_path);
}

// Without an address or id, done runs before this function returns; otherwise it runs when the
// answer arrives. Callers must cope with both. The rules and url are copied into the callback, so
// the caller's own may be gone by then.
void fetch_campaign(web_client& web, std::string_view base_url, std::string_view application_id,
                    const promo_rules& rules, std::function<void(const promo_campaign&)> done) {
  const std::string url = campaign_url(base_url, application_id);
  // The base is tested separately because campaign_url still returns "campaigns/..." for an empty
  // one.
  if (url.empty() || base_url.empty()) {
    promo_campaign c;
    c.problems.push_back({npos, {}, "no promotion address or application id is configured"});
    log_problems(c, "campaign list");
    if (done) done(c);
    return;
  }
  web.get_text(url, [url, rules, done = std::move(done)](const web_answer& a) {
    promo_campaign c;
    if (!a.ok()) {
      c.problems.push_back({npos, {}, "the list could not be fetched: " + a.error});
    } else {
      c = read_campaign(a.text, rules);
    }
    log_problems(c, url);
    if (done) done(c);
  });
}

}  // namespace km::services
