/*
 * Parses JSON text into plain structs by field name, writes them back, and checks the exact errors
 * on the way. Two sample records are made known through a macro, and a table of inputs runs
 * against the larger one. A good input is described by how it changes a default Profile, a bad one
 * by the start of its message. The later tests cover what errors may reveal, the round trip and
 * text that is not valid UTF-8.
 */
#include "engine/data/record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace game {

struct Reward {
  std::string code;
  int amount = 0;
  bool operator==(const Reward&) const = default;
};
// The order of the names is the order in which fields are written.
INKFALL_RECORD(Reward, code, amount);

// Most defaults differ from zero or empty, so a field that keeps its default can be told from one
// that was cleared. The optional starts with a value, which makes null and an absent key give
// different results.
struct Profile {
  std::string name = "guest";
  int level = 1;
  float volume = 0.5f;
  bool music = true;
  std::uint8_t difficulty = 2;
  std::int64_t coins = 0;
  Reward featured{"starter", 5};
  std::vector<Reward> rewards;
  std::vector<int> scores;
  std::optional<std::string> email = "unset@example.com";
  std::map<std::string, int> best;
  bool operator==(const Profile&) const = default;
};
// A member has to be listed here to be read or written, so a new field needs its name added as
// well as its declaration.
INKFALL_RECORD(Profile, name, level, volume, music, difficulty, coins, featured, rewards, scores,
               email, best);

}  // namespace game

namespace engine::data {
namespace {

using game::Profile;
using game::Reward;

// A case sets either expect or error. With an error the function is left empty, and calling it
// would throw, so the test looks at error first.
struct Case {
  const char* name;
  const char* text;
  // For a good input: how the record differs from a default one. Unused when `error` is set.
  std::function<void(Profile&)> expect;
  const char* error = nullptr;  // expected message, in full or as its beginning
};

// Byte positions count from zero: in the trailing comma case the closing brace is byte 12, and
// cut-off text is reported at its length, such as 21. The out-of-range cases sit close to the
// limits: 256 for 0 to 255, 2147483648 for an int that ends one lower, and 9.3e18 against about
// 9.22e18 for 64 bits. In the unknown keys case "Level" holds a text, so the input would be
// refused if names were matched without regard to case.
const Case kCases[] = {
    {"every field",
     R"({"name":"Ada","level":7,"volume":0.25,"music":false,"difficulty":255,
         "coins":-9000000000,"featured":{"code":"gold","amount":3},
         "rewards":[{"code":"a","amount":1},{"code":"b"}],"scores":[3,1,2],
         "email":"ada@example.com","best":{"1-1":90,"1-2":75}})",
     [](Profile& p) {
       p.name = "Ada";
       p.level = 7;
       p.volume = 0.25f;
       p.music = false;
       p.difficulty = 255;
       // Too large for 32 bits, so the value must not pass through an int on the way.
       p.coins = -9000000000;
       p.featured = {"gold", 3};
       // The second entry gives no amount and takes Reward's own default of 0. The featured record
       // differs: there an absent key keeps what Profile had set, such as "starter".
       p.rewards = {{"a", 1}, {"b", 0}};
       p.scores = {3, 1, 2};
       p.email = "ada@example.com";
       p.best = {{"1-1", 90}, {"1-2", 75}};
     }},
    {"empty object keeps every default", "{}", [](Profile&) {}},
    {"unknown keys are skipped", R"({"level":3,"extra":{"deep":[1,"x",null]},"Level":"x"})",
     [](Profile& p) { p.level = 3; }},
    {"missing keys keep defaults", R"({"level":4})", [](Profile& p) { p.level = 4; }},
    {"nested record keeps its own defaults", R"({"featured":{"amount":9}})",
     [](Profile& p) { p.featured.amount = 9; }},
    {"null optional", R"({"email":null})", [](Profile& p) { p.email.reset(); }},
    {"whole number written with a point", R"({"level":3.0,"coins":1e3})",
     [](Profile& p) {
       // The value decides, not the spelling: 3.0 and 1e3 have no fraction and are accepted, while
       // 3.5 is refused.
       p.level = 3;
       p.coins = 1000;
     }},
    {"integer into a float field", R"({"volume":1})", [](Profile& p) { p.volume = 1.0f; }},
    {"empty arrays replace defaults", R"({"rewards":[],"scores":[]})", [](Profile&) {}},

    {"string for a number",
     R"({"level":"3"})",
     {},
     R"(field "level": expected number, got string)"},
    {"bool for a number",
     R"({"level":true})",
     {},
     R"(field "level": expected number, got boolean)"},
    {"number for a bool", R"({"music":1})", {}, R"(field "music": expected boolean, got number)"},
    {"null for a number", R"({"level":null})", {}, R"(field "level": expected number, got null)"},
    {"fraction for an integer",
     R"({"level":3.5})",
     {},
     R"(field "level": expected a whole number, got a fraction)"},
    {"too big for uint8",
     R"({"difficulty":256})",
     {},
     R"(field "difficulty": number out of range for this field (0..255))"},
    {"negative for uint8",
     R"({"difficulty":-1})",
     {},
     R"(field "difficulty": number out of range)"},
    {"too big for int", R"({"level":2147483648})", {}, R"(field "level": number out of range)"},
    {"too big for int64 as a float",
     R"({"coins":9.3e18})",
     {},
     R"(field "coins": number out of range)"},
    {"too big for float", R"({"volume":1e300})", {}, R"(field "volume": number out of range)"},
    {"number for a string", R"({"name":5})", {}, R"(field "name": expected string, got number)"},
    {"object for an array",
     R"({"rewards":{}})",
     {},
     R"(field "rewards": expected array, got object)"},
    {"array for a record",
     R"({"featured":[]})",
     {},
     R"(field "featured": expected object, got array)"},
    {"wrong type in a nested record",
     R"({"featured":{"code":5}})",
     {},
     R"(field "featured.code": expected string, got number)"},
    {"wrong type in an array of records",
     R"({"rewards":[{"code":"a"},{"amount":"x"}]})",
     {},
     R"(field "rewards[1].amount": expected number, got string)"},
    {"wrong type in an array of numbers",
     R"({"scores":[1,"2"]})",
     {},
     R"(field "scores[1]": expected number, got string)"},
    {"wrong type in a map",
     R"({"best":{"1-1":3,"1-2":"x"}})",
     {},
     R"(field "best.1-2": expected number, got string)"},
    {"wrong type in an optional",
     R"({"email":false})",
     {},
     R"(field "email": expected string, got boolean)"},

    {"empty text", "", {}, "malformed JSON at byte 0: "},
    {"only spaces", "   ", {}, "malformed JSON at byte 3: "},
    {"trailing comma", R"({"name":"a",})", {}, "malformed JSON at byte 12: "},
    {"truncated", R"({"level":3,"name":"Ad)", {}, "malformed JSON at byte 21: "},
    {"text after the object", R"({} x)", {}, "malformed JSON at byte 3: "},
    {"invalid UTF-8", "{\"name\":\"\xff\"}", {}, "malformed JSON at byte 9: "},
    {"array at the top level", "[1,2]", {}, "expected a JSON object at the top level, got array"},
    {"number at the top level", "42", {}, "expected a JSON object at the top level, got number"},
    {"null at the top level", "null", {}, "expected a JSON object at the top level, got null"},
};

TEST(Record, ParsesByFieldNameOrSaysWhy) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto result = ParseRecord<Profile>(c.text);
    if (c.error != nullptr) {
      ASSERT_FALSE(result.ok());
      // Matches only at the start of the message, so the table can leave out the parser's own
      // wording after the byte position.
      EXPECT_EQ(result.error().rfind(c.error, 0), 0u) << result.error();
    } else {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_TRUE(result.error().empty());
      // Starts from the defaults, so a field the parser changed by mistake shows up as a
      // difference too.
      Profile expected;
      c.expect(expected);
      EXPECT_EQ(result.value(), expected);
    }
  }
}

TEST(Record, ErrorsNeverQuoteTheInput) {
  // The first two inputs fail as malformed JSON, one cut off and one without quotes, and the third
  // fails on its type. Both kinds of message have to leave the text out.
  for (const char* text : {R"({"name":"tok-secret-9f2)", R"({"name":tok-secret-9f2})",
                           R"({"level":"tok-secret-9f2"})"}) {
    const auto result = ParseRecord<Profile>(text);
    ASSERT_FALSE(result.ok());
    // Looks for the beginning of the text only, so a message that quotes just a part of it is
    // caught as well.
    EXPECT_EQ(result.error().find("tok-secret"), std::string::npos) << result.error();
  }
}

TEST(Record, WritesFieldsInDeclarationOrderAndReadsThemBack) {
  EXPECT_EQ(WriteRecord(Reward{"gold", 3}), R"({"code":"gold","amount":3})");

  Profile profile;
  // Quotes and a line break have to be escaped on writing for the text to parse again.
  profile.name = "Ada \"the\" first\n";
  profile.coins = -9000000000;
  profile.rewards = {{"a", 1}, {"b", 2}};
  profile.email.reset();
  profile.best = {{"1-1", 90}};
  const std::string text = WriteRecord(profile);
  // An empty optional is written as null rather than left out. An absent key would bring back the
  // default on reading, and the two profiles would differ.
  EXPECT_NE(text.find(R"("email":null)"), std::string::npos) << text;
  const auto back = ParseRecord<Profile>(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), profile);
}

TEST(Record, WritingBadUtf8ReplacesInsteadOfThrowing) {
  const std::string text = WriteRecord(Reward{"a\xff", 1});
  // Reading back works only because the bad byte was replaced on writing, since the parser refuses
  // invalid UTF-8. The byte becomes the three bytes of the replacement character, so the text is
  // not the same as before.
  const auto back = ParseRecord<Reward>(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value().code, "a\xEF\xBF\xBD");  // U+FFFD
}

}  // namespace
}  // namespace engine::data
