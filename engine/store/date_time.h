#pragma once
// Date-time text as the store keeps it: local time, "MM/dd/yyyy HH:mm:ss", e.g.
// "12/22/2026 21:57:38". One fixed format so every reader and writer of a save agrees.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine::store {

// Local time (the process time zone, TZ), whole seconds; the fraction is dropped (floored).
std::string FormatDateTime(std::chrono::system_clock::time_point time);

// Parses exactly the FormatDateTime format as local time. Anything else is absent: empty text,
// other separators, missing zero padding, surrounding spaces, or out-of-range fields (month 13,
// February 30, hour 24, second 60) and years the clock cannot hold (with nanosecond ticks,
// before 1678 or after 2261). The text carries no UTC offset, so a time in the hour that
// repeats when clocks go back reads as one of its two instants.
std::optional<std::chrono::system_clock::time_point> ParseDateTime(std::string_view text);

}  // namespace engine::store
