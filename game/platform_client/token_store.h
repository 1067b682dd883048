#pragma once
// The session tokens in the store: sealed through the store's secret calls, never in the clear.
// A clear value an older store still holds is taken over: sealed, and the clear one deleted.

#include <string>
#include <string_view>

namespace game {

std::string ReadToken(std::string_view key);
void WriteToken(std::string_view key, std::string_view value);
void DeleteToken(std::string_view key);

}  // namespace game
