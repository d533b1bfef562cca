// The XML reader for language files: reading elements, and where and why a broken file fails.
#include <string>

#include <gtest/gtest.h>

#include "platform/services/xml_reader.h"
#include "services_test.h"

namespace km::services {
namespace {

// Feeds small XML texts and files to xml_document and checks both outcomes. A good parse gives a
// root element whose attributes, text, children and siblings can be walked; a failed one gives no
// root, a problem with a reason and, where there is one, a line and column, plus one logged error.
// The broken texts run as a table through one parameterised test, and log_watch collects the
// errors logged while it is in scope.
constexpr const char* language_file = R"(<?xml version="1.0" encoding="utf-8"?>
<language name="English" code="en">
  <!-- menu -->
  <string id="play">Play</string>
  <string id="quit">Quit &amp; leave</string>
  <group id="hud">
    <string id="ammo"><![CDATA[Ammo: <b>%d</b>]]></string>
  </group>
  <string id="hello">Grüß dich ✓</string>
</language>
)";

TEST(ServicesXml, ReadsElementsAttributesAndText) {
  const auto doc = xml_document::parse(language_file, "en.xml");
  ASSERT_TRUE(doc.ok()) << doc.problem().reason;
  const auto root = doc.root();
  ASSERT_TRUE(root);
  EXPECT_EQ(root.name(), "language");
  EXPECT_EQ(root.attribute("code"), "en");
  EXPECT_EQ(root.attribute("missing", "def"), "def");
  EXPECT_FALSE(root.has_attribute("missing"));
  const auto strings = root.children("string");
  // The ASSERT guards the indexing below. Three, not four: play, quit and hello are direct
  // children, while ammo sits inside the group and is not counted.
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0].attribute("id"), "play");
  EXPECT_EQ(strings[1].text(), "Quit & leave");
  EXPECT_EQ(strings[2].text(), "Grüß dich ✓");
  // Three strings plus the one group make four.
  EXPECT_EQ(root.children().size(), 4u);  // the comment is not an element
  // CDATA content arrives as plain characters, so <b> stays in the text instead of becoming a
  // child element.
  EXPECT_EQ(root.child("group").child("string").text(), "Ammo: <b>%d</b>");
  EXPECT_EQ(strings[0].next_sibling("string").attribute("id"), "quit");
  EXPECT_FALSE(root.child("nothing"));
  EXPECT_FALSE(root.child("nothing").child("x"));  // an empty view answers emptily
  EXPECT_EQ(root.child("nothing").text(), "");
}

struct broken_case {
  const char* name;
  std::string text;
  std::size_t line;
  std::size_t column;
  const char* reason_part;
};
// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const broken_case& c, std::ostream* os) { *os << c.name; }

class ServicesXmlBroken : public ::testing::TestWithParam<broken_case> {};

TEST_P(ServicesXmlBroken, GivesLineColumnAndReason) {
  const auto& c = GetParam();
  // Must exist before the parse, because the check below expects exactly the one line this parse
  // logs.
  log_watch logs;
  const auto doc = xml_document::parse(c.text, "lang.xml");
  ASSERT_FALSE(doc.ok());
  EXPECT_FALSE(doc.root());
  EXPECT_EQ(doc.problem().line, c.line);
  EXPECT_EQ(doc.problem().column, c.column);
  EXPECT_NE(doc.problem().reason.find(c.reason_part), std::string::npos) << doc.problem().reason;
  ASSERT_EQ(logs.errors().size(), 1u);
  EXPECT_NE(logs.errors()[0].find("lang.xml:" + std::to_string(c.line) + ":" + std::to_string(c.column)),
            std::string::npos)
      << logs.errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Services, ServicesXmlBroken,
                         ::testing::Values(
                             // The place is the start of the offending name.
                             broken_case{"mismatched_end", "<a>\n  <b>x</c>\n</a>", 2, 9, "mismatch"},
                             broken_case{"unclosed_root", "<a>\n<b/>\n", 2, 5, "mismatch"},
                             broken_case{"bad_attribute", "<a>\n<b x=1/>\n</a>", 2, 6, "attribute"},
                             // Columns count characters, not bytes: "é" is one column.
                             broken_case{"after_multibyte", "<a>\n<é>x</e>\n</a>", 2, 7, "mismatch"},
                             broken_case{"invalid_utf8", "<a>\n  ok\n  caf\xE9\n</a>", 3, 6, "UTF-8"},
                             broken_case{"empty", "", 1, 1, "No document element"},
                             broken_case{"bom_then_broken", "\xEF\xBB\xBF<a><b></a>", 1, 9, "mismatch"}),
                         services_test::by_name());

TEST(ServicesXml, ByteOrderMarkIsAccepted) {
  const auto doc = xml_document::parse("\xEF\xBB\xBF<a x=\"1\"/>", "bom.xml");
  ASSERT_TRUE(doc.ok()) << doc.problem().reason;
  EXPECT_EQ(doc.root().attribute("x"), "1");
}

TEST(ServicesXml, SizeCapAndMissingFileHaveNoPosition) {
  log_watch logs;
  // The tags add seven bytes to a filling that already has the full permitted size, so the text is
  // over the cap.
  const std::string big = "<a>" + std::string(max_xml_bytes, 'x') + "</a>";
  const auto d = xml_document::parse(big, "big.xml");
  EXPECT_FALSE(d.ok());
  EXPECT_EQ(d.problem().line, 0u);
  EXPECT_NE(d.problem().reason.find("larger than"), std::string::npos);
  scratch_dir dir;
  const auto m = xml_document::load_file(dir / "none.xml");
  EXPECT_FALSE(m.ok());
  // One line for the oversized text and one for the file that was never written.
  EXPECT_EQ(logs.errors().size(), 2u);
}

TEST(ServicesXml, LoadsAFile) {
  scratch_dir dir;
  write_bytes(dir / "en.xml", language_file);
  const auto doc = xml_document::load_file(dir / "en.xml");
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc.root().attribute("name"), "English");
}

TEST(ServicesXml, DefaultDocumentIsEmptyAndNotOk) {
  const xml_document d;
  EXPECT_FALSE(d.ok());
  EXPECT_FALSE(d.root());
}

}  // namespace
}  // namespace km::services
