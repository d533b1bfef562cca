#include "outreach/promo_draw.h"

#include "platform/core/random.h"
#include "platform/services/services.h"

namespace kestrelmoor {

bool is_own_link(const std::string& link) {
  const auto& cfg = km::svc().config.values();
  if (link.empty()) return false;
  if (!cfg.application_id.empty() && link == cfg.store.web_prefix + cfg.application_id) return true;
  if (!cfg.application_id.empty() && link == cfg.store.market_prefix + cfg.application_id) return true;
  return !cfg.links.own_store_page.empty() && link == cfg.links.own_store_page;
}

std::optional<int> draw_promoted(const std::vector<std::string>& links, int first,
                                 const std::function<bool(int)>& usable, km::random_source& random) {
  std::vector<int> candidates;
  for (int i = std::max(first, 0); i < static_cast<int>(links.size()); ++i)
    if (usable(i) && !is_own_link(links[static_cast<std::size_t>(i)])) candidates.push_back(i);
  if (candidates.empty()) return std::nullopt;
  return candidates[static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())))];
}

}  // namespace kestrelmoor
