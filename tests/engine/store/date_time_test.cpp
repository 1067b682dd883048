#include "engine/store/date_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "engine/store/key_value_store.h"
#include "tests/engine/store/store_test_support.h"

namespace engine::store {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Local time depends on TZ; each test pins it (POSIX rules, so no zone database is needed).
class StoreDateTime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  static void Zone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

constexpr const char* kUtc = "UTC0";
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

system_clock::time_point Utc(year_month_day date, seconds time) {
  return sys_days(date) + time;
}

TEST_F(StoreDateTime, FormatsAndParsesLocalTime) {
  struct Case {
    const char* zone;
    const char* text;
    system_clock::time_point instant;
  };
  const Case cases[] = {
      {kUtc, "12/22/2026 21:57:38", Utc(2026y / 12 / 22, 21h + 57min + 38s)},
      {kBerlin, "12/22/2026 21:57:38", Utc(2026y / 12 / 22, 20h + 57min + 38s)},
      {kBerlin, "07/01/2026 12:00:00", Utc(2026y / 7 / 1, 10h)},
      {kUtc, "02/29/2024 00:00:00", Utc(2024y / 2 / 29, 0s)},
      {kUtc, "01/01/1970 00:00:00", Utc(1970y / 1 / 1, 0s)},
      // mktime's error value is also this real instant.
      {kUtc, "12/31/1969 23:59:59", Utc(1969y / 12 / 31, 23h + 59min + 59s)},
      {kUtc, "01/01/2200 00:00:00", Utc(2200y / 1 / 1, 0s)},
      {kUtc, "01/01/1700 00:00:00", Utc(1700y / 1 / 1, 0s)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.text);
    Zone(c.zone);
    EXPECT_EQ(ParseDateTime(c.text), c.instant);
    EXPECT_EQ(FormatDateTime(c.instant), c.text);
  }
}

TEST_F(StoreDateTime, DropsFractionsOfASecondDownwards) {
  Zone(kUtc);
  const auto epoch = Utc(1970y / 1 / 1, 0s);
  EXPECT_EQ(FormatDateTime(epoch + 999ms), "01/01/1970 00:00:00");
  EXPECT_EQ(FormatDateTime(epoch - 1ms), "12/31/1969 23:59:59");
}

TEST_F(StoreDateTime, AnythingButTheExactFormatIsAbsent) {
  Zone(kUtc);
  const char* texts[] = {
      "",
      "garbage",
      "13/01/2026 00:00:00",   // month 13
      "00/10/2026 00:00:00",   // month 0
      "12/00/2026 00:00:00",   // day 0
      "02/30/2026 00:00:00",   // no February 30
      "02/29/2025 00:00:00",   // not a leap year
      "02/29/1900 00:00:00",   // century, not a leap year
      "04/31/2026 00:00:00",   // 30-day month
      "12/22/2026 24:00:00",   // hour 24
      "12/22/2026 21:60:00",   // minute 60
      "12/22/2026 21:57:60",   // leap second
      "1/2/2026 21:57:38",     // no zero padding
      "12/22/26 21:57:38",     // two-digit year
      " 12/22/2026 21:57:38",  // leading space
      "12/22/2026 21:57:38 ",  // trailing space
      "12/22/2026 21:57:38Z",  // zone suffix
      "12-22-2026 21:57:38",   // other separators
      "2026-12-22T21:57:38",   // ISO 8601
      "22/12/2026 21:57:38",   // day first
      "12/22/2026",            // date alone
      "+1/22/2026 21:57:38",   // sign in a field
      "12/22/2026 21:57:3x",
      "01/01/0001 00:00:00",  // before the clock's range
      "12/31/9999 23:59:59",  // after it
  };
  for (const char* text : texts) EXPECT_EQ(ParseDateTime(text), std::nullopt) << '"' << text << '"';
}

TEST_F(StoreDateTime, StoreKeepsDateTimesAsFormattedText) {
  Zone(kBerlin);
  testing::TempFolder folder;
  auto store = KeyValueStore::Open(folder.path() / "progress.db");
  const auto when = Utc(2026y / 12 / 22, 20h + 57min + 38s);
  store->SetDateTime("last-played", when + 250ms);
  EXPECT_EQ(store->GetDateTime("last-played"), when);
  EXPECT_EQ(store->GetString("last-played"), "12/22/2026 21:57:38");

  store->SetString("text", "yesterday");
  store->SetInt("number", 20261222);
  for (const char* key : {"text", "number", "missing"}) {
    EXPECT_EQ(store->GetDateTime(key), std::nullopt) << key;
  }
}

}  // namespace
}  // namespace engine::store
