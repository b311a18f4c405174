/*
 * Runs the search page, and the page of further topics behind it, against the fixture's server:
 * replies are queued for a path, a search is sent, and the requests, lists and table rows are
 * compared. One search reply fills both sections, channels in section 0 and topics in section 1. A
 * reply must be queued before the request that is to get it, and since requests pile up over a
 * test, waits compare their count with an earlier one. Rows are read through the table's data
 * source methods, not from what is drawn.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "discover/public/DiscoverScreens.h"
#include "discover/public/TRMSearchFooterCell.h"
#include "discover/public/TRMSearchTopicCell.h"
#include "discover/search/HNPSearchViewController.h"
#include "discover/search/TRMMoreTopicsViewController.h"

#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// One request on this path brings both lists, the channels and the topics.
constexpr const char* kSearch = "app/app_search";
// The page of further topics asks this path for its next pages and for new searches.
constexpr const char* kTopics = "lbbs/post_search2";

// Makes n channel records with ids from 100 up: channels(2) gives 100 and 101, named 摄影0 and 摄影1.
base::Json channels(int n)
{
    base::Json list = base::Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"kind_id", std::to_string(100 + i)}, {"bbs_kind", "摄影" + std::to_string(i)}});
    return list;
}

// `first` shifts ids and subjects, so a later page does not repeat an earlier one: topics(2, 6)
// gives posts 906 and 907, which follow the 900 to 905 of topics(6).
base::Json topics(int n, int first = 0)
{
    base::Json list = base::Json::array();
    for (int i = first; i < first + n; ++i)
        list.push_back({{"post_id", std::to_string(900 + i)}, {"kind_id", "101"},
            {"subject", "摄影话题" + std::to_string(i)}, {"content", "正文"}, {"praise_num", "3"}});
    return list;
}

// The counts here agree with the lists. Tests that need them to disagree write their reply by hand
// or change this one.
base::Json searchReply(int channelCount, int topicCount)
{
    return {{"ret", 1}, {"kind_size", channelCount}, {"kind_list", channels(channelCount)},
        {"post_size", topicCount}, {"post_list", topics(topicCount)}};
}

class SearchPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // Rows that lead to another screen need the routes in place. One test later registers its
        // own maker for a route, which has to come after this.
        discover::registerScreens();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        page = std::make_shared<HNPSearchViewController>();
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        ui.settle();
    }

    // Searches `word` and waits for `answer` to be taken in.
    void search(const std::string& word, standin::Reply answer)
    {
        server().enqueue(kSearch, std::move(answer));
        // A test may search many times, so the wait below is for one request more than there were,
        // not for a fixed number.
        const size_t before = server().requests(kSearch).size();
        page->textField()->setText(word);
        page->requestData();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() > before; }));
        // The request has reached the server by now, but its reply may not yet be in the page's
        // lists.
        waitUntilIdle();
        ui.settle();
    }

    // The titles of a section's rows: a result's name or subject, or a footer row's title.
    std::vector<std::string> rows(long section)
    {
        std::vector<std::string> out;
        auto table = page->tableView();
        for (long row = 0; row < page->numberOfRowsInSection(*table, section); ++row) {
            // Cells come straight from the data source, so rows outside the visible part are read
            // as well. A channel's row is given as the plain word "channel": such rows can be
            // counted but not told apart.
            auto cell = page->cellForRowAtIndexPath(*table, {section, row});
            if (auto footer = std::dynamic_pointer_cast<TRMSearchFooterCell>(cell))
                out.push_back(footer->title() + "@"
                    + std::to_string(page->heightForRowAtIndexPath(*table, {section, row})));
            else if (auto topic = std::dynamic_pointer_cast<TRMSearchTopicCell>(cell))
                out.push_back(topic->topic()->subject.value_or(""));
            else
                out.push_back("channel");
        }
        return out;
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<HNPSearchViewController> page;
};

TEST_F(SearchPageTest, EachSectionShowsAtMostThreeResultsAndAMoreRow)
{
    // std::to_string writes six decimals, so a footer height of 22.5 reads "22.500000".
    const std::string nothing = "暂无相关内容@22.500000";
    struct Case {
        // The same count is used for channels and topics. Exactly 3 results fill the section
        // without a further row; from 4 on there are 3 results and the "more" row, so 6 results
        // also make 4 rows. No results leave one row that says so.
        int count;
        std::vector<std::string> topicRows;
        size_t channelRows;
    } cases[] = {
        {0, {nothing}, 1},
        {1, {"摄影话题0"}, 1},
        {3, {"摄影话题0", "摄影话题1", "摄影话题2"}, 3},
        {4, {"摄影话题0", "摄影话题1", "摄影话题2", "更多话题@22.500000"}, 4},
        {6, {"摄影话题0", "摄影话题1", "摄影话题2", "更多话题@22.500000"}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        search("摄影", standin::Reply::json(searchReply(c.count, c.count)));
        ASSERT_EQ(page->numberOfSectionsInTableView(*page->tableView()), 2);
        EXPECT_EQ(rows(1), c.topicRows);
        const auto channelRows = rows(0);
        ASSERT_EQ(channelRows.size(), c.channelRows);
        if (c.count >= 4) {
            EXPECT_EQ(channelRows.back(), "更多频道@22.500000");
        }
        if (c.count == 0) {
            EXPECT_EQ(channelRows.front(), nothing);
        }
    }
}

TEST_F(SearchPageTest, AnEmptyFieldIsStillSentButShowsNoSection)
{
    search("", standin::Reply::json(searchReply(2, 2)));
    const auto request = server().requests(kSearch).back();
    EXPECT_TRUE(request.hasParam("title"));
    EXPECT_EQ(request.param("title"), "");
    EXPECT_EQ(request.param("app_kind"), base::Bundle::main().infoString("app_kind"));
    // The reply is taken in although nothing is shown: with an empty field the number of sections
    // is 0 whatever the lists hold.
    EXPECT_EQ(page->channelsArray().size(), 2u);
    EXPECT_EQ(page->numberOfSectionsInTableView(*page->tableView()), 0);
}

TEST_F(SearchPageTest, EveryReplyReplacesTheListsAndAFailureKeepsThem)
{
    // Both lists start with four entries, so the next reply has something to empty.
    search("摄影", standin::Reply::json(searchReply(4, 4)));
    // A zero count empties the channels, whatever the list holds; a count without a list too.
    search("摄影",
        standin::Reply::json({{"ret", 0}, {"kind_size", "0"}, {"kind_list", channels(2)}, {"post_size", 5},
            {"post_list", base::Json::array()}}));
    // The count wins over the list: kind_size "0", here a string, drops the two channels sent with
    // it. A ret of 0 does not make this reply a failure.
    EXPECT_TRUE(page->channelsArray().empty());
    EXPECT_TRUE(page->topicsArray().empty());
    // The rows follow the list that came, not the 5 that post_size claims.
    EXPECT_EQ(rows(1), std::vector<std::string>{"暂无相关内容@22.500000"});

    search("摄影", standin::Reply::json(searchReply(2, 2)));
    // Two kinds of failure in a row, a body without ret and a server error. Neither may touch the
    // two channels and two topics just loaded.
    search("摄影", standin::Reply::json({{"msg", "no ret"}}));
    search("摄影", standin::Reply{.status = 500, .body = "down"});
    EXPECT_EQ(page->channelsArray().size(), 2u);
    EXPECT_EQ(page->topicsArray().size(), 2u);
}

TEST_F(SearchPageTest, AReplyToAnOlderSearchIsDropped)
{
    // The first answer is held back at the server, so that the reply to the older search comes in
    // last.
    auto held = server().hold(kSearch, standin::Reply::json(searchReply(5, 5)));
    page->textField()->setText("旧");
    page->requestData();
    // The second search must wait until the first has reached the server, or the replies could go
    // to the wrong requests.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() == 1; }));
    server().enqueue(kSearch, standin::Reply::json(searchReply(1, 1)));
    page->textField()->setText("新");
    page->requestData();
    // One channel means the new answer has been taken in; the held one would bring five.
    ASSERT_TRUE(pumpUntil([&] { return page->channelsArray().size() == 1; }));
    // The old answer arrives only now. If the page took it, both sizes below would turn from 1 to
    // 5.
    held->release();
    waitUntilIdle();
    EXPECT_EQ(page->channelsArray().size(), 1u);
    EXPECT_EQ(page->topicsArray().size(), 1u);
}

TEST_F(SearchPageTest, AWordReachesTheServiceUnchanged)
{
    // These words hold characters that mean something in a query or form. Sent without escaping,
    // "a&b=c" would arrive as the title "a" and a second parameter b.
    for (const std::string word : {"a&b=c", "#话题", "100%", "摄影 🌄 夜景", "?x+y"}) {
        search(word, standin::Reply::json(searchReply(0, 0)));
        EXPECT_EQ(server().requests(kSearch).back().param("title"), word);
    }
}

TEST_F(SearchPageTest, MoreTopicsTakesEveryTopicAndPagesAfterThem)
{
    search("摄影", standin::Reply::json(searchReply(0, 6)));
    // Rows 0 to 2 are the three results shown, so row 3 of the topic section is the "more" row.
    page->didSelectRowAtIndexPath(*page->tableView(), {1, 3});
    ui.settle();
    auto more = std::dynamic_pointer_cast<TRMMoreTopicsViewController>(navigation->topViewController());
    ASSERT_TRUE(more);
    // The new page gets the six topics of the reply, not just the three that the search page
    // showed.
    EXPECT_EQ(more->topicsArray().size(), 6u);
    EXPECT_EQ(more->textField()->text(), "摄影");
    EXPECT_EQ(more->numberOfRowsInSection(*more->tableView(), 0), 6);

    server().enqueue(kTopics, standin::Reply::json({{"ret", 1}, {"post_list", topics(2, 6)}}));
    more->loader()->loadMore();
    ASSERT_TRUE(pumpUntil([&] { return more->topicsArray().size() == 8; }));
    auto request = server().requests(kTopics).back();
    // The next page begins at the number of topics already held, here 6, and asks for 10 even
    // though fewer may come.
    EXPECT_EQ(request.param("begin"), "6");
    EXPECT_EQ(request.param("plen"), "10");
    EXPECT_EQ(request.param("title"), "摄影");

    // A refusal keeps the list and lets the footer ask again.
    server().enqueue(kTopics, standin::Reply::json({{"ret", 0}}));
    more->loader()->loadMore();
    ASSERT_TRUE(
        pumpUntil([&] { return server().requests(kTopics).size() == 2 && !more->loader()->isLoading(); }));
    // On this path a ret of 0 is a refusal, whereas the search page takes such a reply in. The
    // loader is idle again by now, which lets it ask once more.
    EXPECT_EQ(more->topicsArray().size(), 8u);

    // A new search starts over from "0" by the field's word.
    more->textField()->setText("徒步");
    // Post 950 is not among those held, so the list can come down to one entry only by being
    // replaced.
    server().enqueue(kTopics, standin::Reply::json({{"ret", 1}, {"post_list", topics(1, 50)}}));
    more->tapSearch();
    ASSERT_TRUE(
        pumpUntil([&] { return server().requests(kTopics).size() == 3 && !more->loader()->isLoading(); }));
    // Eight topics were held, yet the start is 0: a new word does not go on from the old list.
    EXPECT_EQ(server().requests(kTopics).back().param("begin"), "0");
    EXPECT_EQ(server().requests(kTopics).back().param("title"), "徒步");
    EXPECT_EQ(more->topicsArray().size(), 1u);

    // An empty field empties the list, shows no section and asks nothing.
    more->textField()->setText("");
    more->tapSearch();
    waitUntilIdle();
    EXPECT_TRUE(more->topicsArray().empty());
    EXPECT_EQ(more->numberOfSectionsInTableView(*more->tableView()), 0);
    // Still the three requests from before; the empty search was settled without the server.
    EXPECT_EQ(server().requests(kTopics).size(), 3u);
}

TEST_F(SearchPageTest, MoreChannelsTakesEveryChannelRecord)
{
    std::string opened;
    base::Json handed;
    // This maker takes the place of the registered one. It keeps the parameters it is given and
    // returns a bare controller, so the test sees exactly what is handed over.
    ScreenRouter::shared().registerRoute(routes::kMoreChannels, [&](const base::Json& parameters) {
        handed = parameters;
        return std::make_shared<ui::ViewController>();
    });
    search("摄影", standin::Reply::json(searchReply(6, 0)));
    // Row 3 follows the three channels shown, so it is the "more" row of the channel section.
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 3});
    EXPECT_EQ(base::stringValue(handed, "searchStr"), "摄影");
    ASSERT_TRUE(handed["channels"].is_array());
    EXPECT_EQ(handed["channels"].size(), 6u);
}

TEST_F(SearchPageTest, TheWordIsRedOnlyInTitlesThatHoldItExactly)
{
    base::Json reply = searchReply(0, 0);
    // searchReply(0, 0) left the count at 0, so it is set together with the list to keep the two
    // in step.
    reply["post_size"] = 2;
    reply["post_list"] = base::Json::array({{{"post_id", "1"}, {"subject", "Photo walk"}},
        {{"post_id", "2"}, {"subject", "photo photo photo"}}});
    search("photo", standin::Reply::json(reply));
    auto table = page->tableView();
    auto upper = std::dynamic_pointer_cast<TRMSearchTopicCell>(page->cellForRowAtIndexPath(*table, {1, 0}));
    auto lower = std::dynamic_pointer_cast<TRMSearchTopicCell>(page->cellForRowAtIndexPath(*table, {1, 1}));
    ASSERT_TRUE(upper && lower);
    // "Photo walk" has a capital P, and the search is for "photo": a title that differs in case is
    // not marked.
    EXPECT_NE(upper->topicTitleLabel()->keyWord(), "photo");
    EXPECT_EQ(lower->topicTitleLabel()->keyWord(), "photo");
    ASSERT_TRUE(lower->topicTitleLabel()->attributedText());
}

} // namespace
