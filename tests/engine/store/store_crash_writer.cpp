// Writes to a store until it is killed, printing the index of each write once it has returned,
// so the crash test knows which writes it may hold the store to.
//   store_crash_writer STORE_FILE autocommit|batched ROUND

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/store/key_value_store.h"
#include "tests/engine/store/crash_writes.h"

namespace {

using namespace engine::store;
using namespace engine::store::testing;

void Write(KeyValueStore& store, int round, int index) {
  if (CrashWriteIsText(index)) {
    store.SetString(CrashKey(round, index), CrashText(round, index));
  } else {
    store.SetInt(CrashKey(round, index), CrashInt(index));
  }
}

// One write(2) per line: a pipe delivers it whole, and nothing waits in a stdio buffer.
void Report(int index) {
  const std::string line = std::to_string(index) + "\n";
  if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::_Exit(3);  // the test has gone away
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s STORE_FILE autocommit|batched ROUND\n", argv[0]);
    return 2;
  }
  const bool batched = std::strcmp(argv[2], "batched") == 0;
  const int round = std::stoi(argv[3]);
  try {
    auto store = KeyValueStore::Open(argv[1]);
    for (int index = 0;; ++index) {
      if (!batched) {
        Write(*store, round, index);
        Report(index);
        continue;
      }
      const int first = index;
      store->Batch([&] {
        for (int i = first; i < first + kCrashBatchSize; ++i) Write(*store, round, i);
      });
      index = first + kCrashBatchSize - 1;
      Report(index);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "store_crash_writer: %s\n", error.what());
    return 1;
  }
}
