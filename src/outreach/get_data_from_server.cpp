/*
 * Fetches the campaign list and spreads it over parallel arrays that the in-house banner and
 * interstitial copy from. on_create tags the object so that find_server_data() can reach it, sizes
 * the arrays and calls fetch(); the answer goes to take(), which writes names and links at once
 * and asks for each picture separately. Pictures fill their slots as they come, so a reader can
 * meet a slot with a link and no picture. ServerCalling asks again while LinksGot is false.
 */
#include "outreach/get_data_from_server.h"

#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/promo.h"
#include "platform/services/services.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace svc = km::services;

int Get_Data_From_Server::inst_random_no = 1;

namespace {

// A picture without a size gives an empty reference, which readers treat like one that has not
// arrived. Otherwise rgba must hold width times height times 4 bytes. Rows are swapped end for
// end: with a height of 3, row 0 goes to row 2 and row 1 stays.
km::asset_ref<km::ui::sprite> sprite_of(const svc::picture& p, const std::string& name) {
  if (p.width <= 0 || p.height <= 0) return {};
  auto image = std::make_shared<km::ui::picture>(p.width, p.height);
  auto& px = image->pixels_for_writing();
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  // The UI's pictures run bottom-up; decoded ones top-down.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(&px[static_cast<std::size_t>(p.height - 1 - y) * row], &p.rgba[static_cast<std::size_t>(y) * row], row);
  image->touch();
  auto s = std::make_shared<km::ui::sprite>(
      std::move(image), km::rect{0.0f, 0.0f, static_cast<float>(p.width), static_cast<float>(p.height)},
      km::vec4(0.0f));
  s->set_path(fmt::format("promotion picture {}", name));
  return km::asset_ref<km::ui::sprite>(std::shared_ptr<const km::ui::sprite>(std::move(s)));
}

svc::promo_rules rules() {
  const auto& cfg = km::svc().config.values();
  svc::promo_rules r;
  r.store_prefix = cfg.store.web_prefix;
  r.store_schemes = cfg.store.schemes;
  return r;
}

}  // namespace

Get_Data_From_Server* find_server_data() {
  km::game_object* o = km::eng().find_with_tag(tags::ads_obj);
  return o != nullptr ? o->get_component<Get_Data_From_Server>() : nullptr;
}

void Get_Data_From_Server::make_arrays() {
  native_images.assign(native_slots, {});
  native_links.assign(native_slots, {});
  native_names.assign(native_slots, {});
  Selected_Inst_images.assign(inst_slots, {});
  Selected_inst_links.assign(inst_slots, {});
  Selected_inst_names.assign(inst_slots, {});
}

void Get_Data_From_Server::on_create() {
  owner().set_tag(tags::ads_obj);
  if (owner().tf().parent() == nullptr) km::eng().dont_destroy_on_load(owner());
  make_arrays();
  fetch();
  inst_random_no = km::eng().random().range(1, total_inst_ads + 1);
}

void Get_Data_From_Server::fetch() {
  // ServerCalling may ask from on_create, on_enable and on_start in a row; while one request is
  // out, the others stop here.
  if (fetching_) return;
  const auto& cfg = km::svc().config.values();
  const std::string origin = svc::campaign_url(cfg.promo_base_url, cfg.application_id);
  // Raised before the call, because an answer delivered at once inside fetch_campaign clears the
  // flag, and raising it afterwards would then block later fetches.
  fetching_ = true;
  const km::ref<Get_Data_From_Server> self(this);
  svc::fetch_campaign(km::svc().web, cfg.promo_base_url, cfg.application_id, rules(),
                      [self, origin](const svc::promo_campaign& c) {
                        if (Get_Data_From_Server* s = self.get()) {
                          s->fetching_ = false;
                          s->take(c, origin);
                        }
                      });
}

void Get_Data_From_Server::take(const svc::promo_campaign& campaign, const std::string& origin) {
  // LinksGot is left as it was, so after a failed first list ServerCalling can still ask again.
  if (!campaign.document_ok) {
    const std::string why = campaign.problems.empty() ? std::string("not readable") : campaign.problems.front().reason;
    km::log::info("promotion: the campaign list {} could not be used ({}); {}", origin, why,
                  LinksGot ? "the previous list stays" : "nothing is promoted yet");
    return;
  }
  svc::log_problems(campaign, origin);
  make_arrays();
  // Requests remember this number: an icon asked for under 1 that arrives once a second list has
  // made it 2 is dropped instead of landing in another game's slot.
  ++generation_;
  games_ = 0;
  const std::string base = km::svc().config.values().promo_base_url;
  int slot = 1, inst = 1;
  for (const svc::promo_game& g : campaign.games) {
    if (slot >= native_slots) break;
    // Outward links are https or a store scheme; plain http is refused as the opener's weaker
    // cousin would let a captive network rewrite the page.
    if (g.link.rfind("http:", 0) == 0) {
      km::log::error("promotion: {}: \"{}\" links to a plain http address; left out", origin, g.name);
      continue;
    }
    // The callback needs its own copy of the slot, since slot moves on before a late answer comes;
    // the name is copied too, as g belongs to a campaign that is only passed by reference.
    const auto k = static_cast<std::size_t>(slot);
    native_names[k] = g.name;
    native_links[k] = g.link;
    const km::ref<Get_Data_From_Server> self(this);
    const std::uint64_t gen = generation_;
    km::svc().web.get_picture(svc::promo_asset_url(base, g.icon),
                              [self, gen, k, name = g.name](const svc::web_answer& a) {
                                Get_Data_From_Server* s = self.get();
                                if (s == nullptr || s->generation_ != gen) return;
                                if (!a.ok()) {
                                  km::log::info("promotion: the icon of \"{}\" did not come ({})", name, a.error);
                                  return;
                                }
                                s->native_images[k] = sprite_of(a.image, name);
                                ++s->games_;
                              });
    // Full pictures have their own numbering: if games 2 and 3 bring one and game 1 does not, they
    // take entries 1 and 2, and a fourth game's picture is not requested.
    if (!g.picture.empty() && inst < inst_slots) {
      const auto j = static_cast<std::size_t>(inst++);
      Selected_inst_links[j] = g.link;
      Selected_inst_names[j] = g.name;
      km::svc().web.get_picture(svc::promo_asset_url(base, g.picture),
                                [self, gen, j, name = g.name](const svc::web_answer& a) {
                                  Get_Data_From_Server* s = self.get();
                                  if (s == nullptr || s->generation_ != gen) return;
                                  if (!a.ok()) {
                                    km::log::info("promotion: the picture of \"{}\" did not come ({})", name, a.error);
                                    return;
                                  }
                                  s->Selected_Inst_images[j] = sprite_of(a.image, name);
                                });
    }
    ++slot;
  }
  // Says that a list was taken in, not that its pictures have come.
  LinksGot = true;
}

void ServerCalling::call() {
  if (Get_Data_From_Server* s = find_server_data(); s != nullptr && !s->LinksGot) s->fetch();
}

}  // namespace kestrelmoor
