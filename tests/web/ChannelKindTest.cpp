/*
 * Checks by table how channelHomeForKind turns a channel's status bits into the screen to open and
 * its display flags. The first test uses the default opener and covers the choice of bit. The
 * second passes each opener explicitly and covers what it changes: whether out-of-range values are
 * refused, animation, title key and the message button. Both also build the home's parameters,
 * since some of these depend on the bit or the opener.
 */
#include "core/app/ChannelKind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `framed` is compared with hidesBottomBarWithBack, so one flag stands for both the hidden bottom
// bar and the back button.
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
    // Combined values show the order of the bits: 96 is 32 + 64 and must set the money flag and
    // not the gift flag, because 32 is tested first.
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

// The openers share the rule and differ only in how they show the home.
TEST(ChannelKindTest, OpenersDifferOnlyInHowTheyShowTheHome)
{
    struct OpenerCase {
        ChannelOpener opener;
        long kStatus;
        const char* screen; // empty: refused as an unknown kind
        bool animated;
        const char* titleKey;
        bool showLeftMsgBtn;
    };
    // Refusal looks at the whole value before its bits: 300 is 256 + 32 + 8 + 4, yet the Loader
    // refuses it despite the known bits. Link accepts -1, where every bit is set, so bit 1 decides
    // and the circle opens. In the Loader rows, homes picked by 32, 64 or 128 are animated, while
    // 129 is not, because its bit 1 wins.
    const OpenerCase cases[] = {
        {ChannelOpener::Jump, 2, "KRWaterfallVC", true, "", false},
        {ChannelOpener::Jump, 256, "", true, "", false},
        {ChannelOpener::Jump, -1, "", true, "", false},
        {ChannelOpener::Loader, 0, "HNPCircleViewController", false, "", false},
        {ChannelOpener::Loader, 6, "KRWaterfallVC", false, "图片圈子", false},
        {ChannelOpener::Loader, 96, "HNPCircleViewController", true, "", false},
        {ChannelOpener::Loader, 64, "HNPCircleViewController", true, "", false},
        {ChannelOpener::Loader, 128, "KRVOpprovePindaoTableVc", true, "", false},
        {ChannelOpener::Loader, 129, "HNPCircleViewController", false, "", false},
        {ChannelOpener::Loader, 300, "", false, "", false},
        // The link router and a tab bound nothing: only the low bits count.
        {ChannelOpener::Link, 256, "HNPCircleViewController", true, "", false},
        {ChannelOpener::Link, -1, "HNPCircleViewController", true, "", false},
        {ChannelOpener::Tab, 2, "KRWaterfallVC", false, "", true},
        {ChannelOpener::Tab, 8, "PindaoIndexViewController", false, "", true},
        {ChannelOpener::Tab, 64, "HNPCircleViewController", false, "", true},
        {ChannelOpener::Tab, 4, "MusicListCollectionController", false, "", false},
        {ChannelOpener::Tab, 128, "KRVOpprovePindaoTableVc", false, "", false},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.opener)) + " " + std::to_string(c.kStatus));
        ChannelHome home = channelHomeForKind(c.kStatus, c.opener);
        EXPECT_EQ(home.screen, c.screen);
        // An empty screen name in the table doubles as the expectation that the kind is refused.
        EXPECT_EQ(home.unknownKind, std::string(c.screen).empty());
        // A refused kind has no home to show, so the remaining columns do not apply to it.
        if (home.unknownKind)
            continue;
        EXPECT_EQ(home.animated, c.animated);
        EXPECT_EQ(home.titleKey, c.titleKey);
        EXPECT_EQ(home.parameters("44").contains("show_left_msg_btn"), c.showLeftMsgBtn);
        // The name reaches the certification screen only.
        EXPECT_EQ(home.parameters("44", "认证").contains("channel_name"), home.bit == 128);
    }
}
