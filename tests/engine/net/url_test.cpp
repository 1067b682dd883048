/*
 * Covers the parser for absolute http and https addresses, including lowercasing, the default port
 * and refusals, and the test that tells loopback hosts from others.
 */
#include "engine/net/url.h"

#include <gtest/gtest.h>

namespace {

TEST(Url, OnlyAbsoluteHttpAndHttpsAddressesParse) {
  const auto https = engine::net::ParseHttpUrl("HTTPS://Play.Example/a?b=c");
  ASSERT_TRUE(https);
  EXPECT_EQ(https->scheme, "https");
  EXPECT_EQ(https->host, "play.example");
  EXPECT_EQ(https->port, 443);
  EXPECT_EQ(https->path, "/a");
  const auto local = engine::net::ParseHttpUrl("http://[::1]:8080");
  ASSERT_TRUE(local);
  // The brackets around an IPv6 address are stripped from the host, which is the form
  // IsLoopbackHost accepts below.
  EXPECT_EQ(local->host, "::1");
  EXPECT_EQ(local->port, 8080);
  for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)", "/relative",
                              "example.com/x", "ftp://example.com/", "http://", "http://a b/"}) {
    EXPECT_FALSE(engine::net::ParseHttpUrl(refused)) << refused;
  }
}

TEST(Url, LoopbackHosts) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) {
    EXPECT_TRUE(engine::net::IsLoopbackHost(host)) << host;
  }
  // Near misses: a neighbouring network, a name that merely begins with a loopback address, and an
  // address with three parts.
  for (const char* host : {"128.0.0.1", "127.0.0.1.example", "example.com", "127.0.0", ""}) {
    EXPECT_FALSE(engine::net::IsLoopbackHost(host)) << host;
  }
}

}  // namespace
