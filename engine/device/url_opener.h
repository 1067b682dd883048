#pragma once
// Opens a web address outside the game (the desktop's browser), safely: only http and https
// addresses of printable characters, handed to the opener program as one argument, started
// without a shell, and not waited for.

#include <string>
#include <string_view>

namespace engine::device {

// Why an address is refused, or empty when it may be opened.
std::string CheckOpenableUrl(std::string_view address);

// Starts the opener ("xdg-open", or $INKFALL_URL_OPENER) for the address and returns at once.
// False (with a log line) when the address is refused or the opener cannot be started.
bool OpenUrl(std::string_view address);

}  // namespace engine::device
