/*
 * Checks rich text in two stages: markup parsed into styled runs, then runs laid out into lines
 * and placed pieces. The parsing cases compare whole run lists built by the small helpers below.
 * The layout cases feed parsed runs to a measurer with fixed arithmetic, so the expected widths
 * and positions can be worked out by hand and depend on no real font.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Kind = RichRun::Kind;

RichRun Text(std::string text, float size = 36, std::optional<Color> color = {},
             std::string font = "DejaVuSans") {
  // Text runs and breaks carry the sprite index -1, which keeps them apart from sprite 0 when runs
  // are compared.
  return {Kind::Text, std::move(text), size, color, std::move(font), -1};
}
RichRun Sprite(int index, float size = 36) {
  return {Kind::Sprite, "", size, {}, "DejaVuSans", index};
}
RichRun Break(float size = 36) {
  return {Kind::LineBreak, "", size, {}, "DejaVuSans", -1};
}

const Color kGold = Color::From({0xF7, 0xC8, 0x1C, 0xFF});

struct ParseCase {
  const char* name;
  std::string markup;
  std::vector<RichRun> runs;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

// The base style is size 36 in DejaVuSans, matching the helpers' defaults. Relative sizes start
// from it: 50% gives 18.
TEST_P(RichTextParse, GivesTheRuns) {
  EXPECT_EQ(ParseRichText(GetParam().markup, {36, "DejaVuSans"}), GetParam().runs);
}

// Closing a tag returns to the enclosing style, not the base: after the inner size 20 ends, "c" is
// back at 50. A stray closing tag vanishes, while unknown tags and bad values stay as text.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextParse,
    ::testing::Values(
        ParseCase{"Plain", "LEVEL 12", {Text("LEVEL 12")}},
        ParseCase{"SizeAndBack", "<size=60>IQ</size> 120", {Text("IQ", 60), Text(" 120")}},
        ParseCase{"Colour",
                  "Get <color=#F7C81C>3 stars</color>!",
                  {Text("Get "), Text("3 stars", 36, kGold), Text("!")}},
        ParseCase{
            "NestedRestoresOuter",
            "<size=50><color=#F7C81C>a<size=20>b</size>c</color>d</size>",
            {Text("a", 50, kGold), Text("b", 20, kGold), Text("c", 50, kGold), Text("d", 50)}},
        ParseCase{"QuotedFont",
                  "<font=\"LilitaOne SDF\">Play</font>",
                  {Text("Play", 36, {}, "LilitaOne SDF")}},
        ParseCase{"SpritesAndBreaks",
                  "<sprite=0> 3\n<sprite=1>x<br>",
                  {Sprite(0), Text(" 3"), Break(), Sprite(1), Text("x"), Break()}},
        ParseCase{"PercentSizeAndBold",
                  "<size=50%>s</size><b>B</b>",
                  {Text("s", 18), Text("B", 36, {}, "DejaVuSans-Bold")}},
        ParseCase{"UnknownTagsStayText", "a <wave>b</wave> 1<2", {Text("a <wave>b</wave> 1<2")}},
        ParseCase{"StrayCloseAndBadValue", "</color>x<color=#ZZ>y", {Text("x<color=#ZZ>y")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every character is half its size wide; lines are 1.2 sizes tall.
class FixedMeasurer : public TextMeasurer {
 public:
  float Width(const std::string&, float size, std::string_view text) override {
    // At size 20 a character is 10 wide, so "one" measures 30.
    return text.size() * size / 2;
  }
  float LineHeight(const std::string&, float size) override { return size * 1.2f; }
  float Ascent(const std::string&, float size) override { return size; }
};

struct TextLayoutCase {
  const char* name;
  std::string markup;
  // Zero turns wrapping off; only explicit breaks then start a new line.
  float wrapWidth;
  TextAlignment alignment;
  std::vector<float> lineWidths;
  float firstX;  // left edge of the first piece in a 200 wide box
};

class RichTextLayout : public ::testing::TestWithParam<TextLayoutCase> {};

TEST_P(RichTextLayout, WrapsAndAligns) {
  FixedMeasurer measurer;
  const auto runs = ParseRichText(GetParam().markup, {20, "DejaVuSans"});
  const TextLayout layout =
      LayoutRichText(runs, measurer, GetParam().wrapWidth, 200, GetParam().alignment);
  EXPECT_EQ(layout.lineWidths, GetParam().lineWidths);
  ASSERT_FALSE(layout.pieces.empty());
  EXPECT_FLOAT_EQ(layout.pieces.front().x, GetParam().firstX);
  // Each line is 20 * 1.2 = 24 tall, so the height also confirms the number of lines.
  EXPECT_FLOAT_EQ(layout.height, 24.f * GetParam().lineWidths.size());
}

// At wrap width 75, "one two" takes 70 and fits; adding " three" would make 130, so "three" starts
// a line of 50 and the space between counts on neither. In the 200 wide box, centring 70 leaves
// (200 - 70) / 2 = 65 on the left, and right alignment puts the 20 wide first line at 180. A word
// wider than the limit is not split.
INSTANTIATE_TEST_SUITE_P(
    Lines, RichTextLayout,
    ::testing::Values(
        // 10 units a character at size 20.
        TextLayoutCase{"NoWrap", "one two three", 0, TextAlignment::TopLeft, {130}, 0},
        TextLayoutCase{
            "WrapDropsTheSpace", "one two three", 75, TextAlignment::TopLeft, {70, 50}, 0},
        TextLayoutCase{"Centred", "one two", 0, TextAlignment::Center, {70}, 65},
        TextLayoutCase{"RightWithBreak", "ab\nabcd", 0, TextAlignment::Right, {20, 40}, 180},
        TextLayoutCase{"LongWordOverflows", "abcdefghij", 50, TextAlignment::TopLeft, {100}, 0},
        TextLayoutCase{"SpriteIsAGlyph", "<sprite=1>ab", 0, TextAlignment::TopLeft, {42}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextLayout, BiggerRunSetsTheLineHeight) {
  FixedMeasurer measurer;
  const auto runs = ParseRichText("a<size=40>B</size>", {20, "DejaVuSans"});
  const TextLayout layout = LayoutRichText(runs, measurer, 0, 200, TextAlignment::TopLeft);
  ASSERT_EQ(layout.pieces.size(), 2u);
  // The tallest run decides: 40 * 1.2 = 48, not the 24 of the small run.
  EXPECT_FLOAT_EQ(layout.height, 48);
  // Shared baseline: the small run's top sits lower by the difference in ascent.
  EXPECT_FLOAT_EQ(layout.pieces[0].y, 20);
  // The ascents are 20 and 40, so the large run starts at the top of the line and the small one 20
  // below it.
  EXPECT_FLOAT_EQ(layout.pieces[1].y, 0);
}

}  // namespace
}  // namespace engine
