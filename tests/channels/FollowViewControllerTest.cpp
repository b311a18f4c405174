#include "channels/follow/HNPFollowViewCell.h"
#include "channels/follow/HNPFollowViewController.h"
#include "channels/follow/HNPNoFollowView.h"
#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "kits/ImageCache.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace followed_page {

constexpr const char* kListAction = "lbbs/follow_kind_list";
constexpr const char* kUpload = "pindao/save_user_pindaolist";

// The channel tab as the page sees it: its parent, which answers the empty view's button.
class TabStandIn : public ui::ViewController, public HNPNoFollowViewDelegate {
public:
    void clickFollowView() override { ++followClicks; }
    int followClicks = 0;
};

// Picture ids are 500 plus the id, so channel 3 shows 503 unless a new image id is given. The
// creation time is the sort key that the tests vary; the fields left empty are those a fresh
// follow has no value for.
base::Json item(long id, long long createTime, bool pinned = false)
{
    return {{"id", id}, {"kind", "drunmel_pd"}, {"title", "频道" + std::to_string(id)}, {"img_id", 500 + id},
        {"desc", "介绍" + std::to_string(id)}, {"top_pindao", pinned ? 1 : 0}, {"newPostDesc", ""},
        {"create_time", createTime}, {"unread_cnt", ""}, {"post_num", ""}, {"newImageID", ""}};
}

class FollowViewControllerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The uid saved here selects the record file that storeRecord() writes, so both have to
        // name the same member.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        server().on(kUpload, [](const standin::Request&) { return standin::Reply::json({{"ret", 1}}); });
        // Only the lists a test scripts change anything; the timer's other requests are refused.
        server().on(kListAction, [](const standin::Request&) { return standin::Reply::json({{"ret", 0}}); });
    }

    // The items of the `index`th upload the service received, once it has.
    base::Json uploadedItems(size_t index)
    {
        // Uploads are counted from 0 since the last clearRequests(), so index 1 waits for the
        // second one.
        EXPECT_TRUE(pumpUntil([&] { return server().requests(kUpload).size() > index; }));
        const auto sent = server().requests(kUpload);
        // After a wait that failed, the index would lie past the end; null lets the test report
        // its failure instead of crashing.
        if (index >= sent.size())
            return nullptr;
        // The parameter is itself JSON text, an object whose own "list" holds the items.
        return base::parseJson(sent[index].param("list")).value_or(base::Json())["list"];
    }

    // Writes the archive behind the cacher's back and then resets the cacher, so that its next
    // read comes from disk. The record then counts as already sent, which a test needs if a list
    // from the service is to be applied.
    static void storeRecord(const base::Json& list)
    {
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject(base::Json{{"ret", "1"}, {"list", list}},
            PindaoFocusSQL::pathForUidForTesting("20001"), "PindaoFocus"));
        PindaoCacher::resetForTesting();
    }

    // The page inside its tab, on a key window, as the channel tab shows it.
    void open()
    {
        tab = std::make_shared<TabStandIn>();
        page = std::make_shared<HNPFollowViewController>();
        // The page becomes a child of the tab before its view is loaded into the tab's view.
        // Through this parent it later reaches the button handler of the empty view.
        tab->addChildViewController(page);
        page->view()->setFrame(tab->view()->bounds());
        tab->view()->addSubview(page->view());
        page->didMoveToParentViewController(tab.get());
        navigation = std::make_shared<ui::NavigationController>(tab);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Reads the page's models instead of its cells, so rows scrolled out of sight would count too.
    std::vector<std::string> shownIds() const
    {
        std::vector<std::string> ids;
        for (const auto& row : page->modelArrayM())
            ids.push_back(row.ID);
        return ids;
    }

    static std::vector<std::string> recordIds()
    {
        std::vector<std::string> ids;
        for (const auto& entry : PindaoCacher::getPindaoList().value_or(base::Json::array()))
            ids.push_back(base::stringValue(entry, "id"));
        return ids;
    }

    // Cells exist after a layout pass, hence the settling first. The result is null when the table
    // has no cell for that row, and callers that use it further check for that.
    std::shared_ptr<HNPFollowViewCell> cellAt(long row)
    {
        ui.settle();
        return std::dynamic_pointer_cast<HNPFollowViewCell>(
            page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }

    // Long-presses a row; its menu stays open.
    void openMenuOnRow(long row)
    {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell);
        // Held for 1.2 seconds, long enough for the recogniser to fire. isClicked() is then the
        // page's lock against a second menu.
        ui.longPress(cell, 1.2);
        ui.settle();
        ASSERT_TRUE(page->isClicked());
    }

    // Picks an entry of the open menu, which then closes.
    void pick(const std::string& entry)
    {
        ASSERT_TRUE(ui.tap(entry));
        ui.settle();
        // The lock is released when the menu has finished closing, not at the tap, so the clock
        // has to run on before the check.
        advance(0.5);
        ui.settle();
        EXPECT_FALSE(page->isClicked());
    }

    // Long-presses a row and picks a menu entry.
    void menuOnRow(long row, const std::string& entry)
    {
        openMenuOnRow(row);
        pick(entry);
    }

    UIDriver ui;
    std::shared_ptr<TabStandIn> tab;
    std::shared_ptr<HNPFollowViewController> page;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(FollowViewControllerTest, RowsArePinnedFirstThenNewestFirst)
{
    base::Json list = base::Json::array();
    list.push_back(item(1, 100));
    list.push_back(item(2, 300));
    // Pinned but without a time, which counts as 0: it still comes before the unpinned rows, yet
    // after channel 4, pinned with time 50. Among the unpinned ones the times run 300, 300, 200
    // (given as text) and 100. The string at the end of the list makes no row.
    base::Json noTime = item(3, 0, true);
    noTime.erase("create_time");
    list.push_back(noTime);
    list.push_back(item(4, 50, true));
    base::Json textTime = item(5, 0);
    textTime["create_time"] = "200";
    list.push_back(textTime);
    list.push_back(item(6, 300));
    list.push_back("not an item");
    storeRecord(list);
    open();

    // Equal times keep the record's order.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"4", "3", "2", "6", "5", "1"}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_TRUE(page->noFollowView()->isHidden());
    EXPECT_TRUE(page->noLoginView()->isHidden());
    // A record with items asks the service only 3 s after loading.
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kListAction).empty());
}

TEST_F(FollowViewControllerTest, RowsShowTheNewImageIdWhenTheItemHasOne)
{
    struct Case {
        const char* name;
        base::Json newImageID;
        const char* shown;
    };
    // Null stands for a key that is left out. A missing or empty new id falls back to the item's
    // own picture, 501 or 502; a number is turned into text.
    const Case cases[] = {
        {"absent", nullptr, "501"},
        {"empty", "", "502"},
        {"text", "123", "123"},
        {"number", 124, "124"},
    };
    base::Json list = base::Json::array();
    long id = 1;
    for (const Case& c : cases) {
        // Falling times, 999, 998 and so on, keep the sorted rows in the order of the cases, so
        // row and case share an index.
        base::Json entry = item(id, 1000 - id);
        if (c.newImageID.is_null())
            entry.erase("newImageID");
        else
            entry["newImageID"] = c.newImageID;
        list.push_back(entry);
        ++id;
    }
    storeRecord(list);
    // Each picture its own width, so the head image tells which address it was loaded from.
    const std::vector<std::pair<int, double>> pictures = {{501, 11}, {502, 12}, {123, 13}, {124, 14}};
    // The address contains the picture size, so it has to be built with the same doubled head size
    // that the row asks for. With another size the row would not find the stored picture and the
    // width could not match.
    for (const auto& [picture, width] : pictures)
        kits::ImageCache::shared().store(gfx::Image::solidColor(ui::Color::rgb(9, 9, 9), {width, 10}),
            ApiUrl::getImageUrlStrFromID(picture, static_cast<int32_t>(HNPFollowViewCell::kHeadSize * 2)),
            false);
    open();

    for (long row = 0; row < 4; ++row) {
        SCOPED_TRACE(cases[row].name);
        EXPECT_EQ(page->modelArrayM()[row].img_id, cases[row].shown);
        auto cell = cellAt(row);
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->headIcon()->image().size().width, pictures[row].second);
    }
}

TEST_F(FollowViewControllerTest, ATapOpensTheRowsChannel)
{
    std::string opened;
    // Replaces the real channel screen with an empty one that notes which channel was asked for.
    // The second controller on the stack is this one, pushed over the tab.
    ScreenRouter::shared().registerRoute(routes::kChannelLoader, [&](const base::Json& parameters) {
        opened = base::stringValue(parameters, "kind_id");
        return std::make_shared<ui::ViewController>();
    });
    storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
    open();
    ASSERT_TRUE(ui.tap(cellAt(1)));
    ui.settle();
    EXPECT_EQ(opened, "2");
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(FollowViewControllerTest, PinMovesTheRowToTheTopAndUnpinToTheEnd)
{
    storeRecord(base::Json::array({item(1, 300), item(2, 200), item(3, 100)}));
    open();
    ASSERT_EQ(shownIds(), (std::vector<std::string>{"1", "2", "3"}));

    // Row 2 is channel 3, the oldest. Pinning removes its entry and appends it again; as it was
    // last already, the record still reads 1, 2, 3 while the rows read 3, 1, 2.
    menuOnRow(2, "置顶");
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"3", "1", "2"}));
    EXPECT_TRUE(page->modelArrayM()[0].top_pindao);
    // The item is written again, once, pinned, with what the row showed.
    const base::Json pinned = PindaoCacher::getPindaoList().value().back();
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(base::intValue(pinned, "top_pindao"), 1);
    EXPECT_EQ(base::stringValue(pinned, "title"), "频道3");
    EXPECT_EQ(base::longLongValue(pinned, "img_id"), 503);
    EXPECT_EQ(base::longLongValue(pinned, "create_time"), 100);
    // The row keeps its id as text, so writing it back has to turn it into a number again.
    EXPECT_TRUE(pinned["id"].is_number_integer());
    EXPECT_EQ(cellAt(0)->backgroundColor(), ui::Color::rgb(223, 223, 223));
    // Sent at once, not 30 s later.
    EXPECT_EQ(base::intValue(uploadedItems(0).back(), "top_pindao"), 1);

    // A rebuild keeps it first: pinned rows come before newer ones.
    page->loadLoaclData();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"3", "1", "2"}));

    // Unpinning puts the row at the end of the list. Here that agrees with the sort by time, since
    // channel 3 has the smallest one.
    menuOnRow(0, "取消置顶");
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(base::intValue(PindaoCacher::getPindaoList().value().back(), "top_pindao"), 0);
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"1", "2", "3"}));
    // Index 1 is the second upload: pin and unpin each send the record on their own.
    EXPECT_EQ(base::intValue(uploadedItems(1).back(), "top_pindao"), 0);
}

TEST_F(FollowViewControllerTest, UnfollowingTheLastRowShowsTheEmptyView)
{
    storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
    open();
    EXPECT_TRUE(page->noFollowView()->isHidden());

    menuOnRow(0, "取消关注");
    EXPECT_EQ(shownIds(), std::vector<std::string>{"2"});
    EXPECT_EQ(recordIds(), std::vector<std::string>{"2"});
    EXPECT_TRUE(page->noFollowView()->isHidden());
    // An upload carries the whole remaining record, here channel 2 alone, not a note of what was
    // removed.
    EXPECT_EQ(uploadedItems(0).size(), 1u);

    // Row 0 is now channel 2. Removing it leaves the record present but empty, and that is what
    // brings up the empty view.
    menuOnRow(0, "取消关注");
    EXPECT_TRUE(shownIds().empty());
    EXPECT_TRUE(recordIds().empty());
    EXPECT_FALSE(page->noFollowView()->isHidden());

    // Its button sends the member to the tab's featured page.
    ASSERT_TRUE(ui.tap(page->noFollowView()->loginBtn()));
    EXPECT_EQ(tab->followClicks, 1);
}

TEST_F(FollowViewControllerTest, OneMenuAtATimeAndNoneOutsideTheRows)
{
    storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
    open();

    // Below the rows: no menu, and the next press is not locked out.
    ui.longPress(gfx::Point{100, 500}, 1.2);
    ui.settle();
    EXPECT_FALSE(page->isClicked());
    EXPECT_FALSE(page->longClickIndexPath());
    EXPECT_FALSE(ui.findClass<PostManagerView>());

    auto first = cellAt(0);
    ui.longPress(first, 1.2);
    ui.settle();
    ASSERT_TRUE(ui.findClass<PostManagerView>());
    EXPECT_TRUE(page->isClicked());

    // A second press on the table while the menu is open (straight to its recogniser: the menu covers
    // the window) changes nothing.
    ui::Touch touch;
    touch.location = ui.centerOf(*cellAt(1));
    touch.startLocation = touch.location;
    page->longPress()->touchesBegan(touch);
    advance(1.2);
    touch.phase = ui::Touch::Phase::Ended;
    page->longPress()->touchesEnded(touch);
    ui.settle();
    EXPECT_EQ(
        ui.findAll([](const ui::View& v) { return dynamic_cast<const PostManagerView*>(&v); }).size(), 1u);
    // The second press was on row 1; a page that took it would have moved the current row and
    // changed what the open menu acts on.
    EXPECT_EQ(page->currentRow(), 0);

    // Closing the menu releases the lock.
    ui.findClass<PostManagerView>()->clickedBtn();
    advance(0.5);
    ui.settle();
    EXPECT_FALSE(page->isClicked());
    EXPECT_FALSE(ui.findClass<PostManagerView>());
}

TEST_F(FollowViewControllerTest, AChoiceForARowThatIsGoneDoesNothing)
{
    storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
    open();
    auto cell = cellAt(1);
    ui.longPress(cell, 1.2);
    ui.settle();
    auto menu = ui.findClass<PostManagerView>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(page->currentRow(), 1);

    // The list shrinks while the menu is open.
    storeRecord(base::Json::array({item(1, 300)}));
    page->loadLoaclData();
    // The choice is handed straight to the page, as the menu would do it. The menu names its
    // entries by their localized text, so the text has to be localized here as well.
    page->postManagerView(*menu, localized("取消关注"));
    page->postManagerView(*menu, localized("置顶"));
    EXPECT_EQ(shownIds(), std::vector<std::string>{"1"});
    EXPECT_EQ(recordIds(), std::vector<std::string>{"1"});
    EXPECT_EQ(base::intValue(PindaoCacher::getPindaoList().value()[0], "top_pindao"), 0);
}

// The service's list may rebuild and re-sort the rows while a menu is open: the choice acts on the
// channel that was pressed, wherever its row went, and on none when it is gone.
TEST_F(FollowViewControllerTest, AMenuChoiceActsOnThePressedChannelAfterARefresh)
{
    struct Case {
        const char* name;
        const char* entry;
        base::Json served; // the list that arrives while the menu is open
        std::vector<std::string> shown;
        std::vector<std::string> stored;
        bool uploads;
    };
    // In the first list channel 9 pushes the pressed channel 2 from row 1 to row 2. In the second,
    // channel 2 is missing but row 1 still exists and now shows channel 1. A choice that went by
    // row number would hit channel 1 in both.
    const base::Json above = {item(9, 900), item(1, 300), item(2, 200)};
    const base::Json gone = {item(9, 900), item(1, 300)};
    const Case cases[] = {
        {"unfollow, a row added above", "取消关注", above, {"9", "1"}, {"9", "1"}, true},
        {"pin, a row added above", "置顶", above, {"2", "9", "1"}, {"9", "1", "2"}, true},
        {"unfollow, the channel gone", "取消关注", gone, {"9", "1"}, {"9", "1"}, false},
        {"pin, the channel gone", "置顶", gone, {"9", "1"}, {"9", "1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
        // With a change still waiting to be sent, the page would keep its own record and the
        // served list would not arrive in the rows.
        ASSERT_FALSE(PindaoCacher::hasUnsentChange());
        server().clearRequests();
        open();
        ASSERT_EQ(shownIds(), (std::vector<std::string>{"1", "2"}));
        openMenuOnRow(1);

        // The first refresh, 3 s after loading, answers while the menu is open.
        server().enqueue(kListAction, standin::Reply::json({{"ret", 1}, {"list", c.served}}));
        advance(HNPFollowViewController::kFirstRequestDelay);
        // Channel 9 is the newest, so its arrival in row 0 shows that the rows were rebuilt. The
        // menu has to survive that.
        ASSERT_TRUE(pumpUntil([&] { return !shownIds().empty() && shownIds()[0] == "9"; }));
        ASSERT_TRUE(page->isClicked());

        pick(c.entry);
        EXPECT_EQ(shownIds(), c.shown);
        EXPECT_EQ(recordIds(), c.stored);
        if (c.uploads) {
            const base::Json sent = uploadedItems(0);
            ASSERT_EQ(sent.size(), c.stored.size());
            EXPECT_EQ(base::stringValue(sent.back(), "id"), c.stored.back());
            // Lets the answer to this upload arrive before the next case stores its own record.
            waitUntilIdle();
        } else {
            // Waits before looking, because an upload that is merely late would otherwise pass as
            // none.
            waitUntilIdle();
            EXPECT_TRUE(server().requests(kUpload).empty());
        }
        if (std::string(c.entry) == "置顶") {
            const base::Json last = PindaoCacher::getPindaoList().value().back();
            // When the pin took effect the last entry is channel 2, written again at the end. When
            // the channel was gone the last entry is channel 1, which must not have been pinned in
            // its place.
            EXPECT_EQ(base::intValue(last, "top_pindao"), c.uploads ? 1 : 0);
        }
    }
}

TEST_F(FollowViewControllerTest, TheServiceIsAskedThreeSecondsAfterLoadingThenEveryThirty)
{
    // One stored item is enough to make the page wait with its first request instead of asking
    // while it loads.
    storeRecord(base::Json::array({item(1, 300)}));
    open();
    auto asked = [&] { return server().requests(kListAction).size(); };
    waitUntilIdle();
    EXPECT_EQ(asked(), 0u);
    advance(3);
    ASSERT_TRUE(pumpUntil([&] { return asked() == 1; }));
    EXPECT_EQ(server().requests(kListAction)[0].param("uid"), "20001");
    // The repeating timer counts from the load.
    advance(26);
    // 3 and 26 seconds make 29 since the load, one short of the repeating timer. A timer counted
    // from the first request would not fire until 33, and the next step would fail.
    waitUntilIdle();
    EXPECT_EQ(asked(), 1u);
    advance(1);
    ASSERT_TRUE(pumpUntil([&] { return asked() == 2; }));
    advance(30);
    ASSERT_TRUE(pumpUntil([&] { return asked() == 3; }));

    // The timer goes with the page.
    tab->view()->removeFromSuperview();
    // Views, parent, navigation and window may all hold the page, so each hold is undone before
    // the fixture drops its own. If the timer held the page too, the weak pointer would not
    // expire.
    page->view()->removeFromSuperview();
    page->removeFromParentViewController();
    window.reset();
    navigation.reset();
    tab.reset();
    std::weak_ptr<HNPFollowViewController> gone = page;
    page.reset();
    EXPECT_TRUE(gone.expired());
    // Two more periods of 30 seconds: a timer that outlived its page would show up as a fourth
    // request.
    advance(60);
    waitUntilIdle();
    EXPECT_EQ(asked(), 3u);
}

TEST_F(FollowViewControllerTest, TheServiceListReplacesRowsAndRecordWhenNothingIsUnsent)
{
    storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
    open();

    // With time 800 this would be the first unpinned row, so it cannot be overlooked if it slips
    // through.
    base::Json zero = item(0, 800);
    base::Json textId = item(0, 400);
    textId["id"] = "4";
    textId["img_id"] = "77";
    const base::Json list = {item(3, 100, true), zero, textId, "not an item"};
    server().enqueue(kListAction, standin::Reply::json({{"ret", 1}, {"list", list}}));
    page->requestData();
    ASSERT_TRUE(pumpUntil([&] { return shownIds() != std::vector<std::string>{"1", "2"}; }));
    // A channel id 0 cannot be stored, and the rows show what is stored.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"3", "4"}));
    // The time of a served item reaches the row as text in ios7time.
    EXPECT_EQ(page->modelArrayM()[0].ios7time, "100");
    EXPECT_EQ(page->modelArrayM()[1].img_id, "77");
    EXPECT_TRUE(page->noFollowView()->isHidden());
    // Taking over the service's list is no change by the member, so nothing has to go back up.
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());

    // An empty list empties both.
    server().enqueue(kListAction, standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    page->requestData();
    ASSERT_TRUE(pumpUntil([&] { return shownIds().empty(); }));
    EXPECT_TRUE(recordIds().empty());
    EXPECT_FALSE(page->noFollowView()->isHidden());
}

// A list whose entries hold no followed channel is a broken reply, not "nothing followed": the rows,
// the record and so the next upload stay the member's. Entries that are no channel are never rows.
TEST_F(FollowViewControllerTest, AListWithoutAFollowedChannelKeepsRowsRecordAndUpload)
{
    // Builds an entry that is complete but for its id, so a refusal can be traced to the id alone.
    auto withId = [](base::Json id) {
        base::Json entry = item(0, 700);
        entry["id"] = std::move(id);
        return entry;
    };
    base::Json noId = item(0, 700);
    noId.erase("id");
    const std::vector<std::string> kept = {"1", "2"};
    struct Case {
        const char* name;
        base::Json list;
        std::vector<std::string> shown; // also what the record and the next upload hold
    };
    // An id counts when it is a whole number above 0 that fits the record, written as a number or
    // as digits. So "0012" gives 12 and 13.0 gives 13, while 1.5, "12abc", " 12", "+12" and true
    // give none. 1e19 is past the largest signed 64-bit value, about 9.22e18. One good entry among
    // bad ones is enough for the list to apply, and then just that entry is shown.
    const Case cases[] = {
        {"not objects", {1, 2, 3}, kept},
        {"text and null entries", {"5", nullptr, base::Json::array({5})}, kept},
        {"id 0", {withId(0), withId("0"), withId(0.0)}, kept},
        {"no id", {noId, withId(nullptr)}, kept},
        {"negative", {withId(-5), withId("-5"), withId(-5.0)}, kept},
        {"fractional", {withId(1.5), withId("1.5"), withId(0.5)}, kept},
        {"text ids", {withId("abc"), withId("12abc"), withId(""), withId(" 12"), withId("+12")}, kept},
        {"other kinds of id", {withId(true), withId(base::Json::array({12})), withId({{"id", 12}})}, kept},
        {"too large", {withId("99999999999999999999"), withId(1e19)}, kept},
        {"a mix with one channel", {1, withId(0), withId(-5), withId(1.5), withId("abc"), item(7, 500)},
            {"7"}},
        {"whole ids written otherwise", {withId("0012"), withId(13.0)}, {"12", "13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
        // One page serves the whole loop; later cases reload it from the record just stored.
        if (!page)
            open();
        page->loadLoaclData();
        ASSERT_EQ(shownIds(), kept);
        server().clearRequests();

        server().enqueue(kListAction, standin::Reply::json({{"ret", 1}, {"list", c.list}}));
        page->requestData();
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kListAction).empty(); }));
        waitUntilIdle();
        EXPECT_EQ(shownIds(), c.shown);
        EXPECT_EQ(recordIds(), c.shown);
        EXPECT_TRUE(page->noFollowView()->isHidden());

        // Forces an upload now instead of waiting for a change, to see that a broken reply cannot
        // reach the service by way of the record.
        PindaoCacher::uploadToNetwork();
        std::vector<std::string> sent;
        for (const base::Json& entry : uploadedItems(0))
            sent.push_back(base::stringValue(entry, "id"));
        EXPECT_EQ(sent, c.shown);
        waitUntilIdle();
    }
}

TEST_F(FollowViewControllerTest, AListAskedBeforeAFollowKeepsTheRecordsRowsAndUploads)
{
    storeRecord(base::Json::array({item(1, 300), item(2, 200)}));
    open();

    // The reply is prepared but held back, which leaves room for a follow between the request and
    // its answer. Its list lacks channel 5, so applying it would undo the follow.
    auto late = server().hold(
        kListAction, standin::Reply::json({{"ret", 1}, {"list", base::Json::array({item(9, 900)})}}));
    page->requestData();
    // The member follows a channel while the list is on its way.
    ASSERT_TRUE(PindaoCacher::focusPindao("新频道", PindaoCacher::kPindaoFocusKind, 5, 505, "刚关注"));
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kListAction).empty(); }));
    late->release();
    waitUntilIdle();
    // Channel 5 comes last in the record because it was appended. It stands last in the rows too,
    // behind the times 300 and 200, and channel 9 from the late list appears nowhere.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"1", "2", "5"}));
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"1", "2", "5"}));

    // The follow reaches the service; the next list applies once it has been acknowledged.
    advance(PindaoCacher::kUploadDelay);
    EXPECT_EQ(uploadedItems(0).size(), 3u);
    waitUntilIdle();
    // The change counts as sent once the service has answered, not when the upload leaves. From
    // here on the same list is accepted and replaces both rows and record.
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());
    server().enqueue(
        kListAction, standin::Reply::json({{"ret", 1}, {"list", base::Json::array({item(9, 900)})}}));
    page->requestData();
    ASSERT_TRUE(pumpUntil([&] { return shownIds() == std::vector<std::string>{"9"}; }));
    EXPECT_EQ(recordIds(), std::vector<std::string>{"9"});
}

TEST_F(FollowViewControllerTest, HostileListRepliesKeepTheRowsAndTheRecord)
{
    // Shortened so that the 4 seconds given to the held reply below run past it.
    NetRequest::setTimeoutForTesting(3);
    storeRecord(base::Json::array({item(1, 300), item(2, 200, true)}));
    open();
    // Channel 2 is pinned, so the rows start as 2, 1 while the record reads 1, 2. Both are kept as
    // they were and compared after each case.
    const std::vector<std::string> rows = shownIds();
    const base::Json record = PindaoCacher::getPindaoList().value();

    struct Case {
        const char* name;
        standin::Reply reply;
        bool timesOut = false;
    };
    // A valid list with a channel that is not followed. Most replies below carry it, so wrongly
    // accepting one of them would show up as channel 9.
    base::Json other = base::Json::array({item(9, 900)});
    auto slow = standin::Reply::json({{"ret", 1}, {"list", other}});
    // The hold is not released in this test, so the request can end only through its time-out.
    slow.hold = std::make_shared<standin::Hold>();
    std::vector<Case> cases = {
        {"ret 0", standin::Reply::json({{"ret", 0}, {"list", other}})},
        {"ret as text 0", standin::Reply::json({{"ret", "0"}, {"list", other}})},
        {"no ret", standin::Reply::json({{"list", other}})},
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}})},
        {"no list", standin::Reply::json({{"ret", 1}})},
        {"list as object", standin::Reply::json({{"ret", 1}, {"list", item(9, 900)}})},
        {"list as text", standin::Reply::json({{"ret", 1}, {"list", "9,10"}})},
        {"list null", standin::Reply::json({{"ret", 1}, {"list", nullptr}})},
        {"reply an array", standin::Reply::json(other)},
        {"not json", standin::Reply::text("<html>", "text/html")},
        {"server error", standin::Reply::json({{"ret", 1}, {"list", other}}, 500)},
        {"dropped", standin::Reply::dropped()},
        {"time-out", slow, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kListAction, c.reply);
        // Counted before the call, since requests from earlier cases stay in the log; the wait
        // below is for one more than that.
        const size_t sent = server().requests(kListAction).size();
        page->requestData();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kListAction).size() > sent; }));
        if (c.timesOut)
            advance(4);
        waitUntilIdle();
        EXPECT_EQ(shownIds(), rows);
        // The whole record is compared, so a changed field would be noticed as well as a changed
        // set of channels.
        EXPECT_EQ(PindaoCacher::getPindaoList(), record);
        EXPECT_TRUE(page->noFollowView()->isHidden());
    }
}

TEST_F(FollowViewControllerTest, LoginStatusShowsOrHidesTheLoginView)
{
    storeRecord(base::Json::array({item(1, 300)}));
    open();
    EXPECT_TRUE(page->noLoginView()->isHidden());

    // The phone "0" marks a member who is not logged in. The database change alone does nothing to
    // the page; the notification makes it read the state again.
    ASSERT_TRUE(SQLDataBase().save({{"phone", "0"}, {"phone_uid", "30003"}}));
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
    EXPECT_FALSE(page->noLoginView()->isHidden());
    // No row of the member who left stays behind the login view.
    EXPECT_TRUE(shownIds().empty());
    // Its button asks for the login page.
    bool loginAsked = false;
    // Stands in for the login page and just notes that it was asked for.
    ScreenRouter::shared().registerRoute(routes::kLogin, [&](const base::Json&) {
        loginAsked = true;
        return std::make_shared<ui::ViewController>();
    });
    ASSERT_TRUE(ui.tap(page->noLoginView()->loginBtn()));
    EXPECT_TRUE(loginAsked);

    // Logging in again as the first member brings the row back from that member's stored record,
    // which the logout left in place.
    ASSERT_TRUE(SQLDataBase().save({{"phone", "13800000000"}, {"phone_uid", "20001"}}));
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
    EXPECT_TRUE(page->noLoginView()->isHidden());
    EXPECT_TRUE(page->noFollowView()->isHidden());
    EXPECT_EQ(shownIds(), std::vector<std::string>{"1"});
}

} // namespace followed_page
