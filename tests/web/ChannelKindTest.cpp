#include "core/app/ChannelKind.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
    long kStatus;
    const char* screen;
    bool buyMoney;
    bool buyGift;
    bool framed;
};

// The first set bit decides; a record without kind bits gets the circle with a back button.
TEST(ChannelKindTest, FirstSetBitPicksTheHome)
{
    const KindCase cases[] = {
        {0, "HNPCircleViewController", false, false, true},
        {1, "HNPCircleViewController", false, false, true},
        {3, "HNPCircleViewController", false, false, true}, // 1 before 2
        {2, "KRWaterfallVC", false, false, true},
        {132, "MusicListCollectionController", false, false, true}, // 4 before 128
        {8, "PindaoIndexViewController", false, false, true},
        {16, "HNPCircleViewController", false, false, false},
        {32, "HNPCircleViewController", true, false, false},
        {96, "HNPCircleViewController", true, false, false},
        {64, "HNPCircleViewController", false, true, false},
        {128, "KRVOpprovePindaoTableVc", false, false, false},
        {256, "HNPCircleViewController", false, false, true}, // no bit of the table
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kStatus);
        ChannelHome home = channelHomeForKind(c.kStatus);
        EXPECT_EQ(home.screen, c.screen);
        EXPECT_EQ(home.buyMoneyPost, c.buyMoney);
        EXPECT_EQ(home.buyGiftPost, c.buyGift);
        EXPECT_EQ(home.hidesBottomBarWithBack, c.framed);
        EXPECT_EQ(home.parameters("44")["kind_id"], "44");
    }
}

} // namespace
