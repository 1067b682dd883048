/*
 * Turns marked-up label text into styled runs, and runs into positioned pieces on wrapped lines.
 * ParseRichText finds the tags and feeds a Parser, which keeps a stack of styles and stamps the
 * top one on each run it emits. LayoutRichText cuts those runs into tokens, fills lines greedily,
 * then makes a second pass that sets the pieces of each line on a shared baseline. The two halves
 * share only the run list, so the same runs can be laid out again for another width. Font metrics
 * come from the measurer; sprites use fixed proportions of their size.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "engine/core/field_codecs.h"

namespace engine {

namespace {

// The style in force at one nesting level. A colour that no tag has set stays empty, so the run
// leaves the choice to the label.
struct State {
  float size;
  std::optional<Color> color;
  std::string font;
};

// The cast through unsigned char is needed because std::tolower is undefined for negative values,
// which UTF-8 bytes give where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips one pair of quotes, and only when both ends carry the same kind; a lone quote or a
// mismatched pair stays in the value.
std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Succeeds only when the entire text is one number: 60 and 1.5 pass, while an empty text, 60px or
// a leading space give no value. std::from_chars ignores the locale, so the decimal sign is a
// point everywhere.
std::optional<float> ParseNumber(std::string_view text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Tries hex notation first, then the names. The value is unquoted and lower-cased beforehand, so
// "Red" finds red. With no match the result is empty and Tag rejects the tag.
std::optional<Color> ParseColorValue(std::string_view raw) {
  const std::string value = Lower(Unquote(raw));
  Color32 parsed;
  if (ParseHexColor(value, parsed)) return Color::From(parsed);
  static const std::pair<const char*, Color> kNamed[] = {
      {"white", {1, 1, 1, 1}},    {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},    {"blue", {0, 0, 1, 1}},  {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}}};
  for (const auto& [name, color] : kNamed) {
    if (value == name) return color;
  }
  return std::nullopt;
}

// Invariant: stack_ holds one entry more than tags_. stack_[0] is the base style and stack_[i + 1]
// the style opened by tags_[i]. Push and Pop change both together and the base is never popped, so
// stack_.back() is valid throughout.
class Parser {
 public:
  Parser(const TextStyle& base) : base_(base) { stack_.push_back({base.size, {}, base.font}); }

  // Turns newlines into breaks: "a\n\nb" gives a, two breaks and b. After a trailing newline,
  // start equals the size, find reports npos and the loop ends without an empty run.
  void Text(std::string_view text) {
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t newline = text.find('\n', start);
      const std::string_view part = text.substr(start, newline - start);
      if (!part.empty()) AddText(part);
      if (newline == std::string_view::npos) break;
      Break();
      start = newline + 1;
    }
  }

  // Applies a tag; false when it is not one we know (then it is shown as text).
  bool Tag(std::string_view inner) {
    const std::string lower = Lower(inner);
    const std::size_t equals = inner.find('=');
    // Without '=' the name is the whole tag and the value is empty, so a size tag with no value
    // matches no branch below and is shown as text.
    const std::string name = Lower(inner.substr(0, equals));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : inner.substr(equals + 1);
    if (lower == "br" || lower == "br/" || lower == "br /") {
      Break();
      return true;
    }
    if (lower == "/size") return Pop("size");
    if (lower == "/color") return Pop("color");
    if (lower == "/font") return Pop("font");
    if (lower == "/b") return Pop("b");
    if (lower == "b") {
      State next = stack_.back();
      next.font = "DejaVuSans-Bold";
      return Push("b", next);
    }
    if (name == "size" && !value.empty()) {
      State next = stack_.back();
      const std::string number = Unquote(value);
      if (!number.empty() && number.back() == '%') {
        auto percent = ParseNumber(std::string_view(number).substr(0, number.size() - 1));
        if (!percent) return false;
        // Percentages refer to the base size, not to the enclosing tag: with a base of 36, 150%
        // gives 54 even inside a size=60 tag.
        next.size = base_.size * *percent / 100.f;
      } else {
        auto size = ParseNumber(number);
        if (!size) return false;
        next.size = *size;
      }
      return Push("size", next);
    }
    if (name == "color" && !value.empty()) {
      auto color = ParseColorValue(value);
      if (!color) return false;
      State next = stack_.back();
      next.color = color;
      return Push("color", next);
    }
    if (name == "font" && !value.empty()) {
      State next = stack_.back();
      next.font = Unquote(value);
      return Push("font", next);
    }
    if (name == "sprite" && !value.empty()) {
      auto index = ParseNumber(Unquote(value));
      if (!index || *index < 0) return false;
      RichRun run = Styled(RichRun::Kind::Sprite);
      // The cast drops a fraction, so 1.7 selects sprite 1.
      run.sprite = static_cast<int>(*index);
      runs_.push_back(std::move(run));
      return true;
    }
    return false;
  }

  std::vector<RichRun> Take() { return std::move(runs_); }

 private:
  RichRun Styled(RichRun::Kind kind) const {
    RichRun run;
    run.kind = kind;
    run.size = stack_.back().size;
    run.color = stack_.back().color;
    run.font = stack_.back().font;
    return run;
  }

  // Extends the previous run when the style is equal, so text interrupted by an unknown tag stays
  // one run. A sprite or a break in between prevents the merge.
  void AddText(std::string_view text) {
    RichRun run = Styled(RichRun::Kind::Text);
    if (!runs_.empty()) {
      RichRun& last = runs_.back();
      if (last.kind == RichRun::Kind::Text && last.size == run.size && last.color == run.color &&
          last.font == run.font) {
        last.text += text;
        return;
      }
    }
    run.text = std::string(text);
    runs_.push_back(std::move(run));
  }

  // The break carries the current style because layout takes the height of an empty line from its
  // size.
  void Break() { runs_.push_back(Styled(RichRun::Kind::LineBreak)); }

  bool Push(std::string tag, State state) {
    tags_.push_back(std::move(tag));
    stack_.push_back(std::move(state));
    return true;
  }

  // Closes the innermost open tag of that name (and any opened inside it).
  bool Pop(const std::string& tag) {
    // With size and then color open, closing size stops at i = 0: tags_ shrinks to 0 entries and
    // stack_ to 1, which drops the colour as well.
    for (std::size_t i = tags_.size(); i-- > 0;) {
      if (tags_[i] == tag) {
        tags_.resize(i);
        stack_.resize(i + 1);
        return true;
      }
    }
    return true;  // a stray closing tag is dropped silently, as designers expect
  }

  TextStyle base_;
  std::vector<State> stack_;
  std::vector<std::string> tags_;
  std::vector<RichRun> runs_;
};

}  // namespace

std::vector<RichRun> ParseRichText(std::string_view markup, const TextStyle& base) {
  Parser parser(base);
  std::size_t position = 0;
  std::size_t textStart = 0;
  // Holds the literal text of an unknown tag until the next tag or the end, so that it joins the
  // text that follows. It has to be flushed before Tag runs, or it would take on the new tag's
  // style.
  std::string pending;
  while (position < markup.size()) {
    if (markup[position] == '<') {
      const std::size_t close = markup.find('>', position + 1);
      if (close != std::string_view::npos) {
        const std::string_view inner = markup.substr(position + 1, close - position - 1);
        // Text before the tag is emitted first so the tag applies only after it.
        const std::string_view before = markup.substr(textStart, position - textStart);
        pending += before;
        if (!pending.empty()) parser.Text(pending);
        pending.clear();
        if (!parser.Tag(inner)) pending += markup.substr(position, close - position + 1);
        position = close + 1;
        textStart = position;
        continue;
      }
    }
    // A '<' with no '>' after it also ends up here and stays ordinary text.
    ++position;
  }
  pending += markup.substr(textStart);
  if (!pending.empty()) parser.Text(pending);
  return parser.Take();
}

std::string PlainText(const std::vector<RichRun>& runs) {
  std::string out;
  for (const RichRun& run : runs) {
    if (run.kind == RichRun::Kind::Text) out += run.text;
    if (run.kind == RichRun::Kind::LineBreak) out += '\n';
  }
  return out;
}

// The default case covers the three left alignments.
float HorizontalShare(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Top:
    case TextAlignment::Center:
    case TextAlignment::Bottom:
      return 0.5f;
    case TextAlignment::TopRight:
    case TextAlignment::Right:
    case TextAlignment::BottomRight:
      return 1;
    default:
      return 0;
  }
}

// The default case covers the three top alignments.
float VerticalShare(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
    case TextAlignment::Center:
    case TextAlignment::Right:
      return 0.5f;
    case TextAlignment::BottomLeft:
    case TextAlignment::Bottom:
    case TextAlignment::BottomRight:
      return 1;
    default:
      return 0;
  }
}

namespace {

// A piece that wrapping never splits: a word, a stretch of spaces, a sprite or a break. `style`
// points into the run list given to Tokenise, so that list must outlive the tokens.
struct Token {
  const RichRun* style;
  std::string text;
  bool space = false;
  bool lineBreak = false;
  bool sprite = false;
};

std::vector<Token> Tokenise(const std::vector<RichRun>& runs) {
  std::vector<Token> tokens;
  for (const RichRun& run : runs) {
    if (run.kind == RichRun::Kind::LineBreak) {
      tokens.push_back({&run, "", false, true, false});
      continue;
    }
    if (run.kind == RichRun::Kind::Sprite) {
      tokens.push_back({&run, "", false, false, true});
      continue;
    }
    std::size_t i = 0;
    // Cuts the text into alternating stretches, keeping spaces together: "to  be" gives "to", two
    // spaces and "be".
    while (i < run.text.size()) {
      const bool space = run.text[i] == ' ';
      std::size_t j = i;
      while (j < run.text.size() && (run.text[j] == ' ') == space) ++j;
      tokens.push_back({&run, run.text.substr(i, j - i), space, false, false});
      i = j;
    }
  }
  return tokens;
}

}  // namespace

TextLayout LayoutRichText(const std::vector<RichRun>& runs, TextMeasurer& measurer, float wrapWidth,
                          float boxWidth, TextAlignment alignment, float lineSpacing) {
  TextLayout layout;
  const std::vector<Token> tokens = Tokenise(runs);

  struct LineItem {
    RichRun run;
    float width;
  };
  std::vector<std::vector<LineItem>> lines(1);
  // Runs parallel to `lines`, so every new line must add an entry here too. It supplies the height
  // of a line that ends up with no items.
  std::vector<float> emptyLineSizes(1, runs.empty() ? 0 : runs.front().size);
  float x = 0;
  const auto measure = [&](const RichRun& style, const std::string& text) {
    return measurer.Width(style.font, style.size, text);
  };
  const auto spriteWidth = [](const RichRun& style) { return style.size * 1.1f; };

  for (const Token& token : tokens) {
    if (token.lineBreak) {
      lines.emplace_back();
      emptyLineSizes.push_back(token.style->size);
      x = 0;
      continue;
    }
    float width = token.sprite ? spriteWidth(*token.style) : measure(*token.style, token.text);
    // This takes effect after an explicit break, since a wrap puts its word on the new line at
    // once. The first line keeps its leading spaces, and so does every line when wrapWidth is 0.
    if (token.space && lines.back().empty() && lines.size() > 1 && x == 0 && wrapWidth > 0) {
      continue;  // a wrapped line does not start with the space it wrapped at
    }
    // Spaces never cause a wrap themselves. With a wrap width of 100, a word of 50, a space of 10
    // and a word of 45 reach 105, so the second word moves down. Requiring x > 0 lets a word wider
    // than the limit stand alone on a line instead of wrapping forever.
    if (!token.space && wrapWidth > 0 && x > 0 && x + width > wrapWidth) {
      // The space the line wraps at belongs to neither line.
      while (!lines.back().empty() && lines.back().back().run.kind == RichRun::Kind::Text) {
        LineItem& last = lines.back().back();
        const std::size_t end = last.run.text.find_last_not_of(' ');
        // A piece made only of spaces is removed, and the search goes on in the piece before it,
        // which may have another style.
        if (end == std::string::npos) {
          lines.back().pop_back();
          continue;
        }
        if (end + 1 < last.run.text.size()) {
          last.run.text.resize(end + 1);
          last.width = measure(last.run, last.run.text);
        }
        break;
      }
      lines.emplace_back();
      emptyLineSizes.push_back(token.style->size);
      x = 0;
    }
    auto& line = lines.back();
    if (!token.sprite && !line.empty() && line.back().run.kind == RichRun::Kind::Text &&
        line.back().run.size == token.style->size && line.back().run.color == token.style->color &&
        line.back().run.font == token.style->font) {
      // Same style: one piece to draw; words are measured one by one (kerning never spans
      // the space between them).
      line.back().run.text += token.text;
      line.back().width += width;
      x += width;
      continue;
    }
    RichRun piece = *token.style;
    piece.text = token.text;
    line.push_back({std::move(piece), width});
    x += width;
  }

  float top = 0;
  const float share = HorizontalShare(alignment);
  int lineIndex = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    auto& line = lines[l];
    float ascent = 0, height = 0, width = 0;
    // With no item to read a font from, the default one gives the height.
    if (line.empty()) {
      const float size = emptyLineSizes[l];
      height = measurer.LineHeight("DejaVuSans", size);
    }
    for (const LineItem& item : line) {
      const std::string& font = item.run.font;
      // The largest ascent sets the baseline for the whole line. With ascents of 30 and 50, the
      // smaller piece starts 20 below the line's top. A sprite has 0.9 of its size above the
      // baseline and the rest below.
      ascent = std::max(ascent, item.run.kind == RichRun::Kind::Sprite
                                    ? item.run.size * 0.9f
                                    : measurer.Ascent(font, item.run.size));
      height = std::max(height, measurer.LineHeight(font, item.run.size));
      width += item.width;
    }
    // In a box of 200, a centred line of 120 starts at 40. The max makes a line wider than the box
    // start at 0 rather than at a negative x.
    const float lineLeft = (std::max(boxWidth, width) - width) * share;
    float cursor = lineLeft;
    for (const LineItem& item : line) {
      PlacedRun placed;
      placed.run = item.run;
      placed.x = cursor;
      placed.width = item.width;
      placed.line = lineIndex;
      if (item.run.kind == RichRun::Kind::Sprite) {
        placed.height = item.run.size;
        placed.y = top + ascent - item.run.size * 0.9f;
      } else {
        placed.height = measurer.LineHeight(item.run.font, item.run.size);
        placed.y = top + ascent - measurer.Ascent(item.run.font, item.run.size);
      }
      cursor += item.width;
      layout.pieces.push_back(std::move(placed));
    }
    layout.lineWidths.push_back(width);
    layout.width = std::max(layout.width, width);
    // Spacing stretches every line but the last, so the block has no gap at its end: two lines of
    // 40 with a spacing of 1.5 give 60 + 40 = 100.
    top += height * (l + 1 < lines.size() ? lineSpacing : 1.f);
    ++lineIndex;
  }
  layout.height = top;
  return layout;
}

}  // namespace engine
