/*
 * Checks the list of picture posts: which posts become rows, how the offset moves, what is stored
 * and what a tap opens. Small builders make posts and pages, the shared paged-list fixture opens
 * the list and runs its loads, and the tests then compare rows, offset and stored page. Those
 * three differ on purpose: rows are posts with a usable picture, the stored page keeps the records
 * as they came, and the offset counts posts asked for.
 */
#include "PagedListFixture.h"

#include "channels/lists/HotPhotoPindaoTableVC.h"
#include "discover/public/HotPhotoPindaoTableCell.h"

#include "core/net/KRVUrlCacher.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/PostpageRoutes.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kAction = "lbbs/new_posts_imgs";
// The part after the colon is the same "app_kind" that the first test expects in the request; the
// two have to change together.
constexpr const char* kCacheKey = "lbbs/new_posts_imgs#app_kind:tolvex_10001";

// A post with one picture 200 points wide, or none.
base::Json post(int id, bool picture = true)
{
    base::Json record = {{"post_id", std::to_string(id)}, {"subject", "图" + std::to_string(id)},
        {"praise_num", 3}, {"reply_num", 4}};
    if (picture) {
        // Picture ids follow the post's: post 3 has picture "7003" with its sizes under "w7003"
        // and "h7003".
        record["img_list"] = {std::to_string(7000 + id)};
        record["img_wh"] = {{"w" + std::to_string(7000 + id), 400}, {"h" + std::to_string(7000 + id), 300}};
    } else {
        record["img_list"] = base::Json::array();
    }
    return record;
}

// Posts `first`..; those whose offset is in `bare` carry no picture.
base::Json page(int first, int count, const std::vector<int>& bare = {})
{
    base::Json list = base::Json::array();
    // `bare` holds positions from 0, not ids: page(1, 10, {1, 3, 5, 7}) leaves posts 2, 4, 6 and 8
    // without a picture.
    for (int i = 0; i < count; ++i)
        list.push_back(post(first + i, std::find(bare.begin(), bare.end(), i) == bare.end()));
    return {{"ret", 1}, {"list", list}};
}

std::vector<std::string> ids(const HotPhotoPindaoTableVC& list)
{
    return paged_list::rowIds(list.dataList(), &Post::postId);
}

// Ids of all stored records, including those that make no row, so the result can be longer than
// ids().
std::vector<std::string> cachedIds()
{
    return paged_list::storedIds(kCacheKey, "post_id");
}

class PicturePostListTest : public paged_list::PagedListTest<HotPhotoPindaoTableVC> {
protected:
    PicturePostListTest()
        : PagedListTest(kAction)
    {
    }
};

TEST_F(PicturePostListTest, OnlyPicturePostsAreRowsAndTheOffsetCountsPostsAsked)
{
    open(standin::Reply::json(page(1, 10, {1, 3, 5, 7})));
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "3", "5", "7", "9", "10"}));
    // The store keeps all ten posts although only six are rows; the choice of rows is made again
    // when the page is read back.
    EXPECT_EQ(cachedIds().size(), 10u);

    const auto sent = server().requests(kAction).front();
    const std::vector<std::pair<std::string, std::string>> expected = {{"app_kind", "tolvex_10001"},
        {"day", "30"}, {"flag", ""}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", "0"}, {"plen", "10"},
        {"need_flag", "true"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent.param(key), value) << key;

    // Every row is a picture row on the list's grey.
    auto cell = ui.findClass<HotPhotoPindaoTableCell>();
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().height(), 198);
    EXPECT_EQ(cell->backgroundColor(), ui::Color::rgb(239, 239, 239));

    load(&PageLoader::loadMore, standin::Reply::json(page(11, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8})));
    EXPECT_EQ(lastBegin(), "10");
    // Nine of the ten new posts are bare, so only post 20 joins the six rows.
    EXPECT_EQ(ids(*list).size(), 7u);
    load(&PageLoader::loadMore, standin::Reply::json(page(21, 3)));
    EXPECT_EQ(lastBegin(), "20");
    // Three full steps of 10, although the last page brought three posts.
    EXPECT_EQ(list->beginCount(), 30);
    // A later page never touches the stored first page.
    EXPECT_EQ(cachedIds().front(), "1");
}

TEST_F(PicturePostListTest, TheStoredPageShowsBeforeTheNetworkAnswers)
{
    // A post without a picture and one whose only picture is 60 points wide make no row.
    base::Json stored = page(900, 3, {1});
    base::Json narrow = post(903);
    narrow["img_wh"] = {{"w7903", 120}, {"h7903", 300}};
    stored["list"].push_back(narrow);
    // Written before the list is opened, so the list finds it when it starts.
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kCacheKey, stored));
    auto slow = standin::Reply::json(page(1, 2));
    // While the reply is held, the rows checked first can only come from the store.
    slow.hold = std::make_shared<standin::Hold>();
    open(slow, false);
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"900", "902"}));
    EXPECT_NE(ui.findText("图900"), nullptr);
    slow.hold->release();
    settle(1);
    // The answer replaces the stored rows; nothing of the 900s is left among them.
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ui.findText("图900"), nullptr);
}

TEST_F(PicturePostListTest, AnEmptyPullDownEmptiesTheRowsButKeepsTheStoredPage)
{
    open(standin::Reply::json(page(1, 10)));
    load(&PageLoader::loadMore, standin::Reply::json(page(11, 10)));
    ASSERT_EQ(list->beginCount(), 20);
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_TRUE(list->dataList().empty());
    // An empty page is still a first page, so the offset starts again and stands at 10, not at 0
    // or 20.
    EXPECT_EQ(list->beginCount(), 10);
    EXPECT_EQ(cachedIds().size(), 10u);
    EXPECT_EQ(cachedIds().front(), "1");
}

TEST_F(PicturePostListTest, AfterAFailedPullDownTheFooterAsksForTheFirstPageAgain)
{
    open(standin::Reply::json(page(1, 10)));
    load(&PageLoader::loadMore, standin::Reply::json(page(11, 10)));
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 0}, {"msg", "忙"}}));
    // The flag stays set after the failure and sends the next footer load back to the start; the
    // rows and the offset of 20 are left as they were.
    EXPECT_TRUE(list->isPullDownRefreshing());
    EXPECT_EQ(ids(*list).size(), 20u);
    EXPECT_EQ(list->beginCount(), 20);

    load(&PageLoader::loadMore, standin::Reply::json(page(50, 4)));
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_FALSE(list->isPullDownRefreshing());
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"50", "51", "52", "53"}));
    EXPECT_EQ(list->beginCount(), 10);
    // The footer fetched this page, but at offset 0, so it takes the place of the stored one.
    EXPECT_EQ(cachedIds().front(), "50");
}

TEST_F(PicturePostListTest, TheFooterSaysWhenAllIsLoadedOrTheLoadFailed)
{
    open(standin::Reply::json(page(1, 10)));
    auto footer = list->loader()->footer();
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"msg", "忙"}}));
    EXPECT_EQ(footer->titleForState(footer->state()), "加载失败,请检查网络");
    EXPECT_NE(footer->state(), kits::RefreshState::NoMoreData);
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
    // Neither the failure nor the end of the list counts as a page, so the offset has not moved.
    EXPECT_EQ(list->beginCount(), 10);
    EXPECT_EQ(ids(*list).size(), 10u);
}

// Replies that are wrong in shape or refuse: nothing breaks, the rows and the stored page stay, and
// only a reply taken as a page moves the offset.
TEST_F(PicturePostListTest, HostileRepliesKeepTheRowsAndTheStoredPage)
{
    open(standin::Reply::json(page(1, 10)));
    const std::vector<std::string> rows = ids(*list);
    // Each item has one field of a wrong type, or is null in place of a record, and none of them
    // may become a row.
    base::Json badItems = base::Json::array();
    base::Json nullPictures = post(70);
    nullPictures["img_list"] = nullptr;
    badItems.push_back(nullPictures);
    base::Json textPictures = post(71);
    textPictures["img_list"] = "7071";
    badItems.push_back(textPictures);
    base::Json wrongSizes = post(72);
    wrongSizes["img_wh"] = {{"w7072", {1, 2}}, {"h7072", "高"}};
    wrongSizes["subject"] = 5;
    wrongSizes["praise_num"] = "很多";
    badItems.push_back(wrongSizes);
    base::Json objectPictures = post(73);
    objectPictures["img_list"] = {{"id", 7073}};
    badItems.push_back(objectPictures);
    badItems.push_back(nullptr);

    // The lambda is needed because the default for `bare` is lost when page() is passed on as a
    // function object.
    const auto cases = paged_list::hostileReplies([](int first, int count) { return page(first, count); },
        {{"\"list\" not a list", standin::Reply::json({{"ret", 1}, {"list", "帖子"}})}});
    ASSERT_NO_FATAL_FAILURE(sendToBothEnds(cases, [&] {
        EXPECT_EQ(ids(*list), rows);
        EXPECT_EQ(cachedIds(), rows);
        EXPECT_EQ(list->beginCount(), 10);
    }));

    // A page of items of the wrong types is still a page: the one sound post among them is a row.
    badItems.push_back(post(74));
    // "ret" as the text "1" is accepted too. The load is for the first page, so the old rows go
    // and only post 74 is left.
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", "1"}, {"list", badItems}}));
    EXPECT_EQ(lastBegin(), "0") << "the failed pull-downs before it still ask for the first page";
    EXPECT_EQ(ids(*list), std::vector<std::string>{"74"});
    EXPECT_EQ(list->beginCount(), 10);
}

TEST_F(PicturePostListTest, ARowTapTellsTheStreamerAndOpensItsPostWithoutWritingBack)
{
    base::Json parameters;
    ScreenRouter::shared().registerRoute(postpage::kPostRoute, [&](const postpage::PostPageParams& params) {
        parameters = params.parameters;
        return std::make_shared<ui::ViewController>();
    });
    open(standin::Reply::json(page(1, 3, {0})));
    ASSERT_EQ(ids(*list), (std::vector<std::string>{"2", "3"}));

    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    ui.settle();
    EXPECT_EQ(base::stringValue(parameters, "post_id"), "3");
    // The index counts rows, not posts: post 3 is third in the page but second in the list,
    // because post 1 has no picture.
    EXPECT_EQ(base::longLongValue(parameters, "index"), 1);
    EXPECT_NE(navigation->topViewController(), list);

    // A row outside the list opens nothing.
    parameters = nullptr;
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 5});
    ui.settle();
    EXPECT_TRUE(parameters.is_null());
}

} // namespace
