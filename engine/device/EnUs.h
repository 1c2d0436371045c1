#pragma once
// En-US text forms of dates, times and numbers. The game runs in the en-US culture from the
// application controller's set-up on, and its stored first-run date is written and read back in
// that form, so these forms never follow the process locale.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/Culture.h"

namespace engine {

// A local calendar date and wall-clock time, without a time zone.
struct DateTime {
    int year = 1;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    auto operator<=>(const DateTime&) const = default;
};

// The local date and time now: the test world's fixed time when one is set, else the source
// when one is set (headless runs, whose clock advances with the simulated frames), else the
// system's local clock.
DateTime LocalNow();
// Tests pin "now" so date-dependent rules can be stepped by hand.
void SetLocalNowOverride(std::optional<DateTime> now);
// Headless runs let "now" advance with their own clock; an empty function is the system clock.
void SetLocalNowSource(std::function<DateTime()> source);
// The system's local clock, whatever override or source is set.
DateTime SystemLocalNow();

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Seconds since 1/1/1970 0:00:00 on the same calendar, ignoring time zones and clock changes, as
// the difference of two local times is taken ("now - first run").
int64_t CalendarSeconds(const DateTime& t);
// The inverse of CalendarSeconds.
DateTime FromCalendarSeconds(int64_t seconds);
// t moved by whole seconds (negative goes back), across days, months and years.
inline DateTime AddSeconds(const DateTime& t, int64_t seconds) { return FromCalendarSeconds(CalendarSeconds(t) + seconds); }

// "12/23/2026 2:09:52 PM": month/day/year without leading zeros, 12-hour clock, AM/PM.
std::string FormatDateTime(const DateTime& t);
// Exactly the form FormatDateTime writes, with every field in range (the day within its month,
// leap years included); nullopt for anything else.
std::optional<DateTime> ParseDateTime(std::string_view text);
// "2:09 PM".
std::string FormatShortTime(const DateTime& t);
// Fixed-point with a point as decimal separator: FormatFixed(16.66, 1) == "16.7".
std::string FormatFixed(double value, int decimals);

}  // namespace engine
