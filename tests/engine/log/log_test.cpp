/*
 * Exercises the log through its file and its redaction directly. Two tests start the log on a
 * temporary file, write lines, flush and search the text, one for registered secrets and one for
 * the diagnostic switch. The table at the end calls Redact without a file. Settings and secrets
 * outlast a test, so the tests put them back when they finish.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Log, RegisteredSecretsNeverReachTheFile) {
  const auto path = std::filesystem::temp_directory_path() / "engine_log_test.log";
  // A file left by an earlier run could otherwise be searched as if this test had written it.
  std::filesystem::remove(path);
  engine::log::Init({.filePath = path.string(), .diagnostics = true, .toStderr = false});
  engine::log::RegisterSecret("tok-123");
  // The shorter secret is a prefix of this one. Hiding only the shorter would leave "-long"
  // readable in the line.
  engine::log::RegisterSecret("tok-123-long");

  // The second value has the secret in the middle of a word and must come out as x[redacted]y.
  engine::log::Info("access {} refresh {}", "tok-123-long", "xtok-123y");
  engine::log::Diagnostic("plain line");
  engine::log::Logger().flush();

  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("tok-123"), std::string::npos) << text;
  EXPECT_NE(text.find("access [redacted] refresh x[redacted]y"), std::string::npos) << text;
  EXPECT_NE(text.find("plain line"), std::string::npos);
  engine::log::ForgetSecret("tok-123");
  engine::log::ForgetSecret("tok-123-long");
  engine::log::Init({});
}

TEST(Log, DiagnosticSwitchHidesDetailLines) {
  const auto path = std::filesystem::temp_directory_path() / "engine_log_diag.log";
  std::filesystem::remove(path);
  engine::log::Init({.filePath = path.string(), .diagnostics = false, .toStderr = false});
  EXPECT_FALSE(engine::log::DiagnosticsEnabled());
  engine::log::Diagnostic("hidden detail");
  // The switch acts on lines logged from now on; the one before it stays out of the file.
  engine::log::SetDiagnostics(true);
  engine::log::Diagnostic("shown detail");
  engine::log::Logger().flush();
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("hidden detail"), std::string::npos);
  EXPECT_NE(text.find("shown detail"), std::string::npos);
  engine::log::Init({});
}

}  // namespace

namespace {

struct RedactCase {
  const char* what;
  std::vector<std::string> secrets;
  std::string line;
  std::string expected;
};

// Matches that overlap or touch merge into one mark. In abcdefxyz, abcdef covers characters 0 to 5
// and defxyz 3 to 8, so 0 to 8 becomes a single [redacted]. In aaaaa, replacing only separate
// pairs of aa would leave the last a visible.
const RedactCase kRedactCases[] = {
    {"plain", {"tok-123"}, "a tok-123 b", "a [redacted] b"},
    {"a quote, escaped in a JSON dump",
     {"ab\"cd"},
     R"({"token":"ab\"cd"})",
     R"({"token":"[redacted]"})"},
    {"a backslash, escaped in a JSON dump",
     {"ab\\cd"},
     R"({"token":"ab\\cd"})",
     R"({"token":"[redacted]"})"},
    {"a control character, escaped", {"ab\ncd"}, R"("ab\ncd")", R"("[redacted]")"},
    {"escaped twice: JSON inside a JSON string",
     {"a\"b"},
     R"("{\"t\":\"a\\\"b\"}")",
     R"("{\"t\":\"[redacted]\"}")"},
    {"two that overlap", {"abcdef", "defxyz"}, "<abcdefxyz>", "<[redacted]>"},
    {"overlap found in the other order", {"defxyz", "abcdef"}, "<abcdefxyz>", "<[redacted]>"},
    {"one inside another",
     {"tok-123", "tok-123-long"},
     "tok-123-long tok-123",
     "[redacted] [redacted]"},
    {"repeated and adjacent", {"aa"}, "aaaaa", "[redacted]"},
};

TEST(LogRedaction, HidesEscapedFormsAndOverlappingSecretsWhole) {
  for (const auto& c : kRedactCases) {
    SCOPED_TRACE(c.what);
    for (const auto& secret : c.secrets) engine::log::RegisterSecret(secret);
    EXPECT_EQ(engine::log::Redact(c.line), c.expected);
    // Leaves the next row with its own secrets alone.
    for (const auto& secret : c.secrets) engine::log::ForgetSecret(secret);
  }
}

}  // namespace
