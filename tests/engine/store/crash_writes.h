#pragma once
// The writes store_crash_writer makes, shared with the test that checks what survived them.

#include <string>

namespace engine::store::testing {

// Batched runs commit this many writes at a time and report only the last of each batch.
constexpr int kCrashBatchSize = 25;

inline std::string CrashKey(int round, int index) {
  return "r" + std::to_string(round) + "/" + std::to_string(index);
}
inline bool CrashWriteIsText(int index) {
  return index % 2 == 1;
}
inline int CrashInt(int index) {
  return index * 7 + 1;
}
// Long enough that a run spills over several pages and reaches WAL checkpoints.
inline std::string CrashText(int round, int index) {
  return "value-" + std::to_string(round) + "-" + std::to_string(index) + std::string(200, '.');
}

}  // namespace engine::store::testing
