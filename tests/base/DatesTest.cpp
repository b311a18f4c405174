/*
 * Checks the date functions of base against a virtual clock, so that the current time is known and
 * can be moved with advance. Times are seconds since 1970 in a double, and the default time zone
 * decides how they are formatted, parsed and split into days. That zone is shared by the whole
 * process: a test picks one with setDefaultTimeZone, and the empty name makes it follow TZ again.
 */
#include "base/Dates.h"

#include "base/Clock.h"
#include "support/VelmoraTest.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// 2026-01-01 08:00:00 in Shanghai, a Thursday: where the virtual clock starts.
constexpr double kStart = base::VirtualClock::kDefaultStart;

class DatesTest : public velmora::test::VelmoraTest {
protected:
    void TearDown() override
    {
        // Runs even after a failed ASSERT, so a zone chosen by one test can't leak into the next.
        base::setDefaultTimeZone("");
        VelmoraTest::TearDown();
    }
};

TEST_F(DatesTest, NowComesFromTheMainLoopClock)
{
    EXPECT_EQ(base::secondsSince1970(), kStart);
    advance(90);
    EXPECT_EQ(base::secondsSince1970(), kStart + 90);
    // 978307200 is the number of seconds between the starts of 1970 and 2001 in UTC, 11323 days.
    EXPECT_EQ(base::secondsSince2001(), kStart + 90 - 978307200);
}

TEST_F(DatesTest, FormatsInTheDefaultZone)
{
    EXPECT_EQ(base::defaultTimeZone(), "Asia/Shanghai");
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2026-01-01 08:00:00"},
        {"MM-dd HH:mm", "01-01 08:00"},
        {"yyyy-MM-dd", "2026-01-01"},
        {"HH:mm", "08:00"},
        {"yyyy年M月d日 EEE", "2026年1月1日 Thu"},
    };
    for (auto [pattern, expected] : cases)
        EXPECT_EQ(base::formatDate(kStart, pattern), expected) << pattern;

    // Sunday 2025-12-28 lies in the first week of 2026.
    const double sunday = kStart - 3 * 86400 - 20 * 3600;
    // Three days before Thursday 08:00 is Monday 08:00, and 20 hours earlier is Sunday noon.
    EXPECT_EQ(base::formatDate(sunday, "yyyy-MM-dd HH:mm"), "2025-12-28 12:00");
    // YYYY is the year the week belongs to and yyyy the calendar year, so they differ only around
    // New Year.
    EXPECT_EQ(base::formatDate(sunday, "YYYY"), "2026");
    EXPECT_EQ(base::formatDate(sunday, "yyyy"), "2025");
}

TEST_F(DatesTest, ZoneCanBeChosenAndFollowsTzUntilThen)
{
    ASSERT_TRUE(base::setDefaultTimeZone("UTC"));
    EXPECT_EQ(base::formatDate(kStart, "yyyy-MM-dd HH:mm:ss"), "2026-01-01 00:00:00");
    ASSERT_TRUE(base::setDefaultTimeZone("America/New_York"));
    EXPECT_EQ(base::formatDate(kStart, "yyyy-MM-dd HH:mm:ss"), "2025-12-31 19:00:00");
    // An unknown zone is refused and leaves the earlier choice in force.
    EXPECT_FALSE(base::setDefaultTimeZone("Mars/Olympus"));
    EXPECT_EQ(base::defaultTimeZone(), "America/New_York");

    ASSERT_TRUE(base::setDefaultTimeZone(""));
    EXPECT_EQ(base::defaultTimeZone(), "Asia/Shanghai");
    // TZ is read again at each call once no zone is chosen, and the leading colon is not part of
    // the name.
    setenv("TZ", ":Europe/London", 1);
    EXPECT_EQ(base::defaultTimeZone(), "Europe/London");
    EXPECT_EQ(base::formatDate(kStart, "HH:mm"), "00:00");
    // This class's TearDown clears only the chosen zone, so TZ is put back here.
    setenv("TZ", "Asia/Shanghai", 1);
}

TEST_F(DatesTest, ParsingIsStrict)
{
    const char* pattern = "yyyy-MM-dd HH:mm:ss.SSS";
    EXPECT_EQ(base::parseDate("2026-01-01 08:00:00.250", pattern), kStart + 0.25);
    EXPECT_EQ(base::parseDate(base::formatDate(kStart + 61, pattern), pattern), kStart + 61);
    // A pattern without a time gives midnight in the default zone, 8 hours before kStart.
    EXPECT_EQ(base::parseDate("2026-01-01", "yyyy-MM-dd"), kStart - 8 * 3600);

    // The whole text must match the pattern, and impossible dates are not rolled over: 30 February
    // doesn't become a day in March.
    for (const char* bad : {"", "garbage", "2026-01-01 08:00:00.250 extra", "2026-13-01 08:00:00.000",
             "2026-02-30 08:00:00.000", "2026-01-01", "\xff\xfe"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base::parseDate(bad, pattern));
    }
}

TEST_F(DatesTest, OutOfRangeTimesFormatAsNothing)
{
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300})
        EXPECT_EQ(base::formatDate(t, "yyyy"), "");
    EXPECT_EQ(base::dateComponents(std::nan("")), base::DateComponents{});
}

TEST_F(DatesTest, ComponentsAndRelativeDays)
{
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. The last component is the weekday, counted
    // from Sunday as 1, so Thursday is 5.
    base::DateComponents c = base::dateComponents(kStart + 3723);
    EXPECT_EQ(c, (base::DateComponents{2026, 1, 1, 9, 2, 3, 5}));

    const double midnight = kStart - 8 * 3600;
    EXPECT_TRUE(base::isToday(midnight));
    EXPECT_FALSE(base::isToday(midnight - 1));
    EXPECT_TRUE(base::isYesterday(midnight - 1));
    EXPECT_FALSE(base::isYesterday(midnight));
    // Yesterday began 86400 seconds before midnight; one second more belongs to the day before.
    EXPECT_FALSE(base::isYesterday(midnight - 86401));
    EXPECT_FALSE(base::isThisYear(midnight - 1));
    EXPECT_TRUE(base::isThisYear(kStart + 100 * 86400));

    advance(86400);
    EXPECT_FALSE(base::isToday(kStart));
    EXPECT_TRUE(base::isYesterday(kStart));
}

TEST_F(DatesTest, YesterdayIsACalendarDayAcrossDaylightSaving)
{
    ASSERT_TRUE(base::setDefaultTimeZone("America/New_York"));
    // Clocks went forward on 2026-03-08, so that day had 23 hours.
    const double now = 1773030600;
    const double lateOnSeventh = 1772945100;
    ASSERT_EQ(base::formatDate(now, "yyyy-MM-dd HH:mm zzz"), "2026-03-09 00:30 EDT");
    ASSERT_EQ(base::formatDate(lateOnSeventh, "yyyy-MM-dd HH:mm zzz"), "2026-03-07 23:45 EST");
    advance(now - kStart);
    EXPECT_TRUE(base::isYesterday(1772985600));
    // This moment is 85500 seconds, or 23 hours 45 minutes, before now. Counting back 24 hours
    // would call it yesterday, though it lies two calendar days back.
    EXPECT_FALSE(base::isYesterday(lateOnSeventh));
}

} // namespace
