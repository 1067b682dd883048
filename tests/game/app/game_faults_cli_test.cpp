// The game executable against hostile content and an unlucky store: it never aborts, refuses
// what it must not touch, keeps a damaged store aside and never reports an unsaved win as done.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/store/store_test_support.h"
#include "tests/game/app/run_game.h"

namespace {

using game_cli_test::Outcome;
using game_cli_test::RunGame;
using Folder = engine::store::testing::TempFolder;
using engine::store::testing::RawSql;

std::string WinTrack() {
  return "'" PROJECT_SOURCE_DIR "/assets/levels/HitBadMan/Level 1.win.json'";
}

// Plays the recorded winning track and asks for the report; the tests below vary the environment
// and the store around this one command.
const std::string kWin = "--headless --mode HitBadMan --level 1 --report --input " + WinTrack();

// The shipped assets, seen through links, with HitBadMan level 1 replaced by `level`.
std::filesystem::path AssetsWithLevel(const std::filesystem::path& root, const std::string& level) {
  const std::filesystem::path shipped = PROJECT_SOURCE_DIR "/assets";
  // Makes a real folder and links everything from the shipped one into it except the named entry,
  // which the caller then supplies itself.
  const auto linkAllBut = [](const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::string& except) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      if (entry.path().filename() != except) {
        std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
      }
    }
  };
  // Each call leaves out the folder that the next one creates for real. Level 1.json must not be a
  // link either: writing through it would overwrite the shipped level.
  linkAllBut(shipped, root, "levels");
  linkAllBut(shipped / "levels", root / "levels", "HitBadMan");
  linkAllBut(shipped / "levels/HitBadMan", root / "levels/HitBadMan", "Level 1.json");
  // The temporary stream closes at the end of the statement, so the level is complete on disk
  // before the game starts.
  std::ofstream(root / "levels/HitBadMan/Level 1.json") << level;
  return root;
}

std::string ShippedLevel() {
  std::ifstream in(PROJECT_SOURCE_DIR "/assets/levels/HitBadMan/Level 1.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GameFaults, ALevelWithANumberOutOfRangeEndsWithAMessageNotAnAbort) {
  std::string level = ShippedLevel();
  const auto at = level.find("\"position\": [");
  ASSERT_NE(at, std::string::npos);
  // 1e400 is valid JSON but lies beyond the largest double, about 1.8e308. It becomes the first
  // number of the first position in the level.
  level.insert(at + std::string("\"position\": [").size(), "1e400, ");
  // The second text is well-formed too, with arrays nested 2000 deep, and tests the nesting rather
  // than a number.
  for (const std::string& broken : {level, std::string(2000, '[') + std::string(2000, ']')}) {
    Folder folder;
    const auto assets = AssetsWithLevel(folder.path() / "assets", broken);
    const Outcome run = RunGame(kWin, "env INKFALL_ASSETS='" + assets.string() + "'", true);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("Level 1.json: "), std::string::npos) << run.out;
  }
}

TEST(GameFaults, SaveAtAPathThatIsNotAStoreFileIsRefusedAndLeftAlone) {
  Folder folder;
  const auto real = folder.path() / "real.db";
  std::ofstream(real).close();
  ::chmod(real.c_str(), 0644);
  std::filesystem::create_symlink(real, folder.path() / "link.db");
  std::filesystem::create_directory(folder.path() / "folder.db");
  // The mode is taken before the runs, as it holds the file type and permissions that must be
  // unchanged afterwards.
  struct stat null {};
  ::stat("/dev/null", &null);
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {folder.path() / "link.db", "symbolic link"},
      {folder.path() / "folder.db", "not a regular file"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& [save, refusal] : cases) {
    const Outcome run = RunGame("--headless --frames 1", "", true, save.string());
    EXPECT_EQ(run.status, 2) << save;
    EXPECT_NE(run.out.find(refusal), std::string::npos) << run.out;
  }
  // The link's target must still be empty with permissions 0644, which were set explicitly above
  // so that the umask has no say. Opening the store through the link could have changed either.
  EXPECT_EQ(std::filesystem::file_size(real), 0u);
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0644));
  struct stat after {};
  ::stat("/dev/null", &after);
  EXPECT_EQ(after.st_mode, null.st_mode);
}

TEST(GameFaults, ADamagedStoreIsSetAsideReportedAndPlayGoesOn) {
  Folder folder;
  const auto save = folder.path() / "progress.db";
  // The first run creates a valid store for the test to damage.
  ASSERT_EQ(RunGame("--headless --frames 1", "", false, save.string()).status, 0);
  // Page 2 is the values' table.
  std::fstream file(save, std::ios::in | std::ios::out | std::ios::binary);
  // SQLite numbers pages from 1, so with 4096 byte pages the second starts at offset 4096. Page 1
  // with the file header stays intact, and the file still looks like a database when opened.
  file.seekp(4096);
  file << std::string(4096, '\x5a');
  file.close();
  const Outcome run = RunGame(kWin, "", true, save.string());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("was damaged"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"result\":\"win\""), std::string::npos) << run.out;
  // The damaged file itself, not only its journal, is kept.
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    // The condition adds 1 or 0, so journal files set aside along with the store are not counted.
    aside += name.starts_with("progress.db.damaged-") && !name.ends_with("-wal") &&
             !name.ends_with("-shm") && !name.ends_with("-journal");
  }
  EXPECT_EQ(aside, 1);
}

TEST(GameFaults, AWinTheDiskCannotHoldFailsTheRunAndSaysSo) {
  Folder folder;
  const auto save = folder.path() / "progress.db";
  // This run has no size limit and creates the entries table that the rows go into. Eight prefixes
  // with 40 numbers each make 320 rows of 3000 characters, close to one page per row.
  ASSERT_EQ(RunGame("--headless --frames 1", "", false, save.string()).status, 0);
  // Values filed between the win's keys, so the win changes many pages at once; then no file
  // may grow past 32 KB (the store's shared-memory file is exactly that).
  RawSql(save,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO entries SELECT c || printf('%03d', i), 3, printf('%.3000c', 'x') FROM n, "
         "(SELECT 'B' c UNION SELECT 'D' UNION SELECT 'HitBadManLevelS' UNION SELECT 'I' "
         "UNION SELECT 'N' UNION SELECT 'T' UNION SELECT 'TotalS' UNION SELECT 'U')");
  // The limit is 64 blocks of 512 bytes. A process that passes it is normally killed by SIGXFSZ;
  // with the signal ignored the write fails with an error instead, which the game can report.
  const Outcome run = RunGame(kWin, "trap '' XFSZ; ulimit -f 64;", true, save.string());
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("was not saved"), std::string::npos) << run.out;
  // The level is won in play, but the result must not be printed as a win when it could not be
  // stored.
  EXPECT_EQ(run.out.find("\"result\":\"win\""), std::string::npos) << "reported as done";
}

}  // namespace
