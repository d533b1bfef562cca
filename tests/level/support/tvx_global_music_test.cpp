/*
 * Loads the menu, the street and the menu again, following one music object through all three. It
 * must keep playing in the persistent scene, while the copy that the second menu load brings must
 * be gone within two frames.
 */
#include "level/support/tvx_global_music.h"

#include "support_fixture.h"

namespace km_test {
namespace {

TEST_F(support_test, the_first_music_survives_scene_loads_and_a_later_one_removes_itself) {
  ASSERT_TRUE(session_->scenes()->load_now("menu"));
  frames(2);
  km::game_object* first = e().find_with_tag("Music");
  ASSERT_NE(first, nullptr);
  // This reference turns false once the object is destroyed, so it is asserted before the raw
  // pointers are used again.
  const km::ref<km::game_object> kept(first);
  auto* source = first->get_component<km::audio_source>();
  source->play();
  frames(1);
  EXPECT_EQ(first->owning_scene(), &e().persistent_scene()) << "marked to survive loads before its first frame";

  ASSERT_TRUE(session_->scenes()->load_now("street"));
  frames(2);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(source->is_playing()) << "it plays on across the load";

  // Back to the menu: its new music object finds the old one and goes.
  ASSERT_TRUE(session_->scenes()->load_now("menu"));
  frames(2);
  EXPECT_EQ(e().find_all_with_tag("Music"), std::vector<km::game_object*>{kept.get()});
  EXPECT_NE(e().find("MenuMarker"), nullptr);
  EXPECT_TRUE(source->is_playing());
  int music_objects = 0;
  // The engine's list can still hold objects already marked for destruction, so those are not
  // counted.
  for (const auto& o : e().objects()) music_objects += o->name() == "Music" && !o->destroy_pending() ? 1 : 0;
  EXPECT_EQ(music_objects, 1);
}

}  // namespace
}  // namespace km_test
