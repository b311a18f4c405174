/*
 * Checks how a table view sizes, places, reuses, selects, updates and scrolls its rows. Rows
 * supplies a changeable row count with heights of 40 and 60 points by turns, so 100 rows are 5000
 * points high and an even row n starts at 50 * n; the expected positions follow from that.
 * InsetCell alters the frame it is given and counts its reuses. SetUp shows a 500-point table and
 * lays it out, so a test starts with the first screen loaded. A test that changes the count has to
 * tell the table, by reloadData or by inserts and deletes that add up to the new count.
 */
#include "ui/TableView.h"
#include "support/UIDriver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using velmora::test::UITest;
using namespace ui;

// A cell that keeps a margin on both sides whatever frame the table gives it.
class InsetCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // The frame is narrowed on its way in: row 1 arrives as (0, 40, 375, 60) and is stored as (10,
    // 40, 355, 60).
    void setFrame(const Rect& frame) override { TableViewCell::setFrame(frame.inset({0, 10, 0, 10})); }
    void prepareForReuse() override { ++reuses; }
    int reuses = 0;
    int clientMark = 0; // left by the data source, must survive reuse
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    long count = 100;
    std::vector<IndexPath> heightAsked;
    std::vector<IndexPath> selected;
    long numberOfRowsInSection(TableView&, long) override { return count; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // The cast relies on SetUp registering InsetCell under the same identifier.
        auto cell = std::static_pointer_cast<InsetCell>(table.dequeueReusableCell("row", ip));
        // 0 means unmarked, hence the row number plus one. A cell is marked once, so after reuse
        // it still carries the number of the first row it showed.
        if (cell->clientMark == 0)
            cell->clientMark = static_cast<int>(ip.row) + 1;
        cell->textLabel()->setText("Row " + std::to_string(ip.row));
        return cell;
    }
    // Even rows 40 points, odd rows 60.
    double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        // Logged so that a test can tell that loading asks for each height once.
        heightAsked.push_back(ip);
        return ip.row % 2 ? 60 : 40;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class TableViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        rows = std::make_shared<Rows>();
        window = std::make_shared<Window>();
        table = std::make_shared<TableView>(Rect(0, 0, 375, 500));
        table->registerClass<InsetCell>("row");
        table->setDataSource(rows);
        table->setDelegate(rows);
        // Set before the first layout, so the count of the first load is the first entry in
        // reported.
        table->reloadDataHook = [this](long long total) { reported.push_back(total); };
        window->addSubview(table);
        window->makeKeyAndVisible();
        table->layoutIfNeeded();
    }
    std::shared_ptr<Rows> rows;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::vector<long long> reported;
};

TEST_F(TableViewTest, AsksEveryRowItsHeightAndPlacesRowsByThem)
{
    EXPECT_EQ(rows->heightAsked.size(), 100u);
    EXPECT_EQ(table->contentSize().height, 50 * 40 + 50 * 60);
    EXPECT_EQ(table->rectForRow({0, 3}), Rect(0, 40 + 60 + 40, 375, 60));
    // 500 points show rows 0…9 (10 rows of 50 on average).
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
    // Row 10 starts at 500, exactly on the bottom edge, and does not count as visible.
    EXPECT_EQ(visible.back(), (IndexPath{0, 9}));
    // Row 2 covers 100 to 140 and row 3 starts at 140: a shared edge belongs to the row below it.
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 139}), (IndexPath{0, 2}));
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 140}), (IndexPath{0, 3}));
    // The rows end at 5000, and a point past them has no row.
    EXPECT_FALSE(table->indexPathForRowAtPoint({5, 5001}));
}

TEST_F(TableViewTest, AppliesTheCellsFrameOverride)
{
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame(), Rect(10, 40, 355, 60));
}

TEST_F(TableViewTest, ReusesCellsThatLeftTheScreenWithWhatTheClientLeftInThem)
{
    // Bare addresses, used only to recognise a cell again.
    std::set<TableViewCell*> first;
    for (const auto& cell : table->visibleCells())
        first.insert(cell.get());
    // Offset 2000 is the top of row 40, so rows 0 to 9 all leave the view and their cells are free
    // for the new rows.
    table->setContentOffset({0, 2000});
    table->layoutIfNeeded();
    auto later = table->visibleCells();
    ASSERT_FALSE(later.empty());
    int reused = 0;
    for (const auto& cell : later) {
        auto* inset = static_cast<InsetCell*>(cell.get());
        if (first.count(cell.get())) {
            ++reused;
            EXPECT_EQ(inset->reuses, 1);
            // The mark set when it showed one of the first rows is still there.
            EXPECT_LE(inset->clientMark, 10);
        }
    }
    EXPECT_EQ(reused, static_cast<int>(first.size())) << "every cell that left was used again";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
}

TEST_F(TableViewTest, ReportsTheItemCountAfterEveryReload)
{
    ASSERT_EQ(reported, (std::vector<long long>{100}));
    rows->count = 7;
    table->reloadData();
    rows->count = 0;
    table->reloadData();
    // Checked before any layout: the hook has run by the time reloadData returns, and an empty
    // table reports 0.
    EXPECT_EQ(reported, (std::vector<long long>{100, 7, 0}));
    table->layoutIfNeeded();
    EXPECT_TRUE(table->visibleCells().empty());
}

TEST_F(TableViewTest, InsertsAndDeletesRowsKeepingCellsAndSelection)
{
    table->selectRow({0, 5}, false, TableViewScrollPosition::None);
    auto cellOfRow4 = table->cellForRowAtIndexPath({0, 4});
    table->beginUpdates();
    // The batch is counted as a whole, so the data source can go straight to its final 99 rows.
    // Outside beginUpdates and endUpdates, deleting two rows of 100 would call for 98.
    rows->count = 100 - 2 + 1;
    table->deleteRows({{0, 1}, {0, 2}});
    table->insertRows({{0, 0}});
    table->endUpdates();
    table->layoutIfNeeded();
    // Row 4 lost two rows above it and gained one: it is row 3 now, with the same cell.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), cellOfRow4);
    // The selection moves with its row: 5 - 2 + 1 = 4.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 4}}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 99);
}

// A data source whose rows do not match its own update is a fault of the screen: debug builds stop
// there, as they do for a main-loop call off its thread.
TEST_F(TableViewTest, RowsThatContradictTheUpdateStopADebugBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds only";
#endif
    // This style starts the test program afresh for the statement that is to die, instead of
    // carrying on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    table->layoutIfNeeded();
    // Rows still reports 100, so the insert contradicts it. That happens in the child process; the
    // table here is untouched, and the matching insert below starts from 100 rows again.
    EXPECT_DEATH(table->insertRows({{0, 0}}), "section 0 has 100 rows after the update, expected 101");
    rows->count = 101;
    table->insertRows({{0, 0}});
    EXPECT_EQ(table->numberOfRowsInSection(0), 101);
}

TEST_F(TableViewTest, TapSelectsARowAndScrollToRowMovesTheOffset)
{
    // Row 1 covers 40 to 100, so y 60 falls on it.
    ui.tapAt({100, 60});
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    table->scrollToRow({0, 50}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, table->rectForRow({0, 50}).y());
    // Row 99 starts at 4940, but the offset goes no further than 5000 - 500 = 4500.
    table->scrollToRow({0, 99}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 500) << "clamped to the end";

    // With insets (a bar over the list's foot or head) a row is placed within what they leave in view.
    table->setContentInset({20, 0, 49, 0});
    // The bottom inset of 49 lengthens the scroll range, so the offset reaches 5000 + 49 - 500 =
    // 4549.
    table->scrollToRow({0, 99}, TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height + 49 - 500)
        << "the last row over the bar";
    table->scrollToRow({0, 50}, TableViewScrollPosition::Bottom, false);
    // Row 50 ends at 2540 and the view has 451 points above the bottom inset, which gives an
    // offset of 2089.
    EXPECT_EQ(table->contentOffset().y, table->rectForRow({0, 50}).maxY() - (500 - 49));
    table->scrollToRow({0, 50}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, table->rectForRow({0, 50}).y() - 20);
}

// With insets (a bar over the top, an input bar over the bottom) a row scrolled to goes inside them,
// never under the bars they make room for.
TEST_F(TableViewTest, ScrollToRowKeepsTheRowInsideTheContentInsets)
{
    table->setContentInset({30, 0, 49, 0});
    struct Case {
        long row;
        TableViewScrollPosition position;
        long startRow;
    };
    // startRow is scrolled to first and decides the side the tested row comes from: seen from row
    // 60, row 1 is above the view; seen from row 0, row 99 is below it. With None only the bounds
    // are checked, not an exact place.
    for (const Case& c : std::vector<Case>{{50, TableViewScrollPosition::Top, 0},
             {50, TableViewScrollPosition::Middle, 0}, {50, TableViewScrollPosition::Bottom, 0},
             {99, TableViewScrollPosition::Bottom, 0}, {99, TableViewScrollPosition::None, 0},
             {1, TableViewScrollPosition::None, 60}, {0, TableViewScrollPosition::Top, 60}}) {
        SCOPED_TRACE(std::to_string(c.row) + " position " + std::to_string(static_cast<int>(c.position)));
        table->scrollToRow({0, c.startRow}, TableViewScrollPosition::Top, false);
        table->scrollToRow({0, c.row}, c.position, false);
        const Rect row = table->rectForRow({0, c.row});
        // The band the insets leave free, in content coordinates, from offset + 30 to offset +
        // 451. For Middle, row 50 has its centre at 2520 and the band at offset + 240.5, so the
        // offset must be 2279.5.
        const double top = table->contentOffset().y + 30, bottom = table->contentOffset().y + 500 - 49;
        EXPECT_GE(row.minY(), top);
        EXPECT_LE(row.maxY(), bottom);
        if (c.position == TableViewScrollPosition::Top) {
            EXPECT_EQ(row.minY(), top);
        } else if (c.position == TableViewScrollPosition::Bottom) {
            EXPECT_EQ(row.maxY(), bottom);
        } else if (c.position == TableViewScrollPosition::Middle) {
            EXPECT_EQ(row.midY(), (top + bottom) / 2);
        }
    }
}

// The table takes the header's height when the view is handed over and does not follow its frame
// afterwards. Shrinking it from 100 to 30 leaves row 0 at 100 until setTableHeaderView is called
// again, even with the same view.
TEST_F(TableViewTest, HeaderViewHeightIsReadWhenSetAgain)
{
    auto header = std::make_shared<View>(Rect(0, 0, 375, 100));
    table->setTableHeaderView(header);
    EXPECT_EQ(table->rectForRow({0, 0}).y(), 100);
    header->setFrame({0, 0, 375, 30});
    EXPECT_EQ(table->rectForRow({0, 0}).y(), 100);
    table->setTableHeaderView(header);
    EXPECT_EQ(table->rectForRow({0, 0}).y(), 30);
}

} // namespace
