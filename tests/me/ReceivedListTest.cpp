#include "me/content/LKDPraiseListCell.h"
#include "me/content/ReceivedListViewController.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "me/public/MeScreens.h"
#include "messaging/public/HNPMsgCacher.h"
#include "posts/public/LKDCommentListCell.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

using namespace velmora::test;
using standin::Reply;

namespace received_list_test {

base::Json record(long i, const std::string& msg = "说得好", const std::string& pv = "")
{
    return {{"user_name", "会员" + std::to_string(i)}, {"tx_id", 1}, {"save_time", 1765800000},
        {"title", "回复了你的帖子《标题" + std::to_string(i) + "》"}, {"msg", msg},
        {"pv", pv.empty() ? "http://127.0.0.1/site/drunmel." + std::to_string(9100 + i) + ".html" : pv},
        {"content", ""}, {"readed", false}};
}

base::Json page(long from, long count)
{
    base::Json list = base::Json::array();
    for (long i = from; i < from + count; ++i)
        list.push_back(record(i));
    return {{"ret", 1}, {"list", list}};
}

class ReceivedListTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        me::registerScreens();
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"umsg_cnt", 1}, {"reply_cnt", 2}, {"praise_cnt", 3},
            {"count", 4}, {"freq_cnt", 5}});
        ScreenRouter::shared().registerRoute(routes::kPost, [this](const base::Json& parameters) {
            posts.push_back(base::stringValue(parameters, "post_id"));
            return std::make_shared<ui::ViewController>();
        });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void open(const char* route, const char* action, Reply first)
    {
        this->action = action;
        server().enqueue(action, std::move(first));
        list = std::dynamic_pointer_cast<ReceivedListViewController>(ScreenRouter::shared().make(route, {}));
        ASSERT_TRUE(list);
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(action).size() == 1; }));
        waitUntilIdle();
        ui.settle();
    }
    void pullUp(Reply reply)
    {
        const size_t before = server().requests(action).size();
        server().enqueue(action, std::move(reply));
        list->loader()->loadMore();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(action).size() == before + 1; }));
        waitUntilIdle();
        ui.settle();
    }
    long long stored(const char* key) const
    {
        auto saved = HNPMsgCacher::sharedManager().queryDic();
        return saved ? base::longLongValue(*saved, key) : -1;
    }

    const char* action = "";
    std::vector<std::string> posts;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ReceivedListViewController> list;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

TEST_F(ReceivedListTest, EachListClearsOnlyItsOwnCount)
{
    open(routes::kPraisesReceived, "c/user_praise_aware", Reply::dropped());
    EXPECT_EQ(stored(HNPMsgCacher::kPraiseKey), 0);
    EXPECT_EQ(stored(HNPMsgCacher::kCommentKey), 2);
    EXPECT_EQ(stored(HNPMsgCacher::kChatKey), 1);
    EXPECT_EQ(stored(HNPMsgCacher::kWalletKey), 4);
    EXPECT_EQ(stored(HNPMsgCacher::kFriendRequestKey), 5);

    open(routes::kCommentsReceived, "c/user_reply_aware", Reply::dropped());
    EXPECT_EQ(stored(HNPMsgCacher::kCommentKey), 0);
    EXPECT_EQ(stored(HNPMsgCacher::kWalletKey), 4);
    const auto request = server().requests("c/user_reply_aware").at(0);
    EXPECT_EQ(request.param("begin"), "0");
    EXPECT_EQ(request.param("plen"), "10");
    EXPECT_EQ(request.param("uid"), "20001");
}

TEST_F(ReceivedListTest, CommentsPageTenAtATimeAndAShortPageLeavesTheFooterUsable)
{
    open(routes::kCommentsReceived, "c/user_reply_aware", Reply::json(page(1, 10)));
    pullUp(Reply::json(page(11, 4)));
    EXPECT_EQ(server().requests(action).back().param("begin"), "10");
    ASSERT_EQ(list->dataList().size(), 14U);
    EXPECT_NE(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    pullUp(Reply::dropped());
    EXPECT_NE(list->loader()->footer()->state(), kits::RefreshState::NoMoreData)
        << "a lost network leaves the footer pullable";
    pullUp(Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    for (const Reply& hostile : {Reply::text("<html>", "text/html"), Reply::json({{"ret", 1}, {"list", "x"}}),
             Reply::json({{"ret", "session_error"}})})
        pullUp(hostile);
    EXPECT_EQ(list->dataList().size(), 14U);
}

TEST_F(ReceivedListTest, ARowOpensItsPostAndACommentWithoutTextHasNoBox)
{
    open(routes::kCommentsReceived, "c/user_reply_aware",
        Reply::json({{"ret", 1}, {"list", {record(1), record(2, "", "没有链接的文字")}}}));
    auto& table = *list->tableView();
    auto first = std::dynamic_pointer_cast<LKDCommentListCell>(table.cellForRowAtIndexPath({0, 0}));
    auto second = std::dynamic_pointer_cast<LKDCommentListCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->bgView()->isHidden());
    EXPECT_TRUE(second->bgView()->isHidden());
    list->didSelectRowAtIndexPath(table, {0, 0});
    list->didSelectRowAtIndexPath(table, {0, 1});
    ui.settle();
    EXPECT_EQ(posts, (std::vector<std::string>{"9101"})) << "a record without a post link opens nothing";
}

// The row hides its own box for a comment without text, and shows it again for the next with text.
TEST_F(ReceivedListTest, AReusedCommentRowBoxesOnlyACommentWithText)
{
    LKDCommentListCell row;
    HNPDynamicCellModel withText;
    withText.msg = "写得好";
    const HNPDynamicCellModel withoutText;
    struct Case {
        const HNPDynamicCellModel& model;
        bool boxed;
    } const cases[] = {{withText, true}, {withoutText, false}, {withText, true}};
    for (const Case& c : cases) {
        row.setDynamicModel(c.model);
        EXPECT_EQ(row.bgView()->isHidden(), !c.boxed) << c.model.msg;
    }
}

TEST_F(ReceivedListTest, PraiseRowsShowWhoPraisedWhatAndWhen)
{
    open(routes::kPraisesReceived, "c/user_praise_aware", Reply::json(page(1, 2)));
    auto cell
        = std::dynamic_pointer_cast<LKDPraiseListCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "会员2");
    EXPECT_EQ(cell->contentLabel()->text(), "回复了你的帖子《标题2》");
    EXPECT_FALSE(cell->timeLabel()->text().empty());
    EXPECT_EQ(cell->headIconImageView()->cornerRadius(), cell->headIconImageView()->frame().width() / 2);
}

} // namespace received_list_test
