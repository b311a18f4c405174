#include "messaging/unread/TRMSenseNewsCell.h"
#include "messaging/unread/TRMSenseNewsViewController.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/app/NotifyNames.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/MessagingScreens.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

using namespace velmora::test;
using standin::Reply;

namespace message_centre_test {

constexpr const char* kList = "sns/user_msgs";
constexpr const char* kStatus = "comm/user_status_all";

base::Json conversation(long uid, long msgNew)
{
    return {{"uid", std::to_string(uid)}, {"name", "会员" + std::to_string(uid)}, {"msg", "你好[f001]"},
        {"time", 1765800000}, {"tx_id", 3}, {"msg_new", msgNew}};
}

long long stored(const char* key)
{
    auto record = HNPMsgCacher::sharedManager().queryDic();
    return record ? base::longLongValue(*record, key) : -1;
}

class MessageCentreTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        messaging::registerScreens();
        // What the centre opens from its fixed rows lives elsewhere: plain screens stand in.
        for (const char* route : {routes::kCommentsReceived, routes::kPraisesReceived, routes::kPersonalPage})
            ScreenRouter::shared().registerRoute(
                route, [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"umsg_cnt", 10}, {"reply_cnt", 2}, {"praise_cnt", 5},
            {"count", 7}, {"freq_cnt", 4}});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // Opens the centre with `list` answering both of its first list requests.
    void open(const base::Json& list)
    {
        const size_t before = server().requests(kList).size();
        server().enqueue(kStatus, Reply::json({{"ret", 1}}));
        server().enqueue(kList, Reply::json(list));
        server().enqueue(kList, Reply::json(list));
        centre = std::make_shared<TRMSenseNewsViewController>();
        navigation = std::make_shared<ui::NavigationController>(centre);
        window->setRootViewController(navigation);
        ui.settle();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kList).size() == before + 2; }));
        waitUntilIdle();
        ui.settle();
    }
    template <class Cell> std::shared_ptr<Cell> cell(long section, long row)
    {
        return std::dynamic_pointer_cast<Cell>(centre->tableView()->cellForRowAtIndexPath({section, row}));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TRMSenseNewsViewController> centre;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

TEST_F(MessageCentreTest, FixedRowsShowTheStoredCountsAndConversationsTheirBadges)
{
    open({{"ret", 1}, {"list", {conversation(1, 0), conversation(2, 5), conversation(3, 120)}}});
    EXPECT_EQ(centre->cmtNum(), 2);
    EXPECT_EQ(centre->zanNum(), 5);
    EXPECT_EQ(centre->packetNum(), 7);
    const std::pair<const char*, const char*> fixed[] = {{"评论", "2"}, {"赞", "5"}, {"系统消息", "7"}};
    for (long row = 0; row < 3; ++row) {
        auto shown = cell<TRMSenseNewsCell>(0, row);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->titleLabel()->text(), fixed[row].first);
        EXPECT_EQ(shown->badge()->text(), fixed[row].second);
        EXPECT_EQ(shown->separator()->isHidden(), row == 2);
    }
    EXPECT_TRUE(cell<TRMSenseNewsCell2>(0, 2));
    EXPECT_EQ(cell<TRMSenseNewsCell2>(0, 2)->frame().height(), 42);
    // In another language the rows read its words, as words alone.
    const std::pair<const char*, const char*> languages[] = {{"en", "Comments"}, {"bo-CN", "བསམ་འཆར།"}};
    for (const auto& [language, comments] : languages) {
        QLLocalizable::setUserlanguage(language);
        centre->tableView()->reloadData();
        ui.settle();
        auto first = cell<TRMSenseNewsCell>(0, 0);
        auto second = cell<TRMSenseNewsCell>(0, 1);
        auto third = cell<TRMSenseNewsCell>(0, 2);
        ASSERT_TRUE(first && second && third);
        EXPECT_EQ(first->titleLabel()->text(), comments);
        EXPECT_EQ(second->titleLabel()->text(), base::trim(localized("赞")));
        EXPECT_NE(third->titleLabel()->text(), "系统消息");
    }

    auto none = cell<TRMChatMsgCell>(1, 0);
    auto five = cell<TRMChatMsgCell>(1, 1);
    auto many = cell<TRMChatMsgCell>(1, 2);
    ASSERT_TRUE(none && five && many);
    EXPECT_TRUE(none->badge()->isHidden());
    EXPECT_EQ(five->badge()->text(), "5");
    EXPECT_EQ(many->badge()->text(), "...");
    EXPECT_FALSE(none->separator()->isHidden());
    EXPECT_FALSE(five->separator()->isHidden());
    EXPECT_TRUE(many->separator()->isHidden()) << "no line under the last conversation";
    EXPECT_EQ(five->nameLabel()->text(), "会员2");
    EXPECT_EQ(stored(HNPMsgCacher::kChatKey), 10) << "unread conversations keep the count";
}

// Comments counted past the largest count still show as the most the row's badge tells.
TEST_F(MessageCentreTest, AHugeCountShowsAsTheLargestBadge)
{
    for (int i = 0; i < 2; ++i)
        HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"reply_cnt", 2147483647}});
    open({{"ret", 1}, {"list", base::Json::array()}});
    auto comments = cell<TRMSenseNewsCell>(0, 0);
    ASSERT_TRUE(comments);
    EXPECT_FALSE(comments->badge()->isHidden());
    EXPECT_EQ(comments->badge()->text(), "...");
}

TEST_F(MessageCentreTest, AListWithoutUnreadMessagesClearsThePrivateMessageCount)
{
    const base::Json lists[] = {
        {{"ret", 1}, {"list", {conversation(1, 0), conversation(2, 0)}}},
        {{"ret", 1}, {"list", base::Json::array()}},
    };
    for (const auto& list : lists) {
        HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"umsg_cnt", 3}});
        open(list);
        EXPECT_EQ(stored(HNPMsgCacher::kChatKey), 0) << list.dump();
        EXPECT_EQ(stored(HNPMsgCacher::kCommentKey), 2);
    }
}

TEST_F(MessageCentreTest, AConversationOpenedTwiceIsSubtractedOnce)
{
    open({{"ret", 1}, {"list", {conversation(7, 4), conversation(8, 1)}}});
    for (int time = 0; time < 2; ++time) {
        centre->didSelectRowAtIndexPath(*centre->tableView(), {1, 0});
        ui.settle();
        ASSERT_TRUE(ScreenRouter::isScreen(navigation->topViewController(), routes::kChat));
        navigation->popViewController(false);
        ui.settle();
    }
    EXPECT_EQ(stored(HNPMsgCacher::kChatKey), 6);
    EXPECT_EQ(centre->UIDArrayM().size(), 1U);
}

TEST_F(MessageCentreTest, EachFixedRowOpensItsScreen)
{
    open({{"ret", 1}, {"list", base::Json::array()}});
    const std::pair<long, const char*> rows[]
        = {{0, routes::kCommentsReceived}, {1, routes::kPraisesReceived}, {2, routes::kSystemMessages}};
    for (const auto& [row, route] : rows) {
        centre->didSelectRowAtIndexPath(*centre->tableView(), {0, row});
        ui.settle();
        EXPECT_TRUE(ScreenRouter::isScreen(navigation->topViewController(), route)) << route;
        navigation->popToRootViewController(false);
        ui.settle();
    }
    EXPECT_EQ(stored(HNPMsgCacher::kWalletKey), 0) << "the system list clears its count";
}

TEST_F(MessageCentreTest, PullDownRepliesStopQuietlyOrToast)
{
    open({{"ret", 1}, {"list", {conversation(1, 0)}}});
    struct Case {
        const char* name;
        Reply reply;
        const char* toast;
    };
    const Case cases[] = {
        {"not_have", Reply::json({{"ret", 0}, {"not_have", 1}}), nullptr},
        {"refused", Reply::json({{"ret", 0}, {"msg", "请稍后再试"}}), "请稍后再试"},
        {"no text", Reply::json({{"ret", 0}}), "网络繁忙"},
        {"session", Reply::json({{"ret", 0}, {"msg", "session_error"}}), "session_error"},
        {"html", Reply::text("<html></html>", "text/html"), "网络繁忙"},
        {"dropped", Reply::dropped(), "网络繁忙"},
        {"wrong types", Reply::json({{"ret", "x"}, {"list", 5}}), "网络繁忙"},
        {"no list", Reply::json({{"ret", 1}}), "网络繁忙"},
    };
    for (const auto& c : cases) {
        server().enqueue(kList, c.reply);
        centre->requestListWithKind(3, 0, centre->refreshHeader());
        waitUntilIdle();
        ui.settle();
        auto toast = kits::ProgressHUD::HUDForView(centre->view());
        if (c.toast) {
            ASSERT_TRUE(toast) << c.name;
            EXPECT_EQ(toast->detailsLabelText(), c.toast) << c.name;
        } else {
            EXPECT_FALSE(toast) << c.name;
        }
        EXPECT_EQ(centre->msgArray().size(), 1U) << c.name << ": the rows stay";
        if (toast)
            toast->removeFromSuperview();
    }
}

TEST_F(MessageCentreTest, EveryCountersChangeRedrawsTheFixedRows)
{
    open({{"ret", 1}, {"list", base::Json::array()}});
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"reply_cnt", 3}});
    EXPECT_EQ(centre->cmtNum(), 5);
    ui.settle();
    ASSERT_TRUE(cell<TRMSenseNewsCell>(0, 0));
    EXPECT_EQ(cell<TRMSenseNewsCell>(0, 0)->badge()->text(), "5");
    HNPMsgCacher::removePrizeMsgCatch();
    EXPECT_EQ(centre->zanNum(), 0);
    // Its own status merge is heard too.
    centre->handleStatusReply(ActionRequest::read<messagingactions::FetchUserNews>({{"ret", 1}, {"count", 12}}));
    EXPECT_EQ(centre->packetNum(), 12);
}

TEST_F(MessageCentreTest, AFailedStatusMergesNothingAndAnOldClientHearsOfItsVersion)
{
    open({{"ret", 1}, {"list", base::Json::array()}});
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"freq_cnt", 4}});
    server().enqueue(kStatus, Reply::dropped());
    centre->request(3, 0);
    waitUntilIdle();
    EXPECT_EQ(stored(HNPMsgCacher::kFriendRequestKey), 4) << "a transport failure zeroes nothing";

    base::Json heard;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUpdateAppVer, [&heard](const base::Notification& n) { heard = n.userInfo; });
    centre->handleStatusReply(ActionRequest::read<messagingactions::FetchUserNews>({{"app_ver", "3.2"}}));
    EXPECT_EQ(base::stringValue(heard, "app_ver"), "3.2");
    EXPECT_EQ(base::longLongValue(heard, "feed_cnt"), 0);
}

TEST_F(MessageCentreTest, AnOpenCentreRefreshesEveryThirtySecondsAndAClosedOneNever)
{
    open({{"ret", 1}, {"list", base::Json::array()}});
    const size_t before = server().requests(kStatus).size();
    advance(TRMSenseNewsViewController::kRefreshInterval);
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kStatus).size() == before + 1; }));
    waitUntilIdle();
    EXPECT_EQ(server().requests(kList).size(), 3U);

    std::weak_ptr<TRMSenseNewsViewController> gone = centre;
    window->setRootViewController(std::make_shared<ui::ViewController>());
    navigation.reset();
    centre.reset();
    ui.settle();
    waitUntilIdle();
    ASSERT_TRUE(gone.expired());
    const size_t after = server().requests(kStatus).size();
    advance(3 * TRMSenseNewsViewController::kRefreshInterval);
    waitUntilIdle();
    EXPECT_EQ(server().requests(kStatus).size(), after);
}

} // namespace message_centre_test
