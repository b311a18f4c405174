/*
 * Checks the conversation list from server reply to drawn row, and compares its cells with those
 * of the message centre. The page tests save a member, then open() queues a list reply, shows
 * MyMsgTableVC in a navigation controller and waits for its first request. After that they tap a
 * row, go back or post a notification, and count the list requests to see when the page asks
 * again. The row tests at the end need no server: they fill a MyMsgTableCell and a TRMChatMsgCell
 * from one ConversationRow and inspect what was drawn.
 */
#include "messaging/conversations/MyMsgTableVC.h"
#include "messaging/unread/NotifyCenter.h"
#include "messaging/unread/TRMSenseNewsCell.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "support/WholePicture.h"

#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "messaging/public/MessagingScreens.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

#include <cmath>

using namespace velmora::test;
using standin::Reply;

namespace {

constexpr const char* kList = "sns/user_msgs";

// Builds one record as the list reply carries it, with uid as a string and the other figures as
// numbers. The name comes from the uid, so conversation(20002, 3, 0) is called "会员20002", which
// the title checks rely on.
base::Json conversation(long uid, long msgNew, long long time, const std::string& msg = "你好")
{
    return {{"uid", std::to_string(uid)}, {"name", "会员" + std::to_string(uid)}, {"msg", msg},
        {"time", time}, {"tx_id", 3}, {"msg_new", msgNew}};
}

class MyMsgTableVCTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        messaging::registerScreens();
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // The reply is queued before the page exists because showing the page sends the request. The
    // wait expects exactly one list request, so open() suits a single call per test unless the
    // requests are cleared in between.
    void open(const Reply& reply)
    {
        server().enqueue(kList, reply);
        page = std::make_shared<MyMsgTableVC>();
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        ui.settle();
        ASSERT_TRUE(pumpUntil([this] { return server().requests(kList).size() == 1; }));
        waitUntilIdle();
        ui.settle();
    }
    // Gives null when the row is not drawn or holds another kind of cell, so tests assert on it
    // before reading labels.
    std::shared_ptr<MyMsgTableCell> cell(long row)
    {
        return std::dynamic_pointer_cast<MyMsgTableCell>(page->tableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MyMsgTableVC> page;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

TEST_F(MyMsgTableVCTest, RowsShowBadgesAndTimes)
{
    // The four rows cover a small count, a count too large for the badge, no count, and a message
    // starting with a face. The first is 600 seconds old, which is 600 / 60 = 10 minutes and gives
    // "10分钟前".
    const long long now = TimeUtil::getCurrentTimestamp();
    open(Reply::json({{"ret", 1},
        {"list",
            {conversation(1, 3, now - 600), conversation(2, 150, now - 2 * 86400), conversation(3, 0, now),
                conversation(4, 1, now, "[f001]早")}}}));
    const auto request = server().requests(kList).at(0);
    EXPECT_EQ(request.param("begin"), "0");
    EXPECT_EQ(request.param("len"), "50");
    EXPECT_EQ(request.param("plen"), "50");
    EXPECT_EQ(request.param("uid"), "20001");

    auto three = cell(0);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->unreadLabel()->text(), "3");
    EXPECT_FALSE(three->unreadLabel()->isHidden());
    // The badge width is worked out from the measured digit and not written as a number, so the
    // check follows the font: a digit 7 points wide makes a badge of 7 + 8 = 15.
    const double digit = std::ceil(gfx::measureText("3", gfx::Font::systemFont(12), {0, 0}).width);
    EXPECT_EQ(three->unreadLabel()->frame(), ui::Rect(296, 42, digit + 8, 14));
    EXPECT_EQ(three->timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    EXPECT_EQ(three->timeLabel()->text(), "10分钟前");

    auto many = cell(1);
    ASSERT_TRUE(many && cell(2) && cell(3));
    // A count of 150 is capped at 99, in num() as well as in the label.
    EXPECT_EQ(many->unreadLabel()->text(), "99");
    EXPECT_EQ(many->num(), 99);
    // The red used for the message ten minutes old must not be used for one two days old.
    EXPECT_NE(many->timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    EXPECT_TRUE(cell(2)->unreadLabel()->isHidden());
    // A face first: its picture leads the text.
    const auto attributed = cell(3)->msgLabel()->attributedText();
    ASSERT_TRUE(attributed);
    // The face code at the start becomes a picture attachment, so the first run carries an
    // attachment instead of plain characters.
    const auto runs = attributed->runs();
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.front().attributes->attachment.has_value());
}

TEST_F(MyMsgTableVCTest, ATapHidesTheBadgeAndOpensTheConversation)
{
    open(Reply::json({{"ret", 1}, {"list", {conversation(20002, 3, 0)}}}));
    // Queued before the tap because the conversation asks for its messages as soon as it opens.
    server().enqueue("sns/get_msgs", Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    ASSERT_TRUE(cell(0));
    EXPECT_TRUE(cell(0)->unreadLabel()->isHidden());
    ui.settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2U);
    auto chat = navigation->topViewController();
    EXPECT_TRUE(ScreenRouter::isScreen(chat, "MyMsgViewController"));
    EXPECT_EQ(chat->title(), "私信会员20002");
    ASSERT_TRUE(pumpUntil([this] { return server().requests("sns/get_msgs").size() == 1; }));
    EXPECT_EQ(server().requests("sns/get_msgs")[0].param("to_uid"), "20002");
    EXPECT_EQ(page->list()[0].msgNew, 3) << "the record keeps its count";
}

// Back from a conversation the row shows the message just sent there, without waiting for the news
// poll; the first showing asks once.
TEST_F(MyMsgTableVCTest, BackFromAConversationTheRowShowsWhatWasSent)
{
    open(Reply::json({{"ret", 1}, {"list", {conversation(20002, 0, 0, "旧的一条")}}}));
    EXPECT_EQ(server().requests(kList).size(), 1u);
    server().enqueue("sns/get_msgs", Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    ui.settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2U);
    waitUntilIdle();
    // Opening the conversation must not make the list ask again; the second request belongs to the
    // return.
    EXPECT_EQ(server().requests(kList).size(), 1u);

    // Queued before the pop, since the list's showing again is what sends the request.
    server().enqueue(kList, Reply::json({{"ret", 1}, {"list", {conversation(20002, 0, 0, "刚发的")}}}));
    navigation->popViewController(false);
    ui.settle();
    ASSERT_TRUE(pumpUntil([this] { return server().requests(kList).size() == 2; }));
    waitUntilIdle();
    ui.settle();
    ASSERT_EQ(page->list().size(), 1u);
    EXPECT_EQ(page->list()[0].msg, "刚发的");
    ASSERT_TRUE(cell(0));
    const auto shown = cell(0)->msgLabel()->attributedText();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->string(), "刚发的");
}

TEST_F(MyMsgTableVCTest, TheConversationTitleKeepsTheWordApartFromTheNameInEnglish)
{
    // Set before open() so the page and the title are built in English. SetUp puts Chinese back
    // for the next test of this fixture.
    QLLocalizable::setUserlanguage("en");
    open(Reply::json({{"ret", 1}, {"list", {conversation(20002, 0, 0)}}}));
    server().enqueue("sns/get_msgs", Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    ui.settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2U);
    EXPECT_EQ(navigation->topViewController()->title(), "Message 会员20002");
    // Lets the conversation's own request finish before the fixture is torn down.
    waitUntilIdle();
}

TEST_F(MyMsgTableVCTest, NewsAsksAgainAndOnlyAnAcceptedReplyReplacesTheList)
{
    // Sixty is more than the 50 the page asks for, so this also checks that a longer reply is
    // shown whole and not trimmed to the length requested.
    base::Json sixty = base::Json::array();
    for (long i = 0; i < 60; ++i)
        sixty.push_back(conversation(100 + i, 0, 0));
    open(Reply::json({{"ret", 1}, {"list", sixty}}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0L), 60);

    // A notification with a umsg_new of 0 brings no news, so the request count stays at one.
    base::NotificationCenter::defaultCenter().post(NotifyCenter::userNotifyKey(), {}, {{"umsg_new", 0}});
    waitUntilIdle();
    EXPECT_EQ(server().requests(kList).size(), 1U);
    // Four ways for a reply to go wrong: a refusal, HTML in place of JSON, a dropped connection,
    // and an accepted reply whose list is a string. The count arrives as the string "1" in these
    // posts and must still be read as news.
    const std::vector<Reply> refused{Reply::json({{"ret", 0}, {"msg", "session_error"}}),
        Reply::text("<html></html>", "text/html"), Reply::dropped(),
        Reply::json({{"ret", 1}, {"list", "x"}})};
    for (const auto& reply : refused) {
        server().enqueue(kList, reply);
        base::NotificationCenter::defaultCenter().post(
            NotifyCenter::userNotifyKey(), {}, {{"umsg_new", "1"}});
        // Each refetch has to finish before the next post, so that no two run together and the
        // total comes to 1 + 4 = 5.
        waitUntilIdle();
    }
    EXPECT_EQ(server().requests(kList).size(), 5U);
    // The last, accepted but without a list, empties it; the three before changed nothing.
    EXPECT_TRUE(page->list().empty());
}

// A conversation row's time and last message show whole in every language, in the conversation list
// and in the message centre alike: a face in the message and Tibetan's taller letters take their
// height, and a time in taller letters is not left out.
class ConversationRowsTest : public UITest { };

TEST_F(ConversationRowsTest, TimesAndFacesShowWholeInEveryLanguage)
{
    const int64_t now = TimeUtil::getCurrentTimestamp();
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        // Ages of 0, 1800 and 18000 seconds give times of different wording and length in each
        // language.
        for (int64_t ago : {0LL, 30 * 60LL, 5 * 3600LL}) {
            SCOPED_TRACE(std::string(language) + ", " + std::to_string(ago) + " s ago");
            ConversationRow row;
            row.uid = 20003;
            row.name = "老周的相机";
            row.msg = "[f003]收到啦，谢谢！";
            row.time = now - ago;
            row.msgNew = 1;
            // These cells live outside a table, so no table sizes them and the frame has to be set
            // by hand before the row is filled in.
            auto list = std::make_shared<MyMsgTableCell>(ui::TableViewCellStyle::Default, "MyMsgTableCell");
            list->setFrame({0, 0, 375, 70});
            list->showContent(row);
            auto centre = std::make_shared<TRMChatMsgCell>();
            centre->setFrame({0, 0, 375, TRMChatMsgCell::cellHeight()});
            centre->show(row);
            centre->layoutIfNeeded();
            for (const auto& label :
                {list->msgLabel(), list->timeLabel(), centre->msgLabel(), centre->timeLabel()}) {
                // Both checks are needed: cut reports text that did not fit its label, while an
                // empty frame reports a label that was given no room at all.
                const auto drawn = label->drawnText();
                ASSERT_TRUE(drawn);
                EXPECT_FALSE(drawn->cut) << drawn->text;
                EXPECT_FALSE(label->frame().isEmpty()) << drawn->text;
            }
        }
    }
    // This fixture has no SetUp of its own that picks a language, so the test puts Chinese back
    // itself.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// A member's head shows their whole picture in the conversation list and the message centre, as the
// conversation shows it: a picture of more pixels than the head's points is shrunk into it, not cut
// to its middle.
TEST_F(ConversationRowsTest, AHeadShowsTheMembersWholePicture)
{
    ConversationRow row;
    row.uid = 20004;
    row.name = "苏苏";
    row.msg = "周六十点面谈可以吗？";
    row.txId = 7004;
    // The picture is stored under the very address the heads look up, the one for this txId at
    // size 100. It has to be there before show() runs, so that the heads find it in the cache and
    // need no download.
    kits::ImageCache::shared().store(framedPicture(), ApiUrl::getImageUrlStrFromID(row.txId, 100), false);

    auto list = std::make_shared<MyMsgTableCell>(ui::TableViewCellStyle::Default, "MyMsgTableCell");
    list->setFrame({0, 0, 375, 70});
    list->show(row);
    auto centre = std::make_shared<TRMChatMsgCell>();
    centre->setFrame({0, 0, 375, TRMChatMsgCell::cellHeight()});
    centre->show(row);
    // Both heads must have the same pointer type, or this braced list would not compile. The name
    // in each pair tells which screen failed.
    for (const auto& [where, head] : {std::pair{"the conversation list", list->head()},
             std::pair{"the message centre", centre->avatarButton()}}) {
        SCOPED_TRACE(where);
        expectWholePicture(*head);
    }
}

} // namespace
