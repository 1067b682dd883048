/*
 * Checks which addresses may be given to the system's URL opener and in what form they reach it. A
 * table exercises the address check alone. The other test names a generated shell script as the
 * opener through an environment variable; the script records what it received in a file, and the
 * test reads that file back.
 */
#include "engine/device/url_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

struct UrlCase {
  const char* address;
  bool opens;
};

class UrlCheck : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlCheck, OnlyPlainWebAddressesPass) {
  // An empty result from the check means the address may be opened.
  EXPECT_EQ(engine::device::CheckOpenableUrl(GetParam().address).empty(), GetParam().opens)
      << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlCheck,
    ::testing::Values(UrlCase{"https://play.example/store/apps/details?id=com.inkfall", true},
                      UrlCase{"HTTP://example.org", true}, UrlCase{"", false},
                      UrlCase{"https://", false}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false},
                      UrlCase{"https://a.example/ --new-window", false},
                      UrlCase{"https://a.example/\n", false}, UrlCase{"-https://x.example", false},
                      UrlCase{"ftp://x.example", false}));

TEST(UrlOpener, HandsTheAddressToTheOpenerAsOneArgumentWithoutAShell) {
  const auto dir = std::filesystem::temp_directory_path() / ("opener_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "opener.sh";
  const auto seen = dir / "seen.txt";
  {
    std::ofstream out(script);
    // The script writes under a .tmp name and then renames it, so seen.txt does not exist half
    // written while the loop below polls for it.
    out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << ".tmp'\nmv '"
        << seen.string() << ".tmp' '" << seen.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  setenv("INKFALL_URL_OPENER", script.c_str(), 1);
  // A shell would split this at & and ; and run the $(...) part, so reading back 1|address shows
  // it arrived as one literal argument.
  const std::string address = "https://x.example/a?b=1&c=$(touch%20pwned);d";
  ASSERT_TRUE(engine::device::OpenUrl(address));
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(seen);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1|" + address);
  // Refused even though a working opener is still configured.
  EXPECT_FALSE(engine::device::OpenUrl("file:///etc/passwd"));
  unsetenv("INKFALL_URL_OPENER");
  std::filesystem::remove_all(dir);
}

}  // namespace
