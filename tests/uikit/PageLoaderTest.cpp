#include "support/ServiceTest.h"

#include "uikit/feedback/NoNetPlaceHoderView.h"
#include "uikit/refresh/PageLoader.h"

#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Label.h"
#include "ui/UIDriver.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace {

// The line a placeholder shows, as the member reads it.
std::string shownLine(const ui::View& placeholder)
{
    // Takes the first subview that is a label, so the result depends on the order of the subviews.
    // A placeholder with no label gives an empty string, which fails the comparison in the test
    // instead of crashing.
    for (const auto& view : placeholder.subviews())
        if (const auto* label = dynamic_cast<const ui::Label*>(view.get()))
            return label->text();
    return {};
}

// The server's queue and its record of requests are looked up by this name, so a test's request
// counts cover this action only.
constexpr const char* kAction = "lbbs/new_posts_action2";
// The key the first page is stored under. Tests write and read the cache with it directly, to
// prepare a start or to see what the loader left there.
constexpr const char* kKey = "lbbs/new_posts_action2#app_kind:test";

// A page of `count` items named from `first` on.
base::Json page(int first, int count)
{
    // Built as an array from the start, so that page(1, 0) still carries an empty list and not a
    // null: an accepted reply with nothing in it.
    base::Json list = base::Json::array();
    // The ids run on without a gap: page(16, 2) holds 16 and 17, which ids(16, 2) matches.
    for (int i = first; i < first + count; ++i)
        list.push_back({{"post_id", i}});
    return {{"ret", 1}, {"list", list}};
}

class PageLoaderTest : public ServiceTest {
protected:
    // The language is set before the loader is made, because the tests compare captions with their
    // Chinese text. A test that needs another language sets it and then makes a new loader.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 600});
        // The header refreshes only on screen.
        window = std::make_shared<ui::Window>();
        window->addSubview(table);
        window->makeKeyAndVisible();
        loader = makeLoader();
        loader->attach(table);
    }

    // The default begins at an offset: the function receives the loader's start position and sends
    // it as text next to a page length of 15. The three row callbacks capture the fixture, so a
    // loader made here pages into the same rows as the one it replaces. Only the options differ
    // between callers.
    std::unique_ptr<PageLoader> makeLoader(PageLoader::Options options = {})
    {
        return std::make_unique<PageLoader>(
            kAction,
            [](long begin) {
                return base::Json{{"begin", std::to_string(begin)}, {"plen", "15"}};
            },
            kKey,
            PageLoader::Rows{[this] { return static_cast<long>(rows.size()); }, [this] { rows.clear(); },
                [this](const base::Json& item) { rows.push_back(base::longLongValue(item, "post_id")); }},
            std::move(options));
    }

    // Sends through `act` and waits for the reply to be handled.
    void load(void (PageLoader::*act)(), standin::Reply reply)
    {
        // Queued before the call, so the reply is ready whenever the request arrives.
        server().enqueue(kAction, std::move(reply));
        // Counted before the call, so that a request from an earlier step cannot satisfy the wait
        // below.
        const size_t before = server().requests(kAction).size();
        (loader.get()->*act)();
        // Both halves are needed: a higher count alone says the request went out, not that its
        // reply was handled, and isLoading alone could be false because nothing was sent. On a
        // time-out the assertion leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(
            pumpUntil([&] { return server().requests(kAction).size() > before && !loader->isLoading(); }));
        waitUntilIdle();
    }

    // Needs at least one recorded request, since it reads the last element.
    std::string lastBegin() { return server().requests(kAction).back().param("begin"); }
    // The counterpart of page() for comparing rows: ids(1, 3) is 1, 2, 3. A comparison with it
    // checks the order and the absence of duplicates as well as the count.
    std::vector<long long> ids(int first, int count)
    {
        std::vector<long long> out;
        for (int i = first; i < first + count; ++i)
            out.push_back(i);
        return out;
    }

    // Declared before the loader and so destroyed after it, as members go in reverse order: the
    // loader's callbacks refer to this vector.
    std::vector<long long> rows;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<PageLoader> loader;
};

TEST_F(PageLoaderTest, TheCachedFirstPageShowsUntilTheNetworkReplacesIt)
{
    // Two stored items numbered from 100 cannot be mistaken for the network's page, which starts
    // at 1.
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kKey, page(100, 2)));
    EXPECT_TRUE(loader->loadCache());
    EXPECT_EQ(rows, ids(100, 2));

    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    // The two cached rows do not count as a page already taken: the refresh asks from 0, not from
    // 2, and its page replaces them.
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_EQ(rows, ids(1, 15));
    // The new first page is what the next start shows.
    auto stored = KRVUrlCacher().queryByUrlStr(kKey);
    // Stops the test here if nothing is stored, because the next line dereferences the result.
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["list"].size(), 15u);
}

TEST_F(PageLoaderTest, PullUpAsksFromTheRowsHeldAndPullDownFromZero)
{
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    load(&PageLoader::loadMore, standin::Reply::json(page(16, 15)));
    // The start position is the number of rows held when the pull was made, 15, not the number
    // after the page arrived.
    EXPECT_EQ(lastBegin(), "15");
    load(&PageLoader::loadMore, standin::Reply::json(page(31, 15)));
    ASSERT_EQ(rows.size(), 45u);

    load(&PageLoader::loadMore, standin::Reply::json(page(46, 3)));
    // Three full pages make 45 rows, so the fourth asks from 45 and its 3 items bring the count to
    // 48.
    EXPECT_EQ(lastBegin(), "45");
    EXPECT_EQ(rows.size(), 48u);
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    // A refresh ignores the 48 rows held, and its page takes their place.
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_EQ(rows, ids(1, 15));
}

TEST_F(PageLoaderTest, AfterAFailedFirstPageAPullUpAsksForTheFirstPageAgain)
{
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    load(&PageLoader::loadMore, standin::Reply::json(page(16, 15)));
    // A failed refresh takes nothing away: both pages stay, and the loader goes on reporting a
    // pull-down as pending.
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 0}, {"msg", "busy"}}));
    EXPECT_EQ(rows.size(), 30u);
    EXPECT_TRUE(loader->isPullDownRefreshing());

    load(&PageLoader::loadMore, standin::Reply::json(page(200, 15)));
    // With 30 rows held an ordinary pull-up would ask from 30. The pending first page turns it
    // into a request from 0, and the page that comes replaces the rows where a next page would
    // have been appended.
    EXPECT_EQ(lastBegin(), "0");
    EXPECT_EQ(rows, ids(200, 15));
    EXPECT_FALSE(loader->isPullDownRefreshing());
}

// The footer's words say "tap or pull up": a tap on it loads the next page, on either kind of footer,
// while it is idle; once the list has ended a tap asks for nothing.
TEST_F(PageLoaderTest, ATapOnAnIdleFooterLoadsTheNextPage)
{
    // Both rounds must behave alike, so the body is shared and the trace names the footer that
    // failed.
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back footer" : "auto footer");
        // The rows belong to the fixture and outlast a round; left in place, they would be held by
        // the next loader before its first page.
        rows.clear();
        // A back footer waits under the content: over a bar's inset under a short list, it shows.
        auto list = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 600});
        list->setContentInset({0, 0, 49, 0});
        window->addSubview(list);
        loader = makeLoader({.showsNoMoreData = true, .backFooter = back});
        loader->attach(list);
        ui::UIDriver ui;
        load(&PageLoader::refresh, standin::Reply::json(page(1, 3)));
        ui.settle();
        auto footer = loader->footer();
        ASSERT_EQ(footer->state(), kits::RefreshState::Idle);

        // Queued by hand, not through load(), because here the tap has to cause the request.
        server().enqueue(kAction, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
        const size_t before = server().requests(kAction).size();
        ASSERT_TRUE(ui.tap(footer));
        // Waits for exactly one more request, so a tap that asked twice at once would not pass.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() == before + 1; }));
        waitUntilIdle();
        // The first page brought 3 rows, so the tap asks from 3 just as a pull-up would.
        EXPECT_EQ(lastBegin(), "3");
        EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);

        ui.settle();
        // The result of this tap is not checked; what counts is that the number of requests stays
        // where it was.
        ui.tap(footer);
        waitUntilIdle();
        EXPECT_EQ(server().requests(kAction).size(), before + 1);
    }
}

TEST_F(PageLoaderTest, AnEmptyFirstPageEmptiesTheRowsAndKeepsTheStoredOne)
{
    load(&PageLoader::refresh, standin::Reply::json(page(1, 5)));
    // The text "1" is accepted as ret, so this counts as a successful first page and clears the
    // rows. Being empty, it does not overwrite the stored page of 5 items.
    load(&PageLoader::refresh, standin::Reply::json({{"ret", "1"}, {"list", base::Json::array()}}));
    EXPECT_TRUE(rows.empty());
    auto stored = KRVUrlCacher().queryByUrlStr(kKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["list"].size(), 5u);
    // Nothing to show: the placeholder stands over the list, and a touch on it tries again.
    auto placeholder = loader->placeholder();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->superview(), table);
    // The reply has to be queued before the touch, since the touch itself sends the request.
    server().enqueue(kAction, standin::Reply::json(page(1, 2)));
    placeholder->touchesBegan(ui::Touch{});
    ASSERT_TRUE(pumpUntil([&] { return rows.size() == 2; }));
    // The rows are back, so the placeholder leaves the list. The local pointer keeps the object
    // alive for this check.
    EXPECT_EQ(placeholder->superview(), nullptr);
}

// An empty list says why: its placeholder that it is empty, not that the network failed (which it says
// after a failure), and its footer, under any rows of the screen's own, that there is nothing here.
TEST_F(PageLoaderTest, AnEmptyListSaysItIsEmptyAndAFailedOneThatItFailed)
{
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    ASSERT_TRUE(loader->placeholder());
    EXPECT_EQ(shownLine(*loader->placeholder()), "空空如也～");
    // The same empty list, now after a server error: the placeholder must change its line from
    // empty to failed, not keep the earlier one.
    load(&PageLoader::refresh, standin::Reply::text("down", "text/plain", 500));
    EXPECT_EQ(shownLine(*loader->placeholder()), "网络有误,请重试");

    for (const bool saysNoMore : {true, false}) {
        SCOPED_TRACE(saysNoMore);
        // Changed on the attached loader; the replies that follow are handled by the new setting
        // without another attach.
        loader->options().showsNoMoreData = saysNoMore;
        load(&PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
        const auto footer = loader->footer();
        // The option decides only the state the footer rests in. The words are the same either
        // way, as the next check shows.
        EXPECT_EQ(footer->state(), saysNoMore ? kits::RefreshState::NoMoreData : kits::RefreshState::Idle);
        EXPECT_EQ(footer->stateLabel()->text(), "空空如也～");
        // Rows again: the footer is back to its own words.
        load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
        EXPECT_EQ(footer->state(), kits::RefreshState::Idle);
        EXPECT_EQ(footer->stateLabel()->text(), "点击或上拉加载更多");
        load(&PageLoader::loadMore, standin::Reply::json(page(16, 3)));
        // Set by hand, because with showsNoMoreData off the short page before it leaves the footer
        // idle. This way the end caption is checked in both rounds.
        loader->footer()->endRefreshingWithNoMoreData();
        EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
        // Takes the footer out of its end state, so that the second round starts from an idle one.
        footer->resetNoMoreData();
    }
}

TEST_F(PageLoaderTest, NotHaveEndsTheFooterReadyForAnotherPullUnlessAskedToSayNoMore)
{
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    // A reply with ret 0 is not a failure when it carries not_have: it says the list has ended.
    // The flag comes as text here and as a number below, and both must be read.
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"not_have", "1"}}));
    EXPECT_EQ(rows.size(), 15u);
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::Idle);
    // The failure caption is stored as the title of the idle state, so its absence there shows
    // that the reply was not taken for a failure.
    EXPECT_NE(loader->footer()->titleForState(kits::RefreshState::Idle), PageLoader::kFailureCaption);

    loader->options().showsNoMoreData = true;
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::NoMoreData);
    // A refresh makes the footer ready again.
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::Idle);
}

TEST_F(PageLoaderTest, APageShorterThanAskedIsTheLastWhenTheListSaysSo)
{
    using Short = PageLoader::Options::ShortPage;
    const std::string more = "点击或上拉加载更多";
    const std::string end = "已经全部加载完毕";
    // Reads the title kept for the idle state, whatever state the footer is in at the moment.
    auto caption = [&] { return loader->footer()->titleForState(kits::RefreshState::Idle); };

    // Left alone, a short page leaves the footer ready and saying so.
    load(&PageLoader::refresh, standin::Reply::json(page(1, 3)));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::Idle);
    EXPECT_EQ(caption(), more);

    // A list with an end state ends with the short page, first or next, empty or not; a full page and a
    // refresh leave the footer ready.
    loader->options().showsNoMoreData = true;
    loader->options().shortPage = Short::EndsList;
    // An empty first page is short as well, 0 of 15, and ends the list although there are no rows.
    load(&PageLoader::refresh, standin::Reply::json(page(1, 0)));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::NoMoreData);
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::Idle);
    // One item less than the 15 asked is enough to end the list; the 14 items are still appended,
    // which gives 29 rows.
    load(&PageLoader::loadMore, standin::Reply::json(page(16, 14)));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(rows, ids(1, 29));
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::Idle);

    // A list without one keeps its footer pullable; only the caption says all is there, until a full
    // page comes.
    loader->options().showsNoMoreData = false;
    loader->options().shortPage = Short::SaysEnd;
    load(&PageLoader::loadMore, standin::Reply::json(page(16, 2)));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::Idle);
    EXPECT_EQ(caption(), end);
    load(&PageLoader::loadMore, standin::Reply::json(page(18, 0)));
    // The 15 rows of the first page and the 2 of the short one. The footer stayed pullable, so the
    // loader asked again from there.
    EXPECT_EQ(lastBegin(), "17");
    // An empty next page is short too and leaves the end caption as it is.
    EXPECT_EQ(caption(), end);
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    EXPECT_EQ(caption(), more);
}

TEST_F(PageLoaderTest, TheFooterSpeaksTheMembersLanguageInEveryState)
{
    // The fixture's loader was already made under Chinese, so the language is changed first and
    // then a new loader is attached to a fresh table.
    QLLocalizable::setUserlanguage("en");
    auto english = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 600});
    window->addSubview(english);
    loader = makeLoader({.showsNoMoreData = true, .shortPage = PageLoader::Options::ShortPage::EndsList});
    loader->attach(english);
    auto footer = loader->footer();
    EXPECT_EQ(footer->titleForState(kits::RefreshState::Idle), "Tap or pull up to load more");
    EXPECT_EQ(footer->titleForState(kits::RefreshState::Refreshing), "Loading more…");
    // Three items of 15 end the list, which brings the footer into the state whose caption is
    // checked next.
    load(&PageLoader::refresh, standin::Reply::json(page(1, 3)));
    ASSERT_EQ(footer->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(footer->titleForState(kits::RefreshState::NoMoreData), "That's all");
}

TEST_F(PageLoaderTest, ThePageLengthIsTheOneTheRequestNamed)
{
    // One request and its answer: the parameters the loader sends, the number of items that come
    // back, and whether that page must end the list.
    struct Case {
        base::Json parameters;
        int items;
        bool ends;
    };
    // The length may be named plen, size or len, as text or as a number. With plen "20" a page of
    // 15 is short and ends the list; with plen 20 a page of 20 is full and does not.
    const Case cases[] = {
        {{{"plen", "20"}}, 15, true},
        {{{"plen", 20}}, 20, false},
        {{{"size", "10"}}, 9, true},
        {{{"len", "10"}}, 10, false},
        // No length named, or none usable: no page is short.
        {base::Json::object(), 3, false},
        {{{"plen", "many"}}, 3, false},
        {{{"plen", -5}}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.dump());
        // Each case starts without rows, so the page it loads is a first page on an empty list.
        rows.clear();
        loader = std::make_unique<PageLoader>(
            kAction, [&c](long) { return c.parameters; }, "",
            PageLoader::Rows{[this] { return static_cast<long>(rows.size()); }, [this] { rows.clear(); },
                [this](const base::Json& item) { rows.push_back(base::longLongValue(item, "post_id")); }},
            PageLoader::Options{
                .showsNoMoreData = true, .shortPage = PageLoader::Options::ShortPage::EndsList});
        loader->attach(table);
        load(&PageLoader::refresh, standin::Reply::json(page(1, c.items)));
        // The comparison yields true only for the end state, so one check covers the cases that
        // end the list and those that do not.
        EXPECT_EQ(loader->footer()->state() == kits::RefreshState::NoMoreData, c.ends);
    }
}

TEST_F(PageLoaderTest, HostileRepliesKeepRowsAndCacheAndCaptionTheFooter)
{
    // Kept short so that the time-out case can be passed by advancing 4 seconds, one more than the
    // limit.
    NetRequest::setTimeoutForTesting(3);
    struct Case {
        const char* name;
        standin::Reply reply;
        bool timesOut = false;
    };
    // Three groups: lists of the wrong shape under an accepted ret, replies whose ret refuses a
    // list that would otherwise be readable, and replies that are not JSON or do not come at all.
    // The ids 9 and 10 would show up in the rows if one of them were taken.
    std::vector<Case> cases = {
        {"list not an array", standin::Reply::json({{"ret", 1}, {"list", {{"post_id", 9}}}})},
        {"list of text", standin::Reply::json({{"ret", 1}, {"list", "9,10"}})},
        {"items not objects", standin::Reply::json({{"ret", 1}, {"list", {9, "10", nullptr}}})},
        {"ret 0", standin::Reply::json({{"ret", 0}, {"list", page(9, 2)["list"]}})},
        {"ret as text 0", standin::Reply::json({{"ret", "0"}, {"list", page(9, 2)["list"]}})},
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}})},
        {"not json", standin::Reply::text("<html>", "text/html")},
        {"dropped", standin::Reply::dropped()},
        {"time-out",
            [] {
                // The hold is never released here, so nothing but the time-out can end the
                // request.
                auto slow = standin::Reply::json(page(9, 2));
                slow.hold = std::make_shared<standin::Hold>();
                return slow;
            }(),
            true},
    };
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    // Taken once after a good page and compared as a whole after each bad reply, so a partly
    // overwritten cache would be noticed too.
    const auto stored = KRVUrlCacher().queryByUrlStr(kKey);
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The refresh goes first, and its failure leaves the first page pending, so the load-more
        // after it runs in that state. Both must leave rows and cache alone.
        for (auto act : {&PageLoader::refresh, &PageLoader::loadMore}) {
            SCOPED_TRACE(
                std::string(test.name) + (act == &PageLoader::refresh ? " on refresh" : " on load-more"));
            // Puts the ordinary caption back, so that a failure caption found below was set in
            // this round and is not left over from the last.
            loader->footer()->setTitle("点击或上拉加载更多", kits::RefreshState::Idle);
            server().enqueue(kAction, test.reply);
            const size_t sent = server().requests(kAction).size();
            (loader.get()->*act)();
            if (test.timesOut) {
                // The request must have arrived before the time is moved on; otherwise there would
                // be nothing under way to time out.
                ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() > sent; }));
                advance(4);
            }
            // This wait is why load() is not used here: load() has no place to advance the time
            // between sending and waiting.
            ASSERT_TRUE(pumpUntil([&] { return !loader->isLoading(); }));
            EXPECT_EQ(rows, ids(1, 15));
            EXPECT_EQ(KRVUrlCacher().queryByUrlStr(kKey), stored);
            if (act == &PageLoader::loadMore) {
                EXPECT_EQ(
                    loader->footer()->titleForState(kits::RefreshState::Idle), PageLoader::kFailureCaption);
            }
            // There are still 15 rows to show, so a failure is no reason to cover the list.
            EXPECT_EQ(loader->placeholder(), nullptr);
        }
        // A successful first page clears the pending first-page state before the next case.
        load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    }
}

TEST_F(PageLoaderTest, ARefreshDropsALoadMoreStillOnItsWay)
{
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    // Held, so the load-more stays open while the refresh overtakes it. Its ids start at 500 and
    // would stand out among the rows.
    server().hold(kAction, standin::Reply::json(page(500, 15)));
    loader->loadMore();
    // The first refresh is one request and the held load-more the second.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() == 2; }));
    load(&PageLoader::refresh, standin::Reply::json(page(1, 3)));
    // The dropped request is closed from the client's side; its reply is not merely ignored when
    // it comes.
    ASSERT_TRUE(pumpUntil([&] { return server().closedByClient().size() == 1; }));
    waitUntilIdle();
    EXPECT_EQ(rows, ids(1, 3));
    EXPECT_FALSE(loader->isPullDownRefreshing());
}

TEST_F(PageLoaderTest, APageTheScreenAsksForTellsItsFailureToTheScreenAlone)
{
    std::vector<std::string> unshown;
    PageLoader::Options options;
    // Collects the messages the loader hands to the screen, so both their number and their text
    // can be checked.
    options.onUnshownFailure
        = [&](const base::Json& reply) { unshown.push_back(base::stringValue(reply, "msg")); };
    loader = makeLoader(std::move(options));
    loader->attach(table);
    auto footer = kits::refreshFooter(*table);
    ASSERT_NE(footer, nullptr);
    const std::string idle = footer->titleForState(kits::RefreshState::Idle);

    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    // Asks for the same page a pull-up would, from 15; the difference lies in who hears of a
    // failure.
    load(&PageLoader::askNext, standin::Reply::json(page(16, 2)));
    EXPECT_EQ(lastBegin(), "15");
    EXPECT_EQ(rows.size(), 17u);
    // Not a failure: nothing to tell.
    load(&PageLoader::askNext, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    load(&PageLoader::askNext, standin::Reply::json({{"ret", 0}, {"msg", "busy"}}));
    // Four replies have come by now and only the refused one is reported: neither the two pages
    // nor the not_have reply left an entry.
    EXPECT_EQ(unshown, std::vector<std::string>{"busy"});
    EXPECT_EQ(footer->titleForState(kits::RefreshState::Idle), idle);
    EXPECT_EQ(rows.size(), 17u);
    // The footer's own failure is its caption's.
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"msg", "footer"}}));
    // The count stays at one: a failure of loadMore goes to the footer's caption and is not told
    // to the callback as well.
    EXPECT_EQ(unshown.size(), 1u);
    EXPECT_EQ(footer->titleForState(kits::RefreshState::Idle), PageLoader::kFailureCaption);
}

TEST_F(PageLoaderTest, RowsReplacedFromElsewhereDropThePageOnItsWay)
{
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    server().hold(kAction, standin::Reply::json(page(500, 15)));
    loader->loadMore();
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() == 2; }));
    // Written directly, past the loader, so the loader learns of it only through rowsReplaced
    // below.
    rows = ids(900, 2);
    loader->rowsReplaced();
    // True as soon as the call returns, without waiting for the connection to close, so the next
    // page can be asked for at once.
    EXPECT_FALSE(loader->isLoading());
    ASSERT_TRUE(pumpUntil([&] { return server().closedByClient().size() == 1; }));
    waitUntilIdle();
    EXPECT_EQ(rows, ids(900, 2));
    // The next page follows the rows now held.
    load(&PageLoader::loadMore, standin::Reply::json(page(902, 1)));
    // Two rows are held now, so the next page starts at 2, not at the 15 from before the change.
    // Item 902 then follows 900 and 901.
    EXPECT_EQ(lastBegin(), "2");
    EXPECT_EQ(rows, ids(900, 3));
}

// Needs no server or list, so it runs outside the fixture. The plain reading wants ret to be a
// non-zero integer, with the text "2" as good as a number. The wider reading takes a ret of 0 or
// "x" as well, but the field must still be there and the reply must be an object.
TEST(PageLoaderAcceptsTest, RetReadsAsANonZeroIntegerOrAnyRetWhenAsked)
{
    struct Case {
        base::Json reply;
        bool accepted;
        bool acceptedAnyRet;
    };
    const std::vector<Case> cases = {
        {{{"ret", 1}}, true, true},
        {{{"ret", "2"}}, true, true},
        {{{"ret", 0}}, false, true},
        {{{"ret", "x"}}, false, true},
        {{{"msg", "no ret"}}, false, false},
        {base::Json::array({1}), false, false},
        {base::Json(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        EXPECT_EQ(PageLoader::accepts(c.reply), c.accepted);
        EXPECT_EQ(PageLoader::accepts(c.reply, true), c.acceptedAnyRet);
    }
}

TEST_F(PageLoaderTest, ACachedReplyIsReadAsWarilyAsALiveOne)
{
    for (const auto& bad : {base::Json{{"ret", 1}, {"list", "x"}}, base::Json{{"ret", 1}, {"list", {1, 2}}},
             base::Json{{"ret", 1}}}) {
        // Storing such a reply succeeds; it is refused only when it is read back.
        ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kKey, bad));
        // A row that is already there shows that a refused reply does not clear the list before it
        // is found unusable.
        rows = {7};
        EXPECT_FALSE(loader->loadCache());
        EXPECT_EQ(rows, std::vector<long long>{7});
    }
    // Unlike a live reply, a stored one is read without a ret. From the mixed list the one object
    // is taken, and the number and the text are passed over.
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kKey, {{"list", {1, {{"post_id", 4}}, "z"}}}));
    EXPECT_TRUE(loader->loadCache());
    EXPECT_EQ(rows, std::vector<long long>{4});
}

TEST_F(PageLoaderTest, AReplyAfterTheLoaderIsGoneDoesNothing)
{
    // The handle lets the test send the reply at a moment of its own choosing, after the loader is
    // destroyed.
    auto late = server().hold(kAction, standin::Reply::json(page(1, 15)));
    loader->refresh();
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() == 1; }));
    // Destroyed while its request is open. Its row callbacks refer to the fixture, which still
    // exists, so a reply handled late would show up in the rows.
    loader.reset();
    late->release();
    waitUntilIdle();
    EXPECT_TRUE(rows.empty());
}

// The rows as a grid of items, the way a collection home shows them.
// Numbered pages: a refresh asks page 1, a pull-up the page after the last one taken; a failed page
// leaves the number, so the next pull asks it again, and a short page ends the list.
TEST_F(PageLoaderTest, NumberedPagesFollowTheLastPageTaken)
{
    // With pageNumbers set, the function receives the page number where the default loader hands
    // over the count of rows; it goes out as the page parameter.
    loader = std::make_unique<PageLoader>(
        kAction, [](long number) { return base::Json{{"page", std::to_string(number)}, {"plen", "15"}}; },
        "",
        PageLoader::Rows{[this] { return static_cast<long>(rows.size()); }, [this] { rows.clear(); },
            [this](const base::Json& item) { rows.push_back(base::longLongValue(item, "post_id")); }},
        PageLoader::Options{.showsNoMoreData = true,
            .pageNumbers = true,
            .shortPage = PageLoader::Options::ShortPage::EndsList});
    loader->attach(table);
    const auto failed = standin::Reply::json({{"ret", 0}, {"msg", "busy"}});
    // One action with its reply, the page number the request must carry, and what must hold
    // afterwards: the loader's own page number, the rows and whether the list has ended.
    struct Step {
        const char* name;
        void (PageLoader::*act)();
        standin::Reply reply;
        const char* asked;
        long page;
        size_t rows;
        bool ended;
    };
    // The steps build on one another, so their order matters. The failed page asks "3" but leaves
    // the number at 2, so the next pull asks "3" again, and only then does the number become 3. A
    // failed refresh likewise asks "1" and leaves the number at 2 with its 30 rows.
    const Step steps[] = {
        {"the first page", &PageLoader::refresh, standin::Reply::json(page(1, 15)), "1", 1, 15, false},
        {"the next page", &PageLoader::loadMore, standin::Reply::json(page(16, 15)), "2", 2, 30, false},
        {"a failed page", &PageLoader::loadMore, failed, "3", 2, 30, false},
        {"the same page again", &PageLoader::loadMore, standin::Reply::json(page(31, 15)), "3", 3, 45, false},
        {"a lost page", &PageLoader::loadMore, standin::Reply::dropped(), "4", 3, 45, false},
        {"a short page", &PageLoader::loadMore, standin::Reply::json(page(46, 4)), "4", 4, 49, true},
        {"a refresh", &PageLoader::refresh, standin::Reply::json(page(1, 15)), "1", 1, 15, false},
        {"the next after it", &PageLoader::loadMore, standin::Reply::json(page(16, 15)), "2", 2, 30, false},
        {"a failed refresh", &PageLoader::refresh, failed, "1", 2, 30, false},
        // The refresh still owed: the pull-up asks the first page again.
        {"a pull-up after it", &PageLoader::loadMore, standin::Reply::json(page(1, 15)), "1", 1, 15, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        load(step.act, step.reply);
        EXPECT_EQ(server().requests(kAction).back().param("page"), step.asked);
        EXPECT_EQ(loader->page(), step.page);
        EXPECT_EQ(rows.size(), step.rows);
        EXPECT_EQ(loader->footer()->state() == kits::RefreshState::NoMoreData, step.ended);
    }
}

// A list of another service: its pages go out through the screen's own request, which answers with
// the objects or with why there are none; a pull-up while a page is on its way waits for that page,
// and the footer keeps the kit's captions in every language.
TEST_F(PageLoaderTest, AnOwnRequestCarriesThePagesAndAPullWaitsForThePageOnItsWay)
{
    // English is set while the captions expected below are Chinese: this shows that with
    // captionsFooter off the loader leaves the footer's words alone.
    QLLocalizable::setUserlanguage("en");
    std::vector<base::Json> sent;
    // Holds the loader's answer function until the test calls it, so the test decides when a page
    // arrives and can act in between.
    PageLoader::Options::Answer pending;
    std::vector<std::pair<base::Json, bool>> heard;
    loader = makeLoader({.showsPlaceholder = false,
        .backFooter = true,
        .failureCaptionState = std::nullopt,
        .captionsFooter = false,
        .pullWaitsForPage = true,
        .sends =
            [&](base::Json parameters, PageLoader::Options::Answer answer) {
                sent.push_back(std::move(parameters));
                pending = std::move(answer);
                return net::HttpTask();
            },
        .onReply = [&](const base::Json& reply, bool succeeded) { heard.emplace_back(reply, succeeded); }});
    auto own = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 600});
    window->addSubview(own);
    loader->attach(own);
    auto footer = loader->footer();
    // Empties pending before calling it, so each answer belongs to one request: if the loader sent
    // nothing since the last one, the assertion fails.
    auto answer = [&](base::Json page) {
        auto reply = std::exchange(pending, nullptr);
        ASSERT_TRUE(reply);
        reply(std::move(page));
        waitUntilIdle();
    };
    const std::string kitIdle = "点击或上拉加载更多";

    loader->loadMore();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(base::stringValue(sent.back(), "begin"), "0");
    // An own request answers with the bare array of objects, without the ret and list around it
    // that the default request's replies have.
    answer(page(1, 2)["list"]);
    EXPECT_EQ(rows, ids(1, 2));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard.back().second);

    // A pull while the first page is on its way asks nothing; the footer turns until that page came.
    loader->refresh();
    ASSERT_EQ(sent.size(), 2u);
    // The footer is started directly, as a pull would do it, so its turning can be checked apart
    // from the loader's request.
    footer->beginRefreshing();
    waitUntilIdle();
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(footer->isRefreshing());
    // The page on its way was a refresh, so item 7 replaces the two rows, and its arrival also
    // stops the waiting footer.
    answer(page(7, 1)["list"]);
    EXPECT_EQ(rows, ids(7, 1));
    EXPECT_FALSE(footer->isRefreshing());

    // A failure is told as it came and keeps the rows; no caption changes.
    loader->loadMore();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(base::stringValue(sent.back(), "begin"), "1");
    // A text in place of an array is the reason why there is no page.
    answer("请求超时...");
    EXPECT_EQ(rows, ids(7, 1));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_FALSE(heard.back().second);
    // The reason is handed on as an object with the text under failure. It is the third reply
    // heard, after the first page and the refresh.
    EXPECT_EQ(base::stringValue(heard.back().first, "failure"), "请求超时...");
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_EQ(footer->titleForState(kits::RefreshState::Idle), kitIdle);
    EXPECT_EQ(footer->titleForState(kits::RefreshState::NoMoreData), "已经全部加载完毕");
    // An array of no objects is no page; an empty one is.
    loader->loadMore();
    // Unlike the mixed list in the cache test, this one holds no object at all, so it counts as a
    // failure.
    answer(base::Json::array({"x", 1}));
    EXPECT_FALSE(heard.back().second);
    loader->loadMore();
    answer(base::Json::array());
    EXPECT_TRUE(heard.back().second);
    EXPECT_EQ(footer->titleForState(kits::RefreshState::Idle), kitIdle);
}

// Shows the fixture's rows in a collection view. It keeps a reference and not a copy, so the rows
// must outlive it, and a reload after a page sees the new count without being told.
class Grid : public ui::CollectionViewDataSource {
public:
    explicit Grid(const std::vector<long long>& rows)
        : rows_(rows)
    {
    }
    long numberOfItemsInSection(ui::CollectionView&, long) override
    {
        return static_cast<long>(rows_.size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& view, const ui::IndexPath& indexPath) override
    {
        // The cell comes from the view's own store, so "item" must be registered on the view
        // before cells are asked for.
        return view.dequeueReusableCell("item", indexPath);
    }

private:
    const std::vector<long long>& rows_;
};

TEST_F(PageLoaderTest, ACollectionViewPagesLikeATable)
{
    auto items = std::make_shared<Grid>(rows);
    auto grid = std::make_shared<ui::CollectionView>(
        ui::Rect{0, 0, 375, 600}, std::make_shared<ui::CollectionViewFlowLayout>());
    grid->registerCell("item", [] { return std::make_shared<ui::CollectionViewCell>(); });
    grid->setDataSource(items);
    // The loader on the table is replaced next, and the grid takes the table's place in the
    // window.
    table->removeFromSuperview();
    window->addSubview(grid);
    // The failure caption is sent to a state other than idle, which lets the checks below tell the
    // two titles apart.
    loader = makeLoader({.showsNoMoreData = true, .failureCaptionState = kits::RefreshState::WillRefresh});
    loader->attach(grid);
    EXPECT_EQ(kits::refreshHeader(*grid), loader->header());
    EXPECT_EQ(kits::refreshFooter(*grid), loader->footer());

    // The grid reloads after every page it takes, and only then.
    load(&PageLoader::refresh, standin::Reply::json(page(1, 15)));
    EXPECT_EQ(grid->numberOfItemsInSection(0), 15);
    load(&PageLoader::loadMore, standin::Reply::json(page(16, 4)));
    EXPECT_EQ(lastBegin(), "15");
    // The 15 rows of the first page and the 4 appended. The number is asked of the grid, not of
    // the rows, so it also covers the reload.
    EXPECT_EQ(grid->numberOfItemsInSection(0), 19);
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"msg", "busy"}}));
    EXPECT_EQ(grid->numberOfItemsInSection(0), 19);
    // The caption goes to the state the list asked for, the idle one stays.
    EXPECT_EQ(loader->footer()->titleForState(kits::RefreshState::WillRefresh), PageLoader::kFailureCaption);
    EXPECT_NE(loader->footer()->titleForState(kits::RefreshState::Idle), PageLoader::kFailureCaption);
    load(&PageLoader::loadMore, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(loader->footer()->state(), kits::RefreshState::NoMoreData);

    // A refresh that drops a load-more on its way leaves only its own page.
    server().hold(kAction, standin::Reply::json(page(500, 15)));
    // The reply with not_have ended the list, so the footer is made ready before the next page is
    // asked for.
    loader->footer()->resetNoMoreData();
    loader->loadMore();
    // Four loads came before, and the held load-more is the fifth request.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() == 5; }));
    // An empty page on purpose: if the dropped reply were taken after all, its 15 items would be
    // the only rows.
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    waitUntilIdle();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(grid->numberOfItemsInSection(0), 0);
    // An empty grid shows the placeholder over itself.
    ASSERT_TRUE(loader->placeholder());
    EXPECT_EQ(loader->placeholder()->superview(), grid);
}

// A list inside a view of its own: the loader asks it for the scrolling view and its reload.
class OwnList : public PagedListView {
public:
    // The counter belongs to the test, because the loader takes ownership of this object and the
    // test could not ask it afterwards.
    OwnList(std::shared_ptr<ui::ScrollView> view, int& reloads)
        : view_(std::move(view))
        , reloads_(reloads)
    {
    }
    // Gives null once the scrolling view is gone.
    std::shared_ptr<ui::ScrollView> scrollView() const override { return view_.lock(); }
    void reloadData() override { ++reloads_; }

private:
    // Weak, so this list does not keep the scrolling view alive; the window holds it.
    std::weak_ptr<ui::ScrollView> view_;
    int& reloads_;
};

TEST_F(PageLoaderTest, AListOfItsOwnHearsEveryPageAndCarriesTheControls)
{
    auto scroller = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 600});
    window->addSubview(scroller);
    int reloads = 0;
    loader = makeLoader({.showsPlaceholder = false, .usesHeader = false, .backFooter = true});
    // The loader finds the scrolling view through the list it is given and puts its footer there,
    // as the checks below confirm.
    loader->attach(std::make_unique<OwnList>(scroller, reloads));
    EXPECT_EQ(loader->header(), nullptr);
    ASSERT_TRUE(loader->footer());
    EXPECT_EQ(kits::refreshFooter(*scroller), loader->footer());
    // The footer's type shows that backFooter was followed.
    EXPECT_TRUE(std::dynamic_pointer_cast<kits::RefreshBackFooter>(loader->footer()));

    // Without a header, start asks for the first page itself.
    server().enqueue(kAction, standin::Reply::json(page(1, 3)));
    loader->start();
    // The request has to be seen first: isLoading alone would also be false if start had asked for
    // nothing.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kAction).empty() && !loader->isLoading(); }));
    EXPECT_EQ(rows, ids(1, 3));
    EXPECT_EQ(reloads, 1);
    load(&PageLoader::loadMore, standin::Reply::dropped());
    // A lost page changes no rows, so the list is not told to reload.
    EXPECT_EQ(reloads, 1);
    load(&PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    // An empty first page does change the rows, from 3 to none, and so counts as a reload. The
    // placeholder still stays away, because the option turned it off.
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(loader->placeholder(), nullptr);
}

} // namespace
