/*
 * Drives the tabbed personal page and its header view against scripted server replies, then checks
 * frames, texts and sent requests. The page tests feed scroll offsets, drags and taps in and read
 * back which tab is current and where the bar and the paged area lie. The header tests script a
 * profile or permission reply, let the header ask for it, and compare what it shows with what the
 * reply and the stored copy held. A reply has to be scripted before the view that asks for it is
 * made. Results are read only after waiting for a condition or for the work to go idle, since
 * answers arrive later.
 */
#include "PersonalPageFixture.h"

#include "social/personal/PersonageDynamicTableVC.h"
#include "social/personal/PersonageSlideBackgroundView.h"
#include "social/personal/PersonageTableVC.h"
#include "social/personal/PersonageTopicTableVC.h"
#include "uikit/feedback/MuteDialog.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/app/KRAppSetting.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/TimeUtil.h"
#include "support/SettingsDocument.h"
#include "ui/AlertController.h"
#include "ui/CollectionView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <algorithm>
#include <vector>

namespace personal_page {

namespace {

using velmora::test::editSetting;

// Builds a profile reply with "ret" 1, the value the header takes as done. The last-online time
// lies 3600 seconds back, so the header has a past moment to word.
base::Json profile(const std::string& name = "山风", base::Json group = nullptr)
{
    base::Json reply = {{"ret", 1}, {"name", name}, {"user_level", 5}, {"tx_id", 7002},
        {"last_time", TimeUtil::getCurrentTimestamp() - 3600}, {"disabletalk", 0}, {"flag", 0}};
    // With the default null the "user_group" key is left out altogether, not sent as null. That is
    // how a test gets a profile without tags.
    if (!group.is_null())
        reply["user_group"] = group;
    return reply;
}

// One entry of "user_group". The same text goes into both name fields, so a test can compare
// button titles with a single string. The colour is six hex digits with no leading sign, and may
// be empty.
base::Json tag(const std::string& name, long kind, const std::string& colour = "3BA55C")
{
    return {{"group_name", name}, {"kind_id", kind}, {"label_color", colour}, {"label_name", name}};
}

// Builds a permission reply. The kinds are objects that each carry a "kind_id", and the default
// empty array stands for a role that has no first channel.
base::Json permission(int pm, base::Json kinds = base::Json::array())
{
    return {{"ret", 1}, {"pm", pm}, {"kind_ids", kinds}};
}

} // namespace

class ContainerTest : public PersonalPageTest { };

TEST_F(ContainerTest, AFreshPageShowsTheTopicsTabUnderTheHeaderAndPagingInstallsTabsEarly)
{
    // The caption has to be in the settings before the page is opened, because the third title
    // expected below is read from there.
    editSetting([&](KRAppSetting& s) { s.unfocusName = "关注"; });
    auto page = openPage("20002");
    const auto tabs = page->viewControllers();
    ASSERT_EQ(tabs.size(), 5u);
    std::vector<std::string> titles;
    for (const auto& tab : tabs)
        titles.push_back(tab->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"话题", "动态", "关注", "访客", "名片"}));
    EXPECT_EQ(page->selectedIndex(), 0);
    EXPECT_EQ(page->segmentBar()->frame().y(), 200);
    // The paged area starts where the bar ends: 200 for the header plus 34 for the bar gives 234.
    EXPECT_EQ(page->slideView()->frame().y(), 234);
    EXPECT_EQ(page->indicatorBgView()->frame().x(), 0);
    EXPECT_TRUE(tabs[0]->parentViewController());
    // All five controllers exist from the start, but only the current one has a parent. A tab
    // without a parent is not installed yet.
    EXPECT_FALSE(tabs[1]->parentViewController());
    // The selection line lies over the titles, not under them.
    const auto& barViews = page->segmentBar()->subviews();
    // Later subviews are drawn over earlier ones, so the count of titles from the line to the end
    // of the list has to be 0.
    const auto line = std::find(barViews.begin(), barViews.end(), page->indicatorBgView());
    ASSERT_NE(line, barViews.end());
    long titlesAbove = 0;
    for (auto above = line; above != barViews.end(); ++above)
        titlesAbove += std::dynamic_pointer_cast<PersonageSlideBarItem>(*above) != nullptr;
    EXPECT_EQ(titlesAbove, 0);
    // Without this count the check above would also pass if the bar held no title items at all.
    EXPECT_EQ(
        std::count_if(barViews.begin(), barViews.end(),
            [](const auto& v) { return std::dynamic_pointer_cast<PersonageSlideBarItem>(v) != nullptr; }),
        5);

    // Any drag toward the next tab makes it current and installs it before the page settles.
    auto slide = page->slideView();
    // Ten points is far from half a page, so an index taken by rounding to the nearest page would
    // still be 0. The expected 1 shows that a drag counts as soon as it starts.
    slide->setContentOffset({10, 0}, false);
    EXPECT_EQ(page->selectedIndex(), 1);
    EXPECT_TRUE(tabs[1]->parentViewController());
    slide->setContentOffset({0, 0}, false);
    EXPECT_EQ(page->selectedIndex(), 0);

    // Tapping the current title installs and asks nothing again.
    server().clearRequests();
    // The view is kept to compare identities afterwards: a tab installed again with a new view
    // would fail the check even if it looked the same.
    auto topicsView = tabs[0]->view();
    page->didSelectItemAtIndexPath(*page->segmentBar(), {0, 0});
    waitUntilIdle();
    EXPECT_EQ(tabs[0]->view(), topicsView);
    EXPECT_TRUE(server().requests(kTopics).empty());
    // Another title jumps there; a row past the tabs does nothing.
    page->didSelectItemAtIndexPath(*page->segmentBar(), {0, 4});
    EXPECT_EQ(page->selectedIndex(), 4);
    page->didSelectItemAtIndexPath(*page->segmentBar(), {0, 9});
    EXPECT_EQ(page->selectedIndex(), 4);
}

// A new page is made for each caption after the setting has changed. The empty caption has to come
// through as it is, with no default text put in its place.
TEST_F(ContainerTest, TheThirdTitleIsTheSettingsFollowCaptionEvenWhenEmpty)
{
    for (const char* caption : {"订阅", ""}) {
        editSetting([&](KRAppSetting& s) { s.unfocusName = caption; });
        EXPECT_EQ(PersonageSlideVC::initWithUserId("1")->viewControllers()[2]->title(), caption);
    }
}

TEST_F(ContainerTest, ATabsDragMovesOnlyItsOwnPageUpAtTenAndDownAtTenOrLess)
{
    // A second page stays alive through the whole test. Calling view() builds its views, so there
    // is a bar whose position can show whether a foreign drag moved it.
    auto other = PersonageSlideVC::initWithUserId("20003");
    other->view();
    auto page = openPage("20002");
    auto tab = std::dynamic_pointer_cast<PersonageTableVC>(page->viewControllers()[0]);
    ASSERT_TRUE(tab);
    auto table = tab->tableView();
    // A tall content size set by hand gives the table room for the offsets used below without
    // needing rows from the server.
    table->setContentSize({375, 3000});
    // Plays one drag. The start offset is set before the drag begins, so the steps are judged
    // against it: from 0 they go down the list, from 40 back up. Time is advanced and the screen
    // settled after every step, so a movement that one offset starts has ended before the next
    // offset comes.
    auto drag = [&](double from, std::vector<double> steps) {
        table->setContentOffset({0, from}, false);
        tab->scrollViewWillBeginDragging(*table);
        for (double y : steps) {
            table->setContentOffset({0, y}, false);
            advance(1);
            ui.settle();
        }
    };
    // Below 10 nothing moves.
    drag(0, {5, 9});
    EXPECT_EQ(page->segmentBar()->frame().y(), 200);
    // At 10 the bar goes up, and on the next step the paged area follows flush under it.
    drag(0, {10, 12});
    EXPECT_EQ(page->segmentBar()->frame().y(), 0);
    EXPECT_EQ(page->slideView()->frame().y(), 34);
    EXPECT_EQ(other->segmentBar()->frame().y(), 200) << "another page's drag moves nothing here";
    // Back toward the top: nothing above 10, down at 10 or less.
    drag(40, {20, 11});
    // The steps 20 and 11 head for the top but stay above 10, so the bar remains up. The next drag
    // reaches 10 exactly, which shows that the limit itself counts as near the top.
    EXPECT_EQ(page->segmentBar()->frame().y(), 0);
    drag(40, {10, 8});
    EXPECT_EQ(page->segmentBar()->frame().y(), 200);
    EXPECT_EQ(page->slideView()->frame().y(), 234);

    // A movement notification of another page's tab, or of nobody, moves nothing.
    const ui::ViewController* foreign = other->viewControllers()[0].get();
    base::NotificationCenter::defaultCenter().post(PersonageTableVC::kUpNotification, foreign);
    base::NotificationCenter::defaultCenter().post(PersonageTableVC::kUpNotification);
    advance(1);
    ui.settle();
    EXPECT_EQ(page->segmentBar()->frame().y(), 200);
}

// One scroll of a long list covers the header at once: the bar and the list go up together. In
// either position the list ends at the view's bottom and every tab title takes its tap.
TEST_F(ContainerTest, OneScrollCoversTheHeaderAndEveryTabStaysReachable)
{
    auto page = openPage("20002");
    auto tab = std::dynamic_pointer_cast<PersonageTableVC>(page->viewControllers()[0]);
    ASSERT_TRUE(tab);
    tab->tableView()->setContentSize({375, 3000});
    const double viewBottom = ui.frameOf(*page->view()).maxY();
    // Checks the whole stack for one bar position. With the bar at 200 the list starts at 234,
    // with the bar at 0 it starts at 34, and in both cases it must end at the view's bottom. The
    // paged area therefore has to grow by 200 as it goes up; moving it alone would leave a gap
    // below.
    auto expectFlush = [&](double barY) {
        EXPECT_EQ(page->segmentBar()->frame().y(), barY);
        EXPECT_EQ(page->slideView()->frame().y(), barY + PXSlideSegmentController::kBarHeight);
        EXPECT_EQ(ui.frameOf(*page->slideView()).maxY(), viewBottom) << "the list ends at the view's bottom";
        EXPECT_EQ(ui.frameOf(*tab->view()).maxY(), viewBottom);
    };
    expectFlush(200);

    ui.scroll(ui.centerOf(*tab->tableView()), 0, 300);
    advance(1);
    ui.settle();
    expectFlush(0);

    // The first title comes again at the end, so index 5 gives 5 % 5 = 0 and the topics tab is
    // current again. The scroll back to the top below needs that, since it aims at the topics
    // table.
    const std::vector<std::string> tabs = {"topics", "dynamics", "follows", "visitors", "card", "topics"};
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(tabs[i]);
        ASSERT_TRUE(ui.tap(ui.findIdentifier("personal-tab-" + tabs[i])));
        advance(1);
        ui.settle();
        EXPECT_EQ(page->selectedIndex(), static_cast<long>(i % 5));
    }

    // Back at its top the list brings the header back, the list again down to the view's bottom.
    ui.scroll(ui.centerOf(*tab->tableView()), 0, -300);
    advance(1);
    ui.settle();
    expectFlush(200);
}

class HeaderTest : public PersonalPageTest { };

TEST_F(HeaderTest, TheStoredProfileShowsFirstAndTheLastOnlineLineOnlyFromTheFreshReply)
{
    signIn("20001");
    // The reply is held back so that the header can be read in its state before any answer. It is
    // released only after those checks.
    auto holdProfile = server().hold(kProfile, standin::Reply::json(profile("新名字")));
    // Nothing stored: an empty name, grade 0 and no last-online line.
    auto header = PersonageSlideBackgroundView::make({0, 0, 375, 200}, "20002");
    EXPECT_EQ(header->name()->text(), "");
    EXPECT_EQ(header->gradeLabel()->grade(), 0);
    EXPECT_EQ(header->msgLabel()->text(), "");
    holdProfile->release();
    ASSERT_TRUE(pumpUntil([&] { return header->name()->text() == "新名字"; }));
    EXPECT_EQ(header->gradeLabel()->grade(), 5);
    // rfind with position 0 matches only at the very start, so this tests the prefix. The rest of
    // the line depends on the clock and is not compared.
    EXPECT_EQ(header->msgLabel()->text().rfind("最近在线:", 0), 0u);
    const auto request = server().requests(kProfile).front();
    // The two ids have different roles: "uid" is the signed-in viewer and "to_uid" the member
    // whose header is shown.
    EXPECT_EQ(request.param("uid"), "20001");
    EXPECT_EQ(request.param("to_uid"), "20002");
    // Lets the work of the first header finish before the second one is made, as the second is
    // expected to start from the reply stored by the first.
    waitUntilIdle();

    // The stored reply shows at once in the next header, without the last-online line.
    auto held = server().hold(kProfile, standin::Reply::json(profile("更新")));
    auto again = PersonageSlideBackgroundView::make({0, 0, 375, 200}, "20002");
    EXPECT_EQ(again->name()->text(), "新名字");
    EXPECT_EQ(again->gradeLabel()->grade(), 5);
    EXPECT_EQ(again->msgLabel()->text(), "");
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return again->name()->text() == "更新"; }));
}

// Whatever the profile request brings rebuilds the tags; only a reply whose "ret" says done is shown and
// stored in place of the stored one.
TEST_F(HeaderTest, EveryProfileAnswerRebuildsTheTagsAndOnlyADoneOneIsShownAndStored)
{
    // One profile answer and what must be left after it: the name shown, the tag titles and the
    // name in the stored reply. The tag titles differ between the stored reply and the answers, so
    // the result tells which of them the tags came from.
    struct Case {
        const char* why;
        standin::Reply reply;
        const char* name;
        std::vector<std::string> tags;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"done", standin::Reply::json(profile("新名字", base::Json::array({tag("新标签", 101)}))), "新名字",
            {"新标签"}, "新名字"},
        {"refused with tags",
            standin::Reply::json(
                {{"ret", 0}, {"name", "坏"}, {"user_group", base::Json::array({tag("拒绝里的标签", 102)})}}),
            "旧名字", {"拒绝里的标签"}, "旧名字"},
        {"refused without tags", standin::Reply::json({{"ret", 0}, {"name", "坏"}}), "旧名字", {}, "旧名字"},
        {"lost", standin::Reply::dropped(), "旧名字", {}, "旧名字"},
        {"not an object", standin::Reply::json(base::Json::array({1})), "旧名字", {}, "旧名字"},
    };
    signIn("20001");
    // The key comes from the view's own function, so the test writes and reads the very entry that
    // the header uses.
    const std::string key = PersonageSlideBackgroundView::cacheKey("20002");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The stored profile is put back for each case, because the "done" case replaces it and
        // the later ones expect the old name.
        ASSERT_TRUE(
            KRVUrlCacher().insertUrlStr(key, profile("旧名字", base::Json::array({tag("旧标签", 100)}))));
        server().clearRequests();
        server().enqueue(kProfile, c.reply);
        auto header = PersonageSlideBackgroundView::make({0, 0, 375, 200}, "20002");
        // The tag from the stored reply must be there before the answer is handled. Otherwise an
        // empty list at the end would not show that the answer removed it.
        ASSERT_EQ(header->tags().tagBtnArrM().size(), 1u);
        // Most of these answers leave the name unchanged, so there is no new text to wait for. The
        // test waits until the request has been sent and then until the work is done.
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kProfile).empty(); }));
        waitUntilIdle();
        EXPECT_EQ(header->name()->text(), c.name);
        std::vector<std::string> tags;
        for (const auto& button : header->tags().tagBtnArrM())
            tags.push_back(button->currentTitle());
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(KRVUrlCacher().queryByUrlStr(key).value_or(base::Json()).value("name", ""), c.stored);
    }
}

// The last-online line shows whole in every language; Tibetan's taller letters take their height.
TEST_F(HeaderTest, TheLastOnlineLineShowsWholeInEveryLanguage)
{
    signIn("20001");
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        answer(kProfile, profile("山风"));
        auto header = PersonageSlideBackgroundView::make({0, 0, 375, 200}, "20002");
        ASSERT_TRUE(pumpUntil([&] { return !header->msgLabel()->text().empty(); }));
        // This header is made on its own and not inside a page, so the layout is run by hand
        // before the drawn text and the frames are read.
        header->layoutSubviews();
        const auto drawn = header->msgLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << drawn->text;
        // Clear of the name's line above it.
        EXPECT_GE(header->msgLabel()->frame().y(), header->name()->frame().maxY());
        waitUntilIdle();
    }
    // The language is set through a static call and would outlast this test, so the one used by
    // the Chinese texts in the other tests is put back.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(HeaderTest, TagsWrapToOneSecondLineAndAReplyWithoutThemRemovesThem)
{
    signIn("20001");
    base::Json group = base::Json::array();
    // Seven long names are too wide for one line, which forces a wrap. The third tag has an empty
    // colour and is there to show the grey fallback.
    for (int i = 0; i < 7; ++i)
        group.push_back(tag("认证标签名" + std::to_string(i), 100 + i, i == 2 ? "" : "3BA55C"));
    answer(kProfile, profile("山风", group));
    auto page = openPage("20002");
    auto header = page->bg();
    header->layoutSubviews();
    const auto& tags = header->tags().tagBtnArrM();
    ASSERT_EQ(tags.size(), 7u);
    const double firstLine = tags[0]->frame().midY();
    const double grade = header->gradeLabel()->frame().midY();
    EXPECT_DOUBLE_EQ(firstLine, grade);
    // Collects the distinct vertical centres in the order met. Tags that wrapped to a third line
    // would add a third entry, and the expected size is 2.
    std::vector<double> lines;
    for (const auto& button : tags) {
        EXPECT_LE(button->frame().maxX(), 375 + button->frame().width());
        if (std::find(lines.begin(), lines.end(), button->frame().midY()) == lines.end())
            lines.push_back(button->frame().midY());
    }
    ASSERT_EQ(lines.size(), 2u) << "every wrap goes to the same second line";
    EXPECT_DOUBLE_EQ(lines[1], grade + 15);
    EXPECT_EQ(tags[2]->backgroundColor(), ui::Color::rgb(0xe2, 0xe2, 0xe2));
    // A button carries its channel's "kind_id" as its tag; the first one was built with 100 + 0.
    EXPECT_EQ(tags[0]->tag(), 100);

    // The reply goes straight to the handler, without the server. It has no "user_group" key, and
    // that has to clear the old tags as an empty list would.
    header->handleProfileReply(ActionRequest::read<personage::FetchHeaderProfile>(profile("山风")));
    header->layoutSubviews();
    EXPECT_TRUE(header->tags().tagBtnArrM().empty());
    // The remembered line position goes back to 0 together with the tags, so nothing of the
    // removed second line is left for later tags.
    EXPECT_EQ(header->nextTagBtnCenterY(), 0);
}

TEST_F(HeaderTest, TheBadgeAndTheMuteButtonFollowBothPermissions)
{
    // One pair of permissions: "own" belongs to the viewer and "shown" to the member on the page.
    // The button column tells whether the viewer can mute, and the authority column is what the
    // badge reports, 1 or -1 in these cases. No row has both the button and authority 1.
    struct Case {
        const char* why;
        base::Json own;
        base::Json shown;
        bool button;
        int authority;
    };
    const std::vector<Case> cases = {
        {"a manager on a member's page", permission(1, {{{"kind_id", 101}}}), permission(-1), true, -1},
        {"the super administrator shown", permission(0), permission(0), false, 1},
        {"a role with no first channel", permission(2, {{{"kind_id", 107}}}), permission(2), false, 1},
        {"a first channel 0", permission(2, {{{"kind_id", 107}}}), permission(1, {{{"kind_id", 0}}}), false,
            1},
        {"a channel manager shown", permission(2, {{{"kind_id", 107}}}), permission(2, {{{"kind_id", 107}}}),
            true, -1},
        {"no role", permission(-1), permission(-1), false, -1},
        {"a refused permission", {{"ret", 0}}, permission(-1), false, -1},
        {"a transport failure of the shown member's", permission(1), nullptr, true, -1},
    };
    signIn("20001");
    answer(kProfile, profile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both permission requests go to the same address, so the answer is picked by the "uid"
        // sent and not by the order of arrival. A null reply in the table stands for a lost
        // connection. The handler holds its own copy of the case, as it stays installed after the
        // loop body ends.
        server().on(kUserPm, [c](const standin::Request& request) {
            const base::Json& reply = request.param("uid") == "20001" ? c.own : c.shown;
            return reply.is_null() ? standin::Reply::dropped() : standin::Reply::json(reply);
        });
        auto header = openPage("20002")->bg();
        EXPECT_EQ(!header->prohibitBtn()->isHidden(), c.button);
        EXPECT_EQ(header->authorLabel()->authority(), c.authority);
        // The frame is the same whether the button is hidden or not: its right edge keeps 5 from
        // the screen's, so x is 375 - 5 - 66 = 304.
        EXPECT_EQ(header->prohibitBtn()->frame(), (ui::Rect{375 - 5 - 66, 170, 66, 20}));
    }
}

TEST_F(HeaderTest, TheMuteDialogSendsTheChosenMinutesKeepsOpenOnRefusalAndTheLiftTurnsBack)
{
    signIn("20001");
    answer(kProfile, profile());
    answer(kUserPm, permission(1, {{{"kind_id", 101}}}));
    server().on(kUserPm, [](const standin::Request& request) {
        return standin::Reply::json(
            request.param("uid") == "20001" ? permission(1, {{{"kind_id", 101}}}) : permission(-1));
    });
    auto header = openPage("20002")->bg();
    ASSERT_FALSE(header->prohibitBtn()->isHidden());
    EXPECT_EQ(header->prohibitBtn()->currentTitle(), "禁言");

    // The position of a duration button in the dialog and the minutes it must send. A day is 1440
    // minutes, so 43200 is 30 days and 4320000 is 3000 days.
    struct Case {
        size_t button;
        const char* minutes;
    };
    for (const Case c : {Case{3, "43200"}, Case{4, "4320000"}, Case{0, "1440"}}) {
        SCOPED_TRACE(c.minutes);
        // A successful round leaves the title that means "lift", and with it the same handler
        // sends a lift request instead of opening the dialog. The title is put back so that every
        // round starts as a mute.
        header->prohibitBtn()->setTitle("禁言");
        header->prohibitHandle();
        auto dialog = PersonageSlideBackgroundView::dialogForTesting();
        ASSERT_TRUE(dialog && dialog->isOpen());
        EXPECT_EQ(dialog->getMinuteBySelectTag(), 1440) << "the first duration starts chosen";
        dialog->selectTime(*dialog->durationButtonForTesting(c.button));
        server().clearRequests();
        // The refusal comes first, so one dialog serves both answers: it has to survive this one
        // and keep its chosen duration for the second press.
        server().enqueue("app/app_user_shutup", standin::Reply::json({{"ret", 0}, {"msg", "不行"}}));
        header->clickOk();
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("app/app_user_shutup").empty(); }));
        waitUntilIdle();
        const auto sent = server().requests("app/app_user_shutup").back();
        EXPECT_EQ(sent.param("disable_time"), c.minutes);
        EXPECT_EQ(sent.param("app_uid"), "20002");
        // The request names the member but no channel.
        EXPECT_FALSE(sent.hasParam("kind_id"));
        EXPECT_TRUE(dialog->isOpen()) << "a refusal keeps the dialog";
        EXPECT_EQ(header->prohibitBtn()->currentTitle(), "禁言");

        server().enqueue("app/app_user_shutup", standin::Reply::json({{"ret", 1}, {"msg", "禁言成功"}}));
        header->clickOk();
        ASSERT_TRUE(pumpUntil([&] { return !dialog->isOpen(); }));
        EXPECT_EQ(header->prohibitBtn()->currentTitle(), "取消禁言");
        // The dialog is reached through a static accessor, so it must be let go after success. A
        // dialog left there would be found again by the next round.
        EXPECT_FALSE(PersonageSlideBackgroundView::dialogForTesting());
        waitUntilIdle();
    }

    // Lifting: a refusal keeps the title, a success turns it back.
    server().enqueue("app/app_shutup_cancel", standin::Reply::json({{"ret", 0}, {"msg", "失败"}}));
    // Relies on the last round of the loop having left the lift title; only then does this call
    // send the lift request.
    header->prohibitHandle();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("app/app_shutup_cancel").empty(); }));
    waitUntilIdle();
    EXPECT_EQ(header->prohibitBtn()->currentTitle(), "取消禁言");
    EXPECT_EQ(server().requests("app/app_shutup_cancel").back().param("app_uid"), "20002");
    server().enqueue("app/app_shutup_cancel", standin::Reply::json({{"ret", 1}}));
    header->prohibitHandle();
    ASSERT_TRUE(pumpUntil([&] { return header->prohibitBtn()->currentTitle() == "禁言"; }));
}

TEST_F(HeaderTest, OnlyTheOwnAvatarOpensTheSheetAndASavedUploadIsStoredAndAnnounced)
{
    signIn("20001");
    answer(kProfile, profile());
    answer(kUserPm, permission(-1));
    auto otherPage = openPage("20002");
    otherPage->bg()->uploadTxClicked();
    ui.settle();
    EXPECT_FALSE(presented(otherPage));

    auto own = openPage("20001");
    own->bg()->uploadTxClicked();
    ui.settle();
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(presented(own));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "上传新的个人头像");
    sheet->tapAction(2);
    ui.settle();

    // An upload whose tag names no usable image saves nothing.
    for (const auto& tag : std::vector<std::optional<std::string>>{std::nullopt, "[img:0]", "[img:]", "x"}) {
        server().clearRequests();
        own->bg()->handleUploadTag(tag);
        waitUntilIdle();
        EXPECT_TRUE(server().requests("sns/save_tx_imgid").empty());
    }

    // Starts as null and becomes an object only when the notification arrives, which is what the
    // wait below looks for. It is declared before the observer because the callback writes into
    // it.
    base::Json announced;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        PersonageSlideBackgroundView::kAvatarChangedNotification,
        [&](const base::Notification& n) { announced = n.userInfo; });
    server().enqueue("sns/save_tx_imgid", standin::Reply::json({{"ret", 1}, {"msg", "头像已更新"}}));
    own->bg()->handleUploadTag("[img:123]");
    ASSERT_TRUE(pumpUntil([&] { return announced.is_object(); }));
    // The id cut out of "[img:123]" has to reach three places: the save request, the local
    // database and the notification's data.
    EXPECT_EQ(server().requests("sns/save_tx_imgid").front().param("img_id"), "123");
    EXPECT_EQ(SQLDataBase().queryWithCondition("img_id"), "123");
    EXPECT_EQ(base::stringValue(announced, "img_id"), "123");
}

TEST_F(HeaderTest, HostileRepliesLeaveTheHeaderAsItWas)
{
    signIn("20001");
    answer(kProfile, profile("山风"));
    answer(kUserPm, permission(-1));
    auto header = openPage("20002")->bg();
    // Replies of the wrong type, refused ones and done ones with damaged fields. Only the refused
    // reply carries the name checked for below; with the others the point is that reading them
    // does not throw.
    for (const base::Json& reply :
        std::vector<base::Json>{nullptr, 5, "x", base::Json::array(), {{"ret", 0}, {"name", "坏"}},
            {{"ret", "x"}}, {{"ret", 1}, {"user_group", "x"}, {"name", nullptr}},
            {{"ret", 1}, {"user_group", {1, nullptr, {{"kind_id", "abc"}}}}, {"last_time", "soon"}}}) {
        SCOPED_TRACE(reply.dump());
        header->handleProfileReply(ActionRequest::read<personage::FetchHeaderProfile>(reply));
        // The layout runs after every reply, so tags built from damaged entries are also placed,
        // not just created.
        header->layoutSubviews();
        EXPECT_NE(header->name()->text(), "坏");
    }
}

} // namespace personal_page
