/*
 * Drives the picture home of a channel inside a window, with queued server replies, and checks its
 * tiles, header, paging, stored page, edit button and the way to the composer. The fixture pushes
 * the screen and starts its refresh controls; each such step queues a reply, triggers the request
 * and waits until the answer is handled. The tests then compare the tile list and layout with the
 * page kept in the store. A second fixture adds a composer route that keeps its parameters, so the
 * album and camera paths can be followed to the pictures handed over. A reply has to be queued
 * before the action that asks for it.
 */
#include "channels/home/PindaoThemeTitleView.h"
#include "channels/waterfall/KRWaterfallVC.h"

#include "web/routes/ComposerRoutes.h"

#include "composer/public/WaitUploadImage.h"

#include "web/routes/PostpageRoutes.h"

#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "kits/Camera.h"
#include "kits/PhotoAlbum.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace picture_home_test {

using standin::Reply;

constexpr const char* kLatest = "lbbs/new_bbs_posts2_img";
constexpr const char* kHot = "lbbs/hot_bbs_posts2_img";
constexpr const char* kPinned = "lbbs/bbs_tag_post2";
// The key is not the request's action: it has no "_img" and ends in the channel id. The id has to
// match the one open() passes, or cachedPage() looks in the wrong place.
constexpr const char* kCacheKey = "lbbs/new_bbs_posts2#id:3301";

// A list item with one picture of `w` × `h` stored pixels (twice its display size).
base::Json item(long id, double w, double h, const std::string& content = "晚霞")
{
    // The picture's id is derived from the post's: post 3 gets picture "9003", and its sizes sit
    // under "w9003" and "h9003".
    const std::string picture = std::to_string(9000 + id);
    return {{"post_id", id}, {"subject", "题" + std::to_string(id)}, {"content", content},
        {"img_list", base::Json::array({picture})}, {"img_wh", {{"w" + picture, w}, {"h" + picture, h}}}};
}

// A page of `count` landscape pictures, ids from `first`.
base::Json page(long first, long count)
{
    base::Json list = base::Json::array();
    // Ids run on without gaps, so page(11, 10) gives posts 11 to 20 and a tile's id tells which
    // page brought it.
    for (long i = 0; i < count; ++i)
        list.push_back(item(first + i, 400, 300));
    return {{"ret", 1}, {"msg", "ok"}, {"list", list}};
}

// Pinned posts have ids from 700 and no pictures. pinned(0) is a successful reply with an empty
// list, which the header treats differently from a refusal.
base::Json pinned(long count)
{
    base::Json list = base::Json::array();
    for (long i = 0; i < count; ++i)
        list.push_back({{"post_id", 700 + i}, {"subject", "置顶" + std::to_string(i)}});
    return {{"ret", 1}, {"list", list}};
}

// Holds the window and the screen under test, and records where the screen leads: `opened` gets
// the parameters of post pages, `logins` counts visits to the login route.
class PictureHomeTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Later checks compare Chinese titles such as "热门话题" and "从相册选择", so the language is set
        // before any screen is built.
        QLLocalizable::initUserLanguageToChinese();
        auto& router = ScreenRouter::shared();
        router.registerRoute(routes::kLogin, [this](const base::Json&) {
            ++logins;
            return std::make_shared<ui::ViewController>();
        });
        // The parameters are copied out because the test reads them after the route has returned.
        // The bare controller only gives the router something to show.
        router.registerRoute(postpage::kPostRoute, [this](const postpage::PostPageParams& params) {
            opened.push_back(params.parameters);
            return std::make_shared<ui::ViewController>();
        });
        root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Stores member 20001, the id the permission test looks up. Tests that need a member call this
    // before they open the screen. A failed assertion leaves only this helper, not the test that
    // called it.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // Pushes the home of channel 3301 with its first page answered by `first`.
    void open(Reply first = Reply::json(page(1, 10)))
    {
        screen = std::make_shared<KRWaterfallVC>(channels::ChannelHomeParams{.kindId = "3301"});
        // Only the request for the newest posts gets a reply here. A test that cares about the
        // pinned posts queues their reply before calling open().
        answer(kLatest, std::move(first), [&] {
            navigation->pushViewController(screen, false);
            ui.settle();
        });
    }

    // Serves `reply` to the next request of `action` that `trigger` causes, and waits until it is handled.
    standin::Request answer(const std::string& action, Reply reply, const std::function<void()>& trigger)
    {
        // Counted before the trigger, so that an earlier request of the same action cannot end the
        // wait.
        const size_t before = server().requests(action).size();
        server().enqueue(action, std::move(reply));
        trigger();
        // A function that returns a value cannot use ASSERT_TRUE, so a time-out is recorded and
        // the helper carries on.
        EXPECT_TRUE(pumpUntil([&] { return server().requests(action).size() > before; }));
        // A request seen by the server is not yet a reply handled by the screen, so the wait goes
        // on until the work is done and the views have settled.
        waitUntilIdle();
        ui.settle();
        auto requests = server().requests(action);
        // back() on an empty vector is undefined, hence the empty request when nothing ever
        // arrived.
        return requests.empty() ? standin::Request{} : requests.back();
    }

    // Starts the refresh control itself, so its turning and stopping are covered too. `action` has
    // to name the order now chosen: once the hot posts are shown, a wait for kLatest would run
    // out.
    standin::Request pullDown(Reply reply, const std::string& action = kLatest)
    {
        return answer(action, std::move(reply), [&] { screen->tiles().refreshHeader()->beginRefreshing(); });
    }

    standin::Request loadMore(Reply reply, const std::string& action = kLatest)
    {
        return answer(action, std::move(reply), [&] { screen->tiles().refreshFooter()->beginRefreshing(); });
    }

    // Ids in the order of the tiles. Posts that make no tile are not among them, so a position
    // here is also the item number for tileFrame().
    std::vector<std::string> tileIds()
    {
        std::vector<std::string> ids;
        for (const auto& post : screen->tiles().dataList())
            ids.push_back(post->postId);
        return ids;
    }

    // Asks the layout instead of the cells, so a tile need not be on screen. An item the layout
    // does not know gives an empty rectangle, which fails the size checks without a null access.
    ui::Rect tileFrame(long item)
    {
        auto attributes
            = screen->tiles().layout()->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(item, 0));
        return attributes ? attributes->frame : ui::Rect{};
    }

    // Reads the store anew on each call, so a check after a load sees what that load wrote. No
    // value means that nothing is stored under the key.
    std::optional<base::Json> cachedPage() { return KRVUrlCacher().queryByUrlStr(kCacheKey); }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    // Set by open(), or by the test itself. The helpers above use it unchecked, so none of them
    // may run before that.
    std::shared_ptr<KRWaterfallVC> screen;
    std::vector<base::Json> opened;
    int logins = 0;
};

// The layout scales a tile's size to the column: only the ratio counts, so the clamps and the extra
// height for a second line of text are what set a tile's shape.
TEST_F(PictureHomeTest, ATilesSizeIsItsPictureClampedWithRoomForASecondLine)
{
    const std::string oneLine = "晚霞";
    const std::string twoLines = "太阳落山前十分钟，整条山脊都被染成了金色，等了很久。";
    struct Case {
        const char* name;
        base::Json record;
        gfx::Size size;
    };
    const base::Json noSizes = {{"post_id", 1}, {"content", oneLine}, {"img_list", {"5"}}};
    // 200 × 2000 stored pixels are 100 × 1000 on display, and the height comes down to 250; 2000 ×
    // 200 comes down to a width of 250 in the same way. Long text adds 10 to the height, even to
    // an unknown size: 250 becomes 260 and 0 becomes 10. Numbers sent as text count, but one
    // missing, negative or wrongly typed side makes both sides 0.
    const Case cases[] = {
        {"tall", item(1, 200, 2000, oneLine), {100, 250}},
        {"wide", item(1, 2000, 200, oneLine), {250, 100}},
        {"within the clamps", item(1, 400, 300, oneLine), {200, 150}},
        {"unknown", noSizes, {0, 0}},
        {"width only", {{"content", oneLine}, {"img_list", {"5"}}, {"img_wh", {{"w5", 300}}}}, {0, 0}},
        {"sizes as text",
            {{"content", oneLine}, {"img_list", {"5"}}, {"img_wh", {{"w5", "200"}, {"h5", "2000"}}}},
            {100, 250}},
        {"sizes of a wrong type",
            {{"content", oneLine}, {"img_list", {"5"}}, {"img_wh", {{"w5", {1}}, {"h5", {{"a", 1}}}}}},
            {0, 0}},
        {"negative sizes",
            {{"content", oneLine}, {"img_list", {"5"}}, {"img_wh", {{"w5", -200}, {"h5", 300}}}}, {0, 0}},
        {"no picture", {{"content", oneLine}}, {0, 0}},
        {"two lines", item(1, 200, 2000, twoLines), {100, 260}},
        {"two lines, unknown size", {{"content", twoLines}, {"img_list", {"5"}}}, {0, 10}},
        // The picture tags are not text.
        {"a long tag", item(1, 400, 300, oneLine + "[img:12345678901234567890123456789012345]"), {200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record goes through the parser, so the reading of odd sizes is tested together with
        // the rule for the tile's shape.
        auto post = Post::getPostByJson(c.record);
        const gfx::Size size = KRWaterfallVC::tileSize(*post, 375);
        EXPECT_DOUBLE_EQ(size.width, c.size.width);
        EXPECT_DOUBLE_EQ(size.height, c.size.height);
    }
}

// Two columns of (375 − 10 − 5) / 2 upright, three on the side; a tile of unknown size is a square of
// the column, never a division by zero; posts without pictures make no tile but still count for the
// next page's offset.
TEST_F(PictureHomeTest, TilesFillTwoColumnsUprightAndThreeOnTheSide)
{
    base::Json first = page(1, 4);
    // Index 1 is post 2, because the ids start at 1. Its clamped shape is 100 × 250, so the second
    // column becomes much longer than the first.
    first["list"][1] = item(2, 200, 2000);
    first["list"][2]
        = {{"post_id", 3}, {"content", "尺寸丢了"}, {"img_list", {"9003"}}, {"img_wh", {{"w9003", 300}}}};
    first["list"].push_back({{"post_id", 5}, {"content", "没有图"}, {"img_list", nullptr}});
    // Post 6 does have a picture, but 100 stored pixels are only 50 on display, and it makes no
    // tile either.
    first["list"].push_back({{"post_id", 6}, {"content", "小图"}, {"img_list", {"9006"}},
        {"img_wh", {{"w9006", 100}, {"h9006", 100}}}});
    open(Reply::json(first));
    EXPECT_EQ(tileIds(), (std::vector<std::string>{"1", "2", "3", "4"}));
    // Six posts came and four became tiles, yet the offset is 10: it moves by the page length
    // asked for.
    EXPECT_EQ(screen->tiles().beginCount(), 10);
    EXPECT_EQ(screen->tiles().layout()->columnCount(), 2);

    // The column is 180 wide, so the first tile is 135 high and the second 450. The first starts
    // at 119.5 and ends at 254.5; the third starts 16 lower, at 270.5, is 180 high, and the fourth
    // starts at 466.5. The second column reaches 569.5, which is why both go to the left.
    const double column = (375 - 10 - 5) / 2.0;
    const ui::Rect one = tileFrame(0), tall = tileFrame(1), unknown = tileFrame(2), four = tileFrame(3);
    EXPECT_DOUBLE_EQ(one.x(), 5);
    // The pinned posts have not answered, so the header still has its first height of 109.5; the
    // tiles start 10 below it.
    EXPECT_DOUBLE_EQ(one.y(), 109.5 + 10);
    EXPECT_DOUBLE_EQ(one.width(), column);
    EXPECT_DOUBLE_EQ(one.height(), column * 0.75);
    EXPECT_DOUBLE_EQ(tall.x(), 5 + column + 5);
    EXPECT_DOUBLE_EQ(tall.height(), column * 2.5);
    // The third goes under the first (the shorter column), the fourth under the third.
    EXPECT_DOUBLE_EQ(unknown.x(), 5);
    EXPECT_DOUBLE_EQ(unknown.y(), one.maxY() + 16);
    EXPECT_DOUBLE_EQ(unknown.width(), column);
    EXPECT_DOUBLE_EQ(unknown.height(), column);
    EXPECT_DOUBLE_EQ(four.y(), unknown.maxY() + 16);
    // Every tile is on screen as a "WaterfallCell" with its post.
    auto cells = screen->tiles().collectionView()->visibleCells();
    EXPECT_EQ(cells.size(), 4u);
    for (const auto& cell : cells)
        EXPECT_EQ(cell->reuseIdentifier(), LNVCollectionViewWaterfallCell::kReuseIdentifier);

    ui::Application::shared().rotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    ui.settle();
    EXPECT_EQ(screen->tiles().layout()->columnCount(), 3);
    // Three columns have two gaps of 5 between them, hence the second 10. Each is about 215.67
    // wide, and as a third has no exact binary value, the checks allow a tiny difference.
    const double wide = (667 - 10 - 10) / 3.0;
    EXPECT_NEAR(tileFrame(2).x(), 5 + 2 * (wide + 5), 1e-9);
    EXPECT_NEAR(tileFrame(2).width(), wide, 1e-9);
    // Turning back has to measure the tiles again, or they would keep the width of the three
    // columns.
    ui::Application::shared().rotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    ui.settle();
    EXPECT_EQ(screen->tiles().layout()->columnCount(), 2);
    EXPECT_DOUBLE_EQ(tileFrame(1).width(), column);
}

// The header is 109.5 high until the pinned posts answer, then 114.5 + 30 n; each answer replaces
// the rows shown.
TEST_F(PictureHomeTest, ThePinnedPostsSizeTheHeader)
{
    auto header = [&] {
        auto attributes = screen->tiles().layout()->layoutAttributesForSupplementaryView(
            ui::kCollectionElementKindSectionHeader, 0);
        // −1 tells a header missing from the layout apart from one of height 0.
        return attributes ? attributes->frame.height() : -1.0;
    };
    // With the pinned request dropped, the header keeps the height it has before any answer.
    server().enqueue(kPinned, Reply::dropped());
    open();
    EXPECT_DOUBLE_EQ(header(), 109.5);
    EXPECT_DOUBLE_EQ(tileFrame(0).y(), 109.5 + 10);

    struct Step {
        base::Json reply;
        double height;
        size_t rows;
    };
    // The order of the steps matters. Three rows give 114.5 + 90 = 204.5; the empty list after
    // them shows that old rows go, and that an empty answer gives 114.5, not the first 109.5. The
    // refusal comes while one row is shown, so "unchanged" cannot be mistaken for "emptied".
    const Step steps[] = {
        {pinned(3), 204.5, 3},
        {pinned(0), 114.5, 0},
        {pinned(1), 144.5, 1},
        // A refusal changes nothing.
        {{{"ret", 0}, {"msg", "session_error"}}, 144.5, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.height);
        // One pull-down asks for the pinned posts as well as for the tiles, so both replies have
        // to be queued before it starts.
        server().enqueue(kPinned, Reply::json(step.reply));
        pullDown(Reply::json(page(1, 2)));
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kPinned).size() >= 2; }));
        waitUntilIdle();
        ui.settle();
        EXPECT_DOUBLE_EQ(header(), step.height);
        // The tiles move with the header: at 204.5 the first one starts at 214.5.
        EXPECT_DOUBLE_EQ(tileFrame(0).y(), step.height + 10);
        ASSERT_TRUE(screen->tiles().collectionViewheader());
        EXPECT_EQ(screen->tiles().collectionViewheader()->topButtons().size(), step.rows);
        EXPECT_EQ(screen->tiles().topArrayM().size(), step.rows);
    }
    const auto request = server().requests(kPinned).back();
    EXPECT_EQ(request.param("kind_id"), "3301");
    EXPECT_EQ(request.param("tag"), "1");
    EXPECT_EQ(request.param("plen"), "3");
}

// Pages go on from 0 by 10 whatever they hold; choosing the other order starts it at page 0,
// replaces the tiles, and the title ignores taps for a second.
TEST_F(PictureHomeTest, AnOrderChosenOnPageThreeLoadsItsFirstPage)
{
    open();
    const auto first = server().requests(kLatest).back();
    EXPECT_EQ(first.param("begin"), "0");
    EXPECT_EQ(first.param("plen"), "10");
    EXPECT_EQ(first.param("id"), "3301");
    EXPECT_EQ(first.param("need_whs"), "yes");
    EXPECT_EQ(first.param("need_imgs"), "yes");
    EXPECT_EQ(loadMore(Reply::json(page(11, 10))).param("begin"), "10");
    // A page of 3 still moves the offset by 10.
    EXPECT_EQ(loadMore(Reply::json(page(21, 3))).param("begin"), "20");
    // 10 + 10 + 3 tiles are shown while the offset stands at 30, so the two numbers must not be
    // derived from each other.
    EXPECT_EQ(tileIds().size(), 23u);
    EXPECT_EQ(screen->tiles().beginCount(), 30);

    // The list of titles exists only once the button has been pressed, and the choice below needs
    // it as an argument.
    screen->orderMenu().themBtnClick();
    ui.settle();
    ASSERT_TRUE(screen->orderMenu().themeTitleManagerView());
    // The choice is passed straight to the menu. It has to cause a request of the hot posts; a
    // request of any other action would let the wait run out.
    const auto hot = answer(kHot, Reply::json(page(500, 2)),
        [&] { screen->orderMenu().postManagerView(*screen->orderMenu().themeTitleManagerView(), "热门话题"); });
    EXPECT_EQ(hot.param("begin"), "0");
    EXPECT_EQ(tileIds(), (std::vector<std::string>{"500", "501"}));
    EXPECT_EQ(screen->orderMenu().themBtn()->currentTitle(), "热门话题");
    EXPECT_FALSE(screen->orderMenu().isClickedThemeTitle());
    EXPECT_FALSE(screen->orderMenu().themBtn()->isEnabled());
    // The button was disabled by the choice and comes back by itself when the second has passed.
    advance(1);
    EXPECT_TRUE(screen->orderMenu().themBtn()->isEnabled());
    // The footer stays in the chosen order and goes on from 10, although the first hot page held
    // only two posts.
    EXPECT_EQ(loadMore(Reply::json(page(502, 10)), kHot).param("begin"), "10");
}

// A pull-down that brings an empty page empties the tiles but keeps the last page worth showing; the
// next screen starts from it before the network answers.
TEST_F(PictureHomeTest, AnEmptyPullDownKeepsTheCachedPage)
{
    open(Reply::json(page(1, 3)));
    auto cached = cachedPage();
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["list"].size(), 3u);

    // A successful reply with no posts: the screen believes it and clears the tiles, but does not
    // write it over the three stored posts.
    pullDown(Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    EXPECT_TRUE(tileIds().empty());
    ASSERT_TRUE(cachedPage());
    EXPECT_EQ((*cachedPage())["list"].size(), 3u);
    // A footer page is never cached.
    loadMore(Reply::json(page(40, 2)));
    EXPECT_EQ((*cachedPage())["list"].size(), 3u);

    navigation->popViewController(false);
    // This screen has the same channel id and so the same cache key. It is never pushed, and its
    // list is read right after construction, so the three posts come from the store.
    auto again = std::make_shared<KRWaterfallVC>(channels::ChannelHomeParams{.kindId = "3301"});
    EXPECT_EQ(again->tiles().dataList().size(), 3u) << "the cached page shows at once";
}

// "not_have" on a footer load keeps the footer at its end until a pull-down; a failed footer load says
// so; after a failed pull-down the footer loads page 0 again and replaces the tiles.
TEST_F(PictureHomeTest, TheFooterEndsOnNoMoreAndRetriesTheFirstPageAfterAFailedPullDown)
{
    open();
    // "ret" is 0 here as in a failure; it is "not_have" that makes it the end of the list.
    loadMore(Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(screen->tiles().refreshFooter()->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(tileIds().size(), 10u);
    pullDown(Reply::json(page(1, 10)));
    EXPECT_NE(screen->tiles().refreshFooter()->state(), kits::RefreshState::NoMoreData);

    // The same "ret" without "not_have" is a failure: the footer shows the error text, and the ten
    // tiles stay.
    loadMore(Reply::json({{"ret", 0}, {"msg", "忙"}}));
    EXPECT_EQ(screen->tiles().refreshFooter()->titleForState(kits::RefreshState::WillRefresh), "加载失败,请检查网络");
    EXPECT_EQ(tileIds().size(), 10u);

    pullDown(Reply::json({{"ret", 0}, {"msg", "忙"}}));
    // The flag outlives the turning header: it stays set until a first page has been loaded, while
    // the control itself has already stopped.
    EXPECT_TRUE(screen->tiles().isPullDownRefreshing());
    EXPECT_EQ(tileIds().size(), 10u);
    EXPECT_FALSE(screen->tiles().refreshHeader()->isRefreshing());
    // Because of that flag the footer asks for offset 0 instead of going on, and its page replaces
    // the ten tiles.
    EXPECT_EQ(loadMore(Reply::json(page(300, 2))).param("begin"), "0");
    EXPECT_EQ(tileIds(), (std::vector<std::string>{"300", "301"}));
    EXPECT_FALSE(screen->tiles().isPullDownRefreshing());
    // A page at offset 0 is stored even when the footer fetched it; only later pages are kept out
    // of the store.
    EXPECT_EQ((*cachedPage())["list"][0]["post_id"], 300);
}

// What a broken service may send: nothing crashes, the tiles and the cache stay, the control that
// asked stops turning.
TEST_F(PictureHomeTest, HostileRepliesKeepTheTilesAndTheCache)
{
    open(Reply::json(page(1, 4)));
    const auto kept = tileIds();
    const base::Json cached = *cachedPage();
    // Items whose pictures or sizes are of a wrong type make no tile and no broken one.
    base::Json odd = page(60, 1);
    // Of the six items only post 60 is sound. The others have null, text or an object where the
    // pictures belong, sizes that are no numbers, or are not even an object.
    odd["list"].push_back({{"post_id", 61}, {"img_list", nullptr}});
    odd["list"].push_back({{"post_id", 62}, {"img_list", "9062"}, {"img_wh", "w9062"}});
    odd["list"].push_back({{"post_id", 63}, {"img_list", {{{"id", 1}}}}, {"img_wh", {{"w", nullptr}}}});
    odd["list"].push_back(
        {{"post_id", 64}, {"img_list", {"9064"}}, {"img_wh", {{"w9064", "宽"}, {"h9064", true}}}});
    odd["list"].push_back(7);
    loadMore(Reply::json(odd));
    const auto ids = tileIds();
    ASSERT_EQ(ids.size(), kept.size() + 1);
    EXPECT_EQ(ids.back(), "60");
    // A tile whose size was read wrongly would show here as a height that is zero, negative or not
    // finite.
    for (long i = 0; i < static_cast<long>(ids.size()); ++i) {
        const ui::Rect frame = tileFrame(i);
        EXPECT_TRUE(std::isfinite(frame.height()) && frame.height() > 0) << i;
    }
    EXPECT_EQ(*cachedPage(), cached);
    // The five tiles now shown are what each failed load below has to leave alone.
    const auto withOdd = tileIds();

    // Five seconds, so that the advance by six further down goes past the limit.
    NetRequest::setTimeoutForTesting(5);
    Reply silent = Reply::json(page(90, 3));
    // The reply is held and not released in this test, so its request can end only by the
    // time-out.
    silent.hold = std::make_shared<standin::Hold>();
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        {"refused", Reply::json({{"ret", 0}, {"msg", "没有权限"}})},
        {"session error", Reply::json({{"ret", 0}, {"msg", "session_error"}})},
        {"list of a wrong type", Reply::json({{"ret", 1}, {"list", {{"post_id", 5}}}})},
        {"list as text", Reply::json({{"ret", 1}, {"list", "[]"}})},
        {"not JSON", Reply::text("<html>", "text/html")},
        {"dropped", Reply::dropped()},
    };
    // The pull-downs go first and all fail, so the footer round then asks for the first page
    // again. Failures there must not replace tiles or write to the store either.
    for (bool header : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (header ? ", pull-down" : ", footer"));
            if (header)
                pullDown(c.reply);
            else
                loadMore(c.reply);
            EXPECT_EQ(tileIds(), withOdd);
            EXPECT_EQ(*cachedPage(), cached);
            EXPECT_FALSE(screen->tiles().refreshHeader()->isRefreshing());
            EXPECT_FALSE(screen->tiles().refreshFooter()->isRefreshing());
        }
        SCOPED_TRACE("time-out");
        // Done by hand because answer() would wait for the work to end while the reply is still
        // held.
        const size_t before = server().requests(kLatest).size();
        server().enqueue(kLatest, silent);
        if (header)
            screen->tiles().refreshHeader()->beginRefreshing();
        else
            screen->tiles().refreshFooter()->beginRefreshing();
        // The request has to be under way before time moves on, or the limit would not be measured
        // against it.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kLatest).size() > before; }));
        advance(6);
        ASSERT_TRUE(pumpUntil([&] {
            return !screen->tiles().refreshHeader()->isRefreshing() && !screen->tiles().refreshFooter()->isRefreshing();
        }));
        EXPECT_EQ(tileIds(), withOdd);
        EXPECT_EQ(*cachedPage(), cached);
    }

    EXPECT_EQ(*cachedPage(), cached);
}

// The edit button follows the member's rights over this channel; the reply is kept in the one slot of
// the picture homes, for the member it was asked for.
TEST_F(PictureHomeTest, TheEditButtonFollowsThePermission)
{
    struct Case {
        const char* name;
        base::Json reply;
        std::string channel;
        bool shown;
    };
    const base::Json twoChannels
        = {{"ret", 1}, {"pm", "2"}, {"kind_ids", {{{"kind_id", 5}}, {{"kind_id", 9}}}}};
    // The list names the channels a member may edit, and an id of 0 in it covers them all. Channel
    // 7 shows the difference: a list of 5 and 9 hides the button and a list with 0 shows it. With
    // "pm" at "0" an empty list shows it too, but a list that holds only 5 does not.
    const Case cases[] = {
        {"no rights", {{"ret", 1}, {"pm", -1}, {"kind_ids", base::Json::array()}}, "5", false},
        {"manager of 5 and 9, on 5", twoChannels, "5", true},
        {"manager of 5 and 9, on 9", twoChannels, "9", true},
        {"manager of 5 and 9, on 7", twoChannels, "7", false},
        {"manager of all", {{"ret", 1}, {"pm", "1"}, {"kind_ids", {{{"kind_id", 0}}}}}, "7", true},
        {"creator without a list", {{"ret", 1}, {"pm", "0"}, {"kind_ids", base::Json::array()}}, "7", true},
        {"creator of others", {{"ret", 1}, {"pm", "0"}, {"kind_ids", {{{"kind_id", "5"}}}}}, "7", false},
    };
    logIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot is shared by the picture homes and outlives a screen. Left filled, it would end
        // the wait below with the rights of the case before.
        KRWaterfallVC::permissionSlot().clearForTesting();
        // Queued before the screen is built, so the reply is ready whenever the screen asks.
        server().enqueue("c/user_pm", Reply::json(c.reply));
        screen = std::make_shared<KRWaterfallVC>(channels::ChannelHomeParams{.kindId = c.channel});
        server().enqueue(kLatest, Reply::json(page(1, 2)));
        navigation->pushViewController(screen, false);
        ui.settle();
        ASSERT_TRUE(pumpUntil([&] { return KRWaterfallVC::permissionSlot().current("20001") != nullptr; }));
        waitUntilIdle();
        ui.settle();
        ASSERT_TRUE(screen->tiles().collectionViewheader());
        EXPECT_EQ(!screen->tiles().collectionViewheader()->editBtn()->isHidden(), c.shown);
        EXPECT_EQ(server().requests("c/user_pm").back().param("uid"), "20001");
        navigation->popViewController(false);
        ui.settle();
    }
    // A refusal leaves the slot as it was.
    const KrvUserPm* before = KRWaterfallVC::permissionSlot().current("20001");
    ASSERT_TRUE(before);
    screen->tiles().handlePermissionReply(ActionRequest::read<FetchUserPm>({{"ret", 0}, {"pm", "0"}}));
    EXPECT_EQ(KRWaterfallVC::permissionSlot().current("20001")->pm, "0");
    // The slot answers only for the member it was filled for, so one member's rights do not pass
    // to another.
    EXPECT_FALSE(KRWaterfallVC::permissionSlot().current("20002"));
}

TEST_F(PictureHomeTest, ATileOpensItsPostInTheChannel)
{
    base::Json first = page(1, 3);
    // The record still has its picture, so it makes a tile, but one without an id to open.
    first["list"][0].erase("post_id");
    open(Reply::json(first));
    auto anonymous = std::dynamic_pointer_cast<LNVCollectionViewWaterfallCell>(
        screen->tiles().collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(anonymous);
    anonymous->tap();
    ui.settle();
    EXPECT_TRUE(opened.empty()) << "a tile without a post id opens nothing";
    auto cell = std::dynamic_pointer_cast<LNVCollectionViewWaterfallCell>(
        screen->tiles().collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(2, 0)));
    ASSERT_TRUE(cell);
    cell->tap();
    ui.settle();
    // Exactly one entry after two taps also proves that the first tap added nothing.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(base::stringValue(opened[0], "post_id"), "3");
    // The records carry no "kind_id", so this value comes from the home itself.
    EXPECT_EQ(base::stringValue(opened[0], "kind_id"), "3301");
}

// The picture composer as its route is opened: what the home handed it.
struct PictureComposerStandIn : ui::ViewController {
    // A copy, because the route's argument is only lent for the call. The pictures are shared
    // pointers and stay alive with it.
    composer::PicturePostParams params;
    const std::string& pindaoId() const { return params.pindaoId; }
    const std::vector<std::shared_ptr<WaitUploadImage>>& assets() const { return params.images; }
};

// Adds what is needed to follow the camera button to the composer: its route, the choice on the
// sheet, and an album of pictures that can be told apart by colour.
class PictureComposeTest : public PictureHomeTest {
protected:
    void SetUp() override
    {
        PictureHomeTest::SetUp();
        ScreenRouter::shared().registerRoute(
            composer::kPicturePostRoute, [](const composer::PicturePostParams& params) {
                auto screen = std::make_shared<PictureComposerStandIn>();
                screen->params = params;
                return screen;
            });
    }

    // Taps the camera button and the sheet's `choice`.
    void choose(const std::string& choice)
    {
        ASSERT_TRUE(ui.tap(screen->cameraBtn()));
        ui.settle();
        auto sheet = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
        ASSERT_TRUE(sheet);
        std::vector<std::string> titles;
        for (const auto& action : sheet->actions())
            titles.push_back(action->title);
        EXPECT_EQ(titles, (std::vector<std::string>{"拍照", "从相册选择", "取消"}));
        // The choice is found by its title, so it has to match one exactly; with any other text
        // nothing is tapped.
        for (size_t i = 0; i < titles.size(); ++i)
            if (titles[i] == choice)
                sheet->tapAction(i);
        ui.settle();
    }

    // The composer sits in a navigation controller of its own. The album picker does too, so the
    // second cast matters: while the picker is on top the result is null, and tests can poll this
    // until the composer appears.
    std::shared_ptr<PictureComposerStandIn> composer()
    {
        auto presented
            = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
        return presented ? std::dynamic_pointer_cast<PictureComposerStandIn>(presented->topViewController())
                         : nullptr;
    }

    // Solid pictures of distinct colours, saved to the album in order.
    void fillAlbum(int count)
    {
        for (int i = 0; i < count; ++i) {
            bool done = false;
            kits::PhotoAlbum::shared().writeImage(gfx::Image::solidColor(colour(i), {40, 30}),
                [&](const std::string&, const std::string& error) {
                    EXPECT_EQ(error, "");
                    done = true;
                });
            // The next picture is written only after this one has reported back, so position i in
            // the album holds colour(i).
            ASSERT_TRUE(pumpUntil([&] { return done; }));
        }
    }

    // Neighbours differ by 20 of 255 in red and green, about 0.078, well above the 0.02 that
    // sameColour() allows. Above 12, `20 * i` would pass 255.
    static gfx::Color colour(int i) { return gfx::Color::rgb(20 * i, 255 - 20 * i, 100); }

    static bool sameColour(const gfx::Image& image, const gfx::Color& colour)
    {
        // The pictures are of one colour, so the middle pixel speaks for the whole, away from
        // edges that scaling might blend.
        const gfx::Color pixel = image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2);
        return std::abs(pixel.red - colour.red) < 0.02 && std::abs(pixel.green - colour.green) < 0.02
            && std::abs(pixel.blue - colour.blue) < 0.02;
    }
};

TEST_F(PictureComposeTest, AVisitorIsAskedToLogIn)
{
    open();
    ASSERT_TRUE(ui.tap(screen->cameraBtn()));
    ui.settle();
    // Without a member the camera button leads to the login page instead of the sheet.
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController()));
}

TEST_F(PictureComposeTest, TheAlbumHandsNinePicturesInTheOrderChosen)
{
    logIn();
    fillAlbum(9);
    open();
    choose("从相册选择");
    auto frame = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(frame);
    auto picker = std::dynamic_pointer_cast<kits::MultiImagePicker>(frame->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), "照片");
    EXPECT_EQ(picker->maximumNumberOfSelection, 9u);
    EXPECT_EQ(picker->minimumNumberOfSelection, 1u);
    // Deliberately not the album's order: the first picture handed over has to be colour(4), not
    // colour(0).
    const std::vector<size_t> order{4, 0, 8, 1, 7, 2, 6, 3, 5};
    picker->pick(order);
    ASSERT_TRUE(pumpUntil([&] { return composer() != nullptr; }));
    // Inside its own initialiser the name `composer` already means the variable, so the method
    // needs `this->`.
    auto composer = this->composer();
    EXPECT_EQ(composer->pindaoId(), "3301");
    ASSERT_EQ(composer->assets().size(), 9u);
    // The album still holds nine pictures: choosing from it saves no copies.
    ASSERT_EQ(kits::PhotoAlbum::shared().assetAddresses().size(), 9u);
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameColour(composer->assets()[i]->fullImage, colour(static_cast<int>(order[i]))));
        EXPECT_TRUE(sameColour(composer->assets()[i]->smallImage, colour(static_cast<int>(order[i]))));
    }
}

TEST_F(PictureComposeTest, TheCameraHandsItsOnePhotoAndAFailedSaveSaysSo)
{
    logIn();
    const std::string photo = home() + "/camera.png";
    ASSERT_TRUE(
        base::writeFileAtomically(photo, gfx::Image::solidColor(colour(3), {60, 80}).pngData().value_or("")));
    // The camera takes its picture from this file, so the colour that reaches the composer is
    // known.
    kits::Camera::shared().setPhotoPath(photo);
    open();

    // Set before the shot, because the photo is saved to the album before the composer opens.
    kits::PhotoAlbum::shared().setFailure("相册已满");
    choose("拍照");
    auto camera = std::dynamic_pointer_cast<kits::CameraPicker>(navigation->presentedViewController());
    ASSERT_TRUE(camera);
    camera->takePicture();
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("照片保存失败") != nullptr; }));
    EXPECT_EQ(navigation->presentedViewController(), camera) << "the camera stays for another try";
    EXPECT_FALSE(composer());

    kits::PhotoAlbum::shared().setFailure("");
    // The same camera is used again; this time the save succeeds and the composer follows.
    camera->takePicture();
    ASSERT_TRUE(pumpUntil([&] { return composer() != nullptr; }));
    auto composer = this->composer();
    // One picture after two shots: the one that could not be saved is not handed on.
    ASSERT_EQ(composer->assets().size(), 1u);
    EXPECT_TRUE(sameColour(composer->assets()[0]->fullImage, colour(3)));
    EXPECT_TRUE(sameColour(composer->assets()[0]->smallImage, colour(3)));
    EXPECT_EQ(kits::PhotoAlbum::shared().savedFiles().size(), 1u);
}

} // namespace picture_home_test
