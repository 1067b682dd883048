/*
 * Turns JSON values into typed fields and back, reporting bad input through the FieldContext with
 * the offending value quoted. The numeric codecs and the vector and colour arrays go through
 * shared helpers or explicit range checks, so nothing is narrowed before it is known to fit.
 * Elements are read with context.At(i), which puts an error on the exact index. The loaders rely
 * on Fail not returning: the code after it assumes the check passed.
 */
#include "engine/core/field_codecs.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/content_limits.h"

namespace engine {
namespace {

std::string Got(const Json& json) {
  return std::string(json.type_name()) + " " + JsonExcerpt(json);
}

float Number(const Json& json, const FieldContext& context) {
  if (!json.is_number()) context.Fail("expected a number, got " + Got(json));
  const double value = json.get<double>();
  // The limit is tested on the double, before the cast to float, and is inclusive: 100000 passes
  // and -100001 fails.
  if (!std::isfinite(value) || std::abs(value) > limits::kMaxMagnitude) {
    context.Fail("number out of range: " + json.dump() + " (the limit is +-" +
                 std::to_string(static_cast<int>(limits::kMaxMagnitude)) + ")");
  }
  return static_cast<float>(value);
}

// Any JSON number that is whole and fits an int; others fail instead of wrapping.
int WholeNumber(const Json& json, const FieldContext& context) {
  // A float without a fraction counts as whole, so 3.0 is accepted and 3.5 is not.
  const bool whole =
      json.is_number_integer() || (json.is_number_float() && std::isfinite(json.get<double>()) &&
                                   std::floor(json.get<double>()) == json.get<double>());
  if (!whole) context.Fail("expected a whole number, got " + Got(json));
  constexpr auto kLow = static_cast<double>(std::numeric_limits<int>::min());
  constexpr auto kHigh = static_cast<double>(std::numeric_limits<int>::max());
  // The unsigned case must come first, because is_number_integer() is true for unsigned values
  // too. Read as a signed 64-bit number, 18446744073709551615 would turn into -1 and pass as an
  // int.
  const bool fits =
      json.is_number_unsigned()  ? json.get<std::uint64_t>() <= std::numeric_limits<int>::max()
      : json.is_number_integer() ? json.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                       json.get<std::int64_t>() <= std::numeric_limits<int>::max()
                                 : json.get<double>() >= kLow && json.get<double>() <= kHigh;
  if (!fits) context.Fail("whole number out of range: " + json.dump() + " (does not fit an int)");
  // The cast is defined only because the range was checked above; converting an out-of-range
  // double to int is undefined behaviour.
  return json.is_number_float() ? static_cast<int>(json.get<double>()) : json.get<int>();
}

// Returns -1 for anything that isn't a hex digit, which ParseHexColor takes as a failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Cuts the dumped text at 80 bytes so that a huge value can't flood an error message.
std::string JsonExcerpt(const Json& json) {
  constexpr std::size_t kQuoted = 80;
  std::string text = json.dump();
  if (text.size() > kQuoted) text = text.substr(0, kQuoted) + "...";
  return text;
}

void FieldCodec<int>::Load(int& value, const Json& json, const FieldContext& context) {
  value = WholeNumber(json, context);
}

void FieldCodec<float>::Load(float& value, const Json& json, const FieldContext& context) {
  value = Number(json, context);
}

void FieldCodec<bool>::Load(bool& value, const Json& json, const FieldContext& context) {
  if (!json.is_boolean()) context.Fail("expected true or false, got " + Got(json));
  value = json.get<bool>();
}

void FieldCodec<std::string>::Load(std::string& value, const Json& json,
                                   const FieldContext& context) {
  if (!json.is_string()) context.Fail("expected a string, got " + Got(json));
  value = json.get<std::string>();
}

void FieldCodec<Vec2>::Load(Vec2& value, const Json& json, const FieldContext& context) {
  if (!json.is_array() || json.size() != 2) context.Fail("expected [x, y], got " + Got(json));
  value = {Number(json[0], context.At(0)), Number(json[1], context.At(1))};
}

void FieldCodec<Vec3>::Load(Vec3& value, const Json& json, const FieldContext& context) {
  if (!json.is_array() || json.size() < 2 || json.size() > 3) {
    context.Fail("expected [x, y] or [x, y, z], got " + Got(json));
  }
  // A two-element array is a valid position and gets z = 0.
  value = {Number(json[0], context.At(0)), Number(json[1], context.At(1)),
           json.size() == 3 ? Number(json[2], context.At(2)) : 0.f};
}

// Returns false for bad text and leaves `color` untouched. "#FF8000" gives 255, 8 * 16 + 0 = 128
// and 0, with alpha left at its preset 255.
bool ParseHexColor(std::string_view text, Color32& color) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
  std::uint8_t channels[4] = {0, 0, 0, 255};
  // The length check above bounds this loop: 7 characters give three passes and 9 give four, so
  // `channels` can't overflow.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int high = HexDigit(text[1 + i * 2]);
    const int low = HexDigit(text[2 + i * 2]);
    if (high < 0 || low < 0) return false;
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

void FieldCodec<Color32>::Load(Color32& value, const Json& json, const FieldContext& context) {
  if (json.is_string()) {
    if (!ParseHexColor(json.get<std::string>(), value)) {
      context.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonExcerpt(json));
    }
    return;
  }
  if (!json.is_array() || json.size() != 4) {
    context.Fail("expected a colour \"#RRGGBB\" or [r, g, b, a], got " + Got(json));
  }
  std::uint8_t channels[4];
  for (std::size_t i = 0; i < 4; ++i) {
    // Only JSON integers count here, so 255.0 is rejected although an int field would accept it.
    const bool inRange = json[i].is_number_integer() && json[i].get<std::int64_t>() >= 0 &&
                         json[i].get<std::int64_t>() <= 255;
    if (!inRange) context.At(i).Fail("expected a whole number 0..255, got " + Got(json[i]));
    channels[i] = static_cast<std::uint8_t>(json[i].get<int>());
  }
  value = {channels[0], channels[1], channels[2], channels[3]};
}

Json FieldCodec<Color32>::Dump(Color32 value, const DumpContext&) {
  // Room for '#', eight hex digits and the terminating zero.
  char text[10];
  // Alpha is written even when opaque, as in "#FF8000FF", a form that Load reads back to the same
  // bytes.
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", value.r, value.g, value.b, value.a);
  return std::string(text);
}

void FieldCodec<Color>::Load(Color& value, const Json& json, const FieldContext& context) {
  if (json.is_string()) {
    Color32 bytes;
    if (!ParseHexColor(json.get<std::string>(), bytes)) {
      context.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonExcerpt(json));
    }
    value = Color::From(bytes);
    return;
  }
  if (!json.is_array() || json.size() != 4) {
    context.Fail("expected a colour \"#RRGGBB\" or [r, g, b, a], got " + Got(json));
  }
  // Array channels are floats bound only by the general number limit, so values above 1 are kept
  // as given. A Color32 array takes 0..255 instead, so the same four numbers mean different things
  // to the two codecs.
  value = {Number(json[0], context.At(0)), Number(json[1], context.At(1)),
           Number(json[2], context.At(2)), Number(json[3], context.At(3))};
}

Json DumpReference(const GameObject* target, const DumpContext& context) {
  if (!target) return nullptr;
  // The root counts as inside, so a reference to it is also written as a path. With no root in the
  // context, every non-null target gets the "<outside>/" form, which holds just the object's name
  // and not its full path.
  if (context.root && (target == context.root || target->IsDescendantOf(*context.root))) {
    return target->PathFrom(context.root);
  }
  return "<outside>/" + target->name();
}

}  // namespace engine
