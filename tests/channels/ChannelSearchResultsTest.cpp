#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "channels/public/ChannelsScreens.h"
#include "discover/public/TRMSearchChannelCell.h"
#include "channels/search/TRMMoreChannelsViewController.h"
#include "discover/public/TRMSearchFooterCell.h"
#include "discover/public/TRMSearchHeaderView.h"

#include "core/net/NetRequest.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kAction = "lbbs/kind_search";

// A whole record with the id as text. Tests that need a faulty one take this and remove or
// overwrite single keys.
base::Json channel(int id, const std::string& name)
{
    return {{"kind_id", std::to_string(id)}, {"bbs_kind", name}, {"img_id", "7001"}, {"desc", "简介"}};
}

base::Json reply(const std::vector<base::Json>& channels)
{
    return {{"ret", 1}, {"kind_list", channels}};
}

class ChannelSearchResultsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The header title and the text of the empty row are compared as Chinese words.
        QLLocalizable::initUserLanguageToChinese();
        channels::registerScreens();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // Opens the page as the search page does: the text and the results it holds.
    void open(const std::string& text, const std::vector<base::Json>& held)
    {
        // Hands the models to the page directly; opening it through the router with raw records is
        // covered by the last test.
        std::vector<std::shared_ptr<TRMSearchChannelModel>> models;
        for (const auto& record : held)
            models.push_back(TRMSearchChannelModel::modelWithDic(record));
        page = std::make_shared<TRMMoreChannelsViewController>(text, models);
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        ui.settle();
    }

    // Runs `act` and waits for the request it sends to be answered with `answer`.
    void answerAfter(const std::function<void()>& act, standin::Reply answer)
    {
        // Read before `answer` is moved into the queue, since its hold can no longer be relied on
        // after that.
        const bool late = answer.hold != nullptr;
        server().enqueue(kAction, std::move(answer));
        // Counted before the action, so the wait below sees the new request even when earlier ones
        // were made.
        const size_t before = server().requests(kAction).size();
        act();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() > before; }));
        // A held answer never comes, so the clock is moved past the one-second limit that the
        // time-out case sets. Other answers need no such push.
        if (late)
            advance(1.5);
        // Loading ends on failure as well as on success, so this wait works for refused and
        // dropped replies too.
        ASSERT_TRUE(pumpUntil([&] { return !page->loader()->isLoading(); }));
        ui.settle();
    }

    void pull(standin::Reply answer)
    {
        answerAfter([&] { page->loader()->loadMore(); }, std::move(answer));
    }

    // A model without a name shows up as "(none)", which keeps it apart from one whose name is
    // empty.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& model : page->channelsArray())
            out.push_back(model->bbs_kind.value_or("(none)"));
        return out;
    }

    // Valid only after a request has been sent, as back() needs a list that is not empty.
    standin::Request last() { return server().requests(kAction).back(); }

    // Searches the views on screen and skips cells that have no channel yet. A channel without a
    // name matches "", and null means that no such row is shown.
    std::shared_ptr<TRMSearchChannelCell> rowFor(const std::string& name)
    {
        for (const auto& view :
            ui.findAll([](const ui::View& v) { return dynamic_cast<const TRMSearchChannelCell*>(&v); }))
            if (auto cell = std::dynamic_pointer_cast<TRMSearchChannelCell>(view);
                cell->channel() && cell->channel()->bbs_kind.value_or("") == name)
                return cell;
        return nullptr;
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<TRMMoreChannelsViewController> page;
};

TEST_F(ChannelSearchResultsTest, TheFooterPagesAfterTheResultsHandedOver)
{
    open("abc", {channel(1, "abc一"), channel(2, "abc二"), channel(3, "abc三")});
    EXPECT_EQ(page->textField()->text(), "abc");
    // Opening asks the server for nothing: the results handed over count as the first rows, so the
    // first pull begins at 3.
    EXPECT_TRUE(server().requests(kAction).empty());

    // "xyz" does not hold the searched word, yet it is listed: the page shows what the server
    // sends and does not filter it.
    pull(standin::Reply::json(reply({channel(4, "abc四"), channel(5, "xyz")})));
    EXPECT_EQ(last().param("begin"), "3");
    EXPECT_EQ(last().param("title"), "abc");
    EXPECT_EQ(last().param("plen"), "10");
    EXPECT_EQ(last().param("app_kind"), "tolvex_10001");
    EXPECT_EQ(names(), (std::vector<std::string>{"abc一", "abc二", "abc三", "abc四", "xyz"}));

    // A short page leaves the footer ready for another pull.
    auto footer = page->loader()->footer();
    EXPECT_EQ(footer->state(), kits::RefreshState::Idle);
    // An empty page leaves the count at 5 and does not end the list, so a further pull stays
    // possible.
    pull(standin::Reply::json(reply({})));
    EXPECT_EQ(last().param("begin"), "5");
    EXPECT_EQ(names().size(), 5u);
    EXPECT_EQ(footer->state(), kits::RefreshState::Idle);
}

TEST_F(ChannelSearchResultsTest, ANewSearchFromTheFieldStartsOverAndLaterPullsFollowTheField)
{
    open("abc", {channel(1, "abc一"), channel(2, "abc二")});
    auto field = page->textField();
    ASSERT_TRUE(ui.tap(field));
    field->setText("");
    ui.type("摄影");
    // Held so that the emptied page can be seen before the answer fills it.
    auto answer = server().hold(kAction, standin::Reply::json(reply({channel(10, "城市摄影")})));
    ui.press(ui::Key::Return);
    // Emptied at once, before the answer.
    EXPECT_TRUE(page->channelsArray().empty());
    EXPECT_TRUE(page->loader()->isLoading());
    answer->release();
    ASSERT_TRUE(pumpUntil([&] { return !page->loader()->isLoading() && !page->channelsArray().empty(); }));
    ui.settle();
    ASSERT_EQ(server().requests(kAction).size(), 1u);
    // The two results handed over no longer count once a new search has started.
    EXPECT_EQ(last().param("begin"), "0");
    EXPECT_EQ(last().param("title"), "摄影");
    EXPECT_EQ(names(), (std::vector<std::string>{"城市摄影"}));
    EXPECT_FALSE(field->isFirstResponder());

    // The field's text at the moment of the pull.
    field->setText("徒步");
    pull(standin::Reply::json(reply({channel(11, "山间徒步")})));
    EXPECT_EQ(last().param("title"), "徒步");
    EXPECT_EQ(last().param("begin"), "1");
    EXPECT_EQ(names(), (std::vector<std::string>{"城市摄影", "山间徒步"}));
}

TEST_F(ChannelSearchResultsTest, SearchingWithAnEmptyFieldEmptiesThePageAndAsksNothing)
{
    open("abc", {channel(1, "abc一")});
    page->textField()->setText("");
    page->tapSearch();
    ui.settle();
    EXPECT_TRUE(page->channelsArray().empty());
    // No section at all, so the header goes too. This differs from a search that found nothing,
    // which keeps its section and shows one row in it.
    EXPECT_EQ(page->tableView()->numberOfSections(), 0);
    EXPECT_EQ(ui.findClass<TRMSearchHeaderView>(), nullptr);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kAction).empty());
}

TEST_F(ChannelSearchResultsTest, NoResultsShowOneQuietRowUnderTheChannelHeader)
{
    open("abc", {});
    // The text is there but no results came with it, so the section stays and holds a single row
    // that says so.
    ASSERT_EQ(page->tableView()->numberOfSections(), 1);
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_DOUBLE_EQ(page->tableView()->rectForRow({0, 0}).height(), 22.5);
    auto header = ui.findClass<TRMSearchHeaderView>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), "频道");
    EXPECT_DOUBLE_EQ(header->frame().height(), 33);
    auto empty = ui.findClass<TRMSearchFooterCell>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), "暂无相关内容");
    // The row is a notice and not a result: tapping it must not open another screen.
    ui.tap(empty);
    ui.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ChannelSearchResultsTest, NamesHoldingTheWordShowItInRed)
{
    // The key is removed and not just left empty, so the model has no name at all.
    base::Json nameless = channel(5, "");
    nameless.erase("bbs_kind");
    open("ab", {channel(1, "abcab"), channel(2, "xyz"), channel(3, "AB"), nameless});
    const ui::Color red = ui::Color::rgb(255, 0, 0);
    // Collects the ranges drawn in red. A label without styled text gives an empty list, as does
    // one without a red run.
    auto redRanges = [&](const std::shared_ptr<TRMSearchChannelCell>& cell) {
        std::vector<base::Utf16Range> out;
        const auto& text = cell->pindaoNameLabel()->attributedText();
        if (text)
            for (const auto& run : text->runs())
                if (run.attributes->foregroundColor == red)
                    out.push_back(run.range);
        return out;
    };
    auto abcab = rowFor("abcab");
    ASSERT_NE(abcab, nullptr);
    // Ranges are start and length: in "abcab" the word "ab" stands at 0 and again at 3, and both
    // places are marked.
    EXPECT_EQ(redRanges(abcab), (std::vector<base::Utf16Range>{{0, 2}, {3, 2}}));
    EXPECT_EQ(abcab->pindaoNameLabel()->keyWord(), "ab");
    // "AB" stays plain because upper and lower case are told apart when the word is looked for.
    for (const char* plain : {"xyz", "AB"}) {
        auto cell = rowFor(plain);
        ASSERT_NE(cell, nullptr) << plain;
        EXPECT_TRUE(redRanges(cell).empty()) << plain;
        EXPECT_EQ(cell->pindaoNameLabel()->text(), plain);
    }
    // A result without a name still takes the word.
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 4);
    auto last
        = std::dynamic_pointer_cast<TRMSearchChannelCell>(page->tableView()->cellForRowAtIndexPath({0, 3}));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pindaoNameLabel()->keyWord(), "ab");

    // The row's look.
    EXPECT_EQ(abcab->pindaoImageView()->frame(), (ui::Rect{12, 9, 48, 48}));
    EXPECT_DOUBLE_EQ(abcab->pindaoNameLabel()->frame().x(), 68);
    EXPECT_DOUBLE_EQ(abcab->pindaoNameLabel()->frame().y(), 14);
    EXPECT_DOUBLE_EQ(abcab->frame().height(), 65);
}

TEST_F(ChannelSearchResultsTest, TappingAResultOpensItsChannel)
{
    open("ab", {channel(123, "abc")});
    auto row = rowFor("abc");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(ui.tap(row));
    ui.settle();
    // The results page and the channel's screen on top of it.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// Replies that refuse or are wrong in shape: nothing breaks, the results stay and the footer can be
// pulled again.
TEST_F(ChannelSearchResultsTest, HostileRepliesKeepTheResultsAndTheFooter)
{
    open("ab", {channel(1, "ab一"), channel(2, "ab二")});
    // Must stay below the 1.5 seconds that answerAfter() moves the clock for a held answer, or the
    // time-out case would never finish.
    NetRequest::setTimeoutForTesting(1.0);
    auto late = standin::Reply::json(reply({channel(9, "迟到")}));
    late.hold = std::make_shared<standin::Hold>();
    base::Json wrongTypes = channel(3, "ab三");
    // The name becomes an array, the image id an object and the channel id null. The record must
    // still make a row.
    wrongTypes["bbs_kind"] = {1, 2};
    wrongTypes["img_id"] = {{"x", 1}};
    wrongTypes["kind_id"] = nullptr;
    struct Case {
        const char* name;
        standin::Reply reply;
        // The total on the page after the reply, not the rows it adds. The cases share one page,
        // so the one that adds a row comes last; placed earlier, it would raise the totals after
        // it.
        size_t rows;
    };
    const Case cases[] = {
        {"\"ret\" 0", standin::Reply::json({{"ret", 0}, {"kind_list", {channel(8, "ab八")}}}), 2},
        {"session error", standin::Reply::json({{"ret", "session_error"}}), 2},
        {"no \"ret\"", standin::Reply::json({{"kind_list", {channel(8, "ab八")}}}), 2},
        {"list not a list", standin::Reply::json({{"ret", 1}, {"kind_list", "频道"}}), 2},
        {"list of numbers", standin::Reply::json({{"ret", 1}, {"kind_list", {1, 2}}}), 2},
        {"not JSON", standin::Reply::text("<html>", "text/html"), 2},
        {"dropped connection", standin::Reply::dropped(), 2},
        {"time-out", late, 2},
        {"wrong types in a record", standin::Reply::json({{"ret", 1}, {"kind_list", {wrongTypes, 7}}}), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pull(c.reply);
        EXPECT_EQ(page->channelsArray().size(), c.rows);
        EXPECT_FALSE(page->loader()->footer()->isRefreshing());
        // A refused or failed reply must not be taken for the end of the list, or the user could
        // not pull again.
        EXPECT_NE(page->loader()->footer()->state(), kits::RefreshState::NoMoreData);
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<long>(c.rows));
    }
    EXPECT_NE(page->loader()->footer()->titleForState(kits::RefreshState::Idle), PageLoader::kFailureCaption);
    // Still usable: the next pull asks after the rows held.
    pull(standin::Reply::json(reply({channel(4, "ab四")})));
    // Two rows from the start and the one with the wrong types make three, so the next page begins
    // there.
    EXPECT_EQ(last().param("begin"), "3");
    EXPECT_EQ(page->channelsArray().size(), 4u);
}

TEST_F(ChannelSearchResultsTest, TheRouteOpensThePageWithTheRecordsItIsGiven)
{
    auto root = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(navigation);
    ScreenRouter::shared().open(routes::kMoreChannels,
        {{"searchStr", "摄影"}, {"channels", {channel(1, "城市摄影"), "junk", channel(2, "摄影课堂")}}}, root,
        ScreenRouter::How::Push);
    ui.settle();
    auto opened = std::dynamic_pointer_cast<TRMMoreChannelsViewController>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->searchStr(), "摄影");
    // The "junk" text keeps a place among the channels, so three are held. A number in a server
    // reply, by contrast, is dropped.
    EXPECT_EQ(opened->channelsArray().size(), 3u);
}

} // namespace
