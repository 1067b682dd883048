#pragma once
// Engine logging on spdlog: one logger writing to stderr and, when set, a log file.
// Every sink sits behind a redaction step, so a registered secret never reaches any output.

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace engine::log {

struct LogOptions {
  std::string filePath;      // empty: no log file
  bool diagnostics = false;  // show Diagnostic() lines
  bool toStderr = true;
};

// Replaces the logger's sinks. Safe to call again (tests, a second run in one process).
void Init(const LogOptions& options);

// Diagnostic lines are the detail a maintainer turns on when hunting a fault.
void SetDiagnostics(bool on);
bool DiagnosticsEnabled();

// Registers a value (a token, a key) that must never appear in a log line. Every occurrence is
// replaced by "[redacted]" before a line reaches a sink.
void RegisterSecret(std::string_view secret);
void ForgetSecret(std::string_view secret);
std::string Redact(std::string_view text);

spdlog::logger& Logger();

template <typename... Args>
void Diagnostic(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().debug(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Info(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().info(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Warn(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().warn(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().error(format, std::forward<Args>(args)...);
}

}  // namespace engine::log
