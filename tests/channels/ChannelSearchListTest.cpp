#include "channels/public/ChannelsScreens.h"
#include "channels/search/SearchTableViewController.h"
#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"
#include "social/public/SearchCell.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "core/app/KRAppSetting.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace channel_search_list {

constexpr const char* kSearch = "lbbs/bbs_kinds_query2";
constexpr const char* kUpload = "pindao/save_user_pindaolist";
constexpr const char* kKind = PindaoCacher::kPindaoFocusKind;

// Derives the texts from the id, so a row can be recognised by any field: id 3 gives "频道3", image
// 7003 and "简介3".
base::Json result(long long id)
{
    return {{"kind", "频道" + std::to_string(id)}, {"id", id}, {"img_id", 7000 + id},
        {"desc", "简介" + std::to_string(id)}, {"user_num", "12"}};
}

// Holds `count` results with ids from `first` upwards: page(40, 2) has 40 and 41. A count of 0
// gives a good reply with an empty list, which is not the same as a refusal.
base::Json page(long long first, long count)
{
    base::Json list = base::Json::array();
    for (long long id = first; id < first + count; ++id)
        list.push_back(result(id));
    return {{"ret", 1}, {"list", list}};
}

class ChannelSearchListTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The same uid names the file that store() writes, so the two must agree or the screen
        // would read another record.
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20001", "phone_uid"));
        // The search bar's placeholder and the button captions are built from these settings, so
        // they are in place before a screen is made.
        editSetting([&](KRAppSetting& s) { s.pindaoName = "圈子"; });
        editSetting([&](KRAppSetting& s) { s.focusName = "已关注"; });
        editSetting([&](KRAppSetting& s) { s.unfocusName = "关注"; });
        // Answers uploads whenever they come, since leaving the screen schedules one even in tests
        // that are not about uploads.
        server().on(kUpload, [](const standin::Request&) { return standin::Reply::json({{"ret", 1}}); });
        // Must come before open(), which asks the router for the screen by its name.
        channels::registerScreens();
        window = std::make_shared<ui::Window>();
        // A blank root lies under the search, so that a test can pop the search and so leave it.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    // Pushes the search by its name, as the channel tab does.
    std::shared_ptr<SearchTableViewController> open()
    {
        auto screen
            = ScreenRouter::shared().make(SearchTableViewController::kIdentifier, base::Json::object());
        auto search = std::dynamic_pointer_cast<SearchTableViewController>(screen);
        EXPECT_TRUE(search);
        // ASSERT cannot be used in a function that returns a value, so the failure is noted above
        // and null goes back; callers assert on it.
        if (!search)
            return nullptr;
        EXPECT_TRUE(search->hidesBottomBarWhenPushed);
        navigation->pushViewController(search, false);
        ui.settle();
        return search;
    }

    // Types `key` into the bar and presses the keyboard's search key.
    void search(SearchTableViewController& screen, const std::string& key)
    {
        // Cleared first, or the new key would be added to the old one. The tap gives the bar the
        // keyboard that type() and the Return key need.
        screen.oneSearchBar()->setText("");
        ASSERT_TRUE(ui.tap(screen.oneSearchBar()));
        ui.type(key);
        ui.press(ui::Key::Return);
    }

    // Waits for request number `count` of the search and its answer.
    void answered(size_t count)
    {
        // `count` is the total since the test began, not the number of new requests, so a test
        // passes 1 for its first search, 2 for the next and so on.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() >= count; }));
        waitUntilIdle();
        ui.settle();
    }

    // Needs at least one request to have arrived: back() on an empty list is undefined.
    std::string lastParam(const char* key) { return server().requests(kSearch).back().param(key); }

    // One field of every row, in the list's order.
    template <typename Field>
    static std::vector<Field> column(
        const SearchTableViewController& screen, Field ChannelSearchResult::*field)
    {
        std::vector<Field> out;
        for (const auto& result : screen.dataList())
            out.push_back(result.*field);
        return out;
    }
    static std::vector<std::string> ids(const SearchTableViewController& screen)
    {
        return column(screen, &ChannelSearchResult::id);
    }

    // Gives null when the table has no cell for the row or the cell is of another type, so check
    // it before use.
    std::shared_ptr<SearchCell> row(SearchTableViewController& screen, long index)
    {
        return std::dynamic_pointer_cast<SearchCell>(screen.tableView()->cellForRowAtIndexPath({0, index}));
    }

    // Writes the record to the user's file and then resets the cacher, which would otherwise go on
    // with what it already holds.
    static void store(const base::Json& record)
    {
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject(
            record, PindaoFocusSQL::pathForUidForTesting("20001"), "PindaoFocus"));
        PindaoCacher::resetForTesting();
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ChannelSearchListTest, ASearchSendsTheKeyAndANewKeyEmptiesTheListAtOnce)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->oneSearchBar()->placeholder(), "请搜索你关心的圈子");
    // The cancel button only puts the keyboard away.
    ASSERT_TRUE(ui.tap(screen->oneSearchBar()));
    ui.type("ab");
    ASSERT_TRUE(screen->oneSearchBar()->isFirstResponder());
    ASSERT_TRUE(ui.tap(screen->cancelButton()));
    EXPECT_FALSE(screen->oneSearchBar()->isFirstResponder());
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kSearch).empty());
    // Typing alone does not set the key; "ab" becomes the key once Return is pressed below.
    EXPECT_EQ(screen->keyString(), "");

    server().enqueue(kSearch, standin::Reply::json(page(1, 3)));
    search(*screen, "ab");
    answered(1);
    // The first request of a new key asks from row 0, and for ten rows, whatever number the server
    // then returns.
    const auto sent = server().requests(kSearch).front();
    EXPECT_EQ(sent.param("key"), "ab");
    EXPECT_EQ(sent.param("begin"), "0");
    EXPECT_EQ(sent.param("plen"), "10");
    EXPECT_FALSE(sent.param("app_kind").empty());
    EXPECT_FALSE(screen->oneSearchBar()->isFirstResponder());
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);

    // The old rows go before the new key's first page arrives; that page then fills the list.
    auto firstPage = server().hold(kSearch, standin::Reply::json(page(40, 2)));
    search(*screen, "abc");
    EXPECT_EQ(screen->keyString(), "abc");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(column(*screen, &ChannelSearchResult::record).empty());
    firstPage->release();
    answered(2);
    EXPECT_EQ(lastParam("key"), "abc");
    EXPECT_EQ(lastParam("begin"), "0");
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"40", "41"}));

    // A page of the old key still on its way when the next search starts never joins its rows.
    server().hold(kSearch, standin::Reply::json(page(60, 5)));
    screen->footer()->beginRefreshing();
    // The old request must have reached the server before the next search starts, or nothing would
    // be on its way to be dropped.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() == 3; }));
    server().enqueue(kSearch, standin::Reply::json(page(80, 1)));
    // An empty key is a search like any other when Return starts it: it is sent, and its rows are
    // shown.
    search(*screen, "");
    answered(4);
    ASSERT_TRUE(pumpUntil([&] { return server().closedByClient().size() == 1; }));
    waitUntilIdle();
    EXPECT_EQ(lastParam("key"), "");
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"80"}));
}

TEST_F(ChannelSearchListTest, EachPageAsksFromTheRowsShownAndTheFooterStops)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    // Each pair is the number of rows a page brings and the "begin" expected in its request, which
    // is the sum of the rows before it: 0, 10, 20, then 24 after the short page of 4.
    const std::vector<std::pair<long, std::string>> pages = {{10, "0"}, {10, "10"}, {4, "20"}, {0, "24"}};
    long first = 1;
    for (size_t i = 0; i < pages.size(); ++i) {
        const auto& [count, begin] = pages[i];
        SCOPED_TRACE(begin);
        server().enqueue(kSearch, standin::Reply::json(page(first, count)));
        if (i == 0)
            search(*screen, "徒步");
        else
            screen->footer()->beginRefreshing();
        answered(i + 1);
        EXPECT_EQ(lastParam("begin"), begin);
        EXPECT_EQ(lastParam("key"), "徒步");
        first += count;
        // Ids start at 1, so `first` is always one more than the rows received: after the third
        // page it is 25 and 24 rows show.
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), first - 1);
        EXPECT_FALSE(screen->footer()->isRefreshing());
    }
    // No end-of-list state: the footer asks again from the same place.
    server().enqueue(kSearch, standin::Reply::json(page(100, 1)));
    screen->footer()->beginRefreshing();
    answered(5);
    EXPECT_EQ(lastParam("begin"), "24");
    EXPECT_EQ(column(*screen, &ChannelSearchResult::name).back(), "频道100");
}

TEST_F(ChannelSearchListTest, AFooterPullBeforeAnySearchShowsNoRow)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    server().enqueue(kSearch, standin::Reply::json(page(1, 2)));
    // The pull does send a request, with an empty key, but its two results are not shown. What
    // counts is whether a search was started, not whether the key is empty.
    screen->footer()->beginRefreshing();
    answered(1);
    EXPECT_EQ(lastParam("key"), "");
    EXPECT_EQ(lastParam("begin"), "0");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(screen->footer()->isRefreshing());

    server().enqueue(kSearch, standin::Reply::json(page(5, 2)));
    search(*screen, "x");
    answered(2);
    // The ids 1 and 2 from the early pull do not turn up later either.
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(column(*screen, &ChannelSearchResult::record).size(), 2u);
}

TEST_F(ChannelSearchListTest, HostileRepliesKeepTheRowsAlignedAndTheFooterUsable)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    server().enqueue(kSearch, standin::Reply::json(page(1, 2)));
    search(*screen, "a");
    answered(1);

    // A dropped connection and a time-out add nothing and leave the footer ready for the same page.
    NetRequest::setTimeoutForTesting(2);
    standin::Reply slow = standin::Reply::json(page(50, 3));
    // Nobody releases this hold, so the reply can end only by the time-out.
    slow.hold = std::make_shared<standin::Hold>();
    for (const standin::Reply& reply : {standin::Reply::dropped(), slow}) {
        const size_t before = server().requests(kSearch).size();
        server().enqueue(kSearch, reply);
        screen->footer()->beginRefreshing();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() == before + 1; }));
        advance(3);
        ASSERT_TRUE(pumpUntil([&] { return !screen->footer()->isRefreshing(); }));
        // Both failures leave two rows, so the second pull asks from 2 just like the first.
        EXPECT_EQ(lastParam("begin"), "2");
        EXPECT_EQ(ids(*screen), (std::vector<std::string>{"1", "2"}));
    }
    NetRequest::setTimeoutForTesting(0);

    // Straight into the list: only objects of a list with a non-zero "ret" become rows, and a result
    // lacking a value keeps its row with an empty text there.
    base::Json partial = {{"kind", "无图"}, {"id", "77"}};
    // Each entry is a reply and the ids it adds. The mixed list adds "77" and "8", because the
    // number 7 and the empty array are not objects. In the last one a null id gives an empty text
    // and the number 5 becomes the name "5".
    const std::vector<std::pair<base::Json, std::vector<std::string>>> replies = {
        {nullptr, {}},
        {{{"NSUnderlyingError", "timed out"}}, {}},
        {base::Json::array({result(9)}), {}},
        {{{"ret", 0}, {"msg", "session_error"}}, {}},
        {{{"ret", 0}, {"list", page(9, 1)["list"]}}, {}},
        {{{"ret", "abc"}, {"list", page(9, 1)["list"]}}, {}},
        {{{"ret", 1}, {"list", "频道"}}, {}},
        {{{"ret", 1}, {"list", {{"id", 1}}}}, {}},
        {{{"ret", 1}, {"list", base::Json::array({1, "x", nullptr})}}, {}},
        {{{"ret", 1}}, {}},
        {{{"ret", 1}, {"list", base::Json::array({7, partial, base::Json::array(), result(8)})}},
            {"77", "8"}},
        {{{"ret", 1}, {"list", base::Json::array({{{"kind", 5}, {"id", nullptr}, {"desc", {1}}}})}}, {""}},
    };
    std::vector<std::string> expected = {"1", "2"};
    for (const auto& [reply, added] : replies) {
        SCOPED_TRACE(reply.dump());
        screen->loader()->handleReplyForTesting(reply, false);
        // The expected ids pile up over the loop, so a reply that wrongly removed or doubled a row
        // would show in that round and in the later ones.
        expected.insert(expected.end(), added.begin(), added.end());
        EXPECT_EQ(ids(*screen), expected);
        // The table fetches its rows by index, so its count must match the data after each reply,
        // including those that add nothing.
        EXPECT_EQ(
            screen->tableView()->numberOfRowsInSection(0), static_cast<long>(screen->dataList().size()));
    }
    // Index 2 is the result without an image, right after the two rows of the first page; index 4
    // is the one whose name was a number.
    EXPECT_EQ(column(*screen, &ChannelSearchResult::name)[2], "无图");
    EXPECT_EQ(column(*screen, &ChannelSearchResult::imgId)[2], "");
    EXPECT_EQ(column(*screen, &ChannelSearchResult::desc)[2], "");
    EXPECT_EQ(column(*screen, &ChannelSearchResult::name)[4], "5");
    ui.settle();
    ASSERT_TRUE(row(*screen, 4));
    EXPECT_EQ(row(*screen, 2)->titleLabel()->text(), "无图");

    // Still usable: the next pull asks from the rows now shown.
    server().enqueue(kSearch, standin::Reply::json(page(200, 1)));
    screen->footer()->beginRefreshing();
    answered(server().requests(kSearch).size() + 1);
    // Five rows: two from the search, "77" and "8", and the one with the empty id, which counts
    // for paging like the others.
    EXPECT_EQ(lastParam("begin"), "5");
    EXPECT_EQ(column(*screen, &ChannelSearchResult::id).back(), "200");
}

TEST_F(ChannelSearchListTest, TheFollowButtonChangesTheRecordAndLeavingSchedulesTheUpload)
{
    // Channel 1 carries two keys that a search result lacks, "top_pindao" and "unread_cnt", and
    // its description is empty. That makes it visible below whether the item was kept or built
    // anew.
    store(base::parseJson(R"({"ret":"1","list":[
        {"id":1,"kind":"drunmel_pd","title":"频道1","img_id":7001,"desc":"","top_pindao":1,"unread_cnt":"0"},
        {"id":3,"kind":"drunmel_pd","title":"频道3","img_id":7003,"desc":""},
        {"id":4,"kind":"drunmel_pd","title":"频道4","img_id":7004,"desc":""}]})")
              .value());
    auto screen = open();
    ASSERT_TRUE(screen);
    server().enqueue(kSearch, standin::Reply::json(page(1, 2)));
    search(*screen, "频道");
    answered(1);

    auto followed = row(*screen, 0);
    auto other = row(*screen, 1);
    ASSERT_TRUE(followed && other);
    EXPECT_EQ(followed->titleLabel()->text(), "频道1");
    EXPECT_EQ(followed->contentLabel()->text(), "简介1");
    EXPECT_EQ(followed->headImageView()->cornerRadius(), 5);
    EXPECT_TRUE(followed->headImageView()->clipsToBounds());
    EXPECT_EQ(followed->concernBtn()->currentTitle(), "已关注");
    // In this row the selected state means not followed, the reverse of the button in the channel
    // list row. Keep that in mind before sharing code between the two.
    EXPECT_FALSE(followed->concernBtn()->isSelected());
    EXPECT_EQ(other->concernBtn()->currentTitle(), "关注");
    EXPECT_TRUE(other->concernBtn()->isSelected());

    // Twice on the followed channel: unfollowed, then followed again as a short item at the end.
    ASSERT_TRUE(ui.tap(followed->concernBtn()));
    EXPECT_FALSE(PindaoCacher::isFocused(kKind, "1"));
    EXPECT_EQ(followed->concernBtn()->currentTitle(), "关注");
    EXPECT_TRUE(followed->concernBtn()->isSelected());
    ASSERT_TRUE(ui.tap(followed->concernBtn()));
    EXPECT_EQ(followed->concernBtn()->currentTitle(), "已关注");
    const base::Json list = PindaoCacher::getPindaoList().value();
    ASSERT_EQ(list.size(), 3u);
    // Unfollowing took channel 1 from the front, so 3 moved up; following it again put it last.
    EXPECT_EQ(base::stringValue(list[0], "id"), "3");
    // The new item is built from the search result: the id and the image id are numbers, the
    // description is now "简介1", and the two extra keys are gone.
    EXPECT_EQ(list[2],
        (base::Json{{"id", 1}, {"kind", kKind}, {"title", "频道1"}, {"img_id", 7001}, {"desc", "简介1"}}));
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());

    // Nothing goes up at a tap; leaving asks for the upload 30 seconds later.
    advance(60);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kUpload).empty());
    navigation->popViewController(false);
    ui.settle();
    // One second short of the delay nothing may go up; the single second added after that makes
    // the upload due.
    advance(PindaoCacher::kUploadDelay - 1);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kUpload).empty());
    advance(1);
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kUpload).size() == 1; }));
    // The "list" parameter is itself JSON text for an object with an inner "list". If it cannot be
    // parsed, the null put in its place fails the check below.
    const base::Json sent = base::parseJson(server().requests(kUpload)[0].param("list")).value_or(nullptr);
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(base::stringValue(sent["list"][2], "id"), "1");
}

// A result row shown again for another channel shows that channel's follow state, caption and colour.
TEST_F(ChannelSearchListTest, AReusedResultRowShowsTheFollowStateOfItsNewChannel)
{
    auto cell = SearchCell::make();
    // The last value is the follow state. True shows the followed caption with the button
    // unselected, and the second configure() must turn all of that round.
    cell->configure({"频道1", "简介1", "", true});
    EXPECT_EQ(cell->concernBtn()->currentTitle(), "已关注");
    EXPECT_FALSE(cell->concernBtn()->isSelected());
    EXPECT_EQ(cell->concernBtn()->borderColor(), ui::Color::rgb(150, 150, 150));
    cell->configure({"频道3", "", "", false});
    EXPECT_EQ(cell->titleLabel()->text(), "频道3");
    EXPECT_EQ(cell->contentLabel()->text(), "");
    EXPECT_EQ(cell->concernBtn()->currentTitle(), "关注");
    EXPECT_TRUE(cell->concernBtn()->isSelected());
    EXPECT_NE(cell->concernBtn()->borderColor(), ui::Color::rgb(150, 150, 150));
}

TEST_F(ChannelSearchListTest, LeavingWithoutATapStillUploadsAndARowOpensItsChannel)
{
    store(base::parseJson(R"({"ret":"1","list":[{"id":9,"kind":"drunmel_pd","title":"频道9"}]})").value());
    std::string opened;
    // Stands in for the channel screen and keeps the id it is opened with.
    ScreenRouter::shared().registerRoute(routes::kChannelLoader, [&](const base::Json& parameters) {
        opened = base::stringValue(parameters, "kind_id");
        return std::make_shared<ui::ViewController>();
    });
    auto screen = open();
    ASSERT_TRUE(screen);
    server().enqueue(kSearch, standin::Reply::json(page(123456789, 1)));
    search(*screen, "频道");
    answered(1);
    auto first = row(*screen, 0);
    ASSERT_TRUE(first);
    // The title belongs to the row and not to the button, so this tap opens the channel and leaves
    // the record alone.
    ASSERT_TRUE(ui.tap(first->titleLabel()));
    ui.settle();
    EXPECT_EQ(opened, "123456789");
    EXPECT_NE(navigation->topViewController(), screen);
    EXPECT_TRUE(PindaoCacher::getPindaoList().value().size() == 1);

    // Here the screen is left by another one opening on top of it, not by going back, and the
    // record did not change. The upload is still scheduled.
    advance(PindaoCacher::kUploadDelay);
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kUpload).size() == 1; }));
}

TEST_F(ChannelSearchListTest, TheSampleAnswersByKeyTenAPage)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    auto screen = open();
    ASSERT_TRUE(screen);
    search(*screen, "徒步");
    answered(1);
    // An empty result would let the loop below pass without checking a single row.
    ASSERT_FALSE(column(*screen, &ChannelSearchResult::name).empty());
    for (size_t i = 0; i < column(*screen, &ChannelSearchResult::name).size(); ++i) {
        // The key may stand in the name or in the description, so the two are searched as one
        // text.
        const std::string text
            = column(*screen, &ChannelSearchResult::name)[i] + column(*screen, &ChannelSearchResult::desc)[i];
        EXPECT_NE(text.find("徒步"), std::string::npos) << text;
    }
    EXPECT_LE(column(*screen, &ChannelSearchResult::name).size(), 10u);

    search(*screen, "没有这样的频道zzz");
    answered(2);
    EXPECT_TRUE(column(*screen, &ChannelSearchResult::name).empty());
}

} // namespace channel_search_list
