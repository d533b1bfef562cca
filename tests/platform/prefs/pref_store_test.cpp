/*
 * Checks that a profile gives back what was put in, with the same kind and the same bits, and that
 * reads of a missing key or another kind fall back to a default. Tests on a file usually write in
 * an inner scope so the store closes, then look at the table through a plain SQLite connection or
 * open the profile again; a value that had only lived in memory would be caught there. Two helpers
 * turn a pref_value into typed setter and getter calls, so parameterized tests can take their
 * cases from tables. Log lines are counted as part of the behaviour. The path tests at the end
 * change the process environment and restore it.
 */
#include "platform/prefs/pref_store.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "prefs_test_support.h"

namespace km {
namespace {

using prefs_test::error_lines;
using prefs_test::raw_db;

// Picks the setter from the alternative v holds, so a table of mixed values can drive the typed
// API. The last branch assumes a string; std::get would throw if pref_value gained a fourth
// alternative that is not handled here.
void set_value(pref_store& s, const std::string& key, const pref_value& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) {
    s.set_int(key, *i);
  } else if (const auto* f = std::get_if<float>(&v)) {
    s.set_float(key, *f);
  } else {
    s.set_string(key, std::get<std::string>(v));
  }
}

// The value as the store reads it back with the getter of v's kind, compared bit for bit.
void expect_reads_back(const pref_store& s, const std::string& key, const pref_value& v) {
  // pref_kind follows the order of the variant's alternatives, shifted by one because a missing
  // key has a kind of its own: a float has index 1 and kind 2. Reordering either type breaks this
  // cast. A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(s.kind_of(key), static_cast<pref_kind>(v.index() + 1)) << key;
  if (const auto* i = std::get_if<std::int32_t>(&v)) {
    // The defaults given here (12345, 9.5f, "fallback") match no value in the round trip table, so
    // a read that fell back to its default cannot pass for a good one.
    EXPECT_EQ(s.get_int(key, 12345), *i) << key;
  } else if (const auto* f = std::get_if<float>(&v)) {
    // Compared as bits because 0.0f == -0.0f is true, and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float(key, 9.5f)), std::bit_cast<std::uint32_t>(*f)) << key;
  } else {
    EXPECT_EQ(s.get_string(key, "fallback"), std::get<std::string>(v)) << key;
  }
}

struct round_trip_case {
  const char* name;
  std::string key;
  pref_value value;
  const char* sqlite_type;  // storage class the file must hold
};

// 20000 bytes do not fit in one 4096-byte database page, so SQLite has to spread the value over
// several. The repeating alphabet makes a lost or shifted piece visible, which a single repeated
// letter would not.
std::string long_string() {
  std::string s;
  for (int i = 0; i < 20000; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// GoogleTest finds this by argument type and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const round_trip_case& c, std::ostream* os) { *os << c.name; }

// The edges of each kind. 1e-38f lies just under the smallest normal float, about 1.18e-38, and
// 16777215 is 2^24 - 1, which uses all 24 bits of a float's precision. The string "00123" must
// stay text, since turning it into a number would drop the zeros. The embedded NUL needs the
// explicit length 3, or the string would end after "a". Infinities are stored, while NaN is
// refused and has its own test below.
const round_trip_case round_trip_cases[] = {
    {"int_zero", "i.zero", std::int32_t{0}, "integer"},
    {"int_negative", "i.neg", std::int32_t{-17}, "integer"},
    {"int_min", "i.min", std::numeric_limits<std::int32_t>::min(), "integer"},
    {"int_max", "i.max", std::numeric_limits<std::int32_t>::max(), "integer"},
    {"float_tenth", "f.tenth", 0.1f, "real"},
    {"float_negative_zero", "f.negzero", -0.0f, "real"},
    {"float_subnormal_1e38", "f.tiny", 1e-38f, "real"},
    {"float_denorm_min", "f.denorm", std::numeric_limits<float>::denorm_min(), "real"},
    {"float_max", "f.max", std::numeric_limits<float>::max(), "real"},
    {"float_lowest", "f.lowest", std::numeric_limits<float>::lowest(), "real"},
    {"float_large_odd", "f.large", 16777215.0f, "real"},
    {"float_whole", "f.whole", 3.0f, "real"},
    {"float_infinity", "f.inf", std::numeric_limits<float>::infinity(), "real"},
    {"float_neg_infinity", "f.ninf", -std::numeric_limits<float>::infinity(), "real"},
    {"string_empty", "s.empty", std::string(), "text"},
    {"string_quotes", "s.quotes", std::string(R"(it's "quoted" \ back)"), "text"},
    {"string_sql_text", "s.sql", std::string("'); DROP TABLE prefs; --"), "text"},
    {"string_arabic", "s.arabic", std::string("مرحبا بالعالم، القناص"), "text"},
    {"string_embedded_nul", "s.nul", std::string("a\0b", 3), "text"},
    {"string_digits", "s.digits", std::string("00123"), "text"},
    {"string_long", "s.long", long_string(), "text"},
    {"key_with_quotes_and_utf8", "ключ 'x' \"y\"", std::int32_t{7}, "integer"},
    {"empty_key", "", std::string("value of the empty key"), "text"},
};

class pref_round_trip : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<round_trip_case> {};

// Looks at one value three ways: from the store that wrote it, from the file through plain SQLite,
// and from a store opened afresh. The file check matters because a float saved as text could still
// read back correctly.
TEST_P(pref_round_trip, value_survives_memory_reopen_and_is_stored_natively) {
  const auto& c = GetParam();
  {
    auto s = pref_store::open(profile());
    ASSERT_TRUE(s.is_persistent()) << s.status().reason;
    set_value(s, c.key, c.value);
    expect_reads_back(s, c.key, c.value);
  }
  {
    raw_db raw(profile());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw.db, "SELECT typeof(value) FROM prefs WHERE key = ?1", -1, &st, nullptr),
              SQLITE_OK);
    // The length is passed explicitly, so the empty key is bound as empty text and not as NULL,
    // which would match no row. The null destructor tells SQLite not to copy the bytes; c.key
    // outlives the statement.
    sqlite3_bind_text(st, 1, c.key.data(), static_cast<int>(c.key.size()), nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), c.sqlite_type);
    // A statement left unfinalized would keep the connection from closing fully before the profile
    // is opened again.
    sqlite3_finalize(st);
  }
  auto reopened = pref_store::open(profile());
  expect_reads_back(reopened, c.key, c.value);
  EXPECT_EQ(reopened.size(), 1u);
  EXPECT_TRUE(error_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(kinds, pref_round_trip, ::testing::ValuesIn(round_trip_cases), prefs_test::by_name());

// What a key holds (nothing, or one kind) against what it is read as: every read that does not
// find its own kind returns the reader's default, or 0 / 0.0f / "" without one.
struct read_case {
  // nullopt means the key is never written.
  std::optional<pref_value> held;
  pref_kind read_as;
};

// There is no default label, so a compiler can warn when a new kind is not handled. The none case
// leaves the switch and gets "missing".
std::string kind_word(pref_kind k) {
  switch (k) {
    case pref_kind::int32:
      return "int";
    case pref_kind::float32:
      return "float";
    case pref_kind::string:
      return "string";
    case pref_kind::none:
      break;
  }
  return "missing";
}

// Builds the test name. A held 1.5f has index 1, so kind 2, and read as an int it gives
// "float_read_as_int". GoogleTest needs these names to be unique within the suite.
std::string case_name(const read_case& c) {
  const pref_kind held = c.held ? static_cast<pref_kind>(c.held->index() + 1) : pref_kind::none;
  return kind_word(held) + "_read_as_" + kind_word(c.read_as);
}

void PrintTo(const read_case& c, std::ostream* os) { *os << case_name(c); }

class pref_default_reads : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<read_case> {};

TEST_P(pref_default_reads, return_the_given_or_zero_default) {
  const auto& c = GetParam();
  auto s = pref_store::open_in_memory();
  if (c.held) set_value(s, "k", *c.held);
  // Three passes of two reads make six reads of the same key, enough to show that the log line
  // comes once and not per read.
  for (int pass = 0; pass < 3; ++pass) {
    switch (c.read_as) {
      case pref_kind::int32:
        EXPECT_EQ(s.get_int("k", -5), -5);
        EXPECT_EQ(s.get_int("k"), 0);
        break;
      case pref_kind::float32:
        EXPECT_EQ(s.get_float("k", 2.5f), 2.5f);
        // Zero bits mean +0.0f exactly; comparing with == would also accept -0.0f.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("k")), 0u);
        break;
      default:
        EXPECT_EQ(s.get_string("k", "dflt"), "dflt");
        EXPECT_EQ(s.get_string("k"), "");
        break;
    }
  }
  // Reading must neither create a missing key nor drop one that holds another kind.
  EXPECT_EQ(s.has_key("k"), c.held.has_value());
  // A mismatch read every frame must not flood the log: one info line per key, no errors.
  std::size_t mentions = 0;
  for (const auto& l : log::lines()) {
    EXPECT_EQ(l.lvl, log::level::info) << l.text;
    if (l.text.find("'k'") != std::string::npos) ++mentions;
  }
  // A mismatch is worth one line, while a missing key is an ordinary read and leaves none.
  EXPECT_EQ(mentions, c.held ? 1u : 0u);
}

// Three reads of a missing key, then the six ways to hold one kind and read another. "7" and "7.5"
// would parse as numbers, so these cases also show that the store does not convert.
INSTANTIATE_TEST_SUITE_P(held_vs_read, pref_default_reads,
                         ::testing::Values(read_case{std::nullopt, pref_kind::int32},
                                           read_case{std::nullopt, pref_kind::float32},
                                           read_case{std::nullopt, pref_kind::string},
                                           read_case{pref_value(1.5f), pref_kind::int32},
                                           read_case{pref_value(std::string("7")), pref_kind::int32},
                                           read_case{pref_value(std::int32_t{7}), pref_kind::float32},
                                           read_case{pref_value(std::string("7.5")), pref_kind::float32},
                                           read_case{pref_value(std::int32_t{7}), pref_kind::string},
                                           read_case{pref_value(7.5f), pref_kind::string}),
                         [](const auto& tp) { return case_name(tp.param); });

using pref_store_file = prefs_test::scratch_dir_test;

TEST_F(pref_store_file, overwriting_with_another_kind_replaces_the_row) {
  {
    auto s = pref_store::open(profile());
    s.set_int("volume", 80);
    s.set_string("volume", "loud");
    EXPECT_EQ(s.kind_of("volume"), pref_kind::string);
    EXPECT_EQ(s.get_int("volume", -1), -1);
    s.set_float("volume", 0.75f);
  }
  raw_db raw(profile());
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "1");
  // Checks the kind column and SQLite's own storage class together: the last write was a float, so
  // kind 2 and real. A row that kept either from the earlier int or string would differ.
  EXPECT_EQ(raw.text("SELECT kind || ':' || typeof(value) FROM prefs"), "2:real");
  auto s = pref_store::open(profile());
  EXPECT_EQ(s.get_float("volume"), 0.75f);
  EXPECT_EQ(s.get_string("volume", "none"), "none");
}

// An equal-looking write is skipped only when it would not change a single stored bit.
TEST_F(pref_store_file, rewriting_a_float_with_a_value_that_compares_equal_still_saves_it) {
  {
    auto s = pref_store::open(profile());
    s.set_float("zero", 0.0f);
    s.set_float("zero", -0.0f);
  }
  auto s = pref_store::open(profile());
  // The default 1.0f has a clear sign bit, so a missing key fails here just as a stored +0.0f
  // does.
  EXPECT_TRUE(std::signbit(s.get_float("zero", 1.0f)));
}

TEST_F(pref_store_file, many_keys_persist_and_dump_sorted_by_key) {
  std::vector<std::pair<std::string, pref_value>> expected;
  {
    auto s = pref_store::open(profile());
    for (int i = 0; i < 300; ++i) {
      // 7919 shares no factor with 300, so the 300 keys are all different but written out of
      // order: i = 1, 2, 3 gives key.119, key.238, key.57. A dump in insertion order would
      // therefore fail.
      const std::string key = "key." + std::to_string(i * 7919 % 300);
      pref_value v;
      if (i % 3 == 0) v = std::int32_t{i * -1000};
      if (i % 3 == 1) v = static_cast<float>(i) / 7.0f;
      // Lengths run from 0 to 39, and some strings are empty, as at i = 80.
      if (i % 3 == 2) v = std::string(static_cast<std::size_t>(i % 40), 'x');
      set_value(s, key, v);
      expected.emplace_back(key, v);
    }
  }
  // Sorts by bytes and not by number, so key.10 comes before key.2. The dump must use the same
  // order.
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  auto s = pref_store::open(profile());
  std::vector<std::pair<std::string, pref_value>> dumped;
  s.for_each([&](std::string_view key, pref_kind kind, const pref_value& v) {
    EXPECT_EQ(kind, static_cast<pref_kind>(v.index() + 1));
    dumped.emplace_back(std::string(key), v);
  });
  EXPECT_EQ(dumped, expected);
}

// The grouped write: every entry lands, a key named twice keeps its last value, a key that held
// another kind becomes an int, and an in-memory store holds them too.
TEST_F(pref_store_file, values_written_together_all_land) {
  {
    auto s = pref_store::open(profile());
    s.set_string("item", "none");
    s.set_int("coins", 500);
    s.set_ints({{"coins", 100}, {"item", 1}, {"count", 3}, {"count", 5}});
    EXPECT_EQ(s.get_int("coins"), 100);
    EXPECT_EQ(s.kind_of("item"), pref_kind::int32);
    EXPECT_EQ(s.get_int("count"), 5);
  }
  raw_db raw(profile());
  // Joins the whole table into one string, so a second row for count or a leftover "none" under
  // item would show as well.
  EXPECT_EQ(raw.text("SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM prefs ORDER BY key)"),
            "coins=100,count=5,item=1");
  auto memory = pref_store::open_in_memory();
  memory.set_ints({{"coins", 7}, {"item", 1}});
  EXPECT_EQ(memory.get_int("coins"), 7);
  EXPECT_EQ(memory.get_int("item"), 1);
}

TEST_F(pref_store_file, deletes_persist) {
  {
    auto s = pref_store::open(profile());
    s.set_int("a", 1);
    s.set_float("b", 2.0f);
    s.set_string("c", "three");
    s.delete_key("b");
    // Deleting a key that does not exist is not an error; the check at the end of the test would
    // see a line for it.
    s.delete_key("never-there");
    EXPECT_FALSE(s.has_key("b"));
    EXPECT_EQ(s.kind_of("b"), pref_kind::none);
  }
  {
    auto s = pref_store::open(profile());
    EXPECT_TRUE(s.has_key("a"));
    EXPECT_FALSE(s.has_key("b"));
    EXPECT_TRUE(s.has_key("c"));
    s.delete_all();
    EXPECT_EQ(s.size(), 0u);
    // Written after delete_all in the same session, so the reopen must find this key and none of
    // the wiped ones.
    s.set_int("after", 4);
  }
  auto s = pref_store::open(profile());
  EXPECT_EQ(s.size(), 1u);
  EXPECT_EQ(s.get_int("after"), 4);
  EXPECT_TRUE(error_lines().empty());
}

TEST_F(pref_store_file, nan_is_refused_and_the_old_value_kept) {
  {
    auto s = pref_store::open(profile());
    s.set_float("sensitivity", 1.5f);
    // SQLite stores a NaN as NULL, which could not be read back as a float. The refused write must
    // leave 1.5f both in memory and in the file, and log one line naming the key.
    s.set_float("sensitivity", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.get_float("sensitivity"), 1.5f);
  }
  const auto errors = error_lines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'sensitivity'"), std::string::npos) << errors[0];
  EXPECT_EQ(pref_store::open(profile()).get_float("sensitivity"), 1.5f);
}

// Rows a tool wrote with a value that does not match the kind column: the rest of the profile
// is still the player's, so it loads and only those rows are left out.
TEST_F(pref_store_file, rows_whose_value_does_not_match_their_kind_are_skipped_with_one_error) {
  {
    auto s = pref_store::open(profile());
    s.set_int("good", 3);
  }
  {
    raw_db raw(profile());
    // One mismatch of each sort: text under the int kind, an integer above the int32 maximum of
    // 2147483647, and a blob under the string kind. The three share one error line that gives
    // their count and the file.
    raw.exec("INSERT INTO prefs VALUES('bad.text', 1, 'x'), ('bad.range', 1, 5000000000), ('bad.blob', 3, x'00')");
  }
  auto s = pref_store::open(profile());
  EXPECT_TRUE(s.is_persistent());
  EXPECT_EQ(s.get_int("good"), 3);
  EXPECT_EQ(s.size(), 1u);
  const auto errors = error_lines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("3 value(s)"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(profile().native()), std::string::npos) << errors[0];
}

TEST_F(pref_store_file, a_moved_from_store_logs_misuse_instead_of_crashing) {
  auto a = pref_store::open_in_memory();
  a.set_int("x", 1);
  pref_store b = std::move(a);
  a.set_int("x", 2);                // NOLINT(bugprone-use-after-move): the misuse under test
  EXPECT_EQ(a.get_int("x", 9), 9);  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(a.is_persistent());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(b.get_int("x"), 1);
  // One line for each of the three calls on a: the write, the read and is_persistent(). The write
  // of 2 must not reach b, which still holds 1.
  EXPECT_EQ(error_lines().size(), 3u);
}

TEST_F(pref_store_file, an_empty_path_runs_in_memory_instead_of_in_a_temporary_file) {
  auto s = pref_store::open("");
  EXPECT_FALSE(s.is_persistent());
  // Falling back to memory was not asked for here, so it is reported, unlike open_in_memory(),
  // which leaves the status reason empty.
  EXPECT_EQ(error_lines().size(), 1u);
  s.set_int("x", 1);
  EXPECT_EQ(s.get_int("x"), 1);
}

TEST(pref_store_memory, open_in_memory_says_so_and_keeps_values) {
  auto s = pref_store::open_in_memory();
  EXPECT_FALSE(s.is_persistent());
  EXPECT_EQ(s.status().storage, pref_storage::memory);
  EXPECT_TRUE(s.status().reason.empty());
  EXPECT_TRUE(s.path().empty());
  s.set_string("name", "Ash");
  EXPECT_EQ(s.get_string("name"), "Ash");
}

// default_profile_path() under each environment; the fixture puts the variables back.
struct env_case {
  const char* name;
  const char* xdg;  // nullptr: unset
  // Must not be nullptr, since the test hands it straight to setenv.
  const char* home;
  const char* expected;
};

void PrintTo(const env_case& c, std::ostream* os) { *os << c.name; }

// The environment belongs to the whole process, so a changed HOME would leak into later tests.
// TearDown also runs after a failed assertion.
class default_path : public ::testing::TestWithParam<env_case> {
 protected:
  void SetUp() override {
    for (const char* v : {"XDG_DATA_HOME", "HOME"}) {
      const char* old = std::getenv(v);
      // Copies the text, because the pointer from getenv may stop being valid once setenv changes
      // the variable.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        // A variable that was unset goes back to unset, which is not the same as being set to an
        // empty string.
        unsetenv(name.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(default_path, follows_xdg_data_home_then_home) {
  const auto& c = GetParam();
  if (c.xdg != nullptr) {
    setenv("XDG_DATA_HOME", c.xdg, 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  setenv("HOME", c.home, 1);
  EXPECT_EQ(default_profile_path(), std::filesystem::path(c.expected));
}

// Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all lead to
// .local/share under HOME, so the profile's place does not depend on the directory the game was
// started from.
INSTANTIATE_TEST_SUITE_P(
    env, default_path,
    ::testing::Values(env_case{"xdg_set", "/data/me", "/home/me", "/data/me/kestrelmoor/profile.sqlite3"},
                      env_case{"xdg_unset", nullptr, "/home/me", "/home/me/.local/share/kestrelmoor/profile.sqlite3"},
                      env_case{"xdg_empty", "", "/home/me", "/home/me/.local/share/kestrelmoor/profile.sqlite3"},
                      env_case{"xdg_relative", "rel/data", "/home/me",
                               "/home/me/.local/share/kestrelmoor/profile.sqlite3"}),
    prefs_test::by_name());

}  // namespace
}  // namespace km
