/*
 * Runs the actions a reader can take on a post's replies: answering, deleting, collecting,
 * copying, praising and dialling a number. Each test opens a page whose three replies make five
 * rows, reaches the page's parts through `probe`, queues the service's answer and then calls the
 * handler that the bar, menu or alert would call. It waits for the effect and checks requests,
 * rows and messages. Several handlers act on the page's current row, which `actionTitles` sets, so
 * that call has to come before them. The account saved in the database decides who the reader is.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "composer/public/PostViewVcReplyBoxView.h"
#include "models/posts/Post.h"
#include "models/replies/KRReply.h"
#include "models/replies/KRSubReply.h"
#include "postpage/page/PostViewController.h"
#include "postpage/public/KRPostReplyCell.h"
#include "richtext/public/KRRichTextRun.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "kits/MultiImagePicker.h"
#include "kits/PhotoAlbum.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/Window.h"

#include "PostPageProbe.h"

using namespace velmora::test;

namespace {

// Rows of the page's list as "ordinal.position:id".
std::vector<std::string> rows(const PostReplyList::ReplyList& list)
{
    // The ordinal numbers the replies and the position counts inside one of them: 0.0 is the first
    // reply itself, 0.2 its second sub-reply. Sub-reply ids get an "s", so "0.2:s2" cannot be
    // taken for a reply.
    std::vector<std::string> out;
    for (const auto& row : list) {
        std::string id;
        if (auto reply = std::dynamic_pointer_cast<KRReply>(row))
            id = std::to_string(reply->ID);
        else if (auto sub = std::dynamic_pointer_cast<KRSubReply>(row))
            id = "s" + std::to_string(sub->ID);
        out.push_back(
            std::to_string(row->range.location) + "." + std::to_string(row->range.length) + ":" + id);
    }
    return out;
}

base::Json sub(int id, const char* name)
{
    return {{"sub_id", id}, {"uid", 500 + id}, {"user_name", name}, {"content", "回复内容"},
        {"reply_time", 1700000000}};
}

// Three replies: 700 by member 400 with two sub-replies, 701 by the reader (20001), 702 by 402.
base::Json replies()
{
    // On the page these become five rows: 0 is reply 700, 1 and 2 its sub-replies, 3 is reply 701
    // and 4 is reply 702. The row numbers in the tests below rely on this order.
    return base::Json::array({
        {{"reply_id", 700}, {"uid", 400}, {"user_name", "小明"}, {"content", "第一条"}, {"praise_num", 7},
            {"sub_list", base::Json::array({sub(1, "甲"), sub(2, "乙")})}},
        {{"reply_id", 701}, {"uid", 20001}, {"user_name", "我"}, {"content", "我的回复"}},
        {{"reply_id", 702}, {"uid", 402}, {"user_name", "小红"}, {"content", "第三条"}, {"praise_num", 3},
            {"isPraise", 1}},
    });
}

class ReplyActionsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        logIn();
        // Counts the requests for the login screen and gives back a bare controller, so a test can
        // see that the reader was sent there.
        ScreenRouter::shared().registerRoute(routes::kLogin, [this](const base::Json&) {
            ++loginsOpened;
            return std::make_shared<ui::ViewController>();
        });
    }

    // Makes member 20001 the reader, who is also the writer of reply 701. It can be called again
    // after a test has logged the reader out.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // The page of post 51 by member 300, with the reader's permission `pm`, loaded with replies();
    // `shareView` as a composer opens its new post.
    void open(int pm = -1, bool shareView = false)
    {
        // Queued before the page exists, because loading the page is what uses this answer.
        server().enqueue("lbbs/post_info2",
            standin::Reply::json({{"ret", 1}, {"post_id", "51"}, {"uid", "300"}, {"subject", "标题"},
                {"content", "正文"}, {"reply_num", 3}, {"pm", pm}, {"list", replies()}}));
        postpage::PostOpening opening;
        opening.postId = "51";
        opening.showShareView = shareView;
        page = std::make_shared<PostViewController>(opening);
        nav = std::make_shared<ui::NavigationController>(page);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
        // Three replies and two sub-replies: the first answer has been taken in once five rows are
        // there.
        ASSERT_TRUE(pumpUntil([this] { return probe(page).replyList().size() == 5; }));
        // Lets what the opening started come to its end, so it does not mix with the requests a
        // test makes.
        waitUntilIdle();
        ui.settle();
    }

    // Null for rows 1 and 2, which hold sub-replies; `at` throws for a row past the end.
    std::shared_ptr<KRReply> reply(long row) const
    {
        return std::dynamic_pointer_cast<KRReply>(probe(page).replyList().at(static_cast<size_t>(row)));
    }

    bool popGestureOn() const { return nav->interactivePopGestureRecognizer()->enabled; }

    // Opens the action bar for a row and returns its titles, or an empty list if no bar appeared.
    // The row stays the page's current one afterwards, and many tests call this for that effect
    // alone.
    std::vector<std::string> actionTitles(long row)
    {
        auto button = ui::Button::make(ui::ButtonType::Custom, {300, 10, 56, 45});
        page->view()->addSubview(button);
        // An earlier bar may still be in the view tree, so the new one is found as the view that
        // was not there before the click.
        const auto before
            = ui.findAll([](const ui::View& v) { return dynamic_cast<const ReplyManagerView*>(&v); });
        probe(page).replies().layerClicked(*button, row);
        ui.settle();
        button->removeFromSuperview();
        const auto after
            = ui.findAll([](const ui::View& v) { return dynamic_cast<const ReplyManagerView*>(&v); });
        for (const auto& view : after)
            if (std::find(before.begin(), before.end(), view) == before.end())
                return std::dynamic_pointer_cast<ReplyManagerView>(view)->titles();
        return {};
    }

    UIDriver ui;
    int loginsOpened = 0;
    std::shared_ptr<PostViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

// Opening the box passes two gates, first the login and then the post's comment flag. A refusal at
// either must leave no backdrop behind. Once open, the box takes the keyboard and turns off the
// swipe back, and closing it must undo both.
TEST_F(ReplyActionsTest, TheBoxOpensOnlyForAMemberOnAnOpenPost)
{
    open();
    // The id "0" stands for nobody logged in, so the box request leads to the login screen.
    SQLDataBase().save({{"phone_uid", "0"}, {"session_id", "0"}});
    probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    ui.settle();
    EXPECT_EQ(loginsOpened, 1);
    EXPECT_EQ(probe(page).bgBtn(), nullptr);
    // Either controller may be the one that presents the login screen, so both are accepted.
    ASSERT_TRUE(nav->presentedViewController() || page->presentedViewController());
    page->dismissViewController(false);
    ui.settle();

    logIn();
    // Comments turned off through the more menu's flag.
    server().enqueue("lbbs/bbs_post_set_flag", standin::Reply::json({{"ret", 1}}));
    // The same flag, 64, is set here and cleared below. The menu's state changes once the service
    // has answered, hence the wait before the box is tried again.
    probe(page).menu().requestFlag("51", 64, true);
    ASSERT_TRUE(pumpUntil([&] { return probe(page).menu().commentsOff(); }));
    probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    ui.settle();
    EXPECT_NE(ui.findText("当前话题不允许评论"), nullptr);
    EXPECT_EQ(probe(page).bgBtn(), nullptr);

    server().enqueue("lbbs/bbs_post_clear_flag", standin::Reply::json({{"ret", 1}}));
    probe(page).menu().requestFlag("51", 64, false);
    ASSERT_TRUE(pumpUntil([&] { return !probe(page).menu().commentsOff(); }));
    probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    ui.settle();
    auto backdrop = probe(page).bgBtn();
    ASSERT_TRUE(backdrop);
    // The backdrop hangs on the navigation controller's view rather than the page's, so it covers
    // the full 375 by 667 window, navigation bar included.
    EXPECT_EQ(backdrop->superview(), nav->view());
    EXPECT_EQ(backdrop->frame(), (ui::Rect{0, 0, 375, 667}));
    EXPECT_EQ(backdrop->backgroundColor(), ui::Color::rgb(0, 0, 0, 100.0 / 255));
    auto box = probe(page).boxView();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->superview(), backdrop);
    EXPECT_FALSE(box->isTwoReply());
    EXPECT_EQ(box->postId(), "51");
    EXPECT_EQ(box->inputTV()->placeholder(), "我也来说一句...");
    EXPECT_TRUE(box->inputTV()->isFirstResponder());
    EXPECT_FALSE(popGestureOn());

    // A tap on the backdrop closes it all.
    ui.tapAt({100, 100});
    ui.settle();
    // The views are checked for removal after 0.3 seconds on the test clock, which gives the
    // closing time to finish.
    advance(0.3);
    ui.settle();
    EXPECT_EQ(backdrop->superview(), nullptr);
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_FALSE(box->inputTV()->isFirstResponder());
    EXPECT_TRUE(popGestureOn());

    // Answering a sub-reply row's reply, through the action bar, in the same box; a page opened to
    // share keeps the swipe off.
    for (const bool shareView : {false, true}) {
        SCOPED_TRACE(shareView);
        // The second pass opens a new page, whose box is not the one from the first pass. It is
        // opened and closed once, so that `box` holds the one expected to be used again.
        if (shareView) {
            open(-1, true);
            probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
            ui.settle();
            box = probe(page).boxView();
            ASSERT_TRUE(box);
            probe(page).box().endReplyEditing();
            ui.settle();
            advance(0.3);
            ui.settle();
        }
        // Row 3 is reply 701 itself, written by 我, which is where the id "701" and the placeholder
        // 回复 我: below come from.
        actionTitles(3);
        // The bar handed over has no titles: the handler goes by the title passed with it and by
        // the current row.
        probe(page).replies().replyManagerView(*std::make_shared<ReplyManagerView>(std::vector<std::string>{},
                                                   std::weak_ptr<ReplyManagerViewDelegate>{}, ui::Point{}),
            "评论");
        ui.settle();
        EXPECT_EQ(probe(page).boxView(), box);
        EXPECT_TRUE(box->isTwoReply());
        EXPECT_EQ(box->replyId(), "701");
        EXPECT_EQ(box->inputTV()->placeholder(), "回复 我:");
        probe(page).box().endReplyEditing();
        ui.settle();
        advance(0.3);
        ui.settle();
        // Closing gives the swipe back on an ordinary page, but not on one opened to share.
        EXPECT_EQ(popGestureOn(), !shareView);
    }
}

// The box outlives a refusal so the reader's text is not lost. After a reply that went through,
// the next opening makes a new, empty box.
TEST_F(ReplyActionsTest, ARefusedReplyKeepsItsBoxAndASentOneGetsANewBox)
{
    open();
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 0}, {"msg", "禁言中"}}));
    // The bottom bar's reply button.
    probe(page).box().postZanAndReplyView(
        *probe(page).zanView(), "reply", *probe(page).zanView()->replyBtn());
    ui.settle();
    ASSERT_TRUE(probe(page).boxView());
    auto first = probe(page).boxView();
    ui.type("你好");
    first->sendMessage();
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("回复失败:禁言中") != nullptr; }));
    advance(0.3);
    ui.settle();
    // The refusal still closes the backdrop; the box and its text are what is kept for the next
    // opening.
    EXPECT_EQ(probe(page).bgBtn(), nullptr);

    probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    ui.settle();
    EXPECT_EQ(probe(page).boxView(), first);
    EXPECT_EQ(first->inputTV()->text(), "你好");

    server().enqueue("lbbs/new_reply_plus",
        standin::Reply::json({{"ret", 1}, {"msg", "回复成功"}, {"point", 2}, {"exp", 1}}));
    // Sending successfully makes the page ask for more replies at once, so this answer has to be
    // queued before the message goes out.
    server().enqueue("lbbs/post_replys", standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    first->sendMessage();
    // The count goes from 3 to 4 through the sending itself, as the page fetched afterwards is
    // empty.
    ASSERT_TRUE(pumpUntil([&] { return probe(page).replies().shownReplyCount() == 4; }));
    EXPECT_EQ(probe(page).zanView()->replyNumlabel()->text(), "4");
    // Oldest first: the next page after the rows held.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("lbbs/post_replys").empty(); }));
    // The offset counts replies, not rows: five rows hold three replies, so the next page begins
    // at 3.
    EXPECT_EQ(server().requests("lbbs/post_replys")[0].param("begin"), "3");
    EXPECT_EQ(probe(page).replyList().size(), 5U);

    probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    ui.settle();
    EXPECT_NE(probe(page).boxView(), first);
    EXPECT_EQ(probe(page).boxView()->inputTV()->text(), "");
}

TEST_F(ReplyActionsTest, TheAlbumOpensOverThePageAndTheBarComesBackToItsBackdrop)
{
    // The picker needs pictures in the album, since the second case picks the first two.
    kits::PhotoAlbum::shared().seedFromSamples();
    open();
    probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    ui.settle();
    auto box = probe(page).boxView();
    const auto backdrop = probe(page).bgBtn();
    ASSERT_TRUE(box && backdrop);
    struct Case {
        const char* name;
        bool pick;
        size_t pictures;
    };
    // Both cases use the same box, and cancelling comes first, while no picture has been chosen
    // and the badge must stay hidden.
    for (const auto& c : std::vector<Case>{{"cancel", false, 0}, {"two pictures", true, 2}}) {
        SCOPED_TRACE(c.name);
        // Two answers, one for each picture the second case picks. They are JSON sent as
        // text/html.
        server().enqueue("comm/comm_up_img", standin::Reply::text(R"({"ret":1,"img_id":5})", "text/html"));
        server().enqueue("comm/comm_up_img", standin::Reply::text(R"({"ret":1,"img_id":6})", "text/html"));
        box->clickedAddViewInBtn(*box->toolButton(PostViewVcReplyBoxView::kPictureTool));
        ui.settle();
        auto album = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
        ASSERT_NE(album, nullptr);
        auto picker = std::dynamic_pointer_cast<kits::MultiImagePicker>(album->topViewController());
        ASSERT_NE(picker, nullptr);
        // The box gives up the keyboard while the album is in front, and must have it again once
        // the album has closed.
        EXPECT_FALSE(box->inputTV()->isFirstResponder());
        if (c.pick)
            picker->pick({0, 1});
        else
            picker->cancel();
        ASSERT_TRUE(pumpUntil([this] { return nav->presentedViewController() == nullptr; }));
        ui.settle();
        EXPECT_EQ(box->superview(), backdrop);
        EXPECT_EQ(probe(page).bgBtn(), backdrop);
        EXPECT_TRUE(box->inputTV()->isFirstResponder());
        // The picture badge counts what came back.
        EXPECT_EQ(box->imageNumLabel2()->isHidden(), c.pictures == 0);
        if (c.pictures > 0) {
            EXPECT_EQ(box->imageNumLabel2()->text(), std::to_string(c.pictures));
        }
    }
    // Lets requests still under way finish before the fixture is torn down.
    waitUntilIdle();
}

TEST_F(ReplyActionsTest, ASentReplyReloadsNewestFirstFromTheStart)
{
    open();
    probe(page).replies().switchOrder();
    waitUntilIdle();
    ASSERT_TRUE(probe(page).replies().newestFirst());
    // Forgets what was sent so far, so the first request found below is the one that follows the
    // sent reply.
    server().clearRequests();
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    server().enqueue("lbbs/post_last_replys", standin::Reply::json({{"ret", 1}, {"list", replies()}}));
    probe(page).box().showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    ui.settle();
    ui.type("新回复");
    probe(page).boxView()->sendMessage();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("lbbs/post_last_replys").empty(); }));
    // With the newest first, the new reply belongs at the top, so the list is fetched again from 0
    // instead of from the 3 replies held.
    EXPECT_EQ(server().requests("lbbs/post_last_replys")[0].param("begin"), "0");
    ASSERT_TRUE(pumpUntil([&] { return probe(page).replyList().size() == 5; }));
}

// Deleting takes one of three rights: the reader wrote the reply, wrote the post (member 300), or
// has the permission value 0 where the others have -1. Row 4 belongs to member 402, so in those
// cases the right cannot come from having written the reply.
TEST_F(ReplyActionsTest, DeleteIsOfferedToTheAuthorTheWriterAndManagers)
{
    struct Case {
        const char* name;
        const char* reader;
        int pm;
        long row;
        std::vector<std::string> titles;
    };
    const std::vector<std::string> all = {"删除", "收藏", "评论"};
    const std::vector<std::string> some = {"收藏", "评论"};
    const std::vector<Case> cases = {
        {"writer without rights", "20001", -1, 3, all},
        {"stranger", "20001", -1, 0, some},
        {"post author", "300", -1, 0, all},
        {"post author on another's reply", "300", -1, 4, all},
        {"manager", "20001", 0, 4, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.pm);
        // Saved after the page has loaded as 20001, so the cases with member 300 hold only if the
        // right is worked out from the account at the time of the click.
        SQLDataBase().save({{"phone_uid", c.reader}});
        EXPECT_EQ(actionTitles(c.row), c.titles);
        EXPECT_EQ(probe(page).replies().currentRow(), c.row);
    }
}

// Deleting from the action bar asks first, while the long-press menu deletes straight away. Both
// act on the current row, here reply 700, and the refused first try leaves that row current for
// the second.
TEST_F(ReplyActionsTest, DeletingAReplyTakesItsSubRepliesAndRenumbersTheRest)
{
    open();
    // Refused: the reason in an alert, the list kept.
    server().enqueue("lbbs/del_reply", standin::Reply::json({{"ret", 0}, {"msg", "无权删除"}}));
    actionTitles(0);
    probe(page).replies().replyManagerView(*std::make_shared<ReplyManagerView>(std::vector<std::string>{},
                                               std::weak_ptr<ReplyManagerViewDelegate>{}, ui::Point{}),
        "删除");
    ui.settle();
    auto alert = ui.findClass<ui::AlertView>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "确定删除该评论?");
    EXPECT_EQ(alert->tag(), PostReplyList::kDeleteReplyAlertTag);
    // Button 0 cancels. The wait that follows gives a wrongly sent request time to show up before
    // the check that there is none.
    probe(page).replies().clickedButtonAtIndex(*alert, 0);
    waitUntilIdle();
    EXPECT_TRUE(server().requests("lbbs/del_reply").empty());
    probe(page).replies().clickedButtonAtIndex(*alert, 1);
    ASSERT_TRUE(pumpUntil(
        [] { return !alertsOnScreen().empty() && alertsOnScreen().back() == "原因:无权删除:删除评论失败"; }));
    const auto sent = server().requests("lbbs/del_reply");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].param("reply_id"), "700");
    // The uid sent is that of the reply's writer, 400, not that of the reader, 20001.
    EXPECT_EQ(sent[0].param("uid"), "400");
    EXPECT_EQ(probe(page).replyList().size(), 5U);

    // Through the long-press menu: no question asked.
    server().enqueue("lbbs/del_reply", standin::Reply::json({{"ret", 1}}));
    PostManagerView menu(
        base::Json::array(), std::weak_ptr<PostManagerViewDelegate>{}, PostManagerView::Form::LongClick);
    // The handler acts on a menu that carries this tag; the copying test below shows another tag
    // being ignored.
    menu.setTag(PostReplyList::kLongPressMenuTag);
    probe(page).replies().postManagerView(menu, "删除");
    // Reply 700 takes its two sub-replies along, so five rows become two.
    ASSERT_TRUE(pumpUntil([&] { return probe(page).replyList().size() == 2; }));
    // The ordinals close up: 701 moves from 1.0 to 0.0 and 702 from 2.0 to 1.0. The next page then
    // starts at 2, the number of replies left.
    EXPECT_EQ(rows(probe(page).replyList()), (std::vector<std::string>{"0.0:701", "1.0:702"}));
    EXPECT_NE(ui.findText("删除评论成功"), nullptr);
    EXPECT_EQ(PostReplyList::nextBegin(probe(page).replyList()), "2");
}

TEST_F(ReplyActionsTest, AnyFailedDeletionSaysWhyAndKeepsTheList)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* alert;
    };
    // The alert gives the service's msg when there is one, even the number 5, and otherwise a
    // general network text. A ret that is a word counts as a failure.
    const std::vector<Case> cases = {
        {"no reason", standin::Reply::json({{"ret", 0}}), "原因:请检查网络连接:删除评论失败"},
        {"wrong types", standin::Reply::json({{"ret", "no"}, {"msg", 5}}), "原因:5:删除评论失败"},
        {"html", standin::Reply::text("<html>502</html>", "text/html"), "原因:请检查网络连接:删除评论失败"},
        {"dropped", standin::Reply::dropped(), "原因:请检查网络连接:删除评论失败"},
    };
    open();
    // Set once for the whole loop: a failed deletion keeps both the list and the current row.
    actionTitles(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue("lbbs/del_reply", c.reply);
        // Called directly, this skips the question and sends the request.
        probe(page).replies().delReply();
        ASSERT_TRUE(
            pumpUntil([&] { return !alertsOnScreen().empty() && alertsOnScreen().back() == c.alert; }));
        EXPECT_EQ(probe(page).replyList().size(), 5U);
        // Several cases expect the same text, so an alert left open would end the next case's wait
        // before its own answer came.
        ui.findClass<ui::AlertView>()->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }
}

TEST_F(ReplyActionsTest, CollectingAReplyTellsTheServiceAnswer)
{
    open();
    actionTitles(4);
    // A refusal is used on purpose: its msg has to reach the reader as it stands.
    server().enqueue("lbbs/bbs_act_add", standin::Reply::json({{"ret", 0}, {"msg", "已收藏过"}}));
    probe(page).replies().replyManagerView(*std::make_shared<ReplyManagerView>(std::vector<std::string>{},
                                               std::weak_ptr<ReplyManagerViewDelegate>{}, ui::Point{}),
        "收藏");
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("已收藏过") != nullptr; }));
    const auto sent = server().requests("lbbs/bbs_act_add");
    ASSERT_EQ(sent.size(), 1U);
    // Row 4 is reply 702. The reply's id travels in post_id, with its writer as owner_uid and the
    // reader as uid.
    EXPECT_EQ(sent[0].param("post_id"), "702");
    EXPECT_EQ(sent[0].param("owner_uid"), "402");
    EXPECT_EQ(sent[0].param("uid"), "20001");
    EXPECT_EQ(sent[0].param("act_kind"), "2");
}

TEST_F(ReplyActionsTest, TheLongPressMenuCopiesAndTheTelephoneAlertDials)
{
    open();
    actionTitles(3);
    PostManagerView menu(
        base::Json::array(), std::weak_ptr<PostManagerViewDelegate>{}, PostManagerView::Form::LongClick);
    // With a tag other than the long-press one, the same title must copy nothing, so the
    // pasteboard stays empty.
    menu.setTag(7);
    probe(page).replies().postManagerView(menu, "复制");
    EXPECT_EQ(ui::Pasteboard::general().string(), "");
    menu.setTag(PostReplyList::kLongPressMenuTag);
    probe(page).replies().postManagerView(menu, "复制");
    ui.settle();
    // The text copied is the content of the current row, row 3, which `actionTitles` chose above.
    EXPECT_EQ(ui::Pasteboard::general().string(), "我的回复");
    EXPECT_NE(ui.findText("已复制到剪切板"), nullptr);

    auto phone = std::make_shared<KRRichTextRunTelephone>();
    phone->text = "057188886666";
    // Touching a number in the text stores it; dialling later reads it from there and not from the
    // alert.
    probe(page).taps().textTouchEndRun(phone);
    ui.settle();
    ASSERT_EQ(probe(page).taps().telephoneNumber(), "057188886666");
    // Clears an alert the touch may have opened, since the test goes on with one it builds itself.
    if (auto asked = ui.findClass<ui::AlertView>())
        asked->dismissWithClickedButtonIndex(0, false);
    ui.settle();
    auto alert
        = ui::AlertView::make("拨打电话", "", std::weak_ptr<ui::AlertViewDelegate>{}, "取消", {"拨打"});
    alert->setTag(PostPageTaps::kTelephoneAlertTag);
    // Button 0 opens nothing but leaves the stored number in place, so button 1 can still dial it.
    probe(page).taps().clickedButtonAtIndex(*alert, 0);
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    probe(page).taps().clickedButtonAtIndex(*alert, 1);
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"tel:057188886666"});
}

// A praise has to change the reply object as well as the button, because a cell is filled again
// from that object. The test therefore configures the cell anew after each change: the count goes
// from 7 to 8 and back to 7.
TEST_F(ReplyActionsTest, APraiseAndItsTakingBackSurviveARedraw)
{
    open();
    // This cell stands outside the page's table. It is filled from the page's own reply objects,
    // so it shows what the page's handler does to them.
    auto cell = KRPostReplyCell::make();
    cell->configure({reply(0)});
    auto button = cell->praiseBtn();
    ASSERT_EQ(button->currentTitle(), "7");

    server().enqueue("lbbs/bbs_praise_add", standin::Reply::json({{"ret", 1}}));
    probe(page).replies().praiseBtnClicked(*button, 0);
    ASSERT_TRUE(pumpUntil([&] { return button->isSelected(); }));
    EXPECT_EQ(button->currentTitle(), "8");
    const auto sent = server().requests("lbbs/bbs_praise_add");
    ASSERT_EQ(sent.size(), 1U);
    // A praised reply sends its own id as support_id, with its writer as the one praised and the
    // reader as the one praising.
    EXPECT_EQ(sent[0].param("support_id"), "700");
    EXPECT_EQ(sent[0].param("be_praised_uid"), "400");
    EXPECT_EQ(sent[0].param("praise_uid"), "20001");
    EXPECT_EQ(sent[0].param("praise_kind"), "2");
    cell->configure({reply(0)});
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->currentTitle(), "8");
    // The row reused for another praised reply shows that reply's count.
    cell->configure({reply(4)});
    // Reply 702 arrived already praised with a count of 3. That count is shown as it is, with
    // nothing added for the reader's own praise.
    EXPECT_EQ(button->currentTitle(), "3");
    // Back to reply 700, which is praised by now, so the next click takes the praise back.
    cell->configure({reply(0)});

    server().enqueue("lbbs/bbs_praise_del", standin::Reply::json({{"ret", 1}}));
    probe(page).replies().praiseBtnClicked(*button, 0);
    ASSERT_TRUE(pumpUntil([&] { return !button->isSelected(); }));
    EXPECT_EQ(button->currentTitle(), "7");
    cell->configure({reply(0)});
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(button->currentTitle(), "7");

    // A refusal changes nothing and says why.
    server().enqueue("lbbs/bbs_praise_add", standin::Reply::json({{"ret", 0}, {"msg", "已赞过"}}));
    probe(page).replies().praiseBtnClicked(*button, 0);
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("已赞过") != nullptr; }));
    EXPECT_FALSE(button->isSelected());
    // The reply object is checked along with the button, as a change there would come to light at
    // the next redraw.
    EXPECT_EQ(reply(0)->praiseNumber, 7);
    EXPECT_FALSE(reply(0)->isPraised);
}

TEST_F(ReplyActionsTest, ASubReplyBringsOnlyTheNewestSubReplyOfItsReply)
{
    open();
    // Row 0 makes reply 700 the one being answered.
    actionTitles(0);
    // The service's newer copy of reply 700 has three sub-replies, two of which the page already
    // shows. Adding them all again would give eight rows instead of six.
    base::Json refreshed = replies()[0];
    refreshed["sub_list"].push_back(sub(3, "丙"));
    server().enqueue(
        "lbbs/post_replys", standin::Reply::json({{"ret", 1}, {"list", base::Json::array({refreshed})}}));
    auto box = std::make_shared<PostViewVcReplyBoxView>(ui::Rect{0, 0, 375, 44});
    // The handler is called as if the box had just sent its text, so no request for the sending
    // itself is needed.
    probe(page).box().subReplySuccessPostViewVcReplyBoxView(*box, "丙的话");
    ASSERT_TRUE(pumpUntil([&] { return probe(page).replyList().size() == 6; }));
    EXPECT_EQ(rows(probe(page).replyList()),
        (std::vector<std::string>{"0.0:700", "0.1:s1", "0.2:s2", "0.3:s3", "1.0:701", "2.0:702"}));
    EXPECT_EQ(probe(page).replyList()[0], reply(0));
    EXPECT_NE(ui.findText("回复成功"), nullptr);
    const auto sent = server().requests("lbbs/post_replys");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].param("post_id"), "51");
    // One reply is fetched, starting at the answered reply's ordinal, which is 0 for reply 700.
    EXPECT_EQ(sent[0].param("begin"), "0");
    EXPECT_EQ(sent[0].param("len"), "1");
    EXPECT_EQ(sent[0].param("need_imgs"), "yes");
    EXPECT_TRUE(probe(page).box().makesNewBox());
}

// The sub-reply itself has been sent by now, so a failed refresh still reports success and leaves
// the rows alone. The exception is an answer saying there is nothing there, which shows no such
// message.
TEST_F(ReplyActionsTest, HostileRefreshesAfterASubReplyLeaveTheList)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        bool toast;
    };
    const std::vector<Case> cases = {
        {"gone", standin::Reply::json({{"ret", 0}, {"not_have", 1}}), false},
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), true},
        {"list of junk", standin::Reply::json({{"ret", 1}, {"list", base::Json::array({1, "x"})}}), true},
        {"list not a list", standin::Reply::json({{"ret", 1}, {"list", "abc"}}), true},
        {"html", standin::Reply::text("<html></html>", "text/html"), true},
        {"truncated", standin::Reply::text("{\"ret\":1,\"list\":[", "application/json"), true},
        {"dropped", standin::Reply::dropped(), true},
    };
    open();
    auto box = std::make_shared<PostViewVcReplyBoxView>(ui::Rect{0, 0, 375, 44});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the request of the case before would already satisfy the wait below.
        server().clearRequests();
        server().enqueue("lbbs/post_replys", c.reply);
        // Two seconds let the message of the case before disappear; the assertion below makes sure
        // it has, as the same text is looked for again.
        advance(2);
        ui.settle();
        ASSERT_EQ(ui.findText("回复成功"), nullptr);
        actionTitles(3);
        probe(page).box().subReplySuccessPostViewVcReplyBoxView(*box, "x");
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("lbbs/post_replys").empty(); }));
        // The request being sent is not enough: the answer must have been handled before the
        // message and the rows are judged.
        waitUntilIdle();
        ui.settle();
        EXPECT_EQ(ui.findText("回复成功") != nullptr, c.toast);
        EXPECT_EQ(probe(page).replyList().size(), 5U);
    }
}

} // namespace
