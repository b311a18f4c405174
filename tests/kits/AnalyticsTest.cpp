#include "kits/Analytics.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kits::Analytics;

class AnalyticsTest : public velmora::test::VelmoraTest { };

// Past its bound the log drops its oldest records and keeps the rest in the order they came, however
// many times it has gone round.
TEST_F(AnalyticsTest, AFullLogKeepsTheNewestRecordsInOrder)
{
    constexpr size_t extra = 2 * Analytics::kMaxRecords + 3;
    auto& analytics = Analytics::shared();
    analytics.event("first");
    for (size_t i = 0; i < Analytics::kMaxRecords + extra - 1; ++i)
        analytics.beginLogPageView("Page" + std::to_string(i));

    const auto records = analytics.records();
    ASSERT_EQ(records.size(), Analytics::kMaxRecords);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].kind, Analytics::Kind::PageBegin);
        EXPECT_EQ(records[i].name, "Page" + std::to_string(extra - 1 + i)) << "record " << i;
    }
    EXPECT_EQ(analytics.count(Analytics::Kind::Event, "first"), 0u);
    EXPECT_EQ(analytics.count(Analytics::Kind::PageBegin, "Page" + std::to_string(extra - 1)), 1u);
    EXPECT_EQ(analytics.count(Analytics::Kind::PageBegin, "Page" + std::to_string(extra - 2)), 0u);
}

} // namespace
