// crash_soak STORE_FILE ROUNDS: in each round a child process records wins in a loop until it
// is killed at a random moment; after each kill the store must be intact and its totals must
// agree (every level's best summed per mode and overall, and ten coins per star). Prints one
// summary line; exits 1 at the first round that breaks either.

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/progress/transactions.h"

namespace {

constexpr game::GameMode kModes[] = {game::GameMode::HitBadMan, game::GameMode::CandyRush,
                                     game::GameMode::RirevEz, game::GameMode::HitTheStar,
                                     game::GameMode::OpenTheBox};
constexpr int kLevels = 2000;  // enough that the best stars keep improving through a long soak

[[noreturn]] void PlayUntilKilled(const std::string& file, unsigned seed) {
  engine::log::Init({.filePath = "", .diagnostics = false, .toStderr = false});
  game::SetGameStore(engine::store::KeyValueStore::Open(file));
  game::PrefInfo::Links().maxLevels.fill(kLevels);
  std::mt19937 random(seed);
  for (;;) {
    const auto mode = kModes[random() % std::size(kModes)];
    game::RecordWin(mode, 1 + static_cast<int>(random() % kLevels),
                    1 + static_cast<int>(random() % 3));
  }
}

long long Query(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  long long value = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

// "" when the store is intact and its totals agree; otherwise what is wrong.
std::string Check(const std::string& file, long long& totalStars) {
  totalStars = 0;
  if (::access(file.c_str(), F_OK) != 0) return "";  // killed before the store was made
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::string problem;
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  if (sqlite3_step(check) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok") {
    problem = "integrity check failed";
  }
  sqlite3_finalize(check);
  if (problem.empty() &&
      Query(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'entries'") == 0) {
    sqlite3_close(db);
    return "";  // killed before the store was set up: nothing was written yet
  }
  const auto value = [&](const std::string& key) {
    return Query(db, "SELECT coalesce((SELECT value FROM entries WHERE key = '" + key + "'), 0)");
  };
  totalStars = value(std::string(game::keys::kTotalStar));
  long long levelStars = 0;
  for (const auto mode : kModes) {
    const std::string name(game::ModeName(mode));
    const long long sum = Query(db, "SELECT coalesce(sum(value), 0) FROM entries WHERE key GLOB '" +
                                        name + "LevelStar[0-9]*'");
    levelStars += sum;
    if (problem.empty() && sum != value(game::keys::ModeStar(mode))) {
      problem = name + ": its levels' stars are not the mode's stars";
    }
  }
  if (problem.empty() && levelStars != totalStars) problem = "levels' stars are not the total";
  if (problem.empty() &&
      value(std::string(game::keys::kCoin)) != totalStars * game::kCoinsPerStar) {
    problem = "coins are not ten per star";
  }
  sqlite3_close(db);
  return problem;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s STORE_FILE ROUNDS\n", argv[0]);
    return 2;
  }
  const std::string file = argv[1];
  const int rounds = std::stoi(argv[2]);
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> lifetimeMicroseconds(0, 30000);
  int killedMidRun = 0;
  long long totalStars = 0;
  for (int round = 1; round <= rounds; ++round) {
    const pid_t game = ::fork();
    if (game < 0) return 1;
    if (game == 0) PlayUntilKilled(file, static_cast<unsigned>(random()));
    std::this_thread::sleep_for(std::chrono::microseconds(lifetimeMicroseconds(random)));
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    killedMidRun += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (const std::string problem = Check(file, totalStars); !problem.empty()) {
      std::printf("crash soak: round %d of %d: %s\n", round, rounds, problem.c_str());
      return 1;
    }
  }
  std::printf(
      "crash soak: %d rounds, %d killed while writing, store intact and totals agree "
      "after each (%lld stars, %lld coins)\n",
      rounds, killedMidRun, totalStars, totalStars * game::kCoinsPerStar);
  return 0;
}
