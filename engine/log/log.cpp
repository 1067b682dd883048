#include "engine/log/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/log/redacting_sink.h"

namespace engine::log {
namespace {

constexpr std::string_view kRedacted = "[redacted]";

struct SecretRegistry {
  std::mutex mutex;
  std::vector<std::string> secrets;
};

SecretRegistry& Secrets() {
  static SecretRegistry registry;
  return registry;
}

std::shared_ptr<spdlog::logger> MakeLogger(const LogOptions& options) {
  std::vector<spdlog::sink_ptr> targets;
  if (options.toStderr) targets.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!options.filePath.empty()) {
    targets.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(options.filePath));
  }
  auto logger =
      std::make_shared<spdlog::logger>("engine", std::make_shared<RedactingSink>(targets));
  logger->set_level(options.diagnostics ? spdlog::level::debug : spdlog::level::info);
  logger->flush_on(spdlog::level::warn);
  return logger;
}

std::shared_ptr<spdlog::logger>& CurrentLogger() {
  static std::shared_ptr<spdlog::logger> logger = MakeLogger(LogOptions{});
  return logger;
}

}  // namespace

void Init(const LogOptions& options) {
  CurrentLogger() = MakeLogger(options);
}

void SetDiagnostics(bool on) {
  CurrentLogger()->set_level(on ? spdlog::level::debug : spdlog::level::info);
}

bool DiagnosticsEnabled() {
  return CurrentLogger()->should_log(spdlog::level::debug);
}

spdlog::logger& Logger() {
  return *CurrentLogger();
}

void RegisterSecret(std::string_view secret) {
  if (secret.empty()) return;
  auto& registry = Secrets();
  std::lock_guard lock(registry.mutex);
  if (std::find(registry.secrets.begin(), registry.secrets.end(), secret) ==
      registry.secrets.end()) {
    registry.secrets.emplace_back(secret);
    // Longest first, so a secret that contains another is hidden whole.
    std::sort(registry.secrets.begin(), registry.secrets.end(),
              [](const auto& a, const auto& b) { return a.size() > b.size(); });
  }
}

void ForgetSecret(std::string_view secret) {
  auto& registry = Secrets();
  std::lock_guard lock(registry.mutex);
  std::erase(registry.secrets, secret);
}

std::string Redact(std::string_view text) {
  std::string result(text);
  auto& registry = Secrets();
  std::lock_guard lock(registry.mutex);
  for (const auto& secret : registry.secrets) {
    for (auto at = result.find(secret); at != std::string::npos;
         at = result.find(secret, at + kRedacted.size())) {
      result.replace(at, secret.size(), kRedacted);
    }
  }
  return result;
}

void RedactingSink::sink_it_(const spdlog::details::log_msg& message) {
  const std::string clean =
      Redact(std::string_view(message.payload.data(), message.payload.size()));
  spdlog::details::log_msg copy = message;
  copy.payload = clean;
  for (auto& target : targets_) {
    if (target->should_log(copy.level)) target->log(copy);
  }
}

void RedactingSink::flush_() {
  for (auto& target : targets_) target->flush();
}

}  // namespace engine::log
