/*
 * Settles the outward addresses when a links component is created and opens addresses through the
 * platform's opener. choose() copies the component's own rating and more-games addresses into
 * shared static strings, with the configuration filling in for empty ones, and the privacy and
 * social addresses straight from the configuration. Store pages are built from a package id and
 * pass through the same open_outward_link().
 */
#include "outreach/links.h"

#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/services/services.h"

namespace kestrelmoor {

std::string links::rate_us_link, links::more_games_link, links::more_games_link1, links::privacy_link, links::fb_link;

void links::register_statics() {
  auto& s = km::static_fields::instance();
  s.add("links.rate_us_link", &rate_us_link);
  s.add("links.more_games_link", &more_games_link);
  s.add("links.more_games_link1", &more_games_link1);
  s.add("links.privacy_link", &privacy_link);
  s.add("links.fb_link", &fb_link);
}

namespace {
const std::string& or_else(const std::string& a, const std::string& b) { return a.empty() ? b : a; }
}  // namespace

void links::on_create() { choose(); }

void links::choose() {
  const km::services::game_links& cfg = km::svc().config.values().links;
  if (plate_form == game_for::amazon) {
    rate_us_link = or_else(amazon_rate_link, cfg.own_store_page);
    more_games_link = or_else(amazon_more_games_link, cfg.maker_store_page);
  } else {
    rate_us_link = or_else(android_rate_link, cfg.own_store_page);
    more_games_link = or_else(android_more_games_link, cfg.maker_store_page);
    more_games_link1 = or_else(android_more_games_link1, cfg.more_games);
  }
  // Matters for the amazon branch, which does not set this one: a value already there stays, and
  // an empty one takes the configuration's.
  if (more_games_link1.empty()) more_games_link1 = cfg.more_games;
  privacy_link = cfg.privacy;
  fb_link = cfg.social;
}

void open_outward_link(const std::string& url, const char* what) {
  if (url.empty()) {
    km::log::info("no {} address is known; nothing to open", what);
    return;
  }
  km::svc().opener.open(url);
}

std::string store_page_of(const std::string& pkg_id) { return km::svc().config.values().store.web_prefix + pkg_id; }

// An empty id is turned away here because store_page_of would make the bare prefix of it, which
// the empty check in open_outward_link would let through.
void open_adv_games::open_link(const std::string& pkg_id) {
  // The store page is for phones and the desktop player alike: on a desktop it is the web page.
  if (pkg_id.empty()) return;
  open_outward_link(store_page_of(pkg_id), "store");
}

}  // namespace kestrelmoor
