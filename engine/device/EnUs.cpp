/*
 * Turns moments into fields, fields into a linear count of seconds, and both fields and plain
 * numbers into fixed en-US text and back. The current time comes from file-wide state, an override
 * and a source, with the system clock as the last resort. Date arithmetic goes through the count
 * of seconds, so carrying across days, months and years is left to the calendar conversion.
 * Parsing moves one shared position through the text, field by field, and checks ranges only once
 * the whole shape has matched.
 */
#include "engine/device/EnUs.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {

std::optional<DateTime> nowOverride;
std::function<DateTime()> nowSource;

// Midnight and noon both read 12 on this clock: 0 and 12 give 12, 13 gives 1, 23 gives 11.
int Hour12(int hour) {
    int h = hour % 12;
    return h == 0 ? 12 : h;
}

const char* Meridiem(int hour) { return hour < 12 ? "AM" : "PM"; }

// Reads an unsigned decimal of minDigits..maxDigits digits at pos. A leading zero is refused
// when the field is written without one (noLeadingZero), so every value has one spelling.
bool ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits, bool noLeadingZero, int& out) {
    size_t start = pos;
    int value = 0;
    // The digit limit also keeps value small enough for an int. With maxDigits 2, "123" stops
    // after 12 and is refused below because a digit still follows.
    while (pos < text.size() && pos - start < static_cast<size_t>(maxDigits) && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    size_t digits = pos - start;
    if (digits < static_cast<size_t>(minDigits)) return false;
    if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') return false;  // too many digits
    // A lone "0" passes, so zero months, days and hours are left to the caller's range checks;
    // "07" is refused here.
    if (noLeadingZero && digits > 1 && text[start] == '0') return false;
    out = value;
    return true;
}

// The position moves only on a match, which lets ParseDateTime try "AM" and then "PM" at the same
// place. It never passes the end of the text, as substr requires.
bool Expect(std::string_view text, size_t& pos, std::string_view what) {
    if (text.substr(pos, what.size()) != what) return false;
    pos += what.size();
    return true;
}

}  // namespace

DateTime LocalNow() {
    if (nowOverride) return *nowOverride;
    if (nowSource) return nowSource();
    return SystemLocalNow();
}

void SetLocalNowSource(std::function<DateTime()> source) { nowSource = std::move(source); }

DateTime SystemLocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 become 2026 and 12.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void SetLocalNowOverride(std::optional<DateTime> now) { nowOverride = now; }

// The proleptic Gregorian calendar is <chrono>'s: days since 1/1/1970 both ways.
bool IsLeapYear(int year) { return std::chrono::year(year).is_leap(); }

int DaysInMonth(int year, int month) {
    // Zero days for a month that does not exist makes every day of it out of range.
    if (month < 1 || month > 12) return 0;
    const std::chrono::year_month_day_last last{std::chrono::year{year},
                                                std::chrono::month_day_last{std::chrono::month(static_cast<unsigned>(month))}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int64_t CalendarSeconds(const DateTime& t) {
    using namespace std::chrono;
    const sys_days days = year_month_day(std::chrono::year(t.year), std::chrono::month(t.month), std::chrono::day(t.day));
    // The day count is widened before multiplying, so distant dates do not overflow an int.
    // 1/2/1970 1:00:05 gives 86400 + 3600 + 5 = 90005; dates before 1970 give a negative day
    // count.
    return static_cast<int64_t>(days.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime FromCalendarSeconds(int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds at{std::chrono::seconds(seconds)};
    // Rounding down, not toward zero, keeps the time of day non-negative before 1970: -1 second
    // falls on day -1 with 86399 seconds left, 12/31/1969 23:59:59.
    const sys_days days = floor<std::chrono::days>(at);
    const year_month_day date(days);
    const hh_mm_ss<std::chrono::seconds> time(at - days);
    DateTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(time.hours().count());
    t.minute = static_cast<int>(time.minutes().count());
    t.second = static_cast<int>(time.seconds().count());
    return t;
}

std::string FormatDateTime(const DateTime& t) {
    // The padding must agree with ParseDateTime, which wants four year digits, two for minutes and
    // seconds, and no leading zero elsewhere.
    return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", t.month, t.day, t.year, Hour12(t.hour), t.minute, t.second,
                       Meridiem(t.hour));
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    DateTime t;
    int hour12 = 0;
    size_t pos = 0;
    if (!ReadNumber(text, pos, 1, 2, true, t.month) || !Expect(text, pos, "/")) return std::nullopt;
    if (!ReadNumber(text, pos, 1, 2, true, t.day) || !Expect(text, pos, "/")) return std::nullopt;
    if (!ReadNumber(text, pos, 4, 4, false, t.year) || !Expect(text, pos, " ")) return std::nullopt;
    if (!ReadNumber(text, pos, 1, 2, true, hour12) || !Expect(text, pos, ":")) return std::nullopt;
    if (!ReadNumber(text, pos, 2, 2, false, t.minute) || !Expect(text, pos, ":")) return std::nullopt;
    if (!ReadNumber(text, pos, 2, 2, false, t.second) || !Expect(text, pos, " ")) return std::nullopt;
    bool pm;
    if (Expect(text, pos, "AM")) pm = false;
    else if (Expect(text, pos, "PM")) pm = true;
    else return std::nullopt;
    if (pos != text.size()) return std::nullopt;

    // ReadNumber takes no sign, so fields cannot be negative and minutes and seconds need only an
    // upper bound.
    if (t.year < 1 || t.month < 1 || t.month > 12) return std::nullopt;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
    if (hour12 < 1 || hour12 > 12 || t.minute > 59 || t.second > 59) return std::nullopt;
    // The remainder turns 12 into 0 before the afternoon is added: 12 AM is 0, 12 PM is 12, 2 PM
    // is 14.
    t.hour = hour12 % 12 + (pm ? 12 : 0);
    return t;
}

std::string FormatShortTime(const DateTime& t) {
    return fmt::format("{}:{:02} {}", Hour12(t.hour), t.minute, Meridiem(t.hour));
}

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    // Correct rounding of the binary value, except that an exact tie goes away from zero, as the
    // culture's own formatting does (2.5 -> "3", 0.125 -> "0.13"), where printf rounds it to even.
    // Forty digits past the last shown one hold every double's distance from a tie at that place.
    const double magnitude = std::fabs(value);
    const std::string exact = fmt::format("{:.{}f}", magnitude, decimals + 40);
    // Index of the first digit that will not be shown. For 2.5 with no decimals the text is 42
    // characters long, so cut is 2, the '5'.
    const size_t cut = exact.size() - 40;
    if (exact[cut] == '5' && exact.find_first_not_of('0', cut + 1) == std::string::npos) {
        // The next double up lies just past the tie, so ordinary rounding goes up. The sign was
        // taken off beforehand and is put back, so -2.5 gives "-3".
        const double above = std::nextafter(magnitude, HUGE_VAL);
        return fmt::format("{}{:.{}f}", std::signbit(value) ? "-" : "", above, decimals);
    }
    return fmt::format("{:.{}f}", value, decimals);
}

}  // namespace engine
