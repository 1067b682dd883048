/*
 * Pins down how an address is reduced to its web origin, made of scheme, host and any port that is
 * not the default, with an empty string for addresses that have none.
 */
#include "engine/device/web_origin.h"

#include <gtest/gtest.h>

namespace {

struct OriginCase {
  const char* address;
  const char* origin;
};

class WebOriginTable : public ::testing::TestWithParam<OriginCase> {};

TEST_P(WebOriginTable, IsWhatABrowserComparesPagesBy) {
  EXPECT_EQ(engine::device::WebOrigin(GetParam().address), GetParam().origin) << GetParam().address;
}

// Scheme and host are lowercased, while path, query and fragment are dropped. A port disappears
// only when it is the scheme's default: 443 on https and 80 on http go, 8443 and 8080 stay. A port
// above 65535 such as 99999, or one with letters such as 12ab, voids the whole address instead of
// being cut off.
INSTANTIATE_TEST_SUITE_P(
    Table, WebOriginTable,
    ::testing::Values(OriginCase{"https://Play.Example/webview?x=1", "https://play.example"},
                      OriginCase{"HTTPS://play.example:443/a", "https://play.example"},
                      OriginCase{"http://127.0.0.1:8080/page#top", "http://127.0.0.1:8080"},
                      OriginCase{"http://localhost:80", "http://localhost"},
                      OriginCase{"https://play.example:8443", "https://play.example:8443"},
                      OriginCase{"http://[::1]:9000/x", "http://[::1]:9000"},
                      // User information is not part of the host.
                      OriginCase{"https://play.example@evil.example/", "https://evil.example"},
                      // A backslash ends the host, as in browsers.
                      OriginCase{"https://evil.example\\@play.example/", "https://evil.example"},
                      OriginCase{"file:///etc/passwd", ""}, OriginCase{"javascript:alert(1)", ""},
                      OriginCase{"about:blank", ""}, OriginCase{"", ""}, OriginCase{"/webview", ""},
                      OriginCase{"https://", ""}, OriginCase{"https://host:99999/", ""},
                      OriginCase{"https://host:12ab/", ""}, OriginCase{"https://ho st/", ""}));

}  // namespace
