// Class-wide fields by "Class.field": reading, writing and the conversion rules of set().
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/static_fields.h"

namespace km_test {
namespace {

using km::static_value;

// Publishes the fixture's own members in the class-wide registry under "CoreProbe." names, then
// reads and writes them through those names. The constructor hands over plain addresses, so the
// destructor has to remove the same four names before the members go away. gtest builds a new
// fixture for each test and each table row, so all of them start from false, 3, 1.5 and "start".
// The parameterised fixture inherits this setup, and its refused rows rely on those starting
// values.
class CoreStaticFields : public ::testing::Test {
 protected:
  CoreStaticFields() {
    auto& f = km::static_fields::instance();
    f.add("CoreProbe.flag", &flag);
    f.add("CoreProbe.count", &count);
    f.add("CoreProbe.speed", &speed);
    f.add("CoreProbe.title", &title);
  }
  ~CoreStaticFields() override {
    auto& f = km::static_fields::instance();
    // One test has already removed the title by the time this runs, so remove() has to accept a
    // name that is no longer there.
    for (const char* n : {"CoreProbe.flag", "CoreProbe.count", "CoreProbe.speed", "CoreProbe.title"}) f.remove(n);
  }

  bool flag = false;
  int count = 3;
  float speed = 1.5f;
  std::string title = "start";
};

TEST_F(CoreStaticFields, GetReadsTheLiveValue) {
  auto& f = km::static_fields::instance();
  // Written straight to the member after add(): a registry that had copied the value at
  // registration would still answer 3.
  count = 11;
  EXPECT_EQ(f.get("CoreProbe.count"), static_value(11));
  EXPECT_EQ(f.get("CoreProbe.speed"), static_value(1.5f));
  EXPECT_EQ(f.get("CoreProbe.title"), static_value(std::string("start")));
  EXPECT_EQ(f.get("CoreProbe.flag"), static_value(false));
  EXPECT_FALSE(f.get("CoreProbe.missing").has_value());
  EXPECT_TRUE(f.contains("CoreProbe.count"));
  EXPECT_FALSE(f.contains("coreprobe.count")) << "names are exact";
}

struct set_case {
  const char* name;
  const char* field;
  static_value value;
  bool accepted;
  // For a refused row this is the fixture's starting value: 7.5 offered to count must leave 3, not
  // 7.
  static_value after;  // the field's value after the attempt
};

class CoreStaticFieldsSet : public CoreStaticFields, public ::testing::WithParamInterface<set_case> {};

TEST_P(CoreStaticFieldsSet, SetConvertsOnlyWhereNothingIsLost) {
  const set_case& c = GetParam();
  auto& f = km::static_fields::instance();
  std::string error;
  EXPECT_EQ(f.set(c.field, c.value, &error), c.accepted);
  // The message is filled exactly when the write is refused, so an accepted write must leave the
  // string empty.
  EXPECT_EQ(error.empty(), c.accepted) << error;
  EXPECT_EQ(f.get(c.field), c.after);
}

// Being whole is not enough for a real to become an int: 7.0 is taken as 7, but 1e20 has no
// fraction either and is refused because it lies far outside the int range. A bool does not count
// as a number: speed takes the int 2 but not true.
INSTANTIATE_TEST_SUITE_P(
    CoreKinds, CoreStaticFieldsSet,
    ::testing::Values(set_case{"bool_to_bool", "CoreProbe.flag", true, true, true},
                      set_case{"int_not_to_bool", "CoreProbe.flag", 1, false, false},
                      set_case{"int_to_int", "CoreProbe.count", 42, true, 42},
                      set_case{"whole_real_to_int", "CoreProbe.count", 7.0f, true, 7},
                      set_case{"negative_whole_real_to_int", "CoreProbe.count", -2.0f, true, -2},
                      set_case{"fractional_real_not_to_int", "CoreProbe.count", 7.5f, false, 3},
                      set_case{"huge_real_not_to_int", "CoreProbe.count", 1e20f, false, 3},
                      set_case{"text_not_to_int", "CoreProbe.count", std::string("4"), false, 3},
                      set_case{"real_to_real", "CoreProbe.speed", 0.25f, true, 0.25f},
                      set_case{"int_to_real", "CoreProbe.speed", 2, true, 2.0f},
                      set_case{"bool_not_to_real", "CoreProbe.speed", true, false, 1.5f},
                      set_case{"text_to_text", "CoreProbe.title", std::string("end"), true, std::string("end")},
                      set_case{"int_not_to_text", "CoreProbe.title", 5, false, std::string("start")}),
    [](const ::testing::TestParamInfo<set_case>& row) { return std::string(row.param.name); });

TEST_F(CoreStaticFields, UnknownFieldIsRefusedWithItsName) {
  std::string error;
  EXPECT_FALSE(km::static_fields::instance().set("CoreProbe.nope", 1, &error));
  EXPECT_NE(error.find("CoreProbe.nope"), std::string::npos) << error;
}

TEST_F(CoreStaticFields, RemovedFieldIsGoneAndNamesAreSorted) {
  auto& f = km::static_fields::instance();
  f.remove("CoreProbe.title");
  EXPECT_FALSE(f.contains("CoreProbe.title"));
  EXPECT_FALSE(f.set("CoreProbe.title", std::string("x")));
  const auto names = f.names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Looks for one name instead of comparing the whole list, since the registry is shared and may
  // hold fields from elsewhere.
  EXPECT_NE(std::find(names.begin(), names.end(), "CoreProbe.count"), names.end());
}

}  // namespace
}  // namespace km_test
