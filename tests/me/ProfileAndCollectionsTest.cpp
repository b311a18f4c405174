/*
 * Runs the profile table and the collected-posts table against a scripted test server and checks
 * what they show, request, store and open. The shared fixture registers recording handlers for the
 * routes, so a test reads navigation from two parallel lists and not from real screens. A test
 * saves the signed-in account first, then queues the server's reply, and then shows the screen,
 * whose first request takes that reply. The helpers wait for the request and for idle before a
 * test looks at rows, alerts or the database.
 */
#include "me/content/MyCollectionTableCell.h"
#include "me/content/MyCollectionTableVC.h"
#include "me/profile/MyProfileTableViewCell.h"
#include "me/profile/MyProfileTableViewController.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/PostpageRoutes.h"

#include "base/JsonValue.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "core/util/TimeUtil.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>

using namespace velmora::test;
using standin::Reply;

namespace profile_collections_test {

// The route handlers capture this fixture and write into its vectors, so they may run only while
// the test that registered them is alive.
class MeScreensTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        for (const char* name : {routes::kUpdateName, routes::kUpdatePwd, routes::kSelectChangePhone,
                 routes::kMyCard, routes::kExaminePhone, routes::kPersonalPage, routes::kSiteListPage})
            ScreenRouter::shared().registerRoute(name, [this, name](const base::Json& parameters) {
                opened.push_back(name);
                openedWith.push_back(parameters);
                return std::make_shared<ui::ViewController>();
            });
        // The post route hands its handler a typed parameter object where the others pass plain
        // JSON, so it needs its own registration. Keeping just the JSON inside it lets openedWith
        // hold one kind of entry.
        ScreenRouter::shared().registerRoute(
            postpage::kPostRoute, [this](const postpage::PostPageParams& params) {
                opened.push_back(routes::kPost);
                openedWith.push_back(params.parameters);
                return std::make_shared<ui::ViewController>();
            });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // Saves account 20001 with picture 7001; later checks compare against both. The verified flag
    // is the text "1" or "0". A failed save ends this helper and marks the test failed, but the
    // caller's next line still runs.
    void logIn(const char* verified)
    {
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"},
            {"user_name", "林小溪"}, {"img_id", "7001"}, {"session_id", "s1"}, {"verified", verified}}));
    }
    // Replaces the window's root with a fresh navigation controller, so a test that opens a screen
    // several times starts from a new stack each time.
    void show(std::shared_ptr<ui::ViewController> screen)
    {
        navigation = std::make_shared<ui::NavigationController>(std::move(screen));
        window->setRootViewController(navigation);
        ui.settle();
    }

    // Grows in step with openedWith: a handler appends to both, so the same index describes one
    // opening. A test that clears just one of them must read the other from its end.
    std::vector<std::string> opened;
    std::vector<base::Json> openedWith;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

class ProfileTest : public MeScreensTest {
protected:
    // The reply is queued before the screen exists, because showing it sends c/user_pm at once.
    // The wait is met by any such request on record; waiting for idle afterwards lets the reply be
    // handled before rows are read.
    void open(Reply pm)
    {
        server().enqueue("c/user_pm", std::move(pm));
        profile = std::make_shared<MyProfileTableViewController>();
        show(profile);
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("c/user_pm").empty(); }));
        waitUntilIdle();
        ui.settle();
    }
    // Gives null when the row is missing or is of another cell class, so a test asserts the result
    // before using it.
    std::shared_ptr<MyProfileTableViewCell> cell(long section, long row)
    {
        return std::dynamic_pointer_cast<MyProfileTableViewCell>(
            profile->tableView()->cellForRowAtIndexPath({section, row}));
    }
    // Calls the table's selection handler directly, without a touch, then settles so that an alert
    // or a new screen is in place for the next check.
    void tap(long section, long row)
    {
        profile->didSelectRowAtIndexPath(*profile->tableView(), {section, row});
        ui.settle();
    }
    std::shared_ptr<MyProfileTableViewController> profile;
};

// The lock takes ret 1 together with pm "0". It covers the rows of the first two sections, while
// the card row in section 2 stays open.
TEST_F(ProfileTest, AnOperatorIsRefusedChangesButStillOpensTheCard)
{
    logIn("0");
    open(Reply::json({{"ret", 1}, {"pm", "0"}}));
    ASSERT_TRUE(profile->creatMan());
    const std::pair<long, long> locked[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (auto [section, row] : locked) {
        tap(section, row);
        // An alert is listed as its title, a colon and its message, so one without a title begins
        // with the colon.
        EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{"提示:运营者帐号资料只能在后台管理中心修改！"}))
            << section << "," << row;
        // The alert has to go before the next row is tapped, or the following comparison would
        // find two alerts and not one.
        ASSERT_TRUE(ui.tap("确定"));
        ui.settle();
    }
    // Checked before the card row is tapped: none of the four refused taps may have reached a
    // route.
    EXPECT_TRUE(opened.empty());
    tap(2, 0);
    EXPECT_EQ(opened, (std::vector<std::string>{routes::kMyCard}));
}

// Five replies that must leave the profile unlocked: pm absent, pm "0" under a failed ret, pm "1",
// pm of the wrong type, and no reply at all. A missing or broken answer therefore counts as
// permission, not as a lock.
TEST_F(ProfileTest, OnlyAPresentZeroPermissionLocksTheProfile)
{
    logIn("0");
    for (const Reply& reply : {Reply::json({{"ret", 1}}), Reply::json({{"ret", 0}, {"pm", "0"}}),
             Reply::json({{"ret", 1}, {"pm", "1"}}), Reply::json({{"ret", 1}, {"pm", base::Json::array()}}),
             Reply::dropped()}) {
        open(reply);
        EXPECT_FALSE(profile->creatMan());
        // Forgets this round's request, so the wait inside open() is met next time by the new
        // request and not by the old one.
        server().clearRequests();
    }
}

TEST_F(ProfileTest, ThePhoneRowAloneCarriesTheBadgeAndAVerifiedPhoneOpensNothing)
{
    // The fixture lives through both rounds, so the second login overwrites the first account's
    // flag and the screen is built anew from it.
    for (const char* verified : {"1", "0"}) {
        logIn(verified);
        // Drops the openings of the round before; openedWith keeps its entries, which is why its
        // last one is read below.
        opened.clear();
        open(Reply::json({{"ret", 1}, {"pm", "-1"}}));
        auto phone = cell(1, 0);
        ASSERT_TRUE(phone);
        // The number is shown with its middle hidden, yet the route for changing it receives the
        // full number, as the unverified branch checks.
        EXPECT_EQ(phone->myValLabel()->text(), QuilTools::hideSomeMidStr("13800000000"));
        EXPECT_FALSE(phone->verifyBtn()->isHidden());
        EXPECT_EQ(phone->verifyBtn()->currentTitle(), std::string(verified) == "1" ? "已验证" : "未验证");
        for (auto [section, row] : {std::pair<long, long>{0, 0}, {0, 1}, {1, 1}, {2, 0}})
            EXPECT_TRUE(cell(section, row)->verifyBtn()->isHidden()) << section << "," << row;
        EXPECT_EQ(cell(1, 1)->myValLabel()->text(), "***********");
        tap(1, 0);
        if (std::string(verified) == "1") {
            EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{"提示:你的手机号码已验证！"}));
            ASSERT_TRUE(ui.tap("确定"));
            EXPECT_TRUE(opened.empty());
        } else {
            EXPECT_EQ(opened, (std::vector<std::string>{routes::kSelectChangePhone}));
            EXPECT_EQ(base::stringValue(openedWith.back(), "phoneNumber"), "13800000000");
        }
        ui.settle();
    }
}

// The table hands the head row's view back for a text row and the other way round: each shows only
// its own model.
TEST_F(ProfileTest, ARowShownAgainTakesTheLookOfItsNewModel)
{
    logIn("1");
    open(Reply::json({{"ret", 1}, {"pm", "-1"}}));
    auto row = cell(0, 0);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->myHeaderImage()->isHidden());
    EXPECT_TRUE(row->myValLabel()->isHidden());

    // The fourth value asks for the badge and the fifth says whether the phone is verified: true
    // and false give a visible badge reading 未验证.
    row->configure({"手机号码", "138****0000", std::nullopt, true, false});
    // Size and layout are forced by hand, because the badge's place is compared with the title's
    // frame and both must come from the new model.
    row->setFrame({0, 0, 375, 44});
    row->layoutIfNeeded();
    EXPECT_TRUE(row->myHeaderImage()->isHidden());
    EXPECT_FALSE(row->myValLabel()->isHidden());
    EXPECT_EQ(row->myLabel()->text(), "手机号码");
    EXPECT_EQ(row->myValLabel()->text(), "138****0000");
    EXPECT_FALSE(row->verifyBtn()->isHidden());
    EXPECT_EQ(row->verifyBtn()->currentTitle(), "未验证");
    // The badge sits right of the title.
    EXPECT_GE(row->verifyBtn()->frame().x(), row->myLabel()->frame().maxX());

    // A model with just a title leaves the other values at their defaults, so the badge and the
    // text of the model before have to disappear.
    row->configure({"我的名片"});
    row->layoutIfNeeded();
    EXPECT_TRUE(row->verifyBtn()->isHidden());
    EXPECT_EQ(row->myValLabel()->text(), "");
}

// An upload yields a tag such as "[img:8124]", and the picture number in it is what gets saved.
// The local account takes the new number only once the server has accepted it.
TEST_F(ProfileTest, AnAvatarIsSavedOnlyFromAUsableUploadAndReloadsWider)
{
    logIn("1");
    open(Reply::json({{"ret", 1}, {"pm", "-1"}}));
    ASSERT_TRUE(profile->headerImage());

    // A failed upload, or one that names no picture, saves nothing.
    for (const std::optional<std::string>& tag : {std::optional<std::string>(),
             std::optional<std::string>("[img:0]"), std::optional<std::string>("[img:x]")}) {
        profile->handleUploadTag(tag);
        ui.settle();
        EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{"图片上传失败:"})) << tag.value_or("none");
        ASSERT_TRUE(ui.tap("确定"));
        ui.settle();
    }
    // The three unusable tags were stopped before any save request: no tag, picture number 0, and
    // a number that isn't one.
    EXPECT_TRUE(server().requests("sns/save_tx_imgid").empty());

    // A refusal by the server shows its message and leaves picture 7001 in the database, although
    // the tag itself was good.
    server().enqueue("sns/save_tx_imgid", Reply::json({{"ret", 0}, {"msg", "图片不存在"}}));
    profile->handleUploadTag("[img:8124]");
    // The alert comes only after the reply, so each turn settles the interface before looking for
    // it.
    ASSERT_TRUE(pumpUntil([&] {
        ui.settle();
        return !alertsOnScreen().empty();
    }));
    EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{":图片不存在"}));
    EXPECT_EQ(base::stringValue(*SQLDataBase().query(), "img_id"), "7001");
    // Closing this alert matters for the next wait, which ends at the first alert it finds and
    // would otherwise stop on the refusal.
    ASSERT_TRUE(ui.tap("确定"));

    server().enqueue("sns/save_tx_imgid", Reply::json({{"ret", 1}, {"msg", "修改成功"}}));
    profile->handleUploadTag("[img:8123]");
    ASSERT_TRUE(pumpUntil([&] {
        ui.settle();
        return !alertsOnScreen().empty();
    }));
    EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{":修改成功"}));
    // Two saves are on record by now, the refused 8124 and the accepted 8123; the last one is the
    // one to examine.
    const auto save = server().requests("sns/save_tx_imgid").back();
    EXPECT_EQ(save.param("img_id"), "8123");
    EXPECT_EQ(save.param("uid"), "20001");
    EXPECT_EQ(base::stringValue(*SQLDataBase().query(), "img_id"), "8123");
    // The new picture is fetched again at width 160. The request follows the save in its own time,
    // so it is waited for and not checked at once.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& request : server().requests("comm/comm_img"))
            if (request.param("id") == "8123" && request.param("w") == "160")
                return true;
        return false;
    }));
}

class CollectionsTest : public MeScreensTest {
protected:
    // Numbers derive from i: record 1 is post 900001 by author 20001. An empty url makes the row
    // open its post, a filled one its web page.
    static base::Json record(long i, const std::string& url = "")
    {
        return {{"post_id", 900000 + i}, {"url", url}, {"subject", "收藏的话题" + std::to_string(i)},
            {"owner_name", "作者" + std::to_string(i)}, {"owner_uid", 20000 + i}, {"img_id", 7001},
            {"create_time", 1765800000}};
    }
    // Covers from up to from + count - 1, so page(21, 3) holds records 21, 22 and 23.
    static base::Json page(long from, long count)
    {
        base::Json list = base::Json::array();
        for (long i = from; i < from + count; ++i)
            list.push_back(record(i));
        return {{"ret", 1}, {"list", list}};
    }
    // Waits for exactly one request on record, so a second call in the same test would need the
    // earlier requests cleared first.
    void open(Reply first)
    {
        server().enqueue("lbbs/bbs_acts", std::move(first));
        collections = std::make_shared<MyCollectionTableVC>();
        show(collections);
        ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_acts").size() == 1; }));
        waitUntilIdle();
        ui.settle();
    }
    // Counts the requests before loading more and waits for one above that, which ties the wait to
    // this pull whatever came earlier.
    void pullUp(Reply reply)
    {
        const size_t before = server().requests("lbbs/bbs_acts").size();
        server().enqueue("lbbs/bbs_acts", std::move(reply));
        collections->loader()->loadMore();
        ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_acts").size() == before + 1; }));
        waitUntilIdle();
        ui.settle();
    }
    std::shared_ptr<MyCollectionTableVC> collections;
};

// The index parameter is an offset in rows, not a page number: 0 for the first request, 20 for the
// second. Twenty rows and then three make the 23 held at the end.
TEST_F(CollectionsTest, PagesTwentyAtATimeUntilTheServiceHasNoMore)
{
    logIn("1");
    open(Reply::json(page(1, 20)));
    const auto first = server().requests("lbbs/bbs_acts").front();
    EXPECT_EQ(first.param("index"), "0");
    EXPECT_EQ(first.param("size"), "20");
    EXPECT_EQ(first.param("op"), "0");
    EXPECT_EQ(first.param("act_kind"), "1");
    EXPECT_EQ(first.param("uid"), "20001");
    pullUp(Reply::json(page(21, 3)));
    EXPECT_EQ(server().requests("lbbs/bbs_acts").back().param("index"), "20");
    EXPECT_EQ(collections->dataList().size(), 23U);
    // Here ret 0 with not_have is the end of the list and not an error: the footer closes and the
    // rows stay.
    pullUp(Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(collections->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(collections->dataList().size(), 23U);
}

// A row shown again for a post collected long ago loses the red of the one collected today.
TEST_F(CollectionsTest, AReusedRowShowsOnlyItsNewRecord)
{
    MyCollectionTableCell row;
    MyCollectionRecord today;
    today.ownerName = "作者1";
    today.subject = "收藏的话题1";
    // One minute ago gives the red time; the other record, three days or 259200 seconds old, must
    // turn it grey again.
    today.createTime = base::Json(TimeUtil::getCurrentTimestamp() - 60);
    MyCollectionRecord old;
    old.ownerName = "作者2";
    old.createTime = base::Json(TimeUtil::getCurrentTimestamp() - 3 * 86400);

    row.configure(today);
    EXPECT_EQ(row.timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    row.configure(old);
    EXPECT_EQ(row.name()->text(), "作者2");
    // The old record has no subject, so the label has to be emptied and not left with the text of
    // the row before.
    EXPECT_EQ(row.msgLabel()->text(), "");
    EXPECT_EQ(row.timeLabel()->text(), TimeUtil::getFriendlySimpleTime(old.createTime));
    EXPECT_EQ(row.timeLabel()->textColor(), ui::Color::rgb(85, 85, 85));
}

TEST_F(CollectionsTest, ARowOpensItsPostOrItsWebPageAndThePictureTheAuthor)
{
    logIn("1");
    open(Reply::json({{"ret", 1}, {"list", {record(1), record(2, "http://127.0.0.1/site/Hills5102")}}}));
    auto& table = *collections->tableView();
    auto row = std::dynamic_pointer_cast<MyCollectionTableCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name()->text(), "作者1");
    EXPECT_EQ(row->msgLabel()->text(), "收藏的话题1");
    // The picture lies on its ring, not under it.
    const auto& onRow = row->subviews();
    const auto ring = std::find(onRow.begin(), onRow.end(), row->headBg());
    const auto picture = std::find(onRow.begin(), onRow.end(), row->head());
    ASSERT_NE(ring, onRow.end());
    ASSERT_NE(picture, onRow.end());
    // Subviews are drawn in their order, so the picture needs the higher index to cover the ring.
    EXPECT_GT(picture - onRow.begin(), ring - onRow.begin());
    // Row 0 has no url and opens its post, row 1 opens its site page, and the picture in row 0
    // opens the author. The three entries are then compared in this order.
    collections->didSelectRowAtIndexPath(table, {0, 0});
    collections->didSelectRowAtIndexPath(table, {0, 1});
    row->head()->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    ASSERT_EQ(
        opened, (std::vector<std::string>{routes::kPost, routes::kSiteListPage, routes::kPersonalPage}));
    EXPECT_EQ(base::stringValue(openedWith[0], "post_id"), "900001");
    EXPECT_EQ(base::stringValue(openedWith[1], "url"), "http://127.0.0.1/site/Hills5102");
    EXPECT_EQ(base::stringValue(openedWith[2], "user_id"), "20001");
}

} // namespace profile_collections_test
