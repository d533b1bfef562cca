// The soldier and civilian templates of the game's content carry what the opponents' code and
// the rail shot rely on: tags, the parts their fields point at, kinematic ragdoll bones and the
// animation parameters that are set on them.
#include <set>

#include "opponents/civilian.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/enemy_bullet_mover.h"
#include "opponents/enemy_damage.h"
#include "opponents/hide_mesh.h"
#include "opponents_fixture.h"
#include "platform/animation/animation.h"
#include "platform/render/mesh_renderer.h"

namespace km_test {
namespace {

// The names double as the file names under templates/soldiers, and the array's size is the number
// of different looks expected below.
const char* const soldiers[] = {"soldier_olive", "soldier_desert", "soldier_urban", "soldier_night"};
const char* const civilians[] = {"civilian_red_shirt", "civilian_yellow_dress", "civilian_white_shirt"};

class character_templates_test : public opponents_test {
 protected:
  // Builds the template path from folder and name, so "soldiers" and "soldier_olive" give
  // templates/soldiers/soldier_olive.json. The figures stay in the scene until a test destroys
  // them.
  km::game_object& make(std::string_view folder, std::string_view name, km::vec3 at = km::vec3(0.0f)) {
    km::game_object* o =
        km::instantiate(content_template(fmt::format("templates/{}/{}.json", folder, name)), at, km::identity());
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // A negative index means that the controller has no such parameter. The ASSERT checks leave only
  // this helper, so the calling test goes on and can report further missing parameters.
  static void expect_parameter(const km::animator& a, std::string_view name, km::parameter_type type) {
    const km::animator_controller* c = a.controller.get();
    ASSERT_NE(c, nullptr);
    const int i = c->find_parameter(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(c->parameters[static_cast<std::size_t>(i)].type, type) << name;
  }
  // Asks for at least ten bodies, all kinematic, and for joints that are each tied to another
  // body. The three bone paths start at the figure's root, so renaming or re-parenting any bone
  // along them fails here.
  static void expect_ragdoll(const km::game_object& o) {
    const auto bodies = o.get_components_in_children<km::physics::rigid_body>(true);
    EXPECT_GE(bodies.size(), 10u);
    for (const auto* b : bodies) EXPECT_TRUE(b->is_kinematic()) << b->owner().path();
    for (const auto* j : o.get_components_in_children<km::physics::joint>(true))
      EXPECT_NE(j->connected_body(), nullptr) << j->owner().path();
    for (const char* bone : {"Hips/Spine/Chest/Neck/Head", "Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand",
                             "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot"})
      EXPECT_NE(o.tf().find(bone), nullptr) << bone;
  }
  // Every colour the figure is drawn in.
  static std::set<std::string> colours(const km::game_object& o) {
    std::set<std::string> out;
    // Colours are compared as text with two decimals, so 0.501 and 0.499 both become 0.50 and
    // count as one colour. The set drops repeats, leaving the palette without regard to how many
    // parts use a colour.
    for (const auto* r : o.get_components_in_children<km::mesh_renderer>(true))
      out.insert(fmt::format("{:.2f} {:.2f} {:.2f}", r->main_color.r, r->main_color.g, r->main_color.b));
    return out;
  }
};

TEST_F(character_templates_test, soldiers_carry_their_parts_and_a_rail_shot_anywhere_reaches_their_health) {
  // A set of palettes: two soldiers with the same colours fall together into one entry, and the
  // size at the end drops below four.
  std::set<std::set<std::string>> looks;
  for (const char* name : soldiers) {
    SCOPED_TRACE(name);
    km::game_object& s = make("soldiers", name, km::vec3(0, 0, 10));
    EXPECT_EQ(s.tag(), "enemy_soldier");
    auto* ai = s.get_component<kestrelmoor::enemy_attacking_1>();
    auto* health = s.get_component<kestrelmoor::enemy_damage>();
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(health, nullptr);
    // Walks over the addresses of the soldier's object fields, so one check covers them all; a new
    // part that the template must supply can be added to this list.
    for (const auto* part :
         {&ai->stand, &ai->crouch, &ai->gun, &ai->bullet_fire_pos, &ai->muzzle, &ai->objToFocusOn, &ai->objToTarget})
      EXPECT_NE(part->get(), nullptr);
    EXPECT_FALSE(ai->muzzle->active_self()) << "the flash shows only while firing";
    ASSERT_TRUE(ai->bullet);
    // Looks at the bullet's prototype, so the component is checked without a round being spawned.
    EXPECT_NE(ai->bullet->prototype()->get_component<kestrelmoor::enemy_bullet_mover>(), nullptr);
    EXPECT_TRUE(health->blood);
    EXPECT_TRUE(health->explosion);
    ASSERT_NE(ai->anim_controller.get(), nullptr);
    for (const char* b : {"run", "dive", "prone", "scared_run"})
      expect_parameter(*ai->anim_controller, b, km::parameter_type::boolean);
    expect_parameter(*ai->anim_controller, "start_shoot", km::parameter_type::trigger);
    expect_ragdoll(s);
    looks.insert(colours(s));

    frames(1);
    // The rail shot resolves a soldier through the topmost object of whatever collider it hits;
    // the head's collider is tagged for the head-shot count.
    struct aim {
      float height;
      const char* tag;
    };
    // The rays start at z = 0 and run 20 units towards the soldier at z = 10, slightly off its
    // middle line. Four heights from 1.67 down to 0.6 probe the figure, and only the highest may
    // meet the "head" tag.
    for (const aim a : {aim{1.67f, "head"}, aim{1.3f, "Untagged"}, aim{0.95f, "Untagged"}, aim{0.6f, "Untagged"}}) {
      km::ray_hit hit;
      ASSERT_TRUE(km::physics::raycast(km::vec3(0.1f, a.height, 0), km::vec3(0, 0, 1), hit, 20.0f)) << a.height;
      // The collider belongs to some part of the figure, so the comparison climbs to the root,
      // which must be this very soldier.
      EXPECT_EQ(&hit.object->tf().root().owner(), &s) << a.height;
      EXPECT_EQ(hit.object->tag(), a.tag) << a.height;
    }
    // The next soldier is made on the same spot. One left standing there could take the rays meant
    // for its successor, so it is destroyed and a frame is run first.
    e().destroy(s);
    frames(1);
  }
  EXPECT_EQ(looks.size(), std::size(soldiers)) << "every soldier looks different";
}

TEST_F(character_templates_test, civilians_carry_their_parts_and_look_unlike_the_soldiers) {
  std::set<std::string> soldier_colours;
  for (const char* name : soldiers) {
    // The soldiers are made here only for their colours; the union of their palettes is what each
    // civilian is compared with.
    const auto c = colours(make("soldiers", name));
    soldier_colours.insert(c.begin(), c.end());
  }
  std::set<std::set<std::string>> looks;
  for (const char* name : civilians) {
    SCOPED_TRACE(name);
    km::game_object& c = make("civilians", name, km::vec3(0, 0, 20));
    auto* civ = c.get_component<kestrelmoor::Civilian>();
    ASSERT_NE(civ, nullptr);
    EXPECT_FALSE(civ->sound.empty());
    EXPECT_TRUE(civ->death_sound);
    EXPECT_NE(civ->objToTarget.get(), nullptr);
    EXPECT_NE(civ->objToFocusOn.get(), nullptr);
    EXPECT_NE(c.get_component<km::audio_source>(), nullptr);
    auto* hide = c.get_component<kestrelmoor::HideMesh>();
    ASSERT_NE(hide, nullptr);
    EXPECT_FALSE(hide->meshes.empty());
    auto* anim = c.get_component<km::animator>();
    ASSERT_NE(anim, nullptr);
    expect_parameter(*anim, "move", km::parameter_type::boolean);
    expect_parameter(*anim, "still", km::parameter_type::boolean);
    expect_parameter(*anim, "die", km::parameter_type::trigger);
    expect_ragdoll(c);
    const auto mine = colours(c);
    looks.insert(mine);
    std::size_t shared = 0;
    // A set's count is 0 or 1, so the sum is the number of this civilian's colours that at least
    // one soldier also wears.
    for (const auto& colour : mine) shared += soldier_colours.count(colour);
    EXPECT_LE(shared, 2u) << "at most skin and shoes in common";
  }
  EXPECT_EQ(looks.size(), std::size(civilians));
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace km_test
