/*
 * Builds the engine's logger and hides registered secrets in the lines it writes. A logger holds
 * one RedactingSink, which passes each message's text through Redact before handing it to the
 * stderr and file sinks behind it. Redact reads a process-wide registry that RegisterSecret and
 * ForgetSecret change under a mutex, so a secret is hidden in lines logged after its registration
 * and stays registered across a new Init. The first use builds a logger from default options, so
 * logging before Init works.
 */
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

struct Secret {
  std::string value;
  // The value and the ways a line may spell it: escaped once for a JSON string, and again for
  // JSON inside a JSON string.
  std::vector<std::string> forms;
};

struct SecretRegistry {
  std::mutex mutex;
  std::vector<Secret> secrets;
};

std::string JsonEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        escaped += "\\\"";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\b':
        escaped += "\\b";
        break;
      case '\f':
        escaped += "\\f";
        break;
      default:
        if (byte < 0x20) {
          escaped += "\\u00";
          escaped += kHex[byte >> 4];
          escaped += kHex[byte & 0xf];
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

// Escapes the newest form up to twice: a"b gives the forms a"b, a\"b and a\\\"b.
Secret MakeSecret(std::string_view value) {
  Secret secret{std::string(value), {std::string(value)}};
  for (int round = 0; round < 2; ++round) {
    std::string escaped = JsonEscaped(secret.forms.back());
    // If one round changes nothing, neither would the next, so a plain token keeps a single form
    // and is searched for once.
    if (escaped == secret.forms.back()) break;
    secret.forms.push_back(std::move(escaped));
  }
  return secret;
}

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
  // A warning or error pushes out the buffered lines before it as well, so they are written even
  // if the process ends soon after.
  logger->flush_on(spdlog::level::warn);
  return logger;
}

std::shared_ptr<spdlog::logger>& CurrentLogger() {
  static std::shared_ptr<spdlog::logger> logger = MakeLogger(LogOptions{});
  return logger;
}

}  // namespace

void Init(const LogOptions& options) {
  // The level comes from the options again, overriding an earlier SetDiagnostics. The registry's
  // reference to the old logger is dropped, so a reference from Logger() must not be held across
  // this call.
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
  // An empty form would match at every position in Redact.
  if (secret.empty()) return;
  auto& registry = Secrets();
  std::lock_guard lock(registry.mutex);
  // A value registered twice is stored once, so one ForgetSecret removes it.
  const bool known = std::any_of(registry.secrets.begin(), registry.secrets.end(),
                                 [&](const Secret& known) { return known.value == secret; });
  if (!known) registry.secrets.push_back(MakeSecret(secret));
}

void ForgetSecret(std::string_view secret) {
  auto& registry = Secrets();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.secrets, [&](const Secret& known) { return known.value == secret; });
}

// Every occurrence of every form is found in the original text first and overlapping ones are
// joined, so two secrets that share characters are hidden whole, whichever comes first.
std::string Redact(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // [begin, end)
  {
    auto& registry = Secrets();
    std::lock_guard lock(registry.mutex);
    for (const Secret& secret : registry.secrets) {
      for (const std::string& form : secret.forms) {
        // Stepping on by one character finds overlapping repeats: "aa" in "aaa" gives [0,2) and
        // [1,3), so the last character is hidden too.
        for (auto at = text.find(form); at != std::string_view::npos;
             at = text.find(form, at + 1)) {
          spans.emplace_back(at, at + form.size());
        }
      }
    }
  }
  if (spans.empty()) return std::string(text);
  std::sort(spans.begin(), spans.end());
  std::string result;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < spans.size();) {
    const std::size_t begin = spans[i].first;
    std::size_t end = spans[i].second;
    // Spans that overlap or touch become one: [2,6), [4,9) and [9,12) merge into [2,12) and leave
    // a single marker.
    for (++i; i < spans.size() && spans[i].first <= end; ++i) end = std::max(end, spans[i].second);
    result.append(text.substr(copied, begin - copied)).append(kRedacted);
    copied = end;
  }
  result.append(text.substr(copied));
  return result;
}

void RedactingSink::sink_it_(const spdlog::details::log_msg& message) {
  const std::string clean =
      Redact(std::string_view(message.payload.data(), message.payload.size()));
  // The copy keeps the level, time and logger name. Its payload is a view into `clean`, which must
  // outlive the loop below.
  spdlog::details::log_msg copy = message;
  copy.payload = clean;
  for (auto& target : targets_) {
    // Targets are called directly and not through a logger, so their own levels have to be checked
    // here.
    if (target->should_log(copy.level)) target->log(copy);
  }
}

void RedactingSink::flush_() {
  for (auto& target : targets_) target->flush();
}

}  // namespace engine::log
