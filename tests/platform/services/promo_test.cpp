// Promotion data: the shipped layout is complete and valid, and the campaign reader leaves out
// exactly the entries that break a rule.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/config.h"
#include "platform/services/connectivity.h"
#include "platform/services/curl_web_client.h"
#include "platform/services/picture.h"
#include "platform/services/promo.h"
#include "services_test.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawnp further
// down so that the child process gets the same environment as the test. The declaration has to
// stay at global scope, because inside km::services it would name a different variable.
extern char** environ;

namespace km::services {
namespace {

promo_rules test_rules() {
  promo_rules r;
  r.store_prefix = "https://store.example/details?id=";
  r.store_schemes = {"market"};
  return r;
}

fs::path promo_dir() { return source_dir() / "content/promo"; }

// The span only points into b, so b has to stay alive until decode_picture returns. The result
// carries either an image or an error, and callers check ok() before they look at the size.
decoded_picture decode_file(const fs::path& p) {
  const std::string b = read_bytes(p);
  return decode_picture(std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
}

// Judges the shipped list by the rules in the shipped configuration rather than by test_rules(),
// so a change to either file can make this fail.
TEST(ServicesPromo, ShippedCampaignIsValidAndEveryPictureItNamesDecodes) {
  const auto config = configuration::load(source_dir() / "content/config.json", {});
  const auto& v = config.values();
  const fs::path list = promo_dir() / "campaigns" / (v.application_id + ".json");
  promo_rules rules;
  rules.store_prefix = v.store.web_prefix;
  rules.store_schemes = v.store.schemes;
  const auto c = read_campaign(read_bytes(list), rules);
  EXPECT_TRUE(c.document_ok);
  // The text after << is evaluated only when the check fails, which is when problems has a first
  // element to read.
  EXPECT_TRUE(c.problems.empty()) << c.problems[0].reason;
  // An ASSERT rather than an EXPECT, because games[0] is read at the end of the test and must
  // exist by then.
  ASSERT_GE(c.games.size(), 2u);
  for (const auto& g : c.games) {
    EXPECT_EQ(g.store_id.find(v.application_id), std::string::npos) << "a game should not promote itself";
    const auto icon = decode_file(promo_dir() / g.icon);
    ASSERT_TRUE(icon.ok()) << g.icon << ": " << icon.error;
    EXPECT_EQ(icon.image.width, 64);
    EXPECT_EQ(icon.image.height, 64);
    // A picture is optional in an entry. The icon above has no such check, because the reader must
    // not let an entry through without one.
    if (!g.picture.empty()) {
      const auto pic = decode_file(promo_dir() / g.picture);
      ASSERT_TRUE(pic.ok()) << g.picture << ": " << pic.error;
      EXPECT_GT(pic.image.width, pic.image.height);  // landscape, like the game
    }
  }
  // An entry without a link gets the store prefix + its id.
  EXPECT_EQ(c.games[0].link, v.store.web_prefix + c.games[0].store_id);
}

// Runs the generator script in its --check mode as a child process and takes exit status 0 to mean
// that the pictures match. Without python3 the test is skipped, not failed.
TEST(ServicesPromo, CommittedPicturesMatchTheirGenerator) {
  if (!services_test::on_path("python3")) GTEST_SKIP() << "python3 is not on PATH";
  const std::string script = (promo_dir() / "make_icons.py").string();
  // args owns the text and argv only holds pointers into it, so args must not be changed or
  // destroyed before the spawn call has returned.
  std::vector<std::string> args = {"python3", script, "--check"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // The spawned program finds the end of its arguments by this null pointer, since no count is
  // passed.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns an error number directly, with 0 for success. Stopping here on failure
  // matters, because pid would not name a child and waitpid on 0 would wait for whichever child of
  // the process group ends.
  ASSERT_EQ(::posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first. A script
  // killed by a signal therefore fails as well.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run content/promo/make_icons.py and commit its output";
}

// A list of one good entry and one entry under test: the good one always stays.
struct entry_case {
  const char* name;
  // Pasted as it stands into the games array, so it must be well-formed JSON by itself. A syntax
  // error here would spoil the whole document and fail the document_ok check instead of testing
  // the entry.
  const char* entry;  // JSON object text
  const char* field;  // the field the problem names; "" for the entry itself
  // Searched for inside the reason, so the rest of the message can be reworded without touching
  // the case.
  const char* reason_part;
};
// GoogleTest finds this through the namespace of entry_case and prints the case name in its
// messages. Without it the parameter would be shown as raw bytes.
void PrintTo(const entry_case& c, std::ostream* os) { *os << c.name; }

class ServicesPromoEntry : public ::testing::TestWithParam<entry_case> {};

// The good entry is number 0 and the one under test is number 1 in the JSON array, which is why
// the problem must name entry 1. Checking that "Good" is still there shows that one bad entry
// doesn't take its neighbour with it.
TEST_P(ServicesPromoEntry, BadEntryIsLeftOutAndNamed) {
  const std::string text =
      std::string(R"({"games": [{"name": "Good", "store_id": "a.good", "icon": "icons/g.png"}, )") + GetParam().entry +
      "]}";
  const auto c = read_campaign(text, test_rules());
  EXPECT_TRUE(c.document_ok);
  ASSERT_EQ(c.games.size(), 1u);
  EXPECT_EQ(c.games[0].name, "Good");
  // At least one, not exactly one, so a bad entry may give rise to further problems. Only the
  // first is compared with the case.
  ASSERT_GE(c.problems.size(), 1u);
  EXPECT_EQ(c.problems[0].entry, 1u);
  EXPECT_EQ(c.problems[0].field, GetParam().field);
  EXPECT_NE(c.problems[0].reason.find(GetParam().reason_part), std::string::npos) << c.problems[0].reason;
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServicesPromoEntry,
    ::testing::Values(
        entry_case{"not_an_object", R"("Harbour")", "", "object"},
        entry_case{"missing_name", R"({"store_id": "a.b", "icon": "icons/x.png"})", "name", "missing"},
        entry_case{"number_name", R"({"name": 5, "store_id": "a.b", "icon": "icons/x.png"})", "name", "string"},
        entry_case{
            "long_name",
            R"({"name": "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "store_id": "a.b", "icon": "icons/x.png"})",
            "name", "longer than 64"},
        entry_case{"control_in_name", R"({"name": "a\u0007b", "store_id": "a.b", "icon": "icons/x.png"})", "name",
                   "control"},
        entry_case{"store_id_with_slash", R"({"name": "N", "store_id": "a/b", "icon": "icons/x.png"})", "store_id",
                   "letters"},
        entry_case{"repeated_store_id", R"({"name": "N", "store_id": "a.good", "icon": "icons/x.png"})", "store_id",
                   "repeats"},
        entry_case{"icon_climbs_out", R"({"name": "N", "store_id": "a.b", "icon": "../../etc/passwd.png"})", "icon",
                   "'..'"},
        entry_case{"icon_absolute", R"({"name": "N", "store_id": "a.b", "icon": "/etc/x.png"})", "icon", "relative"},
        entry_case{"icon_not_a_picture", R"({"name": "N", "store_id": "a.b", "icon": "icons/x.svg"})", "icon", ".png"},
        entry_case{"icon_with_query", R"({"name": "N", "store_id": "a.b", "icon": "icons/x.png?y=1"})", "icon",
                   "letters"},
        entry_case{"picture_bad", R"({"name": "N", "store_id": "a.b", "icon": "icons/x.png", "picture": "p//x.png"})",
                   "picture", "empty"},
        entry_case{"javascript_link",
                   R"j({"name": "N", "store_id": "a.b", "icon": "icons/x.png", "link": "javascript:alert(1)"})j",
                   "link", "javascript"},
        entry_case{"file_link",
                   R"({"name": "N", "store_id": "a.b", "icon": "icons/x.png", "link": "file:///etc/passwd"})", "link",
                   "file"},
        entry_case{"link_with_space",
                   R"({"name": "N", "store_id": "a.b", "icon": "icons/x.png", "link": "https://a.example/a b"})",
                   "link", "may not appear"},
        entry_case{"empty_link", R"({"name": "N", "store_id": "a.b", "icon": "icons/x.png", "link": ""})", "link",
                   "empty"},
        entry_case{"link_not_a_string", R"({"name": "N", "store_id": "a.b", "icon": "icons/x.png", "link": 1})", "link",
                   "string"}),
    services_test::by_name());

struct document_case {
  const char* name;
  // An owning string, unlike the pointers beside it, because two of the cases join their text at
  // run time.
  std::string text;
  const char* reason_part;
};
void PrintTo(const document_case& c, std::ostream* os) { *os << c.name; }

class ServicesPromoDocument : public ::testing::TestWithParam<document_case> {};

// Covers faults of the document as a whole: no game is kept and exactly one problem explains why,
// in contrast to the entry cases, where the rest of the list survives.
TEST_P(ServicesPromoDocument, UnreadableListShowsNothing) {
  const auto c = read_campaign(GetParam().text, test_rules());
  EXPECT_FALSE(c.document_ok);
  EXPECT_TRUE(c.games.empty());
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_NE(c.problems[0].reason.find(GetParam().reason_part), std::string::npos) << c.problems[0].reason;
}

// "no_games" has version 1 and "future_version" has a proper games array, so each is refused for
// one reason only. "too_deep" puts 10 nested arrays inside the games array and the outer object,
// 12 levels in all. "too_large" is 70000 letters plus 22 characters of JSON around them, 70022
// bytes, and is otherwise valid.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesPromoDocument,
    ::testing::Values(
        document_case{"not_json", "{games: []}", "not valid JSON"}, document_case{"array", "[]", "object"},
        document_case{"no_games", R"({"version": 1})", "\"games\""},
        document_case{"games_not_array", R"({"games": {}})", "\"games\""},
        document_case{"future_version", R"({"version": 2, "games": []})", "version"},
        document_case{"too_deep", "{\"games\": [" + std::string(10, '[') + std::string(10, ']') + "]}", "deeper"},
        document_case{"too_large", "{\"games\": [], \"x\": \"" + std::string(70000, 'a') + "\"}", "larger than"}),
    services_test::by_name());

// The ids run from g.0 to g.39, so the rule against repeated ids stays out of play, while names
// and icons may be shared. The test needs max_campaign_games to be below 40; raising the cap that
// far means adding entries here. However many entries are cut, a single problem reports it.
TEST(ServicesPromo, MoreThanTheCapIsCutWithOneProblem) {
  std::string text = R"({"games": [)";
  for (int i = 0; i < 40; ++i) {
    // JSON allows no trailing comma, so the separator goes in front of each entry except the
    // first.
    if (i) text += ",";
    text += R"({"name": "G", "store_id": "g.)" + std::to_string(i) + R"(", "icon": "icons/g.png"})";
  }
  text += "]}";
  const auto c = read_campaign(text, test_rules());
  EXPECT_EQ(c.games.size(), max_campaign_games);
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_NE(c.problems[0].reason.find("left out"), std::string::npos);
}

// A missing link is built from the prefix and the id. With the prefix cleared there is nothing to
// build it from, so an entry that is otherwise fine is left out and the problem names the link
// field.
TEST(ServicesPromo, EntryWithoutLinkNeedsAStorePrefix) {
  promo_rules r = test_rules();
  r.store_prefix.clear();
  const auto c = read_campaign(R"({"games": [{"name": "N", "store_id": "a.b", "icon": "icons/x.png"}]})", r);
  EXPECT_TRUE(c.games.empty());
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_EQ(c.problems[0].field, "link");
}

// The absolute icon path supplies exactly one problem. Its log line is made of the list name given
// by the caller, the zero-based position of the entry and the field.
TEST(ServicesPromo, ProblemsAreLoggedWithTheListAndEntry) {
  log_watch logs;
  const auto c = read_campaign(R"({"games": [{"name": "N", "store_id": "a.b", "icon": "/x.png"}]})", test_rules());
  log_problems(c, "campaigns/x.json");
  ASSERT_EQ(logs.errors().size(), 1u);
  EXPECT_NE(logs.errors()[0].find("campaigns/x.json: games[0].icon"), std::string::npos) << logs.errors()[0];
}

TEST(ServicesPromo, AddressesAreBuiltOnlyFromPlainIds) {
  EXPECT_EQ(campaign_url("file:///p/", "com.k.s"), "file:///p/campaigns/com.k.s.json");
  EXPECT_EQ(campaign_url("https://h.example/p", "com.k.s"), "https://h.example/p/campaigns/com.k.s.json");
  EXPECT_EQ(campaign_url("file:///p/", "../x"), "");
  EXPECT_EQ(campaign_url("file:///p/", ""), "");
  EXPECT_EQ(promo_asset_url("https://h.example/p", "icons/a.png"), "https://h.example/p/icons/a.png");
}

TEST(ServicesPromo, FetchesTheShippedCampaignThroughTheWebClient) {
  const auto config = configuration::load(source_dir() / "content/config.json", {});
  const auto& v = config.values();
  connectivity net(false);  // local files need no network
  curl_web_client web(&net);
  promo_rules rules;
  rules.store_prefix = v.store.market_prefix;
  rules.store_schemes = v.store.schemes;
  std::optional<promo_campaign> got;
  fetch_campaign(web, v.promo_base_url, v.application_id, rules, [&](const promo_campaign& c) { got = c; });
  // The answer arrives through web.poll(), so the client is polled until the callback has filled
  // got. The limit of 10 s keeps a lost answer from hanging the run, and the ASSERT after it
  // reports that case.
  run_frames_until([&] { return got.has_value(); }, [&] { web.poll(); }, 10s);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->document_ok);
  EXPECT_TRUE(got->problems.empty());
  ASSERT_FALSE(got->games.empty());
  // rfind with position 0 can match only at the very start, so this is a test for the beginning of
  // the link.
  EXPECT_EQ(got->games[0].link.rfind("market://", 0), 0u);
  // And an icon it names, by its address.
  std::optional<web_answer> icon;
  web.get_picture(promo_asset_url(v.promo_base_url, got->games[0].icon), [&](const web_answer& a) { icon = a; });
  run_frames_until([&] { return icon.has_value(); }, [&] { web.poll(); }, 10s);
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->ok()) << icon->error;
  EXPECT_EQ(icon->image.width, 64);
}

// The network counts as online here, so the failure comes from the folder that doesn't exist and
// not from being offline. The callback still runs, with a campaign shaped like the one for an
// unreadable document.
TEST(ServicesPromo, FetchFailureIsOneDocumentProblem) {
  log_watch logs;
  connectivity net(true);
  curl_web_client web(&net);
  std::optional<promo_campaign> got;
  fetch_campaign(web, "file:///nonexistent-km-promo/", "com.k.s", test_rules(),
                 [&](const promo_campaign& c) { got = c; });
  run_frames_until([&] { return got.has_value(); }, [&] { web.poll(); }, 10s);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->document_ok);
  ASSERT_EQ(got->problems.size(), 1u);
  EXPECT_NE(got->problems[0].reason.find("could not be fetched"), std::string::npos);
}

}  // namespace
}  // namespace km::services
