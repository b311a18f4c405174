/*
 * Checks the tab that lists followed channels in section 0 and two recommended ones in section 1,
 * from the pure merge of counts up to the screens it pushes. The merge tests call the static row
 * functions directly. The screen tests share a fixture whose stub server answers from fixture
 * members, so a test changes a member and the next request gets the new reply. A stored record and
 * cached recommendations have to be in place before open() builds the page, because the first rows
 * come from them. Time is moved by hand with advance(), which makes the delayed unfollow and
 * upload checkable to a tenth of a second.
 */
#include "channels/public/ChannelsScreens.h"
#include "channels/tabs/PlateCell.h"
#include "channels/tabs/PlateTableViewController.h"
#include "channels/tabs/ShequPindaoKindVC.h"
#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"
#include "uikit/controls/KRFocusTableCell.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/ScreenRouter.h"

#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "core/app/KRAppSetting.h"
#include "core/app/PindaoKindSwitch.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace velmora::test;

namespace plate_tab {

constexpr const char* kCounts = "pindao/user_pindaolist2";
constexpr const char* kDownload = "pindao/user_pindaolist";
constexpr const char* kRecommend = "pindao/krv_app_tjpd";
// A key in KRVUrlCacher, not a route the stub server answers. The request goes to kRecommend while
// its reply is kept under this key, so the two strings must not be merged into one.
constexpr const char* kRecommendCache = "pindao/get_tj_drunmel_pd";
constexpr const char* kUpload = "pindao/save_user_pindaolist";

// Builds an entry of the stored record: the id is a number and post_num is text. The kind says
// what sort of entry it is and the title holds the name, whereas in candidate() the kind is itself
// the name.
base::Json followed(long long id, const char* postNum = "1")
{
    return {{"id", id}, {"kind", "drunmel_pd"}, {"title", "关注" + std::to_string(id)}, {"img_id", 7},
        {"desc", "介绍"}, {"post_num", postNum}};
}

// Builds an entry as the server recommends it. The id sits under kind_id and is text, so following
// such a channel has to convert it before it matches the numeric ids of the record.
base::Json candidate(long id)
{
    return {{"kind_id", std::to_string(id)}, {"kind", "推荐" + std::to_string(id)}, {"img_id", "8"},
        {"desc", "推荐的频道"}, {"user_num", "12"}, {"post_num", "34"}};
}

base::Json candidates(std::initializer_list<long> ids)
{
    base::Json list = base::Json::array();
    for (long id : ids)
        list.push_back(candidate(id));
    return {{"ret", 1}, {"list", list}};
}

// Keeps the order of the draw, so callers can compare both which channels are shown and where.
std::vector<std::string> ids(const std::vector<std::shared_ptr<Pindao>>& channels)
{
    std::vector<std::string> out;
    for (const auto& channel : channels)
        out.push_back(channel->pindaoId);
    return out;
}

// The rows as the dictionaries they show: the item, with the counts set when an entry matched.
base::Json dictionaries(const std::vector<PlateRow>& rows)
{
    // The item is copied before the counts are written over it, so the source list keeps its
    // stored numbers and a test can compare against it afterwards. A row without an item becomes
    // an empty object.
    base::Json out = base::Json::array();
    for (const PlateRow& row : rows) {
        base::Json shown = row.item ? *row.item : base::Json::object();
        // An uncounted row must come out equal to its stored item, with no added keys; the merge
        // test compares the whole object.
        if (row.counted) {
            shown["post_num"] = row.post_num;
            shown["cur_post_num"] = row.cur_post_num;
            shown["user_num"] = row.user_num;
        }
        out.push_back(std::move(shown));
    }
    return out;
}

// The rows of `items` with `counts` merged, as the tab makes them.
base::Json merge(const base::Json& items, const base::Json& counts)
{
    // Two steps, in this order: rowsOfItems picks the items that become rows, then mergeCounts
    // changes those rows in place.
    std::vector<PlateRow> rows = PlateTableViewController::rowsOfItems(items);
    PlateTableViewController::mergeCounts(rows, counts);
    return dictionaries(rows);
}

// Reads ids as text, so the number 11 in a stored item compares equal to "11" in an expected list.
std::vector<std::string> rowIds(const base::Json& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(base::stringValue(row, "id"));
    return out;
}

// ---- The merge ------------------------------------------------------------------------------

TEST(PlateMergeTest, EachItemTakesTheLastEntryOfItsChannel)
{
    // 2 to the power 40 is 1099511627776, too large for 32 bits. An id narrowed to an int on the
    // way would no longer find its entry.
    const long long big = 1LL << 40;
    base::Json noCurrent = followed(11, "7");
    base::Json twice = followed(12, "3");
    twice["cur_post_num"] = "1";
    base::Json other = followed(13);
    other["kind"] = "other_kind";
    // Five items give three rows: the one of another kind and the plain string are dropped, and
    // the rest keep their order. The big id is therefore at index 2.
    const base::Json items = base::Json::array({noCurrent, twice, other, "junk", followed(big)});
    // Channel 12 appears twice, once with a text id and once with a numeric one, so both forms
    // must lead to the same channel. Id 99 belongs to no item and must not create a row.
    const base::Json counts = base::Json::array({
        {{"kind_id", "12"}, {"post_num", 5}, {"cur_post_num", "2"}, {"user_num", 9}},
        "junk",
        {{"kind_id", 12}, {"post_num", "8"}},
        {{"kind_id", std::to_string(big)}, {"cur_post_num", 4}},
        {{"kind_id", 99}, {"post_num", 1}},
    });

    const base::Json rows = merge(items, counts);

    ASSERT_EQ(rowIds(rows), (std::vector<std::string>{"11", "12", std::to_string(big)}));
    // No entry: the stored numbers stay, nothing is added.
    EXPECT_EQ(rows[0], noCurrent);
    // The later entry replaces the whole earlier one; its missing values give "0".
    EXPECT_EQ(rows[1]["post_num"], "8");
    // Three values compete here: "1" stored in the item, "2" in the first entry and nothing in the
    // second. The second entry wins as a whole, so the result is "0" and neither older number
    // shows through.
    EXPECT_EQ(rows[1]["cur_post_num"], "0");
    EXPECT_EQ(rows[1]["user_num"], "0");
    EXPECT_EQ(rows[1]["title"], "关注12");
    // The entry carries the number 4 and the row holds the text "4", since the counts are turned
    // into text when merged.
    EXPECT_EQ(rows[2]["cur_post_num"], "4");
    EXPECT_EQ(rows[2]["post_num"], "0");
}

TEST(PlateMergeTest, AnyCountsShapeLeavesTheItems)
{
    // The stored "7" is the marker: if an unusable counts value were taken for a match, a missing
    // post_num would turn it into "0".
    const base::Json items = base::Json::array({followed(11, "7")});
    for (const base::Json& counts : {base::Json(), base::Json("x"), base::Json::object(), base::Json(3),
             base::Json::array({nullptr, 1, base::Json::array(), {{"kind_id", base::Json::object()}}})}) {
        const base::Json rows = merge(items, counts);
        ASSERT_EQ(rows.size(), 1u) << counts.dump();
        EXPECT_EQ(rows[0]["post_num"], "7") << counts.dump();
    }
    // Items that are not a list give no rows at all, even when the counts are a proper, empty
    // list.
    EXPECT_TRUE(merge("not a list", base::Json::array()).empty());
}

// ---- The screen -----------------------------------------------------------------------------

class PlateTabTest : public ServiceTest {
protected:
    // Signs in the member 20001, the same uid whose record storeRecord() writes and which the
    // requests are expected to carry. The base set-up comes first, and the stub replies are
    // registered before a test opens a page, as opening already sends requests.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        channels::registerScreens();
        editSetting([&](KRAppSetting& s) { s.pindaoName = "频道"; });
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        // Downloads are refused, so the followed list under test is the one the test stored
        // itself.
        server().on(kDownload, [](const standin::Request&) { return standin::Reply::json({{"ret", 0}}); });
        server().on(kUpload, [](const standin::Request&) { return standin::Reply::json({{"ret", 1}}); });
        server().on(
            kRecommend, [this](const standin::Request&) { return standin::Reply::json(recommendReply); });
        // The lambda reads the fixture members when a request arrives, not when it is registered.
        // A non-empty countsText takes the place of countsReply, and countsStatus has an effect
        // only together with it.
        server().on(kCounts, [this](const standin::Request&) {
            auto reply = countsText.empty()
                ? standin::Reply::json(countsReply)
                : standin::Reply::text(countsText, "application/json", countsStatus);
            reply.delay = countsDelay;
            return reply;
        });
    }

    // Writes the member's record as an archive and then resets PindaoCacher, so that the next read
    // starts from the new file. The ASSERT leaves just this helper when it fails; the calling test
    // runs on.
    static void storeRecord(const base::Json& list)
    {
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject(base::Json{{"ret", "1"}, {"list", list}},
            PindaoFocusSQL::pathForUidForTesting("20001"), "PindaoFocus"));
        PindaoCacher::resetForTesting();
    }

    static void cacheRecommendations(const base::Json& reply)
    {
        ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kRecommendCache, reply));
    }

    // Can be called several times in a test; page, navigation and window are then replaced, and
    // cells fetched earlier belong to the old page. The seed is set before the window shows the
    // page, so the first draw of recommendations is repeatable too.
    void open(std::uint32_t seed = 1)
    {
        page = std::make_shared<PlateTableViewController>();
        page->seedRandom(seed);
        navigation = std::make_shared<ui::NavigationController>(page);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
        awaitCounts();
    }

    // Waits for the loading flag to drop, then for outstanding work, and settles the layout last
    // so that cells and frames reflect the reply. It also returns after a failed reply, as the
    // flag is cleared then as well.
    void awaitCounts()
    {
        EXPECT_TRUE(pumpUntil([&] { return !page->isLoadingNews(); }));
        waitUntilIdle();
        ui.settle();
    }

    // Settles first so that pending reloads are laid out. The result is null when the table has no
    // cell there or one of another class, which is why tests assert it before use.
    std::shared_ptr<PlateCell> followedCell(long row)
    {
        ui.settle();
        return std::dynamic_pointer_cast<PlateCell>(
            page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }

    std::shared_ptr<ShequPindaoTableCell> recommendedCell(long row)
    {
        ui.settle();
        return std::dynamic_pointer_cast<ShequPindaoTableCell>(
            page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 1)));
    }

    // Reads the stored record, not the rows of the page. The two differ for a second after a swipe
    // delete, and the tests compare them for that reason. A missing record counts as empty.
    static std::vector<std::string> recordIds()
    {
        std::vector<std::string> out;
        for (const auto& entry : PindaoCacher::getPindaoList().value_or(base::Json::array()))
            out.push_back(base::stringValue(entry, "id"));
        return out;
    }

    // By default the counts reply is accepted but empty, so rows show their stored numbers unless
    // a test says otherwise.
    base::Json countsReply = {{"ret", 1}, {"list", base::Json::array()}};
    std::string countsText;
    int countsStatus = 200;
    double countsDelay = 0;
    // Refused by default, so the recommendations on the page come from what a test put in the
    // cache.
    base::Json recommendReply = {{"ret", 0}};

    UIDriver ui;
    std::shared_ptr<PlateTableViewController> page;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(PlateTabTest, FollowedRowsShowTodaysCountsAndKeepStoredNumbersWithout)
{
    // Without a title the row falls back to its kind, which is why "drunmel_pd" is expected as its
    // name below.
    base::Json untitled = followed(12, "3");
    untitled.erase("title");
    storeRecord(base::Json::array({followed(11, "7"), untitled}));
    // Both entries are for channel 12 and the later one counts: 3000 topics, 4 of them today, and
    // 5120 fans. Channel 11 has no entry, so it keeps its stored 7 and shows no badge.
    countsReply = {{"ret", 1},
        {"list",
            base::Json::array({{{"kind_id", "12"}, {"post_num", 20}, {"cur_post_num", 3}, {"user_num", 5}},
                {{"kind_id", 12}, {"post_num", "3000"}, {"cur_post_num", "4"}, {"user_num", "5120"}}})}};
    open();

    ASSERT_EQ(server().requests(kCounts).size(), 1u);
    EXPECT_EQ(server().requests(kCounts)[0].param("uid"), "20001");
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    auto plain = followedCell(0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->titleLabel()->text(), "关注11");
    EXPECT_EQ(plain->topicNum()->text(), "7");
    EXPECT_TRUE(plain->comment()->isHidden());

    auto counted = followedCell(1);
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->titleLabel()->text(), "drunmel_pd");
    EXPECT_EQ(counted->topicNum()->text(), "3000");
    EXPECT_EQ(counted->commentStr(), "今天:4话题");
    // In English the words are spaced ("Today:4Topics" before).
    QLLocalizable::setUserlanguage("en");
    // The badge text is put together when a row is configured, so the visible rows are reloaded
    // after the language changes.
    page->tableView()->reloadData();
    ui.settle();
    ASSERT_TRUE(followedCell(1));
    EXPECT_EQ(followedCell(1)->commentStr(), "Today: 4 topics");
    QLLocalizable::setUserlanguage("zh-Hans");
    page->tableView()->reloadData();
    ui.settle();
    // Fetched again because a reload may give the row a different view.
    counted = followedCell(1);
    ASSERT_TRUE(counted);
    EXPECT_FALSE(counted->comment()->isHidden());
    // The badge hugs its text at the top right of the row.
    const ui::Rect badge = counted->comment()->frame();
    EXPECT_DOUBLE_EQ(badge.maxX(), counted->bounds().width() - 8);
    EXPECT_DOUBLE_EQ(badge.y(), 8);
    EXPECT_LE(badge.height(), 14);
    // Counts of thousands show whole, the topic icon after the fans' count; short ones keep their width.
    EXPECT_EQ(counted->fansNum()->text(), "5120");
    // A cut label would still return the full text(), so the drawn text is what tells whether
    // "5120" and "3000" fit.
    for (const auto& count : {counted->fansNum(), counted->topicNum()})
        EXPECT_FALSE(count->drawnText()->cut) << count->text();
    EXPECT_EQ(counted->topicIco()->frame().x(), counted->fansNum()->frame().maxX() + 8);
    // A single digit keeps the width of 26, so growing for long counts must not shrink the label
    // for short ones.
    EXPECT_EQ(plain->topicNum()->frame().width(), 26);
    // The swipe content covers its own row only, never the next one.
    for (const auto& cell : {plain, counted}) {
        EXPECT_EQ(ui.frameOf(*cell->cellContentView()).height(), 95);
        EXPECT_EQ(ui.frameOf(*cell->cellContentView()).width(), cell->bounds().width());
    }
}

TEST_F(PlateTabTest, HostileCountsRepliesKeepTheRowsAndTheNextAskGoesOut)
{
    struct Case {
        const char* name;
        base::Json body;
        std::string text;
        int status;
    };
    // The last two cases have a null body because their text is not empty and is sent instead. The
    // others leave the text empty, so their JSON body is sent with the default status.
    const Case cases[] = {
        {"refused", {{"ret", 0}, {"msg", "no"}}, "", 200},
        {"session error", {{"ret", 0}, {"msg", "session_error"}}, "", 200},
        {"list not a list", {{"ret", 1}, {"list", "x"}}, "", 200},
        {"entries of any type",
            {{"ret", "1"}, {"list", base::Json::array({1, nullptr, "a", {{"kind_id", {}}}})}}, "", 200},
        {"ret of another type", {{"ret", base::Json::array()}}, "", 200},
        {"not JSON", nullptr, "<html>", 200},
        {"server error", nullptr, "oops", 500},
    };
    storeRecord(base::Json::array({followed(11, "7"), followed(12, "3")}));
    open();
    // Taken after open(), which has already asked once. Counting from here makes the loop
    // independent of how many requests opening sends.
    size_t asked = server().requests(kCounts).size();
    for (const Case& c : cases) {
        countsReply = c.body;
        countsText = c.text;
        countsStatus = c.status;
        page->requestNEWS();
        awaitCounts();
        // One more request per case shows that the previous bad reply cleared the loading flag; a
        // flag left set would swallow this request and the count would stay behind.
        EXPECT_EQ(server().requests(kCounts).size(), ++asked) << c.name;
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2) << c.name;
        auto cell = followedCell(0);
        ASSERT_TRUE(cell) << c.name;
        EXPECT_EQ(cell->topicNum()->text(), "7") << c.name;
    }

    // A time-out ends the request too: the next one goes out.
    countsReply = {{"ret", 1}, {"list", base::Json::array({{{"kind_id", 11}, {"post_num", 99}}})}};
    countsText.clear();
    countsStatus = 200;
    // The reply is held for 5 seconds against a limit of 1, and time moves on by 2: past the
    // limit, but before the reply. The row must therefore still show 7, although the waiting reply
    // says 99.
    countsDelay = 5;
    NetRequest::setTimeoutForTesting(1);
    page->requestNEWS();
    advance(2);
    ASSERT_TRUE(pumpUntil([&] { return !page->isLoadingNews(); }));
    NetRequest::setTimeoutForTesting(0);
    EXPECT_EQ(followedCell(0)->topicNum()->text(), "7");
    countsDelay = 0;
    // The same reply without the delay now gets through, and 99 replaces 7. This shows that the
    // time-out left the page able to ask again.
    page->requestNEWS();
    awaitCounts();
    EXPECT_EQ(followedCell(0)->topicNum()->text(), "99");
}

TEST_F(PlateTabTest, OneCountsRequestAtATimeAndNoneWithoutAMember)
{
    storeRecord(base::Json::array({followed(11)}));
    // The delay keeps a request under way long enough for the second requestNEWS() to meet the
    // loading flag. With an immediate reply both calls might go out.
    countsDelay = 0.3;
    open();
    const size_t asked = server().requests(kCounts).size();
    countsDelay = 0.3;
    page->requestNEWS();
    ASSERT_TRUE(page->isLoadingNews());
    page->requestNEWS();
    awaitCounts();
    EXPECT_EQ(server().requests(kCounts).size(), asked + 1);

    // No member and no device id: no rows, no request, no flag.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", ""}, {"session_id", ""}}));
    // Reads the rows again for the member who is now gone. The request after it must leave the
    // flag unset: nothing would be sent, so no reply could ever clear it.
    page->disposeData();
    page->requestNEWS();
    EXPECT_FALSE(page->isLoadingNews());
    waitUntilIdle();
    EXPECT_EQ(server().requests(kCounts).size(), asked + 1);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(PlateTabTest, RecommendationsShowTwoUnfollowedChannels)
{
    struct Case {
        const char* name;
        base::Json cached;
        size_t shown;
        bool labelHidden;
        bool changeHidden;
    };
    // At most two channels show. The change button needs more than two candidates left after the
    // followed ones are removed: {21, 11, 22} leaves 21 and 22 and hides it, five candidates show
    // it. The label is hidden when nothing is shown.
    const Case cases[] = {
        {"no cached reply", nullptr, 0, true, true},
        {"none", candidates({}), 0, true, true},
        {"two", candidates({21, 22}), 2, false, true},
        // 11 is followed: two remain.
        {"three with a followed one", candidates({21, 11, 22}), 2, false, true},
        {"five", candidates({21, 22, 23, 24, 25}), 2, false, false},
        {"entries of any type", {{"ret", 1}, {"list", base::Json::array({1, "x", nullptr, candidate(21)})}},
            1, false, true},
        {"a list of another type", {{"ret", 1}, {"list", "x"}}, 0, true, true},
    };
    storeRecord(base::Json::array({followed(11)}));
    for (const Case& c : cases) {
        // The first case runs before anything is cached.
        if (!c.cached.is_null())
            cacheRecommendations(c.cached);
        // A new page for every case, so each one draws from the reply cached just before it and
        // not from an earlier draw.
        open();
        EXPECT_EQ(page->displayPindaos().size(), c.shown) << c.name;
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), static_cast<long>(c.shown)) << c.name;
        const std::vector<std::string> shown = ids(page->displayPindaos());
        const std::set<std::string> distinct(shown.begin(), shown.end());
        // Compares the set's size with the count, so the same channel drawn twice fails here even
        // if the number of rows is right.
        EXPECT_EQ(distinct.size(), c.shown) << c.name;
        EXPECT_EQ(distinct.count("11"), 0u) << c.name;
        page->changeView();
        EXPECT_EQ(page->recommendLabel()->isHidden(), c.labelHidden) << c.name;
        EXPECT_EQ(page->changeBtn()->isHidden(), c.changeHidden) << c.name;
    }
}

TEST_F(PlateTabTest, ARecommendedRowShowsItsChannelAndAReusedFollowedRowDropsItsBadge)
{
    storeRecord(base::Json::array({followed(11)}));
    cacheRecommendations(candidates({21}));
    open();
    auto recommended = recommendedCell(0);
    ASSERT_TRUE(recommended);
    EXPECT_EQ(recommended->titleLabel()->text(), "推荐21");
    EXPECT_EQ(recommended->fansNum()->text(), "12");
    EXPECT_EQ(recommended->topicNum()->text(), "34");
    EXPECT_EQ(recommended->content()->text(), "推荐的频道");
    EXPECT_FALSE(recommended->concernBtn()->isSelected());

    // The same row view shown again for a channel without today's topics hides the badge.
    auto row = followedCell(0);
    ASSERT_TRUE(row);
    const base::Json busy = followed(12, "3"), quiet = followed(13, "9");
    // The values after the flag are total topics, today's topics and fans: "30", "4" and "6".
    // Today's 4 is what brings up the badge.
    row->configure({&busy, true, "30", "4", "6"});
    EXPECT_FALSE(row->comment()->isHidden());
    EXPECT_EQ(row->fansNum()->text(), "6");
    // With the item alone the row is uncounted. The badge and its text have to be reset
    // explicitly, since the view still holds those of the channel before, and the topic number
    // comes from the stored "9".
    row->configure({&quiet});
    EXPECT_TRUE(row->comment()->isHidden());
    EXPECT_EQ(row->commentStr(), "");
    EXPECT_EQ(row->titleLabel()->text(), "关注13");
    EXPECT_EQ(row->topicNum()->text(), "9");
}

TEST_F(PlateTabTest, ChangeDrawsTwoAgainFromAllFive)
{
    cacheRecommendations(candidates({21, 22, 23, 24, 25}));
    open(7);
    std::set<std::string> seen;
    bool cameBack = false;
    std::vector<std::string> last = ids(page->displayPindaos());
    // Thirty taps from a fixed seed. If the draws are even, a pair out of five misses both
    // channels of the previous pair 3 times in 10, so thirty misses in a row are practically
    // impossible.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(ui.tap("换一换"));
        ui.settle();
        const std::vector<std::string> now = ids(page->displayPindaos());
        ASSERT_EQ(now.size(), 2u);
        ASSERT_NE(now[0], now[1]);
        for (const auto& id : now) {
            seen.insert(id);
            // Compared with the pair before it, starting with the one drawn on opening. A draw
            // that left out the channels just shown would never set this.
            cameBack |= std::find(last.begin(), last.end(), id) != last.end();
        }
        last = now;
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_TRUE(cameBack);
}

TEST_F(PlateTabTest, TheRecommendationRequestFillsTheOlderCacheKey)
{
    cacheRecommendations(candidates({21}));
    recommendReply = {{"ret", 0}};
    open();
    // open() waits for the counts alone, so the recommendation request needs a wait of its own
    // before it is read.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kRecommend).empty(); }));
    waitUntilIdle();
    const standin::Request sent = server().requests(kRecommend)[0];
    EXPECT_EQ(sent.param("begin"), "0");
    EXPECT_EQ(sent.param("plen"), "50");
    EXPECT_EQ(sent.param("uid"), "20001");
    // A refused reply changes nothing.
    EXPECT_EQ(ids(page->displayPindaos()), (std::vector<std::string>{"21"}));

    // Hands the reply to the page directly, without a second request. The page must both replace
    // the cached list, whose first channel turns from 21 to 31, and draw again from it at once.
    page->handleRecommendReply(
        ActionRequest::read<channelactions::FetchRecommendedChannels>(candidates({31, 32})));
    ui.settle();
    EXPECT_EQ(
        base::stringValue(KRVUrlCacher().queryByUrlStr(kRecommendCache).value()["list"][0], "kind_id"), "31");
    EXPECT_EQ(page->displayPindaos().size(), 2u);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 2);
}

TEST_F(PlateTabTest, FollowMovesTheChannelToTheFollowedRowsAtOnceAndUploadsLater)
{
    storeRecord(base::Json::array({followed(11)}));
    cacheRecommendations(candidates({21, 22}));
    open();
    auto cell = recommendedCell(0);
    ASSERT_TRUE(cell);
    // Read from the page, because either of the two candidates may be drawn into the first row.
    const std::string chosen = page->displayPindaos()[0]->pindaoId;
    EXPECT_FALSE(cell->concernBtn()->isSelected());
    ASSERT_TRUE(ui.tap(cell->concernBtn()));
    ui.settle();

    // The new channel goes after the ones already followed. It also leaves the recommendations,
    // and with two candidates in all just the other one remains.
    EXPECT_EQ(rowIds(dictionaries(page->rows())), (std::vector<std::string>{"11", chosen}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_EQ(page->displayPindaos().size(), 1u);
    EXPECT_NE(page->displayPindaos()[0]->pindaoId, chosen);
    // Stored as an integer number.
    EXPECT_TRUE(PindaoCacher::getPindaoList().value()[1]["id"].is_number_integer());

    // The upload waits 30 seconds after the change: nothing may be sent at 29.9, and the last 0.1
    // releases it. Waiting for idle first makes sure that a request sent too early would have been
    // seen.
    advance(29.9);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kUpload).empty());
    advance(0.1);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kUpload).empty(); }));
}

TEST_F(PlateTabTest, SwipeDeleteRemovesTheRowAtOnceAndUnfollowsASecondLater)
{
    storeRecord(base::Json::array({followed(11), followed(12)}));
    open();
    auto cell = followedCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rightButtonTitles(), (std::vector<std::string>{"Delete"}));
    // Calls the page's handler as the cell would, with button 0 for the delete. The row goes at
    // once, while the record still holds both channels.
    page->buttonTouchedOnCell(*cell, ui::IndexPath::forRow(0, 0), 0);
    EXPECT_EQ(rowIds(dictionaries(page->rows())), (std::vector<std::string>{"12"}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"11", "12"}));

    // 0.9 and 0.1 add up to the second after which the record loses channel 11. The unsent change
    // is marked then, and the upload follows 30 seconds later.
    advance(0.9);
    EXPECT_EQ(recordIds().size(), 2u);
    advance(0.1);
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"12"}));
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());
    advance(30);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kUpload).empty(); }));
    // Lets the accepted upload finish, so the unsent mark is gone before the last check. Otherwise
    // that check could not tell an old mark from a new one.
    waitUntilIdle();

    // Other buttons do nothing; a channel already gone from the record uploads nothing.
    page->buttonTouchedOnCell(*cell, ui::IndexPath::forRow(0, 0), 1);
    EXPECT_EQ(dictionaries(page->rows()).size(), 1u);
    PlateTableViewController::cancelConcernwithPindaoId("11");
    EXPECT_FALSE(PindaoCacher::hasUnsentChange());
}

TEST_F(PlateTabTest, NoReloadWhileCoveredUntilItShowsAgain)
{
    storeRecord(base::Json::array({followed(11)}));
    open();
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    ui.settle();
    // The record changes behind the covering page. disposeData() then brings the page's rows up to
    // two, while the table keeps showing one until the page is back on screen.
    ASSERT_TRUE(PindaoCacher::focusPindao("新频道", PindaoCacher::kPindaoFocusKind, 13, 7, std::nullopt));
    page->disposeData();
    EXPECT_EQ(dictionaries(page->rows()).size(), 2u);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);

    navigation->popViewController(false);
    ui.settle();
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
}

// "I Follow the community Channel" was cut in the 120 points the Chinese title takes: the title has
// the header's width, a longer one shrinking.
TEST_F(PlateTabTest, TheFollowedChannelsTitleShowsWholeInEveryLanguage)
{
    // Adds a language with longer words than the real ones, so the title is also tested at a
    // length the shipped translations may not reach.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"我", "Me "}, {"关注", "Following"}, {"的社区", "in the neighbourhood community, the "},
            {"频道", "Channels and circles"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // The title uses names held in the settings, so these are translated again after each
        // change of language and before the page is built.
        editSetting([&](KRAppSetting& s) {
            s.unfocusName = QLLocalizable::localizedString("关注");
            s.pindaoName = QLLocalizable::localizedString("频道");
        });
        open();
        const auto header = page->attentionView();
        ASSERT_FALSE(header->subviews().empty());
        // Relies on the title being the first subview of the header; a view inserted before it
        // makes the cast or the checks below fail.
        const auto title = std::dynamic_pointer_cast<ui::Label>(header->subviews().front());
        ASSERT_TRUE(title);
        const auto drawn = title->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << drawn->text;
        EXPECT_LE(title->frame().maxX(), header->bounds().width() - 8);
        EXPECT_GE(title->frame().minY(), 0);
        EXPECT_LE(title->frame().maxY(), header->bounds().height());
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(PlateTabTest, TheCommunityPagerHasItsPagesByTheSettings)
{
    struct Case {
        bool openKinds;
        bool createLimit;
        std::vector<std::string> titles;
    };
    // The creation limit removes the third page. The kinds switch leaves the titles as they are
    // and changes just the class of the first page, which the isScreen check tells apart.
    const std::vector<Case> cases = {
        {false, false, {"社区频道", "附近热点", "创建频道"}},
        {true, false, {"社区频道", "附近热点", "创建频道"}},
        {false, true, {"社区频道", "附近热点"}},
    };
    open();
    for (const Case& c : cases) {
        // A shared switch, so it is set for every case and not left at what the one before chose.
        PindaoKindSwitch::shared().openPindaoKind = c.openKinds;
        editSetting([&](KRAppSetting& s) { s.isCreatePindaoLimit = c.createLimit; });
        page->shequPindao();
        ui.settle();
        auto pager = std::dynamic_pointer_cast<PXSlideSegmentController>(navigation->topViewController());
        ASSERT_TRUE(pager);
        EXPECT_TRUE(pager->hidesBottomBarWhenPushed);
        EXPECT_EQ(pager->title(), "频道");
        std::vector<std::string> titles;
        for (const auto& child : pager->viewControllers())
            titles.push_back(child->title());
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(ScreenRouter::isScreen(
                      pager->viewControllers()[0], c.openKinds ? "ShequPindaoKindVC" : "ShequPindaoTableVC"),
            true);
        // Takes the pager off again, so that the next case finds the tab on top and pushes a new
        // pager with its own settings.
        navigation->popViewController(false);
        ui.settle();
    }
}

// "Community Chan⋯": a title longer than its third of the bar shrinks to show whole. The categories,
// laid out for a page that starts under the bar, left a 72-point blank below the titles and ran past
// the screen's bottom; in the pager they fill the page, and under the bar they keep their place.
TEST_F(PlateTabTest, TheCommunityPagerShowsItsTitlesWholeAndItsCategoriesInThePage)
{
    PindaoKindSwitch::shared().openPindaoKind = true;
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        editSetting([&](KRAppSetting& s) {
            s.pindaoName = QLLocalizable::localizedString("频道");
            s.isCreatePindaoLimit = false;
        });
        open();
        page->shequPindao();
        ui.settle();
        auto pager = std::dynamic_pointer_cast<PXSlideSegmentController>(navigation->topViewController());
        ASSERT_TRUE(pager);
        // Three titles, because the creation limit is switched off above; each then has a third of
        // the bar.
        ASSERT_EQ(pager->currIndextcells().size(), 3u);
        for (const auto& cell : pager->currIndextcells()) {
            const auto drawn = cell->titleLabel()->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
        }
        auto kinds = std::dynamic_pointer_cast<ShequPindaoKindVC>(pager->viewControllers()[0]);
        ASSERT_TRUE(kinds);
        const ui::Rect browser = ui.frameOf(*kinds->pkView());
        const ui::Rect slide = ui.frameOf(*pager->slideView());
        // Equal top and bottom edges rule out both a blank strip under the titles and an overrun
        // at the bottom. The check against the screen's height then covers the pager itself.
        EXPECT_EQ(browser.minY(), slide.minY());
        EXPECT_EQ(browser.maxY(), slide.maxY());
        EXPECT_LE(browser.maxY(), ui::Screen::main().bounds().height());
        navigation->popViewController(false);
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");

    // Pushed on its own the page starts under the bar: the categories start 72 points down.
    auto alone = std::make_shared<ShequPindaoKindVC>();
    navigation->pushViewController(alone, false);
    ui.settle();
    EXPECT_EQ(ui.frameOf(*alone->pkView()).minY(), ShequPindaoKindVC::kTop);
}

} // namespace plate_tab
