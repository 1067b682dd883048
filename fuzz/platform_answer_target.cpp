// The platform answer target: the first line is the "server_status" header the platform sends,
// the rest the body. The answer is resolved and logged as the client does with every request,
// and the body read as each record an answer or a page message may carry.

#include <string_view>

#include "engine/data/record.h"
#include "engine/log/log.h"
#include "fuzz/fuzz_targets.h"
#include "game/platform_client/database_controller.h"
#include "game/platform_client/platform_log.h"
#include "game/platform_client/platform_records.h"

namespace fuzz {
namespace {

template <class... Records>
void ReadAs(std::string_view body) {
  (void(engine::data::ParseRecord<Records>(body)), ...);
}

}  // namespace

int PlatformAnswer(const std::uint8_t* data, std::size_t size) {
  static const bool logging = [] {
    // Diagnostic lines on, written nowhere: the request log is built and masked as in a run.
    engine::log::Init({.filePath = "", .diagnostics = true, .toStderr = false});
    return true;
  }();
  (void)logging;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t line = text.find('\n');
  engine::net::HttpResponse response;
  response.status = 200;
  if (line != std::string_view::npos) response.headers["server_status"] = text.substr(0, line);
  response.body = text.substr(line == std::string_view::npos ? 0 : line + 1);
  response.bytesReceived = response.body.size();
  const game::ResponseMessage answer = game::DatabaseController::Resolve(response);
  game::Logger::Log("RESPONSE MESSAGE: " + answer.ToString());
  ReadAs<game::DeviceConfig, game::ResponseData, game::RefreshToken, game::LoginData,
         game::NotiData, game::RewardData>(response.body);
  return 0;
}

}  // namespace fuzz
