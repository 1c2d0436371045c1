/*
 * Checks the fixed US English text forms for dates, times and numbers, along with the calendar
 * arithmetic and the clock behind them. Formatting and parsing are tested as exact inverses, and a
 * long list of near misses shows that the parser takes nothing but what the formatter writes.
 * Calendar seconds are tested by differences and by converting back. The clock source, the pinned
 * time, the process locale and the thread culture are state outside the test, so each test that
 * changes one puts it back.
 */
#include "engine/device/EnUs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <thread>

namespace engine {
namespace {

// Month, day and hour have no leading zero, while minutes and seconds take two digits and the year
// four, so 999 becomes "0999". Hour 0 is written as 12 AM and hour 12 as 12 PM. The short form
// leaves out the seconds.
TEST(EnUsTest, FormatsMonthDayYearWithTwelveHourClock) {
    struct Case {
        DateTime t;
        const char* full;
        const char* shortTime;
    };
    const Case cases[] = {
        {{2026, 12, 23, 14, 9, 52}, "12/23/2026 2:09:52 PM", "2:09 PM"},
        {{2024, 1, 5, 0, 0, 0}, "1/5/2024 12:00:00 AM", "12:00 AM"},   // midnight
        {{2024, 1, 5, 12, 0, 7}, "1/5/2024 12:00:07 PM", "12:00 PM"},  // noon
        {{2024, 7, 31, 23, 59, 59}, "7/31/2024 11:59:59 PM", "11:59 PM"},
        {{2024, 2, 29, 1, 5, 0}, "2/29/2024 1:05:00 AM", "1:05 AM"},
        {{999, 3, 4, 11, 30, 0}, "3/4/0999 11:30:00 AM", "11:30 AM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateTime(c.t), c.full);
        EXPECT_EQ(FormatShortTime(c.t), c.shortTime);
        EXPECT_EQ(ParseDateTime(c.full), c.t) << c.full;
    }
}

TEST(EnUsTest, EveryMonthAndHourRoundTrips) {
    for (int month = 1; month <= 12; ++month) {
        // The first and last day bring both one-digit and two-digit days into play, and the last
        // day checks the month's length.
        for (int day : {1, DaysInMonth(2023, month)}) {
            for (int hour = 0; hour < 24; ++hour) {
                // The factors vary minutes and seconds with the hour and give one-digit values
                // too: hour 9 gives minute 63 % 60 = 3, which has to be written as "03".
                DateTime t{2023, month, day, hour, (hour * 7) % 60, (hour * 13) % 60};
                auto text = FormatDateTime(t);
                EXPECT_EQ(ParseDateTime(text), t) << text;
            }
        }
    }
}

TEST(EnUsTest, OtherFormsDoNotParse) {
    const char* refused[] = {
        "",
        "12/23/2026",
        "12/23/2026 14:09:52",         // 24-hour clock
        "12/23/2026 14:09:52 PM",
        "12/23/2026 0:09:52 AM",
        "12/23/2026 2:09:52 pm",       // meridiem in lower case
        "12/23/2026 2:09:52PM",
        "12/23/2026  2:09:52 PM",
        " 12/23/2026 2:09:52 PM",
        "12/23/2026 2:09:52 PM ",
        "12/23/26 2:09:52 PM",         // two-digit year
        "01/05/2024 2:09:52 PM",       // leading zeros
        "1/05/2024 2:09:52 PM",
        "1/5/2024 02:09:52 PM",
        "12/23/2026 2:9:52 PM",        // minutes and seconds take two digits
        "12/23/2026 2:09:5 PM",
        "12/23/2026 2:09 PM",
        "12/23/2026 2:60:00 PM",
        "12/23/2026 2:09:60 PM",
        "13/1/2024 2:09:52 PM",
        "0/1/2024 2:09:52 PM",
        "4/31/2024 2:09:52 PM",
        "2/30/2024 2:09:52 PM",
        "2/29/2023 2:09:52 PM",        // not a leap year
        "2/29/1900 2:09:52 PM",        // century, not a leap year
        "1/1/0000 2:09:52 PM",
        "23/12/2026 2:09:52 PM",       // day/month order
        "2026-12-23T14:09:52",
        "12-23-2026 2:09:52 PM",
        "12/23/2026 2:09:52 P.M.",
    };
    for (const char* text : refused) EXPECT_FALSE(ParseDateTime(text).has_value()) << text;
    // A year divisible by 400 is a leap year although it is a century, so this date must parse
    // where the one in 1900 must not.
    EXPECT_TRUE(ParseDateTime("2/29/2000 2:09:52 PM").has_value());
}

TEST(EnUsTest, CalendarSecondsCountsDaysAcrossMonthsAndLeapYears) {
    // The count starts at the beginning of 1970, so that moment is 0.
    EXPECT_EQ(CalendarSeconds({1970, 1, 1, 0, 0, 0}), 0);
    // 2024 has a 29 February between the two dates, so they are two days apart.
    EXPECT_EQ(CalendarSeconds({2024, 3, 1, 0, 0, 0}) - CalendarSeconds({2024, 2, 28, 0, 0, 0}), 2 * 86400);
    EXPECT_EQ(CalendarSeconds({2023, 3, 1, 0, 0, 0}) - CalendarSeconds({2023, 2, 28, 23, 59, 0}), 60);
    // The year 2000 is a leap year, so it holds 366 days.
    EXPECT_EQ(CalendarSeconds({2001, 1, 1, 0, 0, 0}) - CalendarSeconds({2000, 1, 1, 0, 0, 0}), 366 * 86400);
}

// The cases step over a leap day, a year's end and the start of 1970 in both directions. One
// second before 1970 is -1, which must fall on the last second of the previous day; plain C++
// division gives day 0 and a remainder of -1, so negative values need rounding down. 2100 is not a
// leap year, so 28 February is followed by 1 March.
TEST(EnUsTest, SecondsAddedCrossDaysMonthsAndYearsBothWays) {
    struct Case {
        DateTime from;
        int64_t seconds;
        DateTime to;
    };
    for (Case c : {Case{{2024, 2, 28, 23, 59, 59}, 1, {2024, 2, 29, 0, 0, 0}}, Case{{2023, 12, 31, 23, 0, 0}, 3600, {2024, 1, 1, 0, 0, 0}},
                   Case{{2024, 3, 1, 0, 0, 0}, -1, {2024, 2, 29, 23, 59, 59}}, Case{{1970, 1, 1, 0, 0, 0}, -1, {1969, 12, 31, 23, 59, 59}},
                   Case{{2026, 12, 24, 10, 0, 0}, 900, {2026, 12, 24, 10, 15, 0}}, Case{{2100, 2, 28, 12, 0, 0}, 86400, {2100, 3, 1, 12, 0, 0}}}) {
        EXPECT_EQ(AddSeconds(c.from, c.seconds), c.to) << FormatDateTime(c.from) << " + " << c.seconds;
        EXPECT_EQ(FromCalendarSeconds(CalendarSeconds(c.to)), c.to);
    }
}

TEST(EnUsTest, LocalNowFollowsItsSourceUnlessPinned) {
    DateTime start{2026, 12, 24, 10, 0, 0};
    int64_t ticks = 0;
    // The source captures local variables by reference, so it must be taken out again before the
    // test returns.
    SetLocalNowSource([&] { return AddSeconds(start, ticks); });
    // Changed after the source was set, so the time one minute and one second later proves that
    // LocalNow asks the source on each call.
    ticks = 61;
    EXPECT_EQ(LocalNow(), (DateTime{2026, 12, 24, 10, 1, 1}));
    SetLocalNowOverride(start);
    // A pinned time takes precedence over a source that is still set.
    EXPECT_EQ(LocalNow(), start);
    SetLocalNowOverride(std::nullopt);
    SetLocalNowSource({});
    // Only the year is compared, because the two calls read a moving clock at different moments.
    EXPECT_EQ(LocalNow().year, SystemLocalNow().year);
}

TEST(EnUsTest, LocalNowCanBePinned) {
    DateTime pinned{2025, 6, 1, 8, 0, 0};
    SetLocalNowOverride(pinned);
    EXPECT_EQ(LocalNow(), pinned);
    SetLocalNowOverride(std::nullopt);
    DateTime now = LocalNow();
    // With the pin gone the time comes from the real clock, so only a lower bound and a successful
    // round trip can be checked.
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(ParseDateTime(FormatDateTime(now)).has_value());
}

// Ties are judged on the stored binary value: 2.5 and 0.125 are exact and go away from zero, where
// printf commonly gives the even digit "2" for 2.5. A small negative keeps its sign as "-0.0", and
// a negative number of decimals acts as zero decimals.
TEST(EnUsTest, FixedPointUsesAPointAndRoundsTiesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1000.0 / 60.0, 1, "16.7"}, {60.0, 0, "60"},    {59.5, 0, "60"},      {2.5, 0, "3"},
        {-2.5, 0, "-3"},            {0.125, 2, "0.13"}, {1.005, 2, "1.00"},   // 1.005 is just below the tie
        {1234.5678, 2, "1234.57"},  {0.0, 1, "0.0"},    {-0.04, 1, "-0.0"},   {1e20, 0, "100000000000000000000"},
        {3.14159, -1, "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 2), "-Infinity");
}

// A decimal comma and grouping, as a German or Russian desktop would set.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one byte of value 3, meaning groups of three digits. A formatter that
    // obeyed this locale would write 1234.7 as "1.234,7".
    std::string do_grouping() const override { return "\3"; }
};

TEST(EnUsTest, FormsIgnoreTheProcessLocale) {
    // C++ streams follow this global locale while the printf family follows the C one, so both are
    // changed. The new locale object takes ownership of the facet and deletes it.
    std::locale savedGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // pointer.
    std::string savedC = previous ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) break;  // when the machine has one installed
    }
    EXPECT_EQ(FormatFixed(1234.66, 1), "1234.7");
    EXPECT_EQ(FormatDateTime({2026, 12, 23, 14, 9, 52}), "12/23/2026 2:09:52 PM");
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(savedGlobal);
}

TEST(EnUsTest, CultureIsPerThread) {
    Culture::SetCurrentThreadCulture("en-US");
    std::string other = "unset";
    // Joined at once, so the other thread has finished writing before its answer is compared.
    std::thread([&] { other = Culture::CurrentThreadCulture(); }).join();
    EXPECT_EQ(Culture::CurrentThreadCulture(), "en-US");
    EXPECT_EQ(other, "");
    // Clears the culture set on this thread, which later tests may share.
    Culture::SetCurrentThreadCulture("");
}

}  // namespace
}  // namespace engine
