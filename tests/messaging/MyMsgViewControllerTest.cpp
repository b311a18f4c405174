/*
 * Follows an open conversation with one member: paging, news, sending, bubble layout, the times
 * above bubbles and the input box. open() queues the first page, shows MyMsgViewController and
 * waits for its single request. From there tests call loadPage(), post a notification through
 * news() or report a sent message with sendMsgSuccess(), then read dataList() or the drawn cells.
 * The server lists messages newest first while dataList() keeps them oldest first, so row 0 is the
 * oldest and a new message goes at the end. Tests that open several conversations in a loop clear
 * the recorded requests between rounds.
 */
#include "messaging/conversations/MyMsgViewController.h"
#include "messaging/unread/NotifyCenter.h"

#include "support/HugeText.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "gfx/TextMeasure.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>
#include <string_view>

using namespace velmora::test;
using standin::Reply;

namespace {

constexpr const char* kPage = "sns/get_msgs";

// A page of `count` records, newest first, ids from `newest` down; every third one is the member's.
base::Json page(long newest, long count, int notHave = 0)
{
    // For example, page(3, 3) lists m3, m2 and m1. Only 3 divides by three, so m3 comes from the
    // member 20001 and the others from 20002, and the times fall by a second from 1700000003.
    base::Json list = base::Json::array();
    for (long i = 0; i < count; ++i)
        list.push_back(
            {{"uid", (newest - i) % 3 == 0 ? "20001" : "20002"}, {"msg", "m" + std::to_string(newest - i)},
                {"msg_id", newest - i}, {"time", 1700000000 + newest - i}});
    return {{"ret", 1}, {"list", list}, {"not_have", notHave}};
}

class MyMsgViewControllerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The member's uid decides which side a bubble is on, and img_id is the picture that an
        // echoed message of theirs carries.
        ASSERT_TRUE(SQLDataBase().save(
            {{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}, {"img_id", 2}}));
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // Waits until loading has ended with exactly one page request on record. A second call in the
    // same test therefore needs server().clearRequests() first, or the count would be two and the
    // wait would fail.
    void open(const Reply& first)
    {
        server().enqueue(kPage, first);
        screen = std::make_shared<MyMsgViewController>("20002", "山间旅人");
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui.settle();
        ASSERT_TRUE(
            pumpUntil([this] { return !screen->isLoading() && server().requests(kPage).size() == 1; }));
        waitUntilIdle();
        ui.settle();
    }
    // Texts in row order, oldest first. A record without text is written as "-", so it still
    // counts and can be told from an empty message.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& chat : screen->dataList())
            out.push_back(chat->msg.value_or("-"));
        return out;
    }
    // Joins the begin and plen of the recorded page requests, in order, into one string with a
    // space after each, so a single comparison checks the number of requests and their offsets.
    std::string begins()
    {
        std::string out;
        for (const auto& request : server().requests(kPage))
            out += request.param("begin") + "/" + request.param("plen") + " ";
        return out;
    }
    // Takes whatever JSON a test passes, so that malformed notifications can be posted as well as
    // proper ones.
    void news(base::Json userInfo)
    {
        base::NotificationCenter::defaultCenter().post(
            NotifyCenter::userNotifyKey(), {}, std::move(userInfo));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MyMsgViewController> screen;
    UIDriver ui;
};

TEST_F(MyMsgViewControllerTest, PagesGrowTheConversationUpwards)
{
    // These records carry nothing but text, so their order in the reply alone decides the rows: A
    // is the newest and ends up last.
    open(Reply::json({{"ret", 1}, {"list", {{{"msg", "A"}}, {{"msg", "B"}}, {{"msg", "C"}}}}}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_NE(screen->tableView()->cellForRowAtIndexPath({0, 2}), nullptr) << "the first page is drawn";

    server().enqueue(kPage, Reply::json(page(20, 10)));
    screen->loadPage();
    ASSERT_TRUE(pumpUntil([this] { return screen->dataList().size() == 13; }));
    server().enqueue(kPage, Reply::json(page(10, 10, 1)));
    screen->loadPage();
    ASSERT_TRUE(pumpUntil([this] { return screen->dataList().size() == 23; }));
    // The offset asked for is the number of messages already held: 0 at first, then 3, then 3 + 10
    // = 13. Older pages go in front, so A stays at the end.
    EXPECT_EQ(begins(), "0/10 3/10 13/10 ");
    EXPECT_EQ(texts().front(), "m1");
    EXPECT_EQ(texts().back(), "A");
}

TEST_F(MyMsgViewControllerTest, SidesFollowTheSenderAndEveryRowIsItsTextPlusSixty)
{
    open(Reply::json(page(3, 3, 1)));
    auto& table = *screen->tableView();
    for (long row = 0; row < 3; ++row) {
        auto cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        const auto& chat = screen->dataList()[static_cast<size_t>(row)];
        // Tests for the right-hand cell because it also passes as a MyMsgLeftCell, so a cast to
        // the left-hand type would succeed on both sides. Here m3, in row 2, is the member's one
        // message.
        EXPECT_EQ(std::dynamic_pointer_cast<MyMsgRightCell>(cell) != nullptr, chat->uid == 20001) << row;
        EXPECT_EQ(screen->heightForRowAtIndexPath(table, {0, row}), chat->rect.height() + 60);
    }
}

// A row's head opens its sender's personal page, on the member's own rows as on the other member's.
TEST_F(MyMsgViewControllerTest, AHeadOpensItsSendersPage)
{
    // The handler holds the list through a shared pointer taken by value, so the list stays alive
    // however long the router keeps the route.
    auto opened = std::make_shared<std::vector<std::string>>();
    ScreenRouter::shared().registerRoute(routes::kPersonalPage, [opened](const base::Json& parameters) {
        opened->push_back(base::stringValue(parameters, "user_id"));
        return std::make_shared<ui::ViewController>();
    });
    open(Reply::json(page(3, 3, 1)));
    auto& table = *screen->tableView();
    std::vector<std::string> senders;
    for (long row = 0; row < 3; ++row) {
        // The cast succeeds on the member's own row as well, which gives one way to reach the head
        // button on both sides.
        auto cell = std::dynamic_pointer_cast<MyMsgLeftCell>(table.cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell) << row;
        cell->headButton()->sendActionsForControlEvents(ui::TouchUpInside);
        senders.push_back(std::to_string(screen->dataList()[static_cast<size_t>(row)]->uid));
    }
    EXPECT_EQ(*opened, senders);
    EXPECT_EQ(std::count(senders.begin(), senders.end(), "20001"), 1) << "the member's own row opens too";
}

// The time over a bubble shows whole in every language: Tibetan's taller letters take their height,
// clear of the row's top and of the bubble's text.
TEST_F(MyMsgViewControllerTest, TheTimeOverABubbleShowsWholeInEveryLanguage)
{
    const long long now = TimeUtil::getCurrentTimestamp();
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        base::Json list = base::Json::array();
        // Ages of 0, 1200 and 18000 seconds put times of different wording above the three
        // bubbles.
        for (long long ago : {0LL, 20 * 60LL, 5 * 3600LL})
            list.push_back({{"uid", ago % 2 ? "20001" : "20002"}, {"msg", "好"}, {"msg_id", ago + 1},
                {"time", now - ago}});
        open(Reply::json({{"ret", 1}, {"list", list}, {"not_have", 1}}));
        for (long row = 0; row < 3; ++row) {
            auto cell = std::dynamic_pointer_cast<MyMsgLeftCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
            ASSERT_TRUE(cell);
            // Frames are read below, so the cell has to be laid out first.
            cell->layoutIfNeeded();
            const auto drawn = cell->timeLabel()->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            EXPECT_GE(cell->timeLabel()->frame().minY(), 0);
            EXPECT_LE(cell->timeLabel()->frame().maxY(), cell->contentTextView()->frame().minY());
        }
        // Brings the request count back to zero, because open() waits for it to reach exactly one
        // in the next language.
        server().clearRequests();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The times over an open conversation move on as time passes: "刚刚" becomes "1分钟前" at its minute,
// and minutes become hours; nothing changes before a step is due.
TEST_F(MyMsgViewControllerTest, TimesMoveOnWhileTheConversationIsOpen)
{
    // The two messages start 10 and 59 * 60 + 50 = 3590 seconds old, so the older one is ten
    // seconds short of an hour and the newer one fifty short of a minute.
    const long long now = TimeUtil::getCurrentTimestamp();
    base::Json list = base::Json::array();
    // Newest first, as the service sends them.
    list.push_back({{"uid", "20002"}, {"msg", "好"}, {"msg_id", 2}, {"time", now - 10}});
    list.push_back({{"uid", "20002"}, {"msg", "早"}, {"msg_id", 1}, {"time", now - 59 * 60 - 50}});
    open(Reply::json({{"ret", 1}, {"list", list}, {"not_have", 1}}));
    // Settles first so that due changes are drawn, then reads the older message's time followed by
    // the newer one's. A row that is not drawn gives "-".
    const auto shownTimes = [this] {
        ui.settle();
        std::vector<std::string> times;
        for (long row = 0; row < 2; ++row) {
            auto cell = std::dynamic_pointer_cast<MyMsgLeftCell>(
                screen->tableView()->cellForRowAtIndexPath({0, row}));
            times.push_back(cell ? cell->timeLabel()->text() : "-");
        }
        return times;
    };
    ASSERT_EQ(shownTimes(), (std::vector<std::string>{"59分钟前", "刚刚"}));
    // Ages 3599 and 19: one second before the hour nothing may change.
    advance(9);
    EXPECT_EQ(shownTimes(), (std::vector<std::string>{"59分钟前", "刚刚"}));
    // Ages 3601 and 21: the older message passes the hour while the newer one stays as it was.
    advance(2);
    EXPECT_EQ(shownTimes(), (std::vector<std::string>{"1小时前", "刚刚"}));
    // The newer message is now 21 + 40 = 61 seconds old, and a further 60 makes it 121, which is
    // two minutes.
    advance(40);
    EXPECT_EQ(shownTimes(), (std::vector<std::string>{"1小时前", "1分钟前"}));
    advance(60);
    EXPECT_EQ(shownTimes(), (std::vector<std::string>{"1小时前", "2分钟前"}));
    // A message sent now starts at "刚刚" and moves on too.
    screen->sendMsgSuccess("9", "回来了");
    advance(61);
    ui.settle();
    // The echo follows the two loaded messages, so it is row 2.
    auto sent = std::dynamic_pointer_cast<MyMsgLeftCell>(screen->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->timeLabel()->text(), "1分钟前");
}

// The first tap on "+" opens the pictures, camera and drawing panel in place of the keys (editing's
// start deselected the button before the box looked), a second brings the keys back; the panel's tiles
// and their words keep clear of the screen's edges in every language.
TEST_F(MyMsgViewControllerTest, ThePlusButtonOpensItsPanelOnTheFirstTap)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        open(Reply::json(page(3, 3, 1)));
        auto& box = *screen->boxView();
        ASSERT_TRUE(ui.tap(box.addBtn()));
        // Gives the change of keyboard a second to finish before its state is read.
        advance(1);
        ui.settle();
        EXPECT_TRUE(box.addBtn()->isSelected());
        // The panel replaces the keys by being the text view's inputView. The keyboard is checked
        // as well, because setting the property alone would not show that the panel came up.
        EXPECT_EQ(box.inputTV()->inputView, box.addView());
        EXPECT_EQ(ui::Keyboard::shared().inputView(), box.addView());
        for (const auto& tile : box.addView()->subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(tile);
            ASSERT_TRUE(button);
            const auto words = button->titleLabel()->drawnText();
            ASSERT_TRUE(words);
            EXPECT_FALSE(words->cut) << words->text;
            // The ink rectangle is relative to its label, so the label's place on screen is added:
            // ink at 5 in a label at 30 starts at 35.
            const ui::Rect label = ui.frameOf(*button->titleLabel());
            const ui::Rect ink = {label.x() + words->ink.x(), label.y() + words->ink.y(), words->ink.width(),
                words->ink.height()};
            // The tile and its words are both checked, since long words can reach beyond the
            // button they belong to. On a screen 375 wide both must lie between 10 and 365.
            for (const ui::Rect& shown : {ui.frameOf(*button), ink}) {
                EXPECT_GE(shown.minX(), 10) << words->text;
                EXPECT_LE(shown.maxX(), 375 - 10) << words->text;
            }
        }
        ASSERT_TRUE(ui.tap(box.addBtn()));
        advance(1);
        ui.settle();
        EXPECT_FALSE(box.addBtn()->isSelected());
        // With no inputView the ordinary keys return, and the text view must keep the focus or
        // there would be no keyboard at all.
        EXPECT_EQ(box.inputTV()->inputView, nullptr);
        EXPECT_TRUE(box.inputTV()->isFirstResponder());
        // Puts the keyboard away so that the next language starts from a closed input box.
        box.inputTV()->resignFirstResponder();
        ui.settle();
        server().clearRequests();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(MyMsgViewControllerTest, NewsStartsOverFromTheNewestPage)
{
    open(Reply::json(page(30, 10)));
    server().enqueue(kPage, Reply::json(page(20, 10)));
    screen->loadPage();
    // Queued while the second page may still be loading: replies are handed out in order, so this
    // one waits for the third request.
    server().enqueue(kPage, Reply::json(page(10, 5, 1)));
    ASSERT_TRUE(pumpUntil([this] { return screen->dataList().size() == 20; }));
    screen->loadPage();
    ASSERT_TRUE(pumpUntil([this] { return screen->dataList().size() == 25; }));

    // Neither a count of 0 nor a userInfo that is an array counts as news, so the requests stay at
    // three.
    news({{"umsg_new", 0}});
    news(base::Json::array({1}));
    waitUntilIdle();
    EXPECT_EQ(server().requests(kPage).size(), 3U);

    server().enqueue(kPage, Reply::json(page(32, 10)));
    news({{"umsg_new", 2}});
    ASSERT_TRUE(pumpUntil([this] { return !screen->isLoading() && server().requests(kPage).size() == 4; }));
    waitUntilIdle();
    EXPECT_EQ(server().requests(kPage).back().param("begin"), "0");
    // The restart replaces the 25 messages held, 10 + 10 + 5, with the 10 of the newest page
    // instead of adding to them.
    EXPECT_EQ(screen->dataList().size(), 10U);
    EXPECT_EQ(texts().back(), "m32");
}

TEST_F(MyMsgViewControllerTest, NewsDuringAnOlderPageRestartsAfterIt)
{
    open(Reply::json(page(30, 10)));
    server().enqueue(kPage, Reply::json(page(20, 10)));
    screen->loadPage();
    ASSERT_TRUE(pumpUntil([this] { return screen->dataList().size() == 20; }));
    // The held reply answers the third request and the one queued after it answers the restart, so
    // the two must be prepared in this order.
    auto older = server().hold(kPage, Reply::json(page(10, 10, 1)));
    server().enqueue(kPage, Reply::json(page(31, 10)));
    screen->loadPage();
    ASSERT_TRUE(pumpUntil([this] { return server().requests(kPage).size() == 3; }));
    // The news arrives while the older page is still out. It cannot ask at once, so it has to be
    // remembered and acted on when that page has come in.
    news({{"umsg_new", 1}});
    ui.settle();
    EXPECT_EQ(server().requests(kPage).size(), 3U) << "one page request at a time";
    older->release();
    ASSERT_TRUE(pumpUntil([this] { return server().requests(kPage).size() == 4 && !screen->isLoading(); }));
    waitUntilIdle();
    EXPECT_EQ(begins(), "0/10 10/10 20/10 0/10 ");
    EXPECT_EQ(texts().back(), "m31");
    // The mark has to be cleared once acted on, or a later load would start over again.
    EXPECT_FALSE(screen->isRestart());
}

TEST_F(MyMsgViewControllerTest, HostileRepliesKeepTheConversation)
{
    open(Reply::json(page(5, 5, 1)));
    // The third reply is the one that adds something. Its number, string and null are dropped,
    // while the object is kept although its fields have the wrong types, which makes 5 + 1 = 6
    // messages. It counts as older than the rest and goes to the front.
    const std::vector<Reply> replies{
        Reply::json({{"ret", 1}, {"list", "nope"}, {"not_have", {1, 2}}}),
        Reply::json({{"ret", "0"}, {"msg", "session_error"}}),
        Reply::json({{"ret", 1}, {"list", {1, "x", nullptr, {{"uid", {1}}, {"msg", 5}, {"img_wh", "w"}}}}}),
        Reply::text("<html>502 Bad Gateway</html>", "text/html", 502),
        Reply::dropped(),
    };
    for (const auto& reply : replies) {
        server().enqueue(kPage, reply);
        screen->loadPage();
        // Loading has to end after a failed reply too, or the screen could not ask for another
        // page.
        ASSERT_TRUE(pumpUntil([this] { return !screen->isLoading(); }));
        waitUntilIdle();
    }
    std::vector<std::string> shown = texts();
    EXPECT_EQ(shown.size(), 6U);
    EXPECT_EQ(shown.front(), "-") << "a record with no text";
    EXPECT_EQ(shown.back(), "m5");
}

TEST_F(MyMsgViewControllerTest, ASentMessageEchoesOnTheRightWithItsClip)
{
    open(Reply::json(page(2, 2, 1)));
    auto& box = *screen->boxView();
    // Sets up the box as though a clip were attached. The echo then gets the clip's id and length
    // as the tag [yy:88:3000] on a line of its own after the text.
    box.xkind = "audio";
    box.xid = "88";
    box.xlen = "3000";
    screen->sendMsgSuccess("77", "听听");
    const auto& echo = screen->dataList().back();
    // The echo is built on the device and not fetched, so its uid and picture come from the stored
    // member and its id from the string passed in.
    EXPECT_EQ(echo->uid, 20001);
    EXPECT_EQ(echo->msgID, 77);
    EXPECT_EQ(echo->userImageID, 2);
    EXPECT_EQ(echo->msg, "听听\n[yy:88:3000]\n");
    EXPECT_TRUE(std::any_of(echo->regularMatchArray.begin(), echo->regularMatchArray.end(),
        [](const auto& element) { return element->kind == 2; }));
    // The clip has to be cleared once sent, or the next message would carry it again.
    EXPECT_EQ(box.xkind, "");
    EXPECT_EQ(server().requests(kPage).size(), 1U) << "no page asked";
    ui.settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<MyMsgRightCell>(screen->tableView()->cellForRowAtIndexPath({0, 2})));
}

// The newest message shows whole above the input bar: when the conversation opens, and when one is
// sent with the keyboard up, whether the conversation was long or short when the keyboard came.
TEST_F(MyMsgViewControllerTest, TheNewestMessageShowsAboveTheInputBar)
{
    // Compares the last row with the input bar and the view's top in screen coordinates, so
    // scrolling and the keyboard are accounted for. The 1e-6 absorbs rounding.
    auto expectNewestShows = [this](const std::string& when) {
        SCOPED_TRACE(when);
        ui.settle();
        const long last = static_cast<long>(screen->dataList().size()) - 1;
        auto cell = screen->tableView()->cellForRowAtIndexPath({0, last});
        ASSERT_NE(cell, nullptr) << "the newest row is not drawn";
        const ui::Rect row = ui.frameOf(*cell);
        EXPECT_LE(row.maxY(), ui.frameOf(*screen->boxView()).minY() + 1e-6);
        EXPECT_GE(row.minY(), ui.frameOf(*screen->view()).minY() - 1e-6);
    };
    for (long count : {10L, 3L}) {
        SCOPED_TRACE(std::to_string(count) + " messages");
        open(Reply::json(page(count, count, 1)));
        expectNewestShows("opened");

        ASSERT_TRUE(ui.tap(screen->boxView()->inputTV()));
        advance(1);
        ui.settle();
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        // Six echoes take the conversation of 3 messages to 9, so it is checked while it grows and
        // not just after the first one.
        for (int sent = 0; sent < 6; ++sent) {
            screen->sendMsgSuccess(std::to_string(100 + sent), "sent " + std::to_string(sent));
            advance(1);
            expectNewestShows("sent " + std::to_string(sent));
        }
        screen->boxView()->inputTV()->resignFirstResponder();
        advance(1);
        expectNewestShows("keyboard down");
        server().clearRequests();
    }
}

TEST_F(MyMsgViewControllerTest, TheSendKeySendsTheTextAndNeverTypesTheLineFeed)
{
    open(Reply::json(page(1, 1, 1)));
    // A line feed stands for the send key. Returning false keeps it out of the text, and with an
    // empty box the result is an alert and no request.
    EXPECT_FALSE(screen->shouldChangeInput("\n"));
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":输入内容为空!"});
    ASSERT_TRUE(ui.tap("确定"));
    EXPECT_TRUE(server().requests("sns/send_msg").empty());

    // The id is a number here, while other replies carry it as a string; both forms must be
    // accepted.
    server().enqueue("sns/send_msg", Reply::json({{"ret", 1}, {"msg_id", 8}}));
    screen->boxView()->inputTV()->setText("明天见");
    EXPECT_FALSE(screen->shouldChangeInput("\n"));
    EXPECT_EQ(screen->boxView()->inputTV()->text(), "明天见") << "kept until it went through";
    // The second message appears once the reply has been accepted, which is also when the box is
    // emptied.
    ASSERT_TRUE(pumpUntil([this] { return screen->dataList().size() == 2; }));
    EXPECT_EQ(screen->dataList().back()->msg, "明天见");
    EXPECT_EQ(screen->boxView()->inputTV()->text(), "");
}

// Only a picture bubble reports a tap, with the picture at width 2000.
class TapRecorder : public MyMsgLeftCellDelegate {
public:
    // Keeps each payload whole, so a test can check how many taps were reported as well as what
    // they carried.
    void myMsgCellClickImage(const base::Json& info) override { taps.push_back(info); }
    std::vector<base::Json> taps;
};

TEST_F(MyMsgViewControllerTest, OnlyPictureBubblesReportTaps)
{
    auto recorder = std::make_shared<TapRecorder>();
    auto cell = std::make_shared<MyMsgLeftCell>();
    cell->gestureDelegate = recorder;
    cell->setChat(KRChat::prepared({{"msg", "文字"}}));
    cell->updateUI();
    EXPECT_FALSE(cell->msgView()->isUserInteractionEnabled());
    // Called directly, past the disabled touch handling, so the cell itself has to hold back for a
    // bubble without a picture.
    cell->clickImage();
    EXPECT_TRUE(recorder->taps.empty());

    // The picture's size is looked up by its id, which is why the keys in img_wh are w4321 and
    // h4321.
    cell->setChat(KRChat::prepared({{"msg", "[img:4321]"}, {"img_wh", {{"w4321", 10}, {"h4321", 10}}}}));
    cell->updateUI();
    EXPECT_TRUE(cell->msgView()->isUserInteractionEnabled());
    EXPECT_TRUE(cell->contentTextView()->isHidden());
    cell->clickImage();
    ASSERT_EQ(recorder->taps.size(), 1U);
    // The address is checked for the picture's id and the width 2000 and not compared whole, so
    // the rest of it may change.
    const std::string address = base::stringValue(recorder->taps[0]["imgUrlStrs"][0]);
    EXPECT_NE(address.find("4321"), std::string::npos);
    EXPECT_NE(address.find("2000"), std::string::npos);
    EXPECT_EQ(recorder->taps[0]["index"], 0);
}

// A megabyte chat message is cut to what a screen shows before anything measures it: the conversation
// opens without holding up the screen, the message's beginning in its bubble.
TEST_F(MyMsgViewControllerTest, AHugeMessageIsCutBeforeItIsMeasured)
{
    const std::string huge = megabyteOfText();
    // Clears the longest length recorded so far, so that text laid out by earlier tests does not
    // count here.
    gfx::resetLongestLaidOutText();
    open(Reply::json(
        {{"ret", 1}, {"list", {{{"uid", "20002"}, {"msg", huge}, {"msg_id", 1}, {"time", 1700000000}}}}}));
    ASSERT_EQ(screen->dataList().size(), 1U);
    ASSERT_TRUE(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    // Taking a snapshot draws the screen, so text laid out during drawing is included before the
    // longest length is read.
    ASSERT_FALSE(ui.snapshot().isNull());
    // The limit is in characters but the length in bytes. A UTF-8 character takes up to 4 bytes
    // and the ellipsis takes 3, so a limit of 100 characters would allow 403 bytes.
    EXPECT_LE(gfx::longestLaidOutText(), ui::Label::kNoticeCharacters * 4 + std::string_view("…").size());
    // A tall bubble shows that a good part of the message is still there and that it was not cut
    // down to a line or two.
    EXPECT_GT(screen->dataList()[0]->rect.height(), 200);
}

} // namespace
