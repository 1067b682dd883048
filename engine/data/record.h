#pragma once
// Records: plain structs read from and written to JSON objects by field name.
//
//   struct Reward { std::string code; int amount = 0; };
//   INKFALL_RECORD(Reward, code, amount);  // at namespace scope, in Reward's namespace
//
//   auto reward = engine::data::ParseRecord<Reward>(text);
//   if (!reward) engine::log::Warn("bad reward: {}", reward.error());
//
// Reading rules: keys the record does not declare are skipped; declared keys that are missing
// keep the value the record starts with (its default member initialisers); a key present with
// a value of the wrong type is an error naming the field ("field \"rewards[2].amount\": expected
// number, got string"), as is null for anything but std::optional. Numbers are accepted only
// when they fit without loss: 3.0 reads into an int, 3.5 and 300-into-uint8_t do not.
// Error messages never quote the input's values, which may be tokens.
//
// Field types: bool, integers, float, double, std::string, other records, and std::vector,
// std::optional and std::map<std::string, ...> of any of these.

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Declares Type's fields for ParseRecord and WriteRecord, in the order they are written.
#define INKFALL_RECORD(Type, ...)                                 \
  template <class Visitor>                                        \
  void InkfallRecordFields(Type& record, Visitor&& visit) {       \
    NLOHMANN_JSON_PASTE(INKFALL_RECORD_FIELD, __VA_ARGS__)        \
  }                                                               \
  template <class Visitor>                                        \
  void InkfallRecordFields(const Type& record, Visitor&& visit) { \
    NLOHMANN_JSON_PASTE(INKFALL_RECORD_FIELD, __VA_ARGS__)        \
  }                                                               \
  static_assert(std::is_default_constructible_v<Type>,            \
                #Type " must be default-constructible to be a record")
#define INKFALL_RECORD_FIELD(field) visit(#field, record.field);

namespace engine::data {

// The value read, or why there is none.
template <class T>
class ParseResult {
 public:
  ParseResult(T value) : state_(std::move(value)) {}  // NOLINT: a value is a success
  static ParseResult Failure(std::string message) {
    return ParseResult(Failed{std::move(message)});
  }

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  // Throws std::bad_variant_access when !ok().
  const T& value() const& { return std::get<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }

  // Empty when ok().
  const std::string& error() const noexcept {
    static const std::string kNone;
    return ok() ? kNone : std::get<Failed>(state_).message;
  }

 private:
  struct Failed {
    std::string message;
  };
  explicit ParseResult(Failed failed) : state_(std::move(failed)) {}
  std::variant<T, Failed> state_;
};

namespace detail {

template <class T>
concept Record = requires(T& record) {
  InkfallRecordFields(record, [](const char*, auto&) {});
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsTextMap : std::false_type {};
template <class T, class C, class A>
struct IsTextMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
inline constexpr bool kUnsupported = false;

// Parses text that must hold one JSON object; on failure returns why and leaves `out` alone.
std::optional<std::string> ParseObject(std::string_view text, nlohmann::json& out);
// "expected number, got string"
std::string Expected(std::string_view wanted, const nlohmann::json& got);
// "dump" that replaces invalid UTF-8 instead of throwing.
std::string Dump(const nlohmann::ordered_json& json);

class Reader {
 public:
  const std::string& error() const { return error_; }

  template <Record T>
  bool ReadFields(const nlohmann::json& json, T& record) {
    bool ok = true;
    InkfallRecordFields(record, [&](const char* name, auto& member) {
      if (!ok) return;
      const auto found = json.find(name);
      if (found == json.end()) return;
      const std::size_t mark = path_.size();
      if (!path_.empty()) path_ += '.';
      path_ += name;
      ok = Read(*found, member);
      path_.resize(mark);
    });
    return ok;
  }

  template <class T>
  bool Read(const nlohmann::json& json, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!json.is_boolean()) return Fail(Expected("boolean", json));
      out = json.get<bool>();
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      return ReadInteger(json, out);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!json.is_number()) return Fail(Expected("number", json));
      const double value = json.get<double>();
      if (std::abs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
        return Fail("number out of range for this field");
      }
      out = static_cast<T>(value);
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!json.is_string()) return Fail(Expected("string", json));
      out = json.get_ref<const std::string&>();
      return true;
    } else if constexpr (IsOptional<T>::value) {
      if (json.is_null()) {
        out.reset();
        return true;
      }
      if (!out) out.emplace();
      return Read(json, *out);
    } else if constexpr (IsVector<T>::value) {
      if (!json.is_array()) return Fail(Expected("array", json));
      T items;
      items.reserve(json.size());
      for (std::size_t i = 0; i < json.size(); ++i) {
        typename T::value_type item{};
        const std::size_t mark = path_.size();
        path_ += "[" + std::to_string(i) + "]";
        const bool ok = Read(json[i], item);
        path_.resize(mark);
        if (!ok) return false;
        items.push_back(std::move(item));
      }
      out = std::move(items);
      return true;
    } else if constexpr (IsTextMap<T>::value) {
      if (!json.is_object()) return Fail(Expected("object", json));
      T entries;
      for (const auto& [key, value] : json.items()) {
        typename T::mapped_type entry{};
        const std::size_t mark = path_.size();
        path_ += "." + key;
        const bool ok = Read(value, entry);
        path_.resize(mark);
        if (!ok) return false;
        entries.emplace(key, std::move(entry));
      }
      out = std::move(entries);
      return true;
    } else if constexpr (Record<T>) {
      if (!json.is_object()) return Fail(Expected("object", json));
      return ReadFields(json, out);
    } else {
      static_assert(kUnsupported<T>, "field type not supported by records");
    }
  }

 private:
  template <class T>
  bool ReadInteger(const nlohmann::json& json, T& out) {
    if (!json.is_number()) return Fail(Expected("number", json));
    bool fits = false;
    if (json.is_number_unsigned()) {
      const auto value = json.get<std::uint64_t>();
      fits = std::in_range<T>(value);
      if (fits) out = static_cast<T>(value);
    } else if (json.is_number_integer()) {
      const auto value = json.get<std::int64_t>();
      fits = std::in_range<T>(value);
      if (fits) out = static_cast<T>(value);
    } else {
      const double value = json.get<double>();
      if (std::trunc(value) != value) return Fail("expected a whole number, got a fraction");
      // max() + 1 is a power of two, so it converts to double exactly, unlike max() itself.
      fits = value >= static_cast<double>(std::numeric_limits<T>::min()) &&
             value < static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
      if (fits) out = static_cast<T>(value);
    }
    if (!fits) {
      return Fail("number out of range for this field (" +
                  std::to_string(std::numeric_limits<T>::min()) + ".." +
                  std::to_string(std::numeric_limits<T>::max()) + ")");
    }
    return true;
  }

  bool Fail(const std::string& reason) {
    error_ = "field \"" + path_ + "\": " + reason;
    return false;
  }

  std::string path_;
  std::string error_;
};

template <class T>
void Write(nlohmann::ordered_json& json, const T& value) {
  if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    json = value;
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      Write(json, *value);
    } else {
      json = nullptr;
    }
  } else if constexpr (IsVector<T>::value) {
    json = nlohmann::ordered_json::array();
    for (const auto& item : value) Write(json.emplace_back(), item);
  } else if constexpr (IsTextMap<T>::value) {
    json = nlohmann::ordered_json::object();
    for (const auto& [key, entry] : value) Write(json[key], entry);
  } else if constexpr (Record<T>) {
    json = nlohmann::ordered_json::object();
    InkfallRecordFields(value,
                        [&](const char* name, const auto& member) { Write(json[name], member); });
  } else {
    static_assert(kUnsupported<T>, "field type not supported by records");
  }
}

}  // namespace detail

// Reads a record from JSON text. Never throws: malformed text, a top level that is not an
// object, and wrong field types all come back as an error message.
template <detail::Record T>
ParseResult<T> ParseRecord(std::string_view text) {
  try {
    nlohmann::json json;
    if (auto error = detail::ParseObject(text, json)) {
      return ParseResult<T>::Failure(std::move(*error));
    }
    // On the heap: GCC 12 at -O3 takes a stack record's optional members for uninitialised.
    auto record = std::make_unique<T>();
    detail::Reader reader;
    if (!reader.ReadFields(json, *record)) return ParseResult<T>::Failure(reader.error());
    return std::move(*record);
  } catch (const std::exception& error) {
    return ParseResult<T>::Failure(std::string("cannot read record: ") + error.what());
  }
}

// Writes a record as compact JSON, fields in declaration order. Text that is not valid UTF-8 is
// written with U+FFFD in place of the bad bytes; NaN and infinities become null.
template <detail::Record T>
std::string WriteRecord(const T& record) {
  nlohmann::ordered_json json;
  detail::Write(json, record);
  return detail::Dump(json);
}

}  // namespace engine::data
