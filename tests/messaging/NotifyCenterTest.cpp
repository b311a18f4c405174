#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/UserNewsPoll.h"
#include "messaging/unread/NotifyCenter.h"

#include "core/store/SQLDataBase.h"
#include "support/ServiceTest.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

constexpr const char* kStatus = "comm/user_status_all";
constexpr const char* kCount = "sys_info/user_sys_count";

// A user-status reply as the poll reads it.
void handleStatus(const base::Json& reply)
{
    NotifyCenter::handleUserStatus(ActionRequest::read<messagingactions::FetchUserNews>(reply));
}

class NotifyCenterTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "30001"}, {"phone", "13800000000"}}));
        auto& centre = base::NotificationCenter::defaultCenter();
        newsToken = centre.addObserver(NotifyCenter::userNotifyKey(), [this](const base::Notification& n) {
            posted.push_back({"news", n.userInfo});
        });
        versionToken = centre.addObserver(NotifyNames::kUpdateAppVer, [this](const base::Notification& n) {
            posted.push_back({"version", n.userInfo});
        });
    }
    size_t sent(const char* route) { return server().requests(route).size(); }

    struct Posted {
        std::string kind;
        base::Json userInfo;
        bool operator==(const Posted&) const = default;
    };
    std::vector<Posted> posted;
    base::ObserverToken newsToken;
    base::ObserverToken versionToken;
};

TEST_F(NotifyCenterTest, StartPollsTwiceAtOnceThenEveryThirtySecondsWithoutAHolder)
{
    std::make_shared<NotifyCenter>()->startUserNewsNotify();
    ASSERT_TRUE(pumpUntil([&] { return sent(kStatus) == 2 && sent(kCount) == 2; }));
    waitUntilIdle();
    const auto status = server().requests(kStatus)[0];
    EXPECT_EQ(status.param("uid"), "30001");
    EXPECT_EQ(status.param("app"), "tolvex_10001");
    EXPECT_EQ(server().requests(kCount)[0].method, "POST");

    advance(NotifyCenter::kInterval);
    ASSERT_TRUE(pumpUntil([&] { return sent(kStatus) == 3 && sent(kCount) == 3; }));
}

TEST_F(NotifyCenterTest, StatusRepliesBecomeNewsWithTheRunningFeedTotal)
{
    base::UserDefaults::standard().setInteger(NotifyCenter::kFeedCountKey, 4);
    ui::Application::shared().applicationIconBadgeNumber = 9;

    handleStatus({{"ret", 0}, {"feed_cnt", "3"}, {"umsg_cnt", 2}});
    handleStatus({{"ret", 1}});
    handleStatus({{"app_ver", "2.9"}});
    handleStatus({{"NSLocalizedDescription", "The request timed out."}});

    const std::vector<Posted> expected = {
        {"news", {{"ret", 0}, {"feed_cnt", 7}, {"umsg_cnt", 2}}},
        {"news", {{"ret", 1}, {"feed_cnt", 7}}},
        {"version", {{"feed_cnt", 0}, {"app_ver", "2.9"}}},
    };
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(base::UserDefaults::standard().integerForKey(NotifyCenter::kFeedCountKey), 7);
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber, 0);
    EXPECT_EQ(base::intValue(*HNPMsgCacher::unarchiveList(), "umsg_cnt"), 2)
        << "a reply with any ret is merged into the counters";
}

// The running feed total stops at the largest count instead of turning negative.
TEST_F(NotifyCenterTest, TheFeedTotalSaturates)
{
    constexpr long long kLargest = std::numeric_limits<long long>::max();
    base::UserDefaults::standard().setInteger(NotifyCenter::kFeedCountKey, kLargest - 1);
    handleStatus({{"ret", 1}, {"feed_cnt", 5}});
    handleStatus({{"ret", 1}, {"feed_cnt", kLargest}});
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(base::longLongValue(posted[0].userInfo, "feed_cnt"), kLargest);
    EXPECT_EQ(base::longLongValue(posted[1].userInfo, "feed_cnt"), kLargest);
    EXPECT_EQ(base::UserDefaults::standard().integerForKey(NotifyCenter::kFeedCountKey), kLargest);
}

TEST_F(NotifyCenterTest, OnePollerHoweverManyStarts)
{
    messaging::startUserNewsPollOnce();
    messaging::startUserNewsPollOnce();
    ASSERT_TRUE(pumpUntil([&] { return sent(kStatus) == 2 && sent(kCount) == 2; }));
    waitUntilIdle();
    advance(NotifyCenter::kInterval);
    ASSERT_TRUE(pumpUntil([&] { return sent(kStatus) == 3; }));
    waitUntilIdle();
    EXPECT_EQ(sent(kStatus), 3U);
}

TEST_F(NotifyCenterTest, ACountReplyCountsOnlyWithAPositiveRet)
{
    HNPMsgCacher::archiveListWithDic({{"count", 4}});
    server().enqueue(kCount, Reply::json({{"ret", 0}, {"count", 9}}));
    server().enqueue(kStatus, Reply::dropped());
    std::make_shared<NotifyCenter>()->getUserNews();
    ASSERT_TRUE(pumpUntil([&] { return sent(kCount) == 1 && sent(kStatus) == 1; }));
    waitUntilIdle();
    EXPECT_EQ(HNPMsgCacher::getWalletMsgCatch(), 4);
    EXPECT_TRUE(posted.empty()) << "a transport failure posts nothing";

    server().enqueue(kCount, Reply::json({{"ret", 1}, {"count", 9}}));
    server().enqueue(kStatus, Reply::json({{"app_ver", "3.1"}}));
    std::make_shared<NotifyCenter>()->getUserNews();
    ASSERT_TRUE(pumpUntil([&] { return sent(kCount) == 2 && !posted.empty(); }));
    waitUntilIdle();
    EXPECT_EQ(HNPMsgCacher::getWalletMsgCatch(), 9);
    EXPECT_EQ(posted, (std::vector<Posted>{{"version", {{"feed_cnt", 0}, {"app_ver", "3.1"}}}}));
}

} // namespace
