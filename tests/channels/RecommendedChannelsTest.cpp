/*
 * Covers the list of recommended channels, its loading from both ends and the page it stores for
 * the signed-in member. The shared fixture opens the screen, sends replies through pull-down and
 * pull-up and reports the offset last asked for. The tests compare two things after each load: the
 * ids in the rows and the ids in the stored page, which change under different conditions. The
 * remaining tests measure the row's layout and follow a tap to the channel's route.
 */
#include "PagedListFixture.h"

#include "channeladmin/public/RecommendPindaoTableCell.h"
#include "channels/lists/RecommendPindaoTableVC.h"

#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVUrlCacher.h"
#include "core/store/SQLDataBase.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "support/SettingsDocument.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace recommended_channels {

constexpr const char* kAction = "pindao/krv_app_tjpd";
// The key joins the action with the app_kind and the uid, the same values the request carries, so
// each member has a stored page of their own.
constexpr const char* kCacheKey = "pindao/krv_app_tjpd#app_kind:tolvex_10001#uid:20001";

// The fans count is passed as text, which lets a test send more digits than an integer type holds.
base::Json channel(int id, const std::string& fans = "12")
{
    return {{"id", id}, {"kind", "频道" + std::to_string(id)}, {"img_id", 7000 + id},
        {"desc", "说明" + std::to_string(id)}, {"user_num", fans}, {"cur_post_num", "3"}};
}

// Channels `first`.. `first + count - 1`.
base::Json page(int first, int count)
{
    base::Json list = base::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(channel(first + i));
    return {{"ret", 1}, {"list", list}};
}

// Reads the ids from the rows held by the screen; cachedIds() below reads them from the stored
// page, so the two can be seen to differ.
std::vector<std::string> ids(const RecommendPindaoTableVC& list)
{
    return paged_list::rowIds(list.dataList(), &Pindao::pindaoId);
}

std::vector<std::string> cachedIds()
{
    return paged_list::storedIds(kCacheKey, "id");
}

class RecommendedChannelsTest : public paged_list::PagedListTest<RecommendPindaoTableVC> {
protected:
    RecommendedChannelsTest()
        : PagedListTest(kAction)
    {
    }

    void SetUp() override
    {
        PagedListTest::SetUp();
        // The uid saved here is the one in kCacheKey; with another, the stored page would not be
        // found.
        ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("20001", "phone_uid"));
        // The screen's title contains this name, which is how "推荐的频道" comes about.
        editSetting([&](KRAppSetting& s) { s.pindaoName = "频道"; });
    }
};

TEST_F(RecommendedChannelsTest, TheMembersStoredPageShowsFirstAndTheReloadReplacesIt)
{
    // The page is stored before the screen opens, because it is shown while the first request is
    // still unanswered.
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kCacheKey, page(900, 2)));
    // Another member's stored page is never shown here.
    ASSERT_TRUE(
        KRVUrlCacher().insertUrlStr("pindao/krv_app_tjpd#app_kind:tolvex_10001#uid:20002", page(800, 1)));
    auto slow = standin::Reply::json(page(1, 15));
    // The reply is held so that the stored rows 900 and 901 can be seen before the reload puts its
    // own in their place.
    slow.hold = std::make_shared<standin::Hold>();
    open(slow, false);
    EXPECT_EQ(list->title(), "推荐的频道");
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"900", "901"}));
    EXPECT_NE(ui.findText("频道900"), nullptr);

    slow.hold->release();
    settle(1);
    // 15 rows, not 17: the reload replaces the stored rows instead of adding to them, and the
    // stored page is overwritten as well.
    EXPECT_EQ(ids(*list).size(), 15u);
    EXPECT_EQ(ids(*list).front(), "1");
    EXPECT_EQ(ui.findText("频道900"), nullptr);
    EXPECT_EQ(cachedIds().size(), 15u);
    EXPECT_FALSE(list->isPullDownRefreshing());

    const auto sent = server().requests(kAction).front();
    const std::vector<std::pair<std::string, std::string>> expected
        = {{"app_kind", "tolvex_10001"}, {"uid", "20001"}, {"gps_lng", LastPosition::shared().longitudeStr()},
            {"gps_lat", LastPosition::shared().latitudeStr()}, {"begin", "0"}, {"plen", "15"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent.param(key), value) << key;

    // A next page goes after the rows held and never touches the stored page.
    load(&PageLoader::loadMore, standin::Reply::json(page(16, 4)));
    EXPECT_EQ(lastBegin(), "15");
    EXPECT_EQ(ids(*list).size(), 19u);
    EXPECT_EQ(cachedIds().size(), 15u);
}

TEST_F(RecommendedChannelsTest, AnEmptyReloadEmptiesTheRowsButKeepsTheStoredPage)
{
    open(standin::Reply::json(page(1, 5)));
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_TRUE(list->dataList().empty());
    // An empty first page counts for the rows but is not stored, so the five channels from before
    // would still be shown at the next opening.
    EXPECT_EQ(cachedIds(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(RecommendedChannelsTest, AfterAFailedPullDownThePullUpReloadsFromTheStart)
{
    open(standin::Reply::json(page(1, 15)));
    load(&PageLoader::loadMore, standin::Reply::json(page(16, 15)));
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 0}, {"msg", "忙"}}));
    EXPECT_FALSE(list->loader()->header()->isRefreshing());
    // The header stops spinning but the flag stays set, because no first page has arrived yet. It
    // is this flag that makes the next load start over.
    EXPECT_TRUE(list->isPullDownRefreshing());
    EXPECT_EQ(ids(*list).size(), 30u);

    load(&PageLoader::loadMore, standin::Reply::json(page(50, 2)));
    // The pull-up asks from 0 although 30 rows are held. Its two channels then replace the rows
    // and the stored page and clear the flag, as a successful pull-down would.
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_FALSE(list->isPullDownRefreshing());
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"50", "51"}));
    EXPECT_EQ(cachedIds(), (std::vector<std::string>{"50", "51"}));
}

TEST_F(RecommendedChannelsTest, TheFooterTellsAFailureAndStopsQuietlyAtTheEnd)
{
    open(standin::Reply::json(page(1, 15)));
    auto footer = list->loader()->footer();
    // "not_have" marks the end of the list, not a failure: the footer shows no failure text, and
    // it is not put into its final state either, so it can be pulled again.
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_NE(footer->titleForState(footer->state()), "加载失败,请检查网络");
    EXPECT_NE(footer->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(ids(*list).size(), 15u);

    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"msg", "忙"}}));
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_EQ(footer->titleForState(footer->state()), "加载失败,请检查网络");
    EXPECT_EQ(ids(*list).size(), 15u);
}

// The post icon and count start after the fans text, which grows with its digits up to 100 points.
TEST_F(RecommendedChannelsTest, TheFansTextPushesThePostCountRightUpToItsLimit)
{
    // The largest count a channel record holds is wider than the limit.
    const std::vector<std::string> fans = {"8", "1328", "123456789", "9223372036854775807"};
    base::Json list = base::Json::array();
    // The last entry sends forty nines but is expected to read as the largest signed 64-bit
    // number, so a count beyond the range is capped instead of wrapping round or turning into 0.
    for (size_t i = 0; i < fans.size(); ++i)
        list.push_back(
            channel(static_cast<int>(i + 1), fans[i] == fans.back() ? std::string(40, '9') : fans[i]));
    open(standin::Reply::json({{"ret", 1}, {"list", list}}));
    // The local JSON array hides the fixture's member of the same name, hence this-> for the
    // screen from here on.
    auto& table = *this->list->tableView();

    double previous = 0;
    for (size_t i = 0; i < fans.size(); ++i) {
        SCOPED_TRACE(fans[i]);
        auto cell = std::dynamic_pointer_cast<RecommendPindaoTableCell>(
            this->list->cellForRowAtIndexPath(table, {0, static_cast<long>(i)}));
        ASSERT_NE(cell, nullptr);
        const ui::Rect text = cell->fansNum()->frame();
        const ui::Rect icon = cell->topicIco()->frame();
        const ui::Rect posts = cell->topicNum()->frame();
        EXPECT_EQ(cell->fansNum()->text(), fans[i]);
        EXPECT_EQ(cell->topicNum()->text(), "3");
        EXPECT_EQ(text.x(), 103);
        EXPECT_EQ(text.y(), 38);
        EXPECT_EQ(text.height(), 13);
        EXPECT_GT(text.width(), 0);
        EXPECT_LE(text.width(), RecommendPindaoTableCell::kWidestFansText);
        // Starting from 0, each text must be wider than the one before, which also rules out that
        // a shorter count already reaches the limit.
        EXPECT_GT(text.width(), previous) << "a wider count moves the icons right";
        // The positions chain from the fans text: at the 100-point limit it ends at 103 + 100 =
        // 203, the icon spans 213 to 226 and the post count starts at 231.
        EXPECT_EQ(icon, (ui::Rect{text.maxX() + 10, 38, 13, 12}));
        EXPECT_EQ(posts, (ui::Rect{icon.maxX() + 5, 38, 80, 13}));
        previous = text.width();
    }
    EXPECT_EQ(previous, RecommendPindaoTableCell::kWidestFansText);
    EXPECT_EQ(this->list->heightForRowAtIndexPath(table, {0, 0}), 90);
}

// A tapped row opens its channel on this screen's navigation (the channel's home is where the member
// follows it); a row outside the list opens nothing.
TEST_F(RecommendedChannelsTest, ARowTapOpensItsChannel)
{
    std::vector<std::string> opened;
    // The route is replaced with one that records the kind_id, so the tap is checked without
    // loading a channel.
    ScreenRouter::shared().registerRoute(routes::kChannelLoader, [&](const base::Json& parameters) {
        opened.push_back(base::stringValue(parameters, "kind_id"));
        return std::make_shared<ui::ViewController>();
    });
    open(standin::Reply::json(page(41, 3)));
    // The channels are 41, 42 and 43, so row 1 opens 42.
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    ui.settle();
    EXPECT_EQ(opened, std::vector<std::string>{"42"});
    EXPECT_NE(navigation->topViewController(), list);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // Only rows 0 to 2 exist; an index past the end and a negative one must both be ignored.
    list->intoUserPage(7);
    list->intoUserPage(-1);
    ui.settle();
    EXPECT_EQ(opened.size(), 1u);
}

// Replies wrong in shape or refusing: nothing breaks, the rows and the stored page stay, and the
// footer can be pulled again.
TEST_F(RecommendedChannelsTest, HostileRepliesKeepTheRowsAndTheFooterUsable)
{
    open(standin::Reply::json(page(1, 15)));
    const std::vector<std::string> rows = ids(*list);
    // The cases of this list are joined to the fixture's general ones, which get a function for
    // building pages in this list's format.
    const auto cases = paged_list::hostileReplies([](int first, int count) { return page(first, count); },
        {
            {"no \"ret\"", standin::Reply::json({{"list", page(80, 2)["list"]}})},
            {"\"ret\" an object", standin::Reply::json({{"ret", {{"a", 1}}}, {"list", page(80, 2)["list"]}})},
            {"\"list\" a text", standin::Reply::json({{"ret", 1}, {"list", "频道"}})},
            {"\"list\" an object", standin::Reply::json({{"ret", 1}, {"list", channel(80)}})},
        });
    // A fatal assertion inside the helper would only leave the helper, so the macro ends the test
    // here instead of going on with a half-run sequence.
    ASSERT_NO_FATAL_FAILURE(sendToBothEnds(cases, [&] {
        EXPECT_EQ(ids(*list), rows);
        EXPECT_EQ(cachedIds(), rows);
        EXPECT_FALSE(list->loader()->header()->isRefreshing());
        EXPECT_FALSE(list->loader()->footer()->isRefreshing());
        EXPECT_NE(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    }));

    // Items of the wrong types still make rows, and show.
    base::Json odd = base::Json::array();
    // Here the id is text and the other fields have unexpected types. The null entry after it
    // makes no row, and the last one has its id under "kind_id", so three entries become the two
    // rows 77 and 78.
    odd.push_back({{"id", "77"}, {"kind", 5}, {"img_id", "图"}, {"desc", nullptr}, {"user_num", {1, 2}},
        {"cur_post_num", {{"n", 1}}}});
    odd.push_back(nullptr);
    odd.push_back({{"kind_id", 78}});
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", "1"}, {"list", odd}}));
    EXPECT_EQ(lastBegin(), "0") << "the failed pull-downs before it still ask for the first page";
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"77", "78"}));
    // Building the cells matters too, since the odd values are turned into text and pictures
    // there.
    for (long row = 0; row < 2; ++row)
        EXPECT_NE(list->cellForRowAtIndexPath(*list->tableView(), {0, row}), nullptr);
}

} // namespace recommended_channels
