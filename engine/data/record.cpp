#include "engine/data/record.h"

#include <algorithm>

namespace engine::data::detail {
namespace {

std::string_view KindName(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "number";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "array";
    case nlohmann::json::value_t::object:
      return "object";
    default:
      return "binary";
  }
}

// nlohmann's message without its "[json.exception...] parse error at line L, column C: " lead
// and without the "last read: '...'" echo, which would copy part of the input (a token, say)
// into the error and from there into a log.
std::string Describe(const nlohmann::json::parse_error& error) {
  std::string message = error.what();
  if (const auto lead = message.find(": ", message.find("column")); lead != std::string::npos) {
    message.erase(0, lead + 2);
  }
  constexpr std::string_view kEcho = "; last read: '";
  if (const auto echo = message.find(kEcho); echo != std::string::npos) {
    const auto after = message.rfind("'; expected ");
    message.erase(echo, after != std::string::npos && after >= echo + kEcho.size()
                            ? after + 1 - echo
                            : std::string::npos);
  }
  return message;
}

}  // namespace

std::optional<std::string> ParseObject(std::string_view text, nlohmann::json& out) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    // nlohmann counts from 1, at the character it stopped on; offsets here count from 0. Its
    // count at the end of input is off after trailing spaces, and the end is known anyway.
    const std::string description = Describe(error);
    const std::size_t offset = description.find("unexpected end of input") != std::string::npos
                                   ? text.size()
                                   : std::min(error.byte > 0 ? error.byte - 1 : 0, text.size());
    return "malformed JSON at byte " + std::to_string(offset) + ": " + description;
  }
  if (!json.is_object()) return Expected("a JSON object at the top level", json);
  out = std::move(json);
  return std::nullopt;
}

std::string Expected(std::string_view wanted, const nlohmann::json& got) {
  return "expected " + std::string(wanted) + ", got " + std::string(KindName(got));
}

std::string Dump(const nlohmann::ordered_json& json) {
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine::data::detail
