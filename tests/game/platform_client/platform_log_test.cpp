// The request log's token masking: every token member and bearer header hidden whatever its
// length or escapes (a value cut short to its end), everything else left as it was.

#include "game/platform_client/platform_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MaskCase {
  const char* what;
  std::string text;
  std::string masked;
};

// As long as the largest answer the client accepts: the masking must not grow with it.
const std::string kLong(1 << 20, 'a');

const MaskCase kCases[] = {
    {"each token member", R"({"accessToken":"a1","refreshToken" : "r1","uat":"u","rt":"x"})",
     R"({"accessToken":"***","refreshToken" : "***","uat":"***","rt":"***"})"},
    {"the web page's names", R"({"user_access_token": "t", "refresh_token":"s"})",
     R"({"user_access_token": "***", "refresh_token":"***"})"},
    {"escaped quotes and backslashes inside", R"({"accessToken":"a\"b\\","userName":"n"})",
     R"({"accessToken":"***","userName":"n"})"},
    {"other members and a name only ending like one", R"({"art":"keep","rtx":"keep","rt":5})",
     R"({"art":"keep","rtx":"keep","rt":5})"},
    {"a value cut short", R"({"accessToken":"abc)", R"({"accessToken":"***)"},
    {"bearer headers in any case", "Authorization: Bearer abc.def; bearer\tx1,BEARER 'q'",
     "Authorization: Bearer ***; bearer\t***,BEARER 'q'"},
    {"a megabyte token", R"({"accessToken":")" + kLong + R"("})", R"({"accessToken":"***"})"},
    {"a megabyte bearer", "Bearer " + kLong + " end", "Bearer *** end"},
    {"a megabyte value cut short", R"({"rt":")" + kLong, R"({"rt":"***)"},
};

class TokenMasking : public ::testing::TestWithParam<MaskCase> {};

TEST_P(TokenMasking, HidesTokensAndKeepsTheRest) {
  const std::string masked = game::MaskTokens(GetParam().text);
  EXPECT_EQ(masked.size(), GetParam().masked.size());
  EXPECT_TRUE(masked == GetParam().masked) << masked.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Table, TokenMasking, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.what;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

}  // namespace
