#include "messaging/notices/KRVMsgCommomController.h"
#include "messaging/notices/MyMsgBoxTableViewController.h"
#include "messaging/notices/NoticeLinks.h"

#include "SystemListTest.h"
#include "support/HugeText.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/MessagingScreens.h"
#include "posts/public/KRVPriseCell.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "gfx/TextMeasure.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

#include <string_view>

using namespace velmora::test;
using standin::Reply;

namespace notice_box_test {

constexpr const char* kDelete = "/wallet/message/deleteMessage";

TEST(NoticeLinks, TheFirstMatchingRuleOpensOneScreen)
{
    const NoticeLinkContext context{"http://site.example/",
        "http://shop.example/shop_service/shop/myOrder.jsp", "10001", "tolvex_10001", "20001"};
    const std::string app = "http://site.example/app/10001/";
    const std::string full = "http://site.example/app/tolvex_10001/";
    using K = NoticeLink::Kind;
    struct Case {
        std::string url;
        K kind;
        std::string first;
        std::string second = {};
    };
    const Case cases[] = {
        {app + "post/", K::None, ""},
        {app + "post/77", K::Post, "77"},
        {app + "post/77/more", K::Post, "77"},
        {full + "post/78", K::Post, "78"},
        {app + "points/15", K::None, ""},
        {app + "points/15/1", K::Points, "15", "1"},
        {full + "points/15/2", K::Points, "15", "2"},
        {app + "chat/20002/山风", K::Chat, "20002", "山风"},
        {app + "chat/20002/", K::None, ""},
        {app + "withdraw/x/88001", K::Withdraw, "88001"},
        {full + "trade/T1", K::Trade, "T1"},
        {"http://shop.example/shop_service/shop/myOrder.jsp?x=1", K::Web,
            "http://shop.example/shop_service/shop/myOrder.jsp?uid=20001&app_kind=tolvex_10001"},
        {"https://www.velmora.example/help", K::Web, "https://www.velmora.example/help"},
        {"http://elsewhere.example/app/10001/post/1", K::Web, "http://elsewhere.example/app/10001/post/1"},
        {"vaz://none", K::None, ""},
        {"", K::None, ""},
    };
    for (const auto& c : cases) {
        const NoticeLink link = noticeLinkFor(c.url, context);
        EXPECT_EQ(link.kind, c.kind) << c.url;
        EXPECT_EQ(link.first, c.first) << c.url;
        EXPECT_EQ(link.second, c.second) << c.url;
    }
    EXPECT_EQ(noticeLinkFor(app + "post/77", context).postId, 77);
}

base::Json notice(long id, const std::string& title = "标题", const std::string& url = "")
{
    return {{"msg_id", std::to_string(id)}, {"msg_title", title}, {"msg_content", "内容"}, {"url", url},
        {"create_time_i", "1765800000"}, {"state", 0}, {"order_sn", ""}};
}

base::Json page(long from, long count)
{
    base::Json list = base::Json::array();
    for (long id = from; id < from + count; ++id)
        list.push_back(notice(id));
    return {{"ret", 1}, {"list", list}};
}

class NoticeBoxTest : public SystemListTest<MyMsgBoxTableViewController> {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        signIn({{"ret", 1}, {"count", 3}});
    }
    // Long-presses the notice of `section` at its header and answers the question with `button`.
    void deleteAt(long section, long button)
    {
        const ui::Rect header = list->tableView()->rectForHeaderInSection(section);
        list->pressAt({header.midX(), header.midY()});
        ASSERT_TRUE(list->deleteQuestion());
        list->clickedButtonAtIndex(*list->deleteQuestion(), button);
    }
};

TEST_F(NoticeBoxTest, PagesTenAtATimeFromTheLastPartialPage)
{
    open(Reply::json(page(1, 10)));
    EXPECT_EQ(HNPMsgCacher::getWalletMsgCatch(), 0);
    EXPECT_EQ(server().requests(kSystemListAction)[0].param("size"), "10");
    pullUp(Reply::json(page(11, 10)));
    pullUp(Reply::json(page(21, 3)));
    ASSERT_EQ(list->dataList().size(), 23U);
    pullUp(Reply::json(page(21, 6)));
    EXPECT_EQ(server().requests(kSystemListAction).back().param("index"), "20");
    EXPECT_EQ(list->dataList().size(), 26U) << "the three repeated notices are dropped";

    server().enqueue(kSystemListAction, Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    list->loader()->refresh();
    ASSERT_TRUE(pumpUntil([&] { return list->dataList().empty(); }));
}

TEST_F(NoticeBoxTest, NoticesShowTheirTitleTextTimeAndLinkCaption)
{
    base::Json untitled = notice(3);
    untitled.erase("msg_title");
    open(Reply::json({{"ret", 1},
        {"list",
            {notice(1, "", "http://x/app/1/chat/2/a"), notice(2, "提现到账", "https://www.velmora.example"),
                untitled}}}));
    EXPECT_EQ(list->dataList()[0].msg_title, "消息通知");
    EXPECT_EQ(list->dataList()[2].msg_title, "消息通知") << "a missing title reads as empty";
    auto& table = *list->tableView();
    EXPECT_EQ(table.numberOfSections(), 3);
    auto header = list->viewForHeaderInSection(table, 0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(ui::UIDriver::textOf(*header->subviews().at(0)) == "消息通知");
    auto chat = table.cellForRowAtIndexPath({0, 0});
    auto web = table.cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(chat && web);
    EXPECT_EQ(chat->detailTextLabel()->text(), "联系管理员");
    EXPECT_EQ(web->detailTextLabel()->text(), "查看详情");
    EXPECT_DOUBLE_EQ(MyMsgBoxTableViewController::headerHeight(""), 54);
    EXPECT_GT(MyMsgBoxTableViewController::headerHeight("一段\n两行"), 54 + 13);
}

TEST_F(NoticeBoxTest, ADeleteNamesThePressedNoticeAndARefusalKeepsIt)
{
    open(Reply::json(page(1, 3)));
    server().enqueue(kDelete, Reply::json({{"ret", 0}, {"msg", "不能删除"}}));
    deleteAt(1, 1);
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kDelete).size() == 1; }));
    waitUntilIdle();
    EXPECT_EQ(server().requests(kDelete)[0].param("msg_id"), "2");
    EXPECT_EQ(list->dataList().size(), 3U);

    server().enqueue(kDelete, Reply::json({{"ret", 1}}));
    deleteAt(2, 1);
    ASSERT_TRUE(pumpUntil([&] { return list->dataList().size() == 2; }));
    EXPECT_EQ(server().requests(kDelete)[1].param("msg_id"), "3");
    EXPECT_EQ(list->tableView()->numberOfSections(), 2) << "gone from the table at once";

    deleteAt(0, 0);
    waitUntilIdle();
    EXPECT_EQ(server().requests(kDelete).size(), 2U) << "cancel sends nothing";
    EXPECT_FALSE(list->pendingDelete());
}

TEST_F(NoticeBoxTest, HostileRepliesKeepTheRows)
{
    open(Reply::json(page(1, 10)));
    const Reply hostile[] = {Reply::text("<html>", "text/html"), Reply::dropped(),
        Reply::json({{"ret", 1}, {"list", 3}}), Reply::json({{"msg", "session_error"}}),
        Reply::json({{"ret", 1}, {"list", {{{"msg_id", {1, 2}}, {"url", 5}}}}})};
    for (const auto& reply : hostile)
        pullUp(reply);
    EXPECT_GE(list->dataList().size(), 10U);
}

TEST_F(NoticeBoxTest, SampleListsShowTwoSectionsOfTwelveRows)
{
    for (long type : {0L, 1L, 2L}) {
        auto opened = ScreenRouter::shared().make(routes::kNoticeSamples, {{"cellType", type}});
        auto samples = std::dynamic_pointer_cast<KRVMsgCommomController>(opened);
        ASSERT_TRUE(samples);
        window->setRootViewController(samples);
        ui.settle();
        auto& table = *samples->tableView();
        EXPECT_EQ(table.numberOfSections(), 2);
        EXPECT_EQ(table.numberOfRowsInSection(0) + table.numberOfRowsInSection(1), 24);
        EXPECT_EQ(table.rectForRow({1, 11}).height(), 100);
        auto cell = table.cellForRowAtIndexPath({0, 0});
        if (type == 1)
            EXPECT_TRUE(std::dynamic_pointer_cast<KRVPriseCell>(cell));
        else if (type == 2)
            EXPECT_TRUE(std::dynamic_pointer_cast<KRVMsgListCell>(cell));
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<KRVCommentCell>(cell));
    }
}

TEST_F(NoticeBoxTest, ACommentRowRefillsItsOneTextView)
{
    auto cell = std::make_shared<KRVCommentCell>();
    UnReadMsg first = UnReadMsg::modelWithDic(notice(1));
    first.msg_content = "第一条[f001]";
    cell->setUnreadmsg(first);
    auto view = cell->contentTextView();
    ASSERT_TRUE(view);
    UnReadMsg second = first;
    second.msg_content = "第二条";
    cell->setUnreadmsg(second);
    EXPECT_EQ(cell->contentTextView(), view);
    EXPECT_EQ(cell->contentV()->subviews().size(), 2U) << "the placeholder and one text view";
    EXPECT_EQ(cell->unreadmsg()->msg_content, "第二条");
}

// A megabyte notice from the service is cut to what a notice shows before anything measures it: the
// box opens without holding up the screen, and still shows a notice of many lines.
TEST_F(NoticeBoxTest, AHugeNoticeIsCutBeforeItIsMeasured)
{
    base::Json huge = notice(1);
    huge["msg_content"] = megabyteOfText();
    gfx::resetLongestLaidOutText();
    open(Reply::json({{"ret", 1}, {"list", {huge}}}));
    ASSERT_EQ(list->dataList().size(), 1U);
    ASSERT_FALSE(ui.snapshot().isNull());
    EXPECT_LE(gfx::longestLaidOutText(), ui::Label::kNoticeCharacters * 4 + std::string_view("…").size());
    EXPECT_GT(list->tableView()->rectForHeaderInSection(0).height(), 54 + 13 * 10);
}

} // namespace notice_box_test
