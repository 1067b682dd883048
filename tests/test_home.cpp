// Linked into every test program: before any test runs, HOME and the XDG folders point at a
// fresh folder of this process (removed at the end), and the game's own location variables are
// cleared, so no test, and no program a test starts, writes into the user's home.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class TestHome : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("inkfall_test_home_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    setenv("HOME", folder_.c_str(), 1);
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      const std::filesystem::path place = folder_ / name;
      std::filesystem::create_directories(place);
      setenv(name, place.c_str(), 1);
    }
    for (const char* name : {"INKFALL_SAVE", "INKFALL_ANALYTICS"}) unsetenv(name);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path folder_;
};

const auto* const kTestHome = ::testing::AddGlobalTestEnvironment(new TestHome);

}  // namespace
