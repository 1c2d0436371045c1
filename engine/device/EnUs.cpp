#include "engine/device/EnUs.h"

#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {

std::optional<DateTime> nowOverride;
std::function<DateTime()> nowSource;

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
    while (pos < text.size() && pos - start < static_cast<size_t>(maxDigits) && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    size_t digits = pos - start;
    if (digits < static_cast<size_t>(minDigits)) return false;
    if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') return false;  // too many digits
    if (noLeadingZero && digits > 1 && text[start] == '0') return false;
    out = value;
    return true;
}

bool Expect(std::string_view text, size_t& pos, std::string_view what) {
    if (text.substr(pos, what.size()) != what) return false;
    pos += what.size();
    return true;
}

// Days from 1/1/1970 to the given date on the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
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
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void SetLocalNowOverride(std::optional<DateTime> now) { nowOverride = now; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int64_t CalendarSeconds(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime FromCalendarSeconds(int64_t seconds) {
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    // Civil date from days since 1/1/1970 (the inverse of DaysFromCivil).
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string FormatDateTime(const DateTime& t) {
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

    if (t.year < 1 || t.month < 1 || t.month > 12) return std::nullopt;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
    if (hour12 < 1 || hour12 > 12 || t.minute > 59 || t.second > 59) return std::nullopt;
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
    const size_t cut = exact.size() - 40;
    if (exact[cut] == '5' && exact.find_first_not_of('0', cut + 1) == std::string::npos) {
        const double above = std::nextafter(magnitude, HUGE_VAL);
        return fmt::format("{}{:.{}f}", std::signbit(value) ? "-" : "", above, decimals);
    }
    return fmt::format("{:.{}f}", value, decimals);
}

}  // namespace engine
