#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/store/SQLDataBase.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "messaging/unread/NotifyCenter.h"
#include "support/VelmoraTest.h"

#include <cstdint>

using namespace velmora::test;

namespace {

class HNPMsgCacherTest : public VelmoraTest {
protected:
    void login(const std::string& uid)
    {
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", uid}, {"phone", "13800000000"}}));
    }
};

TEST_F(HNPMsgCacherTest, MergeAddsMessagesAndReplacesRequestsAndSystemCount)
{
    login("30001");
    int changes = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        NotifyCenter::userMsgStatusKey(), [&](const base::Notification&) { ++changes; });
    HNPMsgCacher::archiveListWithDic(
        {{"umsg_cnt", 1}, {"reply_cnt", 0}, {"praise_cnt", 2}, {"count", 5}, {"freq_cnt", 3}});
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"umsg_cnt", "2"}});
    EXPECT_EQ(*HNPMsgCacher::unarchiveList(),
        (base::Json{{"umsg_cnt", 3}, {"reply_cnt", 0}, {"praise_cnt", 2}, {"count", 5}, {"freq_cnt", 0}}));
    HNPMsgCacher::updateMsgWithDic({{"count", 0}, {"freq_cnt", -1}});
    EXPECT_EQ((*HNPMsgCacher::unarchiveList())["count"], 0);
    EXPECT_EQ((*HNPMsgCacher::unarchiveList())["freq_cnt"], 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(HNPMsgCacherTest, RedDotCountsMessagesOfALoggedInMemberOnly)
{
    struct Case {
        base::Json record;
        bool shown;
    };
    const std::vector<Case> cases{
        {{{"umsg_cnt", -2}}, false},
        {{{"umsg_cnt", -2}, {"reply_cnt", 1}}, true},
        {{{"freq_cnt", 4}}, false},
        {{{"count", 1}}, true},
    };
    EXPECT_FALSE(HNPMsgCacher::isShowRedLabel()) << "no record";
    login("30001");
    for (const auto& c : cases) {
        HNPMsgCacher::archiveListWithDic(c.record);
        EXPECT_EQ(HNPMsgCacher::isShowRedLabel(), c.shown) << c.record.dump();
    }
    // A visitor's counts in the device's file light nothing.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "device-1"}}));
    HNPMsgCacher::archiveListWithDic({{"reply_cnt", 5}});
    EXPECT_FALSE(HNPMsgCacher::isShowRedLabel());
}

// Counts near the 32-bit bounds stay there: merging more into the largest count keeps it the largest,
// and the dot follows the true sum of the four counts however large or negative each one is.
TEST_F(HNPMsgCacherTest, HugeCountsSaturateAndTheDotFollowsTheirTrueSum)
{
    login("30001");
    HNPMsgCacher::archiveListWithDic({{"reply_cnt", INT32_MAX}, {"praise_cnt", 3}});
    for (int i = 0; i < 3; ++i)
        HNPMsgCacher::updateMsgWithDic(
            {{"ret", 1}, {"reply_cnt", 5}, {"umsg_cnt", INT32_MAX}, {"praise_cnt", 1}});
    EXPECT_EQ(*HNPMsgCacher::unarchiveList(),
        (base::Json{{"umsg_cnt", INT32_MAX}, {"reply_cnt", INT32_MAX}, {"praise_cnt", 6}, {"count", 0},
            {"freq_cnt", 0}}));
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), INT32_MAX);
    EXPECT_TRUE(HNPMsgCacher::isShowRedLabel());
    HNPMsgCacher::updateMsgWithDic({{"umsg_cnt", INT32_MIN}, {"reply_cnt", "-99999999999"}});
    EXPECT_EQ(base::intValue(*HNPMsgCacher::unarchiveList(), "umsg_cnt"), -1);
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), -1);

    struct Case {
        base::Json record;
        bool shown;
    };
    const Case cases[] = {
        {{{"umsg_cnt", INT32_MAX}, {"count", INT32_MAX}, {"praise_cnt", INT32_MAX}, {"reply_cnt", INT32_MAX}},
            true},
        {{{"count", INT32_MIN}, {"praise_cnt", INT32_MAX}, {"reply_cnt", INT32_MAX}}, true},
        {{{"count", INT32_MIN}, {"praise_cnt", -5}}, false},
        {{{"count", "-99999999999"}, {"reply_cnt", -1}}, false},
        {{{"count", INT32_MIN}, {"reply_cnt", INT32_MAX}}, false},
        {{{"umsg_cnt", INT32_MIN}, {"reply_cnt", 1}}, true},
    };
    for (const Case& c : cases) {
        HNPMsgCacher::archiveListWithDic(c.record);
        EXPECT_EQ(HNPMsgCacher::isShowRedLabel(), c.shown) << c.record.dump();
    }
}

TEST_F(HNPMsgCacherTest, ButtonHasAHiddenDotAndLoginStatusIsAnnounced)
{
    auto button = HNPMsgLeftTopBtn::make();
    ASSERT_NE(button->redLabel(), nullptr);
    EXPECT_EQ(button->redLabel()->frame(), ui::Rect(14, 0, 6, 6));
    EXPECT_TRUE(button->redLabel()->isHidden());
    EXPECT_EQ(button->contentEdgeInsets(), (ui::EdgeInsets{0, 0, 0, 10}));

    std::vector<base::Json> posted;
    auto token
        = base::NotificationCenter::defaultCenter().addObserver("NotifyCenter-userLoginStatusNotifyKey",
            [&](const base::Notification& n) { posted.push_back(n.userInfo); });
    NotifyCenter::sendLoginStatus();
    NotifyCenter::sendLoginStatus({{"ret", 1}});
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(posted[0].is_null());
    EXPECT_EQ(posted[1]["ret"], 1);
}

TEST_F(HNPMsgCacherTest, ClearersAndGettersWorkOnTheCurrentMembersRecordOnly)
{
    int changes = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        NotifyCenter::userMsgStatusKey(), [&](const base::Notification&) { ++changes; });
    login("30001");
    // Nothing merged yet: nothing to clear, nothing announced.
    HNPMsgCacher::removeCommentMsgCatch();
    HNPMsgCacher::subChatMsgCatch(1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(HNPMsgCacher::sharedManager().queryDic());
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), 0);

    HNPMsgCacher::updateMsgWithDic(
        {{"umsg_cnt", 3}, {"reply_cnt", 4}, {"praise_cnt", 5}, {"count", 6}, {"freq_cnt", 7}});
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), 4);
    EXPECT_EQ(HNPMsgCacher::getPrizeMsgCatch(), 5);
    EXPECT_EQ(HNPMsgCacher::getWalletMsgCatch(), 6);
    EXPECT_EQ(HNPMsgCacher::getAllFrientRequest(), 7);
    HNPMsgCacher::subChatMsgCatch(5);
    EXPECT_EQ((*HNPMsgCacher::sharedManager().queryDic())["umsg_cnt"], 0) << "5 from 3 stops at 0";
    HNPMsgCacher::removeCommentMsgCatch();
    HNPMsgCacher::removePrizeMsgCatch();
    HNPMsgCacher::removeWalletMsgCatch();
    HNPMsgCacher::removelAllFriendRequest();
    EXPECT_EQ(*HNPMsgCacher::unarchiveList(),
        (base::Json{{"umsg_cnt", 0}, {"reply_cnt", 0}, {"praise_cnt", 0}, {"count", 0}, {"freq_cnt", 0}}));
    EXPECT_EQ(changes, 6);

    // Another member has a file of his own; the first's counts wait for his next login.
    HNPMsgCacher::updateMsgWithDic({{"umsg_cnt", 2}});
    login("30002");
    EXPECT_FALSE(HNPMsgCacher::isShowRedLabel());
    HNPMsgCacher::updateMsgWithDic({{"reply_cnt", 1}});
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), 1);
    login("30001");
    EXPECT_EQ((*HNPMsgCacher::unarchiveList())["umsg_cnt"], 2);
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), 0);
    HNPMsgCacher::removeAllMsgWithUid("30002");
    login("30002");
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), 0);
}

} // namespace
