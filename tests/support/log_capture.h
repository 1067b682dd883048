#pragma once
// Every line the engine logger writes while a LogCapture lives, diagnostics included.

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace test_support {

class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(128)) {
    engine::log::LogOptions options;
    options.diagnostics = true;
    options.toStderr = false;
    engine::log::Init(options);
    engine::log::Logger().sinks().push_back(sink_);
  }
  ~LogCapture() { engine::log::Init({}); }

  // The lines so far, oldest first, without their line ends.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines = sink_->last_formatted();
    for (auto& line : lines) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    }
    return lines;
  }
  bool Contains(const std::string& text) {
    for (const auto& line : Lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace test_support
