#pragma once
// The origin of a web address as browsers compare them: "scheme://host[:port]", scheme and host
// in lower case, the scheme's default port left out.

#include <string>
#include <string_view>

namespace engine::device {

// "https://Play.Example:443/a?b" -> "https://play.example"; "http://127.0.0.1:8080/x" ->
// "http://127.0.0.1:8080". Empty for anything that is not an absolute http or https address
// with a host (file:, javascript:, about:blank, relative or malformed addresses): such pages
// have no origin another page may share.
std::string WebOrigin(std::string_view address);

// What a web view loads: absolute http and https addresses with a host, and "about:blank".
bool IsLoadableWebPage(std::string_view address);
// Why a view refuses any other address (its onError text after "<address>: ").
inline constexpr const char* kNotAWebPage = "only http and https pages are loaded";

}  // namespace engine::device
