// Numbers out of the range their field can hold, and files too deep, too many or too large, are
// refused with the loader's "<file>: <JSON pointer>: <what>" error before any work grows.

#include "engine/core/content_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "test_components.h"

namespace {

// One text that must be refused. `what` also becomes the test's name, so two cases must still
// differ once their punctuation has been replaced by underscores.
struct LimitCase {
  const char* what;
  std::string json;
  std::string message;  // expected after "level.json: "
};

// Puts the fields into the only component of a single object, which is why the pointers expected
// for these cases start with /components/0/.
std::string HolderObject(const std::string& fields) {
  return R"({"components": [{"type": "Holder", )" + fields + "}]}";
}

// Brackets are balanced, as in [[]] for 2, so depth is the only thing wrong with the text.
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Each step adds two JSON levels, an object and its array, around an innermost {}. A depth of 20
// is therefore 41 levels, and 10000 is far beyond the 64 allowed.
std::string NestedChildren(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"children": [)";
  text += "{}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

// Gives `count` children plus the root that holds them, so passing the limit itself is one object
// too many.
std::string ManyObjects(std::size_t count) {
  std::string text = R"({"children": [)";
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
  return text + "]}";
}

// Several values would look valid if they were narrowed before the check: 4294967386 is 2^32 + 90
// and would become a count of 90, and 4294967296 would become a colour byte of 0. Others sit right
// at an edge, such as -2147483649, one below the smallest 32-bit int. 3e38 still fits a float, so
// its refusal comes from a tighter limit than the type's own. The long name exceeds the byte limit
// by the 12 characters of JSON around it.
const LimitCase kCases[] = {
    {"too large for a double", HolderObject(R"("speed": 1e400)"),
     "/components/0/speed: number overflow"},
    {"too large for a double in a scene file", R"({"objects": [{"position": [1, 1e400]}]})",
     "/objects/0/position/1: number overflow parsing '1e400'"},
    {"float beyond the world", HolderObject(R"("speed": 3e38)"),
     "/components/0/speed: number out of range"},
    {"position beyond the world", R"({"position": [1e39, -1e39]})",
     "/position/0: number out of range"},
    {"vec2 beyond the world", HolderObject(R"("offset": [0, 1e30])"),
     "/components/0/offset/1: number out of range"},
    {"list of points beyond the world", HolderObject(R"("path": [[0, 0], [1e30, 0]])"),
     "/components/0/path/1/0: number out of range"},
    {"colour channel beyond a float", HolderObject(R"("glow": [0, 0, 1e39, 1])"),
     "/components/0/glow/2: number out of range"},
    {"scale", R"({"scale": [1e6, 1]})", "/scale/0: number out of range"},
    {"rotation", R"({"rotation": -1e20})", "/rotation: number out of range"},
    {"int past 2^32", HolderObject(R"("count": 4294967386)"),
     "/components/0/count: whole number out of range"},
    {"int past int64", HolderObject(R"("count": 18446744073709551615)"),
     "/components/0/count: whole number out of range"},
    {"int written as a large float", HolderObject(R"("count": 1e20)"),
     "/components/0/count: whole number out of range"},
    {"int just below the range", HolderObject(R"("count": -2147483649)"),
     "/components/0/count: whole number out of range"},
    {"list of ints", HolderObject(R"("steps": [1, 2147483648])"),
     "/components/0/steps/1: whole number out of range"},
    {"colour byte past 2^32", HolderObject(R"("tint": [4294967296, 0, 0, 255])"),
     "/components/0/tint/0: expected a whole number 0..255"},
    {"nesting a million arrays deep", HolderObject(R"("steps": )" + Nested(1000000)),
     "nested deeper than 64 levels"},
    {"ten thousand nested children", NestedChildren(10000), "nested deeper than 64 levels"},
    {"too many objects", ManyObjects(engine::limits::kMaxObjects),  // and the root
     "/: 10001 objects, more than the 10000 one file may hold"},
    {"too many bytes", R"({"name": ")" + std::string(engine::limits::kMaxFileBytes, 'x') + R"("})",
     "larger than 4194304 bytes"},
};

class ContentLimits : public ::testing::TestWithParam<LimitCase> {
 protected:
  // The cases name Holder as a component type, so it has to be registered before the first of them
  // loads.
  static void SetUpTestSuite() { core_test::RegisterTestComponents(); }
};

TEST_P(ContentLimits, AreRefusedWithFileAndPointer) {
  const LimitCase& c = GetParam();
  // Parsing and loading both sit inside the try, as a text may be refused at either stage. An
  // exception of another type is not caught here, and the test framework reports it as a failure.
  try {
    const engine::Json data = engine::ParseJsonText(c.json, "level.json");
    // A text with an "objects" key is read as a scene; the others are a single object tree.
    if (data.contains("objects")) {
      engine::LoadSceneObjects(data, "level.json");
    } else {
      engine::LoadObjectTree(data, "level.json");
    }
    FAIL() << "loaded";
  } catch (const engine::LoadError& error) {
    const std::string message = error.what();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(message.rfind("level.json: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message.substr(0, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ContentLimits, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.what;
  // Test names may hold only letters, digits and underscores: "int past 2^32" becomes
  // int_past_2_32.
  for (char& ch : name) {
    // The cast matters because isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST(ContentLimitsInRange, TheLargestValuesAllowedStillLoad) {
  core_test::RegisterTestComponents();
  // Values here are large but accepted: both ends of a 32-bit int, a position of 100000 either
  // way, and 4.0, which counts as a whole number because it has no fraction. The 20 nested
  // children add 41 levels to the two around them, 43 of the 64 allowed.
  const auto root = engine::LoadObjectTree(
      engine::ParseJsonText(
          R"({"position": [100000, -100000], "children": )" + std::string("[") +
              NestedChildren(20) + "]," +
              R"("components": [{"type": "Holder", "count": -2147483648, "steps": [2147483647, 4.0]}]})",
          "level.json"),
      "level.json");
  EXPECT_EQ(root->GetComponent<core_test::Holder>()->count, -2147483648);
  EXPECT_EQ(root->GetComponent<core_test::Holder>()->steps.at(1), 4);
}

}  // namespace
