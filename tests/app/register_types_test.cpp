// Every folder's registration table taken back and filled again in one process: no table
// registers a handler or field twice, nothing registered stays behind once taken back, and the
// second fill gives back exactly what the first gave.
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "../log_capture.h"
#include "app/game_session.h"
#include "platform/core/type_info.h"

namespace km::app {
namespace {

// Each type's own handler and field counts, by type name.
std::map<std::string, std::pair<std::size_t, std::size_t>> registered_counts() {
  std::map<std::string, std::pair<std::size_t, std::size_t>> out;
  for (const type_info* t : type_registry::instance().all())
    if (!t->own_handlers().empty() || !t->own_fields().empty())
      out[t->name] = {t->own_handlers().size(), t->own_fields().size()};
  return out;
}

TEST(RegisterTypes, EveryTableIsTakenBackAndFilledAgainCleanly) {
  register_all_types();
  const auto first = registered_counts();
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first.count("TVXGameController")) << "the game folders' tables ran";
  EXPECT_TRUE(first.count("camera")) << "the render table ran";

  km_test::log_capture log;
  unregister_all_types();
  const auto left = registered_counts();
  // Types registered outside a table (other tests' own) keep theirs; the tables' go.
  for (const char* name : {"TVXGameController", "TVXEnemy", "InGameGUI", "camera", "particle_emitter", "rigid_body",
                           "audio_source", "animator", "canvas", "overlay_button"})
    EXPECT_EQ(left.count(name), 0u) << name << " kept its registration";

  register_all_types();
  EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
  EXPECT_EQ(registered_counts(), first);
}

}  // namespace
}  // namespace km::app
