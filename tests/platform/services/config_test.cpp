// The configuration: the shipped file, the player's override on top, and what a broken or
// mistyped value does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/address_opener.h"
#include "platform/services/config.h"
#include "services_test.h"

namespace km::services {
namespace {

// Tests how the configuration is built from layers: the player's override, the shipped file and
// the built-in defaults, each used where the one before it has no usable value. load() takes the
// two files by path, while from_texts() takes their contents, the names to use in messages and the
// folder that relative promo addresses start from. The override tests write a file into a scratch
// folder, load it over the real shipped file and compare the result with a load that has no
// override. A problem has to leave an error line and a usable value behind.
fs::path shipped_config() { return source_dir() / "content/config.json"; }

TEST(ServicesConfig, ShippedFileLoadsWithoutProblemsAndEveryLinkCanBeOpened) {
  log_watch logs;
  // The empty second path means no override, so a file belonging to whoever runs the test plays no
  // part.
  const auto c = configuration::load(shipped_config(), {});
  EXPECT_EQ(c.problem_count(), 0u);
  EXPECT_TRUE(logs.errors().empty());
  const auto& v = c.values();
  EXPECT_FALSE(v.application_id.empty());
  EXPECT_FALSE(v.ads.game_id.empty());
  EXPECT_EQ(v.ads.interstitial_placement, "video");
  EXPECT_EQ(v.ads.rewarded_placement, "rewardedVideo");
  EXPECT_TRUE(v.remote_config_url.empty());
  EXPECT_TRUE(v.analytics.endpoint.empty());
  // The links are checked with the store schemes from the same file, so a store link whose scheme
  // is not listed there fails here.
  for (const std::string* link :
       {&v.links.own_store_page, &v.links.maker_store_page, &v.links.more_games, &v.links.privacy, &v.links.social}) {
    ASSERT_FALSE(link->empty());
    EXPECT_EQ(address_refusal(*link, v.store.schemes), std::nullopt) << *link;
  }
  // The prefix and the application id are each only half an address, so it is the joined text that
  // has to pass.
  EXPECT_EQ(address_refusal(v.store.web_prefix + v.application_id, v.store.schemes), std::nullopt);
  EXPECT_EQ(address_refusal(v.store.market_prefix + v.application_id, v.store.schemes), std::nullopt);
}

TEST(ServicesConfig, RelativePromoAddressResolvesToTheShippedFolder) {
  const auto c = configuration::load(shipped_config(), {});
  const std::string& base = c.values().promo_base_url;
  // lexically_normal() removes dot segments but keeps the trailing slash, so the expected address
  // ends in a slash that file names can follow.
  const std::string expected = "file://" + fs::absolute(source_dir() / "content/promo/").lexically_normal().string();
  // The source path holds only URL-safe bytes on the machines we build on; the escaping itself
  // is checked with a folder name that needs it below.
  EXPECT_EQ(base, expected);
  const fs::path list = fs::path(base.substr(7)) / "campaigns" / (c.values().application_id + ".json");
  EXPECT_NE(read_bytes(list), "<missing>") << list;
}

TEST(ServicesConfig, RelativePromoAddressIsEscapedAndAbsoluteOnesAreKept) {
  const std::string text = R"({"promo": {"base_url": "file://promo dir/"}})";
  // Only two slashes follow file:, so promo dir/ is relative and is joined to the folder in the
  // last argument. The spaces of both parts become %20.
  const auto c = configuration::from_texts(text, "shipped.json", "", "", "/opt/kest rel");
  EXPECT_EQ(c.values().promo_base_url, "file:///opt/kest%20rel/promo%20dir/");
  const auto abs =
      configuration::from_texts(R"({"promo": {"base_url": "file:///srv/promo"}})", "shipped.json", "", "", "/opt/x");
  // A third slash makes the path absolute: /opt/x is not used, and the only change is the slash
  // added at the end. The web address below is treated the same way.
  EXPECT_EQ(abs.values().promo_base_url, "file:///srv/promo/");
  const auto web = configuration::from_texts(R"({"promo": {"base_url": "https://promo.example/k"}})", "shipped.json",
                                             "", "", "/opt/x");
  EXPECT_EQ(web.values().promo_base_url, "https://promo.example/k/");
}

class ServicesConfigOverride : public ::testing::Test {
 protected:
  // Writes the text byte for byte, so a case can hold broken JSON or invalid UTF-8, and then loads
  // it over the real shipped file.
  configuration with_override(std::string_view text) {
    write_bytes(override_path(), text);
    return configuration::load(shipped_config(), override_path());
  }
  fs::path override_path() const { return dir_ / "kestrelmoor/config.json"; }
  // The baseline that the override tests compare with, so they need not repeat values from the
  // shipped file.
  configuration shipped() const { return configuration::load(shipped_config(), {}); }

  scratch_dir dir_;
};

TEST_F(ServicesConfigOverride, ReplacesOnlyTheKeysItNamesAtAnyDepth) {
  log_watch logs;
  const auto base = shipped();
  // Names one key at the top level and one inside each of two objects. If an object in the
  // override replaced the shipped one as a whole, ads would lose its game_id and links its social
  // address.
  const auto c =
      with_override(R"({"online": false, "ads": {"fill_rate": 0.25}, "links": {"privacy": "https://p.example/x"}})");
  EXPECT_TRUE(logs.errors().empty());
  EXPECT_FALSE(c.values().online);
  EXPECT_DOUBLE_EQ(c.values().ads.fill_rate, 0.25);
  EXPECT_EQ(c.values().links.privacy, "https://p.example/x");
  // Siblings of the overridden keys keep the shipped values.
  EXPECT_DOUBLE_EQ(c.values().ads.load_delay_seconds, base.values().ads.load_delay_seconds);
  EXPECT_EQ(c.values().ads.game_id, base.values().ads.game_id);
  EXPECT_EQ(c.values().links.social, base.values().links.social);
  EXPECT_EQ(c.values().application_id, base.values().application_id);
}

TEST_F(ServicesConfigOverride, MissingOverrideFileIsNotAProblem) {
  log_watch logs;
  // A path that leads nowhere counts as no override at all. A shipped file that cannot be found is
  // treated differently and does log an error.
  const auto c = configuration::load(shipped_config(), dir_ / "none/config.json");
  EXPECT_EQ(c.problem_count(), 0u);
  EXPECT_TRUE(logs.errors().empty());
}

// One bad value in the override: exactly one error line naming the file and the JSON path,
// and the shipped value is used.
struct bad_value_case {
  const char* name;
  const char* override_text;
  const char* pointer;  // as it must appear in the log line
  // Gets the values loaded with the bad override first and those of the shipped file alone second.
  std::function<void(const config_values& got, const config_values& shipped)> check;
};
void PrintTo(const bad_value_case& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ServicesConfigBadValue : public ServicesConfigOverride, public ::testing::WithParamInterface<bad_value_case> {};

TEST_P(ServicesConfigBadValue, LogsOneLineWithFileAndPathAndUsesTheShippedValue) {
  // Loaded before the log watch starts, so that the lines counted below come from the override
  // load alone.
  const auto base = shipped();
  log_watch logs;
  const auto c = with_override(GetParam().override_text);
  const auto errors = logs.errors();
  // Has to stop the test when it fails, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
  EXPECT_NE(errors[0].find(override_path().string()), std::string::npos) << errors[0];
  // The added space pins the end of the path: for /ads, a line about /ads/fill_rate does not
  // match.
  EXPECT_NE(errors[0].find(std::string(GetParam().pointer) + " "), std::string::npos) << errors[0];
  EXPECT_EQ(c.problem_count(), 1u);
  GetParam().check(c.values(), base.values());
}

// The cases cover wrong types, values outside their range, and texts of the right type that break
// a rule for their key. One bad entry costs the whole list: with market and file as schemes,
// market is not kept on its own, and the line names /store/schemes without an index. The
// script_link case needs the j delimiter because its text contains a parenthesis followed by a
// quote, which would end a plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesConfigBadValue,
    ::testing::Values(
        bad_value_case{
            "string_for_number", R"({"ads": {"fill_rate": "high"}})", "/ads/fill_rate",
            [](const config_values& g, const config_values& s) { EXPECT_EQ(g.ads.fill_rate, s.ads.fill_rate); }},
        bad_value_case{
            "number_out_of_range", R"({"ads": {"fill_rate": 1.5}})", "/ads/fill_rate",
            [](const config_values& g, const config_values& s) { EXPECT_EQ(g.ads.fill_rate, s.ads.fill_rate); }},
        bad_value_case{"negative_delay", R"({"ads": {"load_delay_seconds": -2}})", "/ads/load_delay_seconds",
                       [](const config_values& g, const config_values& s) {
                         // -2 has the right type, so a type check alone would let it through; the
                         // delay has a lower bound as well.
                         EXPECT_EQ(g.ads.load_delay_seconds, s.ads.load_delay_seconds);
                       }},
        bad_value_case{"string_for_bool", R"({"online": "yes"})", "/online",
                       [](const config_values& g, const config_values& s) { EXPECT_EQ(g.online, s.online); }},
        bad_value_case{"number_for_object", R"({"ads": 5})", "/ads",
                       [](const config_values& g, const config_values& s) {
                         // The 5 stands where a whole object belongs. It must not hide the shipped
                         // object below it, so fields inside ads are compared.
                         EXPECT_EQ(g.ads.game_id, s.ads.game_id);
                         EXPECT_EQ(g.ads.fill_rate, s.ads.fill_rate);
                       }},
        bad_value_case{
            "script_link", R"j({"links": {"privacy": "javascript:alert(1)"}})j", "/links/privacy",
            [](const config_values& g, const config_values& s) { EXPECT_EQ(g.links.privacy, s.links.privacy); }},
        bad_value_case{
            "link_with_space", R"({"links": {"social": "https://a.example/x y"}})", "/links/social",
            [](const config_values& g, const config_values& s) { EXPECT_EQ(g.links.social, s.links.social); }},
        bad_value_case{
            "file_as_store_scheme", R"({"store": {"schemes": ["market", "file"]}})", "/store/schemes",
            [](const config_values& g, const config_values& s) { EXPECT_EQ(g.store.schemes, s.store.schemes); }},
        bad_value_case{"fractional_queue_limit", R"({"analytics": {"queue_limit": 2.5}})", "/analytics/queue_limit",
                       [](const config_values& g, const config_values& s) {
                         // 2.5 is a number but not a whole one. It is refused, not cut down to 2.
                         EXPECT_EQ(g.analytics.queue_limit, s.analytics.queue_limit);
                       }},
        bad_value_case{"plain_http_file_endpoint", R"({"analytics": {"endpoint": "file:///tmp/x"}})",
                       "/analytics/endpoint",
                       [](const config_values& g, const config_values&) { EXPECT_TRUE(g.analytics.endpoint.empty()); }},
        bad_value_case{"game_id_with_slash", R"({"ads": {"game_id": "../x"}})", "/ads/game_id",
                       [](const config_values& g, const config_values& s) { EXPECT_EQ(g.ads.game_id, s.ads.game_id); }},
        bad_value_case{
            "empty_ad_screen_title", R"({"ads": {"screen": {"title": ""}}})", "/ads/screen/title",
            [](const config_values& g, const config_values& s) { EXPECT_EQ(g.ads.screen.title, s.ads.screen.title); }},
        bad_value_case{"ad_screen_tagline_with_a_newline", R"({"ads": {"screen": {"tagline": "one\ntwo"}}})",
                       "/ads/screen/tagline",
                       [](const config_values& g, const config_values& s) {
                         // In the raw string the \n is still two characters; the JSON parser turns
                         // it into a real newline, and that is what gets refused.
                         EXPECT_EQ(g.ads.screen.tagline, s.ads.screen.tagline);
                       }},
        bad_value_case{"ad_screen_pictures_as_text", R"({"ads": {"screen": {"campaign_pictures": "no"}}})",
                       "/ads/screen/campaign_pictures",
                       [](const config_values& g, const config_values& s) {
                         // The text "no" is not read as false; only a JSON boolean will do.
                         EXPECT_EQ(g.ads.screen.campaign_pictures, s.ads.screen.campaign_pictures);
                         EXPECT_EQ(g.ads.screen.title, s.ads.screen.title);  // the rest of the object merges
                       }}),
    services_test::by_name());

// A whole override file that cannot be used: one error line, every shipped value kept.
struct bad_file_case {
  const char* name;
  // A std::string, since two of the cases are built by joining generated text.
  std::string text;
  const char* reason_part;
};
void PrintTo(const bad_file_case& c, std::ostream* os) { *os << c.name; }

class ServicesConfigBadFile : public ServicesConfigOverride, public ::testing::WithParamInterface<bad_file_case> {};

TEST_P(ServicesConfigBadFile, IsIgnoredWithOneLine) {
  const auto base = shipped();
  log_watch logs;
  const auto c = with_override(GetParam().text);
  const auto errors = logs.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(override_path().string()), std::string::npos) << errors[0];
  // The reason is matched as well, so a file refused on other grounds than the case intends still
  // fails the test.
  EXPECT_NE(errors[0].find(GetParam().reason_part), std::string::npos) << errors[0];
  // Two values from different objects stand for the rest; no case text mentions either of them.
  EXPECT_EQ(c.values().ads.fill_rate, base.values().ads.fill_rate);
  EXPECT_EQ(c.values().links.privacy, base.values().links.privacy);
}

// The syntax error is the comma before the closing brace, and its message has to give the line.
// The too_deep text is 40 nested arrays against a limit of 32; its top level is an array too, but
// the depth has to be the reason given. The too_large text comes to 300 * 1024 + 9 = 307209 bytes
// of otherwise valid JSON. In invalid_utf8, C3 announces a two-byte character, but 28 cannot be
// its second byte.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesConfigBadFile,
    ::testing::Values(bad_file_case{"syntax_error", R"({"online": false,})", "line 1"},
                      bad_file_case{"top_level_array", "[1, 2]", "an array"},
                      bad_file_case{"too_deep", std::string(40, '[') + std::string(40, ']'), "deeper than 32"},
                      bad_file_case{"too_large", "{\"x\": \"" + std::string(300 * 1024, 'a') + "\"}", "larger than"},
                      bad_file_case{"invalid_utf8", "{\"application_id\": \"\xC3\x28\"}", "not valid JSON"},
                      bad_file_case{"empty", "", "not valid JSON"}),
    services_test::by_name());

TEST(ServicesConfig, MissingShippedFileGivesBuiltInDefaultsWithNoLinks) {
  log_watch logs;
  scratch_dir dir;
  const auto c = configuration::load(dir / "nothing.json", {});
  // One line for the missing file, and none for each value that then comes from the defaults.
  ASSERT_EQ(logs.errors().size(), 1u);
  EXPECT_NE(logs.errors()[0].find("nothing.json"), std::string::npos);
  EXPECT_TRUE(c.values().links.privacy.empty());
  EXPECT_TRUE(c.values().ads.game_id.empty());
  // Links and the game id have no built-in value, while the placement names and the online switch
  // do.
  EXPECT_EQ(c.values().ads.rewarded_placement, "rewardedVideo");
  EXPECT_TRUE(c.values().online);
}

TEST(ServicesConfig, GenericLookupsGoThroughTheLayersAndReportAWrongTypeOnce) {
  // Both layers hold /extra/level, but only the shipped one has it as a number.
  const auto c = configuration::from_texts(R"({"extra": {"level": 3, "name": "x", "on": true}})", "shipped.json",
                                           R"({"extra": {"level": "four"}})", "override.json", {});
  log_watch logs;
  // The override is asked first, its "four" is not a number, and the lookup goes on to the shipped
  // 3. The second call gives the same answer without logging the same complaint again.
  EXPECT_EQ(c.get_int("/extra/level", 0), 3);
  EXPECT_EQ(c.get_int("/extra/level", 0), 3);
  EXPECT_EQ(logs.count_with({"override.json", "/extra/level"}), 1u);
  EXPECT_EQ(c.get_string("/extra/name", "d"), "x");
  EXPECT_TRUE(c.get_bool("/extra/on", false));
  EXPECT_EQ(c.get_number("/extra/missing", 2.5), 2.5);
  // The key exists but holds true, and no layer has a string for it, so the caller's default is
  // returned. The boolean is not turned into text.
  EXPECT_EQ(c.get_string("/extra/on", "d"), "d");
}

TEST(ServicesConfig, OverridePathFollowsXdgConfigHomeThenHome) {
  {
    // An absolute XDG_CONFIG_HOME is used directly, without the .config folder that is added under
    // HOME.
    scoped_env xdg("XDG_CONFIG_HOME", "/xdg/conf");
    EXPECT_EQ(configuration::default_override_path(), fs::path("/xdg/conf/kestrelmoor/config.json"));
  }
  {
    scoped_env xdg("XDG_CONFIG_HOME", "relative/dir");  // not absolute: ignored, as the XDG rules say
    scoped_env home("HOME", "/home/p");
    EXPECT_EQ(configuration::default_override_path(), fs::path("/home/p/.config/kestrelmoor/config.json"));
  }
  {
    // Both have to be unset, as HOME alone would still give a path. The empty result is the same
    // value that load() takes as no override.
    scoped_env xdg("XDG_CONFIG_HOME", std::nullopt);
    scoped_env home("HOME", std::nullopt);
    EXPECT_TRUE(configuration::default_override_path().empty());
  }
}

TEST(ServicesConfig, EqualPlacementNamesFallBackToTheDefaultsPair) {
  log_watch logs;
  // Each name is fine alone; the fault is that they are equal. The names are in the shipped text
  // here, so the fallback is the built-in pair.
  const auto c = configuration::from_texts(
      R"({"ads": {"interstitial_placement": "same", "rewarded_placement": "same"}})", "shipped.json", "", "", {});
  EXPECT_EQ(c.values().ads.interstitial_placement, "video");
  EXPECT_EQ(c.values().ads.rewarded_placement, "rewardedVideo");
  // The pair is reported once, not once for each key.
  EXPECT_EQ(logs.errors().size(), 1u);
}

}  // namespace
}  // namespace km::services
