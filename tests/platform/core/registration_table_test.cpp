// Registration tables: what a fill registers is taken back whole, so a table can be filled
// again in one process without "registered twice" errors, a handler taken back no longer
// answers (even where a send had cached it), and a table registers only what its fill names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/content_system.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"
#include "test_components.h"

namespace km_test {
namespace {

// The class registers nothing by itself. Its field and its message are known to the engine only
// while tabled_table() is filled.
class tabled : public km::behaviour {
  KM_COMPONENT(tabled, km::behaviour)
 public:
  int hits = 0;
  int level = 1;
  void hit() { ++hits; }
};

// A second type with a table of its own, used to show that emptying one table leaves the other
// alone.
class tabled_other : public km::behaviour {
  KM_COMPONENT(tabled_other, km::behaviour)
 public:
  int pokes = 0;
  void poke() { ++pokes; }
};

// Global because the document check is a lambda without captures. Tests set it to zero before they
// count.
int checks_run = 0;

// One table for the whole process, built on first use and shared by the tests, which is why the
// fixture has to empty it.
km::registration_table& tabled_table() {
  static km::registration_table t;
  return t;
}
km::registration_table& other_table() {
  static km::registration_table t;
  return t;
}

// What is registered while the filling object lives is noted in its table. The object tests false
// when the table is already filled, so a repeated call returns before registering anything.
void register_tabled() {
  km::registration_table::filling fill(tabled_table());
  if (!fill) return;
  km::type_builder<tabled>().field<&tabled::level>("level").message<&tabled::hit>("Hit");
  km::content::content_system::add_document_check(
      [](const std::vector<km::game_object*>&, const std::string&, km::content::error_list&) { ++checks_run; });
}

void register_other() {
  km::registration_table::filling fill(other_table());
  if (!fill) return;
  km::type_builder<tabled_other>().message<&tabled_other::poke>("Poke");
}

class RegistrationTable : public core_test {
 protected:
  // Runs after every test, even one stopped by an assertion, so the next test starts with both
  // tables empty. A table the test never filled may be emptied as well.
  ~RegistrationTable() override {
    other_table().unregister_types();
    tabled_table().unregister_types();
  }
  // Passes no objects and a made-up file name, since only the number of calls matters here.
  void run_checks() {
    km::content::error_list errors;
    for (const auto& check : km::content::content_system::document_checks()) check({}, "x.json", errors);
  }
};

TEST_F(RegistrationTable, FilledTwiceWhileRegisteredDoesNothingMore) {
  register_tabled();
  register_tabled();
  EXPECT_TRUE(tabled_table().registered());
  EXPECT_TRUE(log_.errors().empty()) << ::testing::PrintToString(log_.errors());
  EXPECT_EQ(tabled::static_type().own_handlers().size(), 1u);
}

// Goes through a full cycle of fill, use, take back and fill again on one living object, so
// anything remembered from the first fill would show in the second.
TEST_F(RegistrationTable, TakenBackWholeAndFilledAgainWithoutErrors) {
  // Compared with the count after removal, so checks installed by others do not disturb the
  // result.
  const std::size_t checks_before = km::content::content_system::document_checks().size();
  register_tabled();
  auto& obj = e.create_object("t");
  auto* t = obj.add_component<tabled>();
  // Besides counting the hit, this send lets the object remember the handler, which the removal
  // below must undo.
  obj.send_message("Hit");
  EXPECT_EQ(t->hits, 1);
  checks_run = 0;
  run_checks();
  EXPECT_EQ(checks_run, 1);

  tabled_table().unregister_types();
  EXPECT_FALSE(tabled_table().registered());
  obj.send_message("Hit", {}, km::send_options::dont_require_receiver);
  EXPECT_EQ(t->hits, 1) << "a handler taken back must not answer, though the object cached it";
  EXPECT_EQ(tabled::static_type().find_field("level"), nullptr);
  EXPECT_EQ(km::content::content_system::document_checks().size(), checks_before);

  register_tabled();
  EXPECT_TRUE(log_.errors().empty()) << ::testing::PrintToString(log_.errors());
  obj.send_message("Hit");
  EXPECT_EQ(t->hits, 2);
  EXPECT_NE(tabled::static_type().find_field("level"), nullptr);
  checks_run = 0;
  run_checks();
  EXPECT_EQ(checks_run, 1) << "the check is installed once, not once per fill";
}

// Both tables are filled and only one is emptied, so "Poke" must still be answered.
TEST_F(RegistrationTable, EachTableTakesBackOnlyItsOwn) {
  register_tabled();
  register_other();
  tabled_table().unregister_types();
  auto& obj = e.create_object("o");
  auto* o = obj.add_component<tabled_other>();
  obj.send_message("Poke");
  EXPECT_EQ(o->pokes, 1);
  EXPECT_TRUE(other_table().registered());
}

// Fills one table in the middle of filling another. "Hit" is registered after the inner fill has
// ended, so it must be noted in outer again; the empty handler list at the end proves that it was.
TEST_F(RegistrationTable, AFillRunFromAnotherKeepsItsRegistrationsToItself) {
  static km::registration_table outer;
  {
    km::registration_table::filling fill(outer);
    ASSERT_TRUE(fill);
    register_other();  // a table of its own, filled from inside this one
    km::type_builder<tabled>().message<&tabled::hit>("Hit");
  }
  // Called after the block has closed, so the fill has ended before its registrations are taken
  // back.
  outer.unregister_types();
  auto& obj = e.create_object("o");
  auto* o = obj.add_component<tabled_other>();
  obj.send_message("Poke");
  EXPECT_EQ(o->pokes, 1) << "the inner table's handler stays with the inner table";
  EXPECT_EQ(tabled::static_type().own_handlers().size(), 0u);
}

}  // namespace
}  // namespace km_test
