// Kills a writing process at random moments and checks the store keeps every write it had
// reported as done, stays consistent, and keeps batches whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/store/key_value_store.h"
#include "tests/engine/store/crash_writes.h"
#include "tests/engine/store/store_test_support.h"

extern char** environ;

namespace engine::store {
namespace {

using namespace testing;

constexpr int kRounds = 20;

// The writer's reports so far; `last` is the highest index it said had returned, -1 for none.
class Writer {
 public:
  Writer(const std::filesystem::path& file, const char* mode, int round) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string program = STORE_CRASH_WRITER;
    std::string fileText = file.string();
    std::string modeText = mode;
    std::string roundText = std::to_string(round);
    char* argv[] = {program.data(), fileText.data(), modeText.data(), roundText.data(), nullptr};
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    fd_ = fds[0];
    if (rc != 0) throw std::runtime_error("cannot start " + program);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    if (pid_ > 0) Kill();
    ::close(fd_);
  }

  // Reads reports until one reaches `index`; false when the writer stopped first.
  bool WaitFor(int index) {
    while (last_ < index) {
      if (!ReadSome()) return false;
    }
    return true;
  }

  // SIGKILLs the writer, then takes in whatever it reported before dying. True when it was the
  // kill that ended it.
  bool Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    while (ReadSome()) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  int last() const { return last_; }

 private:
  bool ReadSome() {
    char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        last_ = std::stoi(pending_);
        pending_.clear();
      } else {
        pending_ += buffer[i];
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int last_ = -1;
  std::string pending_;
};

bool Holds(KeyValueStore& store, int round, int index) {
  const std::string key = CrashKey(round, index);
  return CrashWriteIsText(index) ? store.GetString(key) == CrashText(round, index)
                                 : store.GetInt(key, -1) == CrashInt(index);
}

void CheckSurvivors(const std::filesystem::path& file, int round, int reported, int batch) {
  ASSERT_EQ(RawSql(file, "PRAGMA integrity_check"), "ok");
  auto store = KeyValueStore::Open(file);
  // What survived is a run of whole writes (or batches) from the start: everything reported,
  // perhaps a little more that committed before its report went out, and no gaps.
  int kept = 0;
  while (store->HasKey(CrashKey(round, kept))) {
    ASSERT_TRUE(Holds(*store, round, kept)) << CrashKey(round, kept);
    ++kept;
  }
  EXPECT_GT(kept, reported);
  EXPECT_EQ(kept % batch, 0) << "a batch was cut short";
  const std::string pattern = "r" + std::to_string(round) + "/%";
  EXPECT_EQ(RawSql(file, "SELECT count(*) FROM entries WHERE key LIKE '" + pattern + "'"),
            std::to_string(kept))
      << "writes survived past a gap";
}

class StoreCrash : public ::testing::TestWithParam<const char*> {};

TEST_P(StoreCrash, KeepsEveryReportedWriteThroughKills) {
  const bool batched = std::string(GetParam()) == "batched";
  TempFolder folder;
  const auto file = folder.path() / "progress.db";
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> reportsBeforeKill(0, 200);
  std::uniform_int_distribution<int> extraMicroseconds(0, 300);
  // One file through every round, so each run also starts from a crashed one's leftovers.
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer writer(file, GetParam(), round);
    ASSERT_TRUE(writer.WaitFor(reportsBeforeKill(random))) << "writer stopped on its own";
    std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(random)));
    ASSERT_TRUE(writer.Kill()) << "writer ended some other way";
    CheckSurvivors(file, round, writer.last(), batched ? kCrashBatchSize : 1);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, StoreCrash, ::testing::Values("autocommit", "batched"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace engine::store
