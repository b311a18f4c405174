/*
 * Pulls, wheels and scrolls a list by code to check the refresh headers and footers attached to
 * it. The controls follow the scroll view's offset, inset and content size: a header sits above
 * the content, a footer below it, and while refreshing they hold room open through the inset. The
 * fixture supplies a table of 20 rows, and drag() plays the finger. State changes, animations and
 * call-backs may need turns of the loop, so tests call settle() before reading the result, and
 * leave it out where the effect must be immediate. Later tests cover date texts, reload counts and
 * the arrow and spinner.
 */
#include "base/Dates.h"
#include "base/UserDefaults.h"
#include "core/app/KRAppSetting.h"
#include "kits/RefreshControl.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "uikit/refresh/QVRefreshStateHeader.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/refresh/TRMCopyrightRefresh.h"
#include "uikit/refresh/TRMCopyrightRefreshHeader.h"

#include <algorithm>
#include <cmath>

using namespace velmora::test;
using kits::RefreshState;

namespace {

class Rows : public ui::TableViewDataSource {
public:
    Rows() = default;
    // One entry per section, holding its number of rows; the braces make a single section of 20,
    // not 20 sections. Tests change it and then call reloadData(). At 44 points a row this gives
    // 880 points of content in a list 500 high, enough to scroll.
    std::vector<long> sections{20};
    long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(sections.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override { return sections[section]; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& t, const ui::IndexPath& p) override
    {
        return t.dequeueReusableCell("row", p);
    }
};

class RefreshTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        table = std::make_shared<ui::TableView>(ui::Rect(0, 64, 375, 500));
        rows = std::make_shared<Rows>();
        // Must come before reloadData(), as the data source dequeues its cells under this name.
        table->registerClass<ui::TableViewCell>("row");
        table->setDataSource(rows);
        table->reloadData();
        window->addSubview(table);
        window->makeKeyAndVisible();
        ui.settle();
    }
    // A finger held on the list, moved down by `dy` (negative: up); `release` lifts it.
    void drag(double dy, bool release = true)
    {
        auto& app = ui::Application::shared();
        app.touchBegan({100, 300});
        // Ten even steps of 16 ms, so the list sees a moving finger and not a jump: for dy = 200
        // the finger goes 20 points a step, from 300 to 500.
        for (int i = 1; i <= 10; ++i) {
            advance(0.016);
            app.touchMoved({100, 300 + dy * i / 10});
        }
        // Without a release the finger stays down and nothing is settled; the test goes on with
        // touchMoved() or touchEnded() from where the drag stopped.
        if (release) {
            app.touchEnded({100, 300 + dy});
            ui.settle();
        }
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(RefreshTest, HeaderWalksIdlePullingRefreshingAndBack)
{
    int refreshes = 0;
    auto header = kits::RefreshHeader::headerWithRefreshingBlock([&] { ++refreshes; });
    kits::setRefreshHeader(*table, header);
    EXPECT_EQ(header->frame().height(), 54);
    ui.settle();
    // Its full height above the content, so it is out of sight until the list is pulled.
    EXPECT_EQ(header->frame().y(), -54);

    // The list follows the finger at half speed past its top: 200 points of finger pull 100.
    drag(200, false);
    // A pull of 100 is past the header's height of 54, but nothing refreshes while the finger is
    // down.
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    // 340 is 40 below where the finger began, a pull of 20 and so short of 54.
    ui::Application::shared().touchMoved({100, 340});
    EXPECT_EQ(header->state(), RefreshState::Idle) << "dragged back above the threshold";
    ui::Application::shared().touchMoved({100, 500});
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    ui::Application::shared().touchEnded({100, 500});
    ui.settle();
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_EQ(refreshes, 1);
    // The inset keeps the header in view while it refreshes, as the list would otherwise spring
    // back over it.
    EXPECT_EQ(table->contentInset().top, 54);

    header->endRefreshing();
    ui.settle();
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(header->pullingPercent(), 0);
    ASSERT_TRUE(header->lastUpdatedTime());
    // Compared exactly, which works because the clock has not moved since the refresh ended.
    EXPECT_EQ(*header->lastUpdatedTime(), base::secondsSince1970());
    // Ending a refresh must not call the block a second time.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshTest, ShortPullReleasedStartsNothing)
{
    int refreshes = 0;
    auto header = kits::RefreshHeader::headerWithRefreshingBlock([&] { ++refreshes; });
    kits::setRefreshHeader(*table, header);
    // 80 points of finger pull the list 40, short of the 54 needed.
    drag(80);
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(table->contentInset().top, 0);
}

TEST_F(RefreshTest, CopyrightHeaderNeverRefreshesOnRelease)
{
    int refreshes = 0;
    auto header = TRMCopyrightRefreshHeader::headerWithRefreshingBlock([&] { ++refreshes; });
    TRMCopyrightRefresh::setTRMCopyright_header(*table, header);
    // 160 points of finger pull 80, well past 54, so it is the kind of header and not a short pull
    // that keeps the block from running.
    drag(160);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_FALSE(header->isRefreshing());

    // A header with no block refreshes only from code, and does nothing beyond the inset.
    auto silent = TRMCopyrightRefreshHeader::headerWithRefreshingBlock(nullptr);
    TRMCopyrightRefresh::setHeader(*table, silent);
    EXPECT_EQ(header->superview(), nullptr) << "the new header replaces the old";
    EXPECT_EQ(TRMCopyrightRefresh::header(*table), silent);
    // Started from code this header does refresh: the inset opens by 54 and the missing block is
    // passed over.
    silent->beginRefreshing();
    ui.settle();
    EXPECT_EQ(table->contentInset().top, 54);
    silent->endRefreshing();
    ui.settle();
    EXPECT_EQ(table->contentInset().top, 0);
}

// The controls a screen installs through the one place that makes them: each in its slot, pulled
// like the kit's own; the support line's header refreshes nothing.
TEST_F(RefreshTest, InstalledControlsSitInTheirSlotsAndAnswerAPull)
{
    auto support = RefreshControls::installCopyrightHeader(*table);
    EXPECT_EQ(TRMCopyrightRefresh::header(*table), support);
    drag(160);
    EXPECT_FALSE(support->isRefreshing());
    EXPECT_EQ(table->contentInset().top, 0);

    // Each block adds its own power of ten, so the total tells which ones ran and how often: 1,
    // then 11, then 111. A plain header still answering after it was replaced would give 12.
    int pulls = 0;
    auto plain = RefreshControls::installPlainHeader(*table, [&] { ++pulls; });
    EXPECT_EQ(kits::refreshHeader(*table), plain);
    drag(200);
    EXPECT_EQ(pulls, 1);
    // Ended before the next header goes in, so the list is back at rest for the next pull.
    plain->endRefreshing();
    ui.settle();

    auto state = RefreshControls::installStateHeader(*table, [&] { pulls += 10; });
    EXPECT_EQ(kits::refreshHeader(*table), state);
    EXPECT_EQ(plain->superview(), nullptr) << "the new header replaces the old";
    drag(200);
    EXPECT_EQ(pulls, 11);
    state->endRefreshing();
    ui.settle();

    auto footer = RefreshControls::installBackFooter(*table, [&] { pulls += 100; });
    EXPECT_EQ(kits::refreshFooter(*table), footer);
    EXPECT_EQ(footer->titleForState(RefreshState::Idle), "点击或上拉加载更多");
    // Started from code, so this checks that the block is wired up, not the pull itself.
    footer->beginRefreshing();
    ui.settle();
    EXPECT_EQ(pulls, 111);
}

TEST_F(RefreshTest, ARefreshStartedFromCodeScrollsBackWhenItEnds)
{
    auto header = kits::RefreshHeader::headerWithRefreshingBlock([] { });
    kits::setRefreshHeader(*table, header);
    ui.settle();
    header->beginRefreshing();
    ui.settle();
    // The list scrolls up by the header's height, so a refresh nobody pulled for can be seen.
    EXPECT_EQ(table->contentOffset().y, -54);
    header->endRefreshing();
    ui.settle();
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(RefreshTest, BeginRefreshingOffScreenWaitsForTheFirstDrawing)
{
    int refreshes = 0;
    auto header = TRMCopyrightRefreshHeader::headerWithRefreshingBlock([&] { ++refreshes; });
    // In no window yet, so it cannot be drawn.
    auto list = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 400));
    TRMCopyrightRefresh::setTRMCopyright_header(*list, header);
    header->beginRefreshing();
    EXPECT_EQ(header->state(), RefreshState::WillRefresh);
    // Waiting for the first drawing already counts as refreshing, though the block has not run.
    EXPECT_TRUE(header->isRefreshing());
    ui.settle();
    EXPECT_EQ(refreshes, 0);
    window->addSubview(list);
    // Draws the window, which lets the waiting refresh begin.
    ui.snapshot();
    // Switching state, the inset animation and the call-back each take a turn of the loop.
    for (int turn = 0; turn < 3; ++turn)
        ui.settle();
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_EQ(refreshes, 1);
    // Drawing again must not start the refresh a second time; only the first drawing after the
    // wait does.
    ui.snapshot();
    ui.settle();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshTest, SupportLineFollowsTheSettingWhenBuilt)
{
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        editSetting([&](KRAppSetting& s) { s.openAppCopyright = open; });
        auto plain = TRMCopyrightRefreshHeader::headerWithRefreshingBlock(nullptr);
        auto state = QVRefreshStateHeader::headerWithRefreshingBlock(nullptr);
        EXPECT_EQ(plain->frame().height(), 54);
        // The label exists either way; the setting only decides whether it is added to the header,
        // and the height stays 54.
        EXPECT_EQ(plain->supportLabel()->superview() != nullptr, open);
        EXPECT_EQ(state->supportLabel()->superview() != nullptr, open);
        EXPECT_EQ(state->supportLabel()->frame().y(), -25);
        // Turning the setting around later leaves built headers alone.
        editSetting([&](KRAppSetting& s) { s.openAppCopyright = !open; });
        // Still the value from when it was built: with open = false the setting is now true, yet
        // the label stays out.
        EXPECT_EQ(plain->supportLabel()->superview() != nullptr, open);
    }
}

TEST_F(RefreshTest, StateHeaderShowsTitleAndLastUpdatedTime)
{
    auto header = QVRefreshStateHeader::headerWithRefreshingBlock(nullptr);
    kits::setRefreshHeader(*table, header);
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");
    // Nothing has been refreshed yet, so there is no time to show.
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：无记录");
    drag(200, false);
    EXPECT_EQ(header->stateLabel()->text(), "松开立即刷新");
    ui::Application::shared().touchEnded({100, 500});
    ui.settle();
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
    header->endRefreshing();
    ui.settle();
    // The drag took only a fraction of a second, so the clock still reads its starting minute.
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：今天 08:00");
}

TEST_F(RefreshTest, LastUpdatedTextByDate)
{
    // The clock starts at 2026-01-01 08:00 in Shanghai; move to the 4th.
    advance(3 * 86400);
    const double jan1 = 1767225600; // 08:00 local
    struct Case {
        std::optional<double> date;
        std::string text;
    };
    // The text shortens with nearness. On the same day it gives only the time: 60 s after 08:00 is
    // 08:01. In the same year it gives month and day: two days and 3900 s after January 1st 08:00
    // is the 3rd at 09:05. Any other year is written in full: 200 days back is 2025-06-15.
    const std::vector<Case> cases{
        {std::nullopt, "最后更新：无记录"},
        {jan1 + 3 * 86400 + 60, "最后更新：今天 08:01"},
        {jan1 + 2 * 86400 + 3900, "最后更新：01-03 09:05"},
        {jan1 - 200 * 86400, "最后更新：2025-06-15 08:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVRefreshStateHeader::lastUpdatedText(c.date), c.text);
}

TEST_F(RefreshTest, FooterShowsNoMoreDataAndResetsOnANewPull)
{
    int loads = 0;
    auto footer = kits::RefreshAutoFooter::footerWithRefreshingBlock([&] { ++loads; });
    kits::setRefreshFooter(*table, footer);
    // Has no block, so whatever happens to the footer on a new pull comes from the controls
    // themselves.
    auto header = kits::RefreshHeader::headerWithRefreshingBlock(nullptr);
    kits::setRefreshHeader(*table, header);
    // This footer takes its 44 points on being attached, before any loading, so it can be scrolled
    // into view.
    EXPECT_EQ(table->contentInset().bottom, 44);

    // Scrolled to the end the footer loads by itself.
    drag(-2000);
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->stateLabel()->text(), "正在加载更多的数据...");
    // Ends the load and blocks further ones: the next drag to the end must leave the count at 1.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
    EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
    drag(-300);
    EXPECT_EQ(loads, 1) << "no more data: the end loads nothing";

    // Back to the top, since a downward drag from further down would scroll the list and not pull
    // the header.
    table->setContentOffset({0, 0});
    drag(200);
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    // A header refresh starts the list over, so the footer leaves its ended state and may load
    // again.
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    EXPECT_EQ(footer->stateLabel()->text(), "点击或上拉加载更多");
}

// The wheel cannot pull the footer into view: arriving at the end by it loads, once per arrival; the
// list set to its end by code loads nothing.
TEST_F(RefreshTest, BackFooterRefreshesWhenTheWheelReachesTheEnd)
{
    int loads = 0;
    auto footer = kits::RefreshBackFooter::footerWithRefreshingBlock([&] { ++loads; });
    kits::setRefreshFooter(*table, footer);
    // Offsets set by code do not count as an arrival, even right at the end.
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_EQ(loads, 0);
    table->setContentOffset({0, 0});

    // The window's wheel over the list.
    const auto wheel = [&](double dy) { ui.scroll({100, 300}, 0, dy); };
    // With 20 rows the end lies at 880 - 500 = 380. This turn stops at 280, and the 300 after it
    // runs into the end.
    wheel(table->maximumContentOffset().y - 100);
    EXPECT_EQ(loads, 0);
    wheel(300);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    footer->endRefreshing();
    // The footer is idle again, but the list never left the end.
    wheel(300);
    EXPECT_EQ(loads, 1) << "turning on at the end is no new arrival";
    // Leaving the end and coming back makes a new arrival, hence the second load.
    wheel(-200);
    wheel(300);
    EXPECT_EQ(loads, 2);
    footer->endRefreshingWithNoMoreData();
    wheel(-200);
    wheel(300);
    EXPECT_EQ(loads, 2) << "an ended list loads nothing";
}

TEST_F(RefreshTest, BackFooterRefreshesWhenPulledUpPastIt)
{
    int loads = 0;
    auto footer = kits::RefreshBackFooter::footerWithRefreshingBlock([&] { ++loads; });
    kits::setRefreshFooter(*table, footer);
    // Starting at the very end, all of the finger's way goes into the pull past it.
    table->setContentOffset(table->maximumContentOffset());
    // At the half speed the header test counts on, 60 points of finger uncover 30 of the footer's
    // 44, not enough; the 200 of the next drag uncover 100.
    drag(-60);
    EXPECT_EQ(loads, 0);
    drag(-200);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(table->contentInset().bottom, 44);
    footer->endRefreshing();
    // Checked without settling: the room is given back as soon as the refresh ends.
    EXPECT_EQ(table->contentInset().bottom, 0);
}

// An ended list keeps its footer's room under the content, so its end note shows whole once scrolled
// to the end: a short list's that runs past the list's bottom was cut there. A new pull gives it back.
TEST_F(RefreshTest, AnEndedListScrollsToShowItsBackFootersNoteWhole)
{
    struct Case {
        const char* name;
        long rows;
    };
    // The list is 500 high and its rows 44: 11 rows leave less room than the footer's under them.
    const Case cases[]
        = {{"the note fits under the rows", 5}, {"the note runs past the bottom", 11}, {"a long list", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows->sections = {c.rows};
        table->reloadData();
        // The last case left the list scrolled to its end, so each one starts again from the top.
        table->setContentOffset({0, 0});
        auto footer = kits::RefreshBackFooter::footerWithRefreshingBlock(nullptr);
        kits::setRefreshFooter(*table, footer);
        footer->endRefreshingWithNoMoreData();
        ui.settle();
        EXPECT_EQ(table->contentInset().bottom, kits::RefreshFooter::kHeight);
        // For 11 rows the content and footer come to 484 + 44 = 528, so the list can scroll 28
        // points, just enough to bring the footer up.
        table->setContentOffset(table->maximumContentOffset());
        ui.settle();
        // In the table's own coordinates its bounds move with the offset, so the bottom of the
        // bounds is the lowest point in view. For 11 rows that is 28 + 500 = 528.
        const ui::Rect note
            = footer->stateLabel()->convertRectTo(footer->stateLabel()->bounds(), table.get());
        EXPECT_LE(note.maxY(), table->bounds().maxY());
        for (const auto& finding : ui.checkLayout())
            ADD_FAILURE() << finding.describe();

        footer->resetNoMoreData();
        EXPECT_EQ(table->contentInset().bottom, 0);
        // Takes the footer off, so the next case does not start with this one's in place.
        kits::setRefreshFooter(*table, nullptr);
    }
}

TEST_F(RefreshTest, HeaderFollowsOffsetsSetFromCode)
{
    auto header = TRMCopyrightRefreshHeader::headerWithRefreshingBlock(nullptr);
    header->setAutomaticallyChangeAlpha(true);
    TRMCopyrightRefresh::setTRMCopyright_header(*table, header);
    ui.settle();

    // 27 of the header's 54 points are in view, so half a pull, and with automatic alpha the
    // header is half opaque.
    table->setContentOffset({0, -27});
    EXPECT_EQ(header->pullingPercent(), 0.5);
    EXPECT_EQ(header->alpha(), 0.5);
    table->setContentOffset({0, -80});
    EXPECT_EQ(header->state(), RefreshState::Idle) << "only a finger makes it pulling";
    table->setContentOffset({0, 0});
    EXPECT_EQ(header->pullingPercent(), 0);
    EXPECT_EQ(header->alpha(), 0);

    // A bar put over the list since it was attached moves where the pull starts.
    table->setContentInset({64, 0, 0, 0});
    table->setContentOffset({0, -64});
    // The header takes the new inset as its resting point, so an offset of -64 is no pull at all.
    EXPECT_EQ(header->scrollViewOriginalInset().top, 64);
    EXPECT_EQ(header->pullingPercent(), 0);
    // 64 of resting inset plus 27 of pull gives half again.
    table->setContentOffset({0, -91});
    EXPECT_EQ(header->pullingPercent(), 0.5);
    // Back to a bare list, so the figures below count from 0.
    table->setContentInset({});
    table->setContentOffset({0, 0});

    // While refreshing, the room kept above the content shrinks as code scrolls the list down.
    header->beginRefreshing();
    ui.settle();
    ASSERT_EQ(table->contentInset().top, 54);
    // With the content scrolled past the top there is no header to make room for, so the inset
    // drops from 54 to 0.
    table->setContentOffset({0, 200});
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(header->insetTDelta(), 0);
    // The room follows the offset between 0 and 54, here 30. The delta is what the end must add to
    // get back to the resting inset: 30 - 30 = 0.
    table->setContentOffset({0, -30});
    EXPECT_EQ(table->contentInset().top, 30);
    EXPECT_EQ(header->insetTDelta(), -30);
    header->endRefreshing();
    ui.settle();
    EXPECT_EQ(table->contentInset().top, 0);
}

TEST_F(RefreshTest, FootersMoveToTheBottomOfAListThatGrows)
{
    struct Case {
        const char* name;
        std::shared_ptr<kits::RefreshFooter> footer;
    };
    // Both kinds are held as the common footer type, so the same steps run for each.
    const Case cases[] = {
        {"auto", kits::RefreshAutoFooter::footerWithRefreshingBlock(nullptr)},
        {"back", kits::RefreshBackFooter::footerWithRefreshingBlock(nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows->sections = {20};
        table->reloadData();
        kits::setRefreshFooter(*table, c.footer);
        ui.settle();
        const double before = table->contentSize().height;
        EXPECT_EQ(c.footer->frame().y(), before);

        rows->sections = {40};
        table->reloadData();
        ASSERT_GT(table->contentSize().height, before);
        // Read straight after the reload: the footer must move with the content size and not a
        // turn later. The check after settle() shows that it stays there.
        EXPECT_EQ(c.footer->frame().y(), table->contentSize().height);
        ui.settle();
        EXPECT_EQ(c.footer->frame().y(), table->contentSize().height);
        kits::setRefreshFooter(*table, nullptr);
        // The auto footer adds to the bottom inset; cleared so that the next footer starts without
        // it.
        table->setContentInset({});
    }
}

TEST_F(RefreshTest, AutoFooterLoadsTheNextPageWhenCodeScrollsToTheNewEnd)
{
    int loads = 0;
    auto footer = kits::RefreshAutoFooter::footerWithRefreshingBlock([&] { ++loads; });
    kits::setRefreshFooter(*table, footer);
    drag(-2000);
    ASSERT_EQ(loads, 1);

    // The page arrives: the list grows by a reload, with no finger on it.
    rows->sections = {40};
    // The rows come before the end of the refresh: the footer has already moved down to 40 * 44 =
    // 1760, out of view, when it becomes idle, so it finds no reason to load at once.
    table->reloadData();
    footer->endRefreshing();
    ui.settle();
    EXPECT_EQ(footer->frame().y(), table->contentSize().height);
    EXPECT_EQ(loads, 1) << "the new rows cover the footer";

    // Unlike the back footer, this one loads at the end no matter what brought the list there.
    table->setContentOffset(table->maximumContentOffset());
    ui.settle();
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    EXPECT_EQ(loads, 2);
}

// Two sections of 3 and 4 items, 7 in all.
class Items : public ui::CollectionViewDataSource {
public:
    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return 2; }
    long numberOfItemsInSection(ui::CollectionView&, long section) override { return section ? 4 : 3; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& c, const ui::IndexPath& p) override
    {
        return c.dequeueReusableCell("item", p);
    }
};

TEST_F(RefreshTest, ReloadBlockHearsTheItemCountAfterEveryReload)
{
    std::vector<long long> counts;
    // Sums to 7 across the sections, the empty one adding nothing.
    rows->sections = {2, 0, 5};
    TRMCopyrightRefresh::setTRMCopyright_reloadDataBlock(*table, [&](long long n) { counts.push_back(n); });
    table->reloadData();
    rows->sections = {1};
    table->reloadData();
    // Just two entries: setting the block does not call it, each reload does so once.
    EXPECT_EQ(counts, (std::vector<long long>{7, 1}));

    auto items = std::make_shared<Items>();
    auto grid = std::make_shared<ui::CollectionView>(
        ui::Rect(0, 0, 375, 300), std::make_shared<ui::CollectionViewFlowLayout>());
    grid->registerCell("item", [] { return std::make_shared<ui::CollectionViewCell>(); });
    grid->setDataSource(items);
    // No count can be -1, so the 7 below must have come from the block.
    long long seen = -1;
    TRMCopyrightRefresh::setTRMCopyright_reloadDataBlock(*grid, [&](long long n) { seen = n; });
    grid->reloadData();
    EXPECT_EQ(seen, 7);
    // A scroll view that is neither table nor collection has no items to count.
    EXPECT_EQ(TRMCopyrightRefresh::TRMCopyright_totalDataCount(ui::ScrollView()), 0);
}

TEST_F(RefreshTest, StandardHeaderArrowTurnsAndSpinnerTurnsWhileRefreshing)
{
    auto header = QVRefreshStateHeader::headerWithRefreshingBlock(nullptr);
    kits::setRefreshHeader(*table, header);
    ui.settle();
    auto arrow = header->arrowView();
    auto spinner = header->loadingView();
    const auto down = ui::AffineTransform::identity();
    // A half turn puts the cosine of 180 degrees, -1, into d. The sum is compared with a tolerance
    // because a computed turn need not give exactly -1.
    auto pointsUp = [&] { return std::abs(arrow->transform().d + 1) < 1e-9; };

    EXPECT_FALSE(arrow->isHidden());
    EXPECT_EQ(arrow->transform(), down);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());

    drag(200, false);
    EXPECT_TRUE(pointsUp()) << "pulled past the height";
    // The finger is 40 below its start, a pull of 20, so the arrow turns back down.
    ui::Application::shared().touchMoved({100, 340});
    EXPECT_EQ(arrow->transform(), down) << "dragged back above it";
    ui::Application::shared().touchMoved({100, 500});
    ui::Application::shared().touchEnded({100, 500});
    ui.settle();
    ASSERT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_TRUE(arrow->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->alpha(), 1);
    // Remembered so that the half second below can show the spinner moves, not merely that it says
    // it is animating.
    const int phase = spinner->phase();
    advance(0.5);
    EXPECT_NE(spinner->phase(), phase) << "the spinner turns on the clock";

    header->endRefreshing();
    ui.settle();
    EXPECT_FALSE(arrow->isHidden());
    EXPECT_EQ(arrow->transform(), down);
    EXPECT_FALSE(spinner->isAnimating());
    // The fade ends at 0, so alpha has to be put back or the next refresh would have an invisible
    // spinner.
    EXPECT_EQ(spinner->alpha(), 1) << "faded out, then ready for the next refresh";
}

TEST_F(RefreshTest, ARefreshBegunWhileTheSpinnerFadesKeepsItTurning)
{
    auto header = QVRefreshStateHeader::headerWithRefreshingBlock(nullptr);
    kits::setRefreshHeader(*table, header);
    header->beginRefreshing();
    ui.settle();
    header->endRefreshing();
    // Begun with no settle() in between, so the spinner is still fading from the first refresh.
    // What the fade does when it finishes must not stop the spinner or bring the arrow back in the
    // second.
    header->beginRefreshing();
    ui.settle();
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_TRUE(header->loadingView()->isAnimating());
    EXPECT_EQ(header->loadingView()->alpha(), 1);
    EXPECT_TRUE(header->arrowView()->isHidden());
}

TEST_F(RefreshTest, ArrowAndSpinnerSitLeftOfTheTexts)
{
    auto header = QVRefreshStateHeader::headerWithRefreshingBlock(nullptr);
    kits::setRefreshHeader(*table, header);
    ui.settle();
    auto arrow = header->arrowView();
    ui::Rect arrowFrame = arrow->frame();
    // A limit this large never wraps the text, so this is its natural width on one line.
    ui::Size time = header->lastUpdatedTimeLabel()->sizeThatFits({1e6, 1e6});
    // The widest text is centred; the arrow ends before it starts.
    double textLeft = (header->bounds().width() - time.width) / 2;
    EXPECT_GT(arrowFrame.x(), 0);
    EXPECT_LT(arrowFrame.maxX(), textLeft);
    EXPECT_NEAR(arrow->center().y, header->bounds().height() / 2, 1e-9);
    // The two share one place, as one is hidden while the other shows.
    EXPECT_EQ(header->loadingView()->center(), arrow->center());
    EXPECT_GT(arrowFrame.height(), 0);
    EXPECT_LE(arrowFrame.height(), header->bounds().height());

    // The plain header of the support line shows neither.
    auto plain = TRMCopyrightRefreshHeader::headerWithRefreshingBlock(nullptr);
    TRMCopyrightRefresh::setTRMCopyright_header(*table, plain);
    ui.settle();
    // Goes through the header's direct subviews by type, since this header offers no arrow or
    // spinner to ask for.
    for (const auto& view : plain->subviews()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImageView>(view));
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view));
    }
}

} // namespace
