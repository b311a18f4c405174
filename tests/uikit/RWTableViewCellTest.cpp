/*
 * Puts swipeable cells with a button strip into a live table and checks how they open, close,
 * report a button and get reused. SwipeList makes the cells and records what the table and the
 * cells report back; the fixture joins it to the table, and the tests then act by touch or by
 * setting a cell's state. Which cell is open is known to the whole application, so an open cell
 * also holds back the table and the cells of other lists. After a close the table ignores taps for
 * 0.3 s, which tests have to wait out.
 */
#include "uikit/controls/RWTableViewCell.h"
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

class SwipeList : public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public RWTableViewCellDelegate {
public:
    std::weak_ptr<ui::TableView> table;
    std::shared_ptr<SwipeList> self() { return shared.lock(); }
    // A weak pointer to the object itself, handed to the cells as their delegate. A strong one
    // would keep the list alive for ever.
    std::weak_ptr<SwipeList> shared;
    std::vector<long> selected;
    // Row first, then the index of the button in the strip.
    std::vector<std::pair<long, long>> touched;

    long numberOfRowsInSection(ui::TableView&, long) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override
    {
        // Makes a new cell on each call instead of reusing one, so asking the list for a row does
        // not give the cell on screen.
        auto cell
            = RWTableViewCell::make(ui::TableViewCellStyle::Default, "swipe", shared, table, {"Delete"});
        return cell;
    }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override
    {
        selected.push_back(p.row);
    }
    void buttonTouchedOnCell(RWTableViewCell&, const ui::IndexPath& p, long index) override
    {
        touched.emplace_back(p.row, index);
    }
};

class SwipeCellTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 400));
        list = std::make_shared<SwipeList>();
        // Both pointers must be set before reloadData(), because cells take them when they are
        // made.
        list->shared = list;
        list->table = table;
        table->setDataSource(list);
        table->setDelegate(list);
        window->addSubview(table);
        window->makeKeyAndVisible();
        table->reloadData();
        ui.settle();
    }
    std::shared_ptr<RWTableViewCell> cell(long row)
    {
        // Asks the table and not the list, to get the cell that is on show; the cast gives null if
        // there is none of this type.
        return std::dynamic_pointer_cast<RWTableViewCell>(table->cellForRowAtIndexPath({0, row}));
    }
    // A horizontal drag on the row, released where the finger stops.
    void swipeRow(long row, double dx)
    {
        // Rows are 44 high, so this is the middle of the row: 22 for row 0, 66 for row 1, 110 for
        // row 2.
        double y = 22 + 44 * static_cast<double>(row);
        ui.swipe({300, y}, {300 + dx, y}, 10, 2);
        ui.settle();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<SwipeList> list;
};

TEST_F(SwipeCellTest, OneButtonStripIsEightyPointsAndOpensFromHalfway)
{
    auto c = cell(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->buttonsView()->frame().width(), 80);
    EXPECT_EQ(c->scrollView()->contentSize().width, 320 + 80);
    struct Case {
        double offset;
        unsigned state;
    };
    // Half of the 80 point strip is 40: letting go at 40 opens the cell, at 39 it stays closed.
    for (const Case& k : std::vector<Case>{{40, 1}, {39, 0}, {80, 1}, {0, 0}}) {
        SCOPED_TRACE(k.offset);
        c->scrollView()->setContentOffset({k.offset, 0});
        // No finger is involved, so the end of the drag is reported by hand, with no glide to
        // follow.
        c->scrollViewDidEndDragging(*c->scrollView(), false);
        EXPECT_EQ(c->state(), k.state);
        EXPECT_EQ(RWTableViewCell::openCell() == c, k.state == 1);
        // Closes the cell and waits out the 0.3 s, so the next offset starts from a closed cell.
        c->setState(0);
        advance(0.3);
    }
}

TEST_F(SwipeCellTest, OnlyOneCellOpenInTheWholeApplication)
{
    swipeRow(0, -120);
    auto first = cell(0);
    ASSERT_EQ(first->state(), 1u);
    // The finger went 120 points, but the cell rests at the strip's width.
    EXPECT_EQ(first->scrollView()->contentOffset().x, 80);
    EXPECT_EQ(RWTableViewCell::openCell(), first);
    EXPECT_FALSE(table->isScrollEnabled());
    EXPECT_FALSE(table->allowsSelection);

    // A cell of another list cannot open while one is open either.
    auto other = RWTableViewCell::make(ui::TableViewCellStyle::Default, "x", {}, {}, {"Delete"});
    EXPECT_FALSE(other->scrollView()->isScrollEnabled());
    EXPECT_FALSE(cell(1)->scrollView()->isScrollEnabled());
    // The open cell itself must still scroll, or it could not be swiped shut.
    EXPECT_TRUE(first->scrollView()->isScrollEnabled());

    // A tap on another row's content only closes the open one.
    ui.tapAt({100, 66});
    ui.settle();
    EXPECT_EQ(first->state(), 0u);
    EXPECT_EQ(RWTableViewCell::openCell(), nullptr);
    EXPECT_TRUE(list->selected.empty());
    EXPECT_TRUE(cell(1)->scrollView()->isScrollEnabled());

    // For 0.3 s the table takes no taps; then a tap selects.
    ui.tapAt({100, 66});
    EXPECT_TRUE(list->selected.empty());
    advance(0.3);
    ui.tapAt({100, 66});
    ui.settle();
    // Exactly one entry: neither of the two earlier taps was kept and delivered late.
    EXPECT_EQ(list->selected, std::vector<long>{1});
}

TEST_F(SwipeCellTest, DragOnTheTableClosesTheOpenCell)
{
    cell(0)->setState(1);
    ui.settle();
    // The three rows end at 132, so a drag from 300 starts on the bare table and not on a cell.
    ui.swipe({200, 300}, {200, 200}, 8, 1);
    ui.settle();
    EXPECT_EQ(cell(0)->state(), 0u);
    EXPECT_EQ(table->contentOffset().y, 0) << "the table does not scroll while a cell is open";
}

TEST_F(SwipeCellTest, ButtonReportsItsIndexAndTheCellStaysOpen)
{
    cell(2)->setState(1);
    ui.settle();
    auto button = std::dynamic_pointer_cast<ui::Button>(cell(2)->buttonsView()->subviews().front());
    ASSERT_NE(button, nullptr);
    // Sends the action straight to the button; the touch path is not part of this test.
    button->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(list->touched, (std::vector<std::pair<long, long>>{{2, 0}}));
    EXPECT_EQ(cell(2)->state(), 1u);
    // The press left the cell open, so closing it is a separate step; this notification names no
    // cell and closes the open one.
    base::NotificationCenter::defaultCenter().post(RWTableViewCell::kChangeToUnexpanded);
    EXPECT_EQ(cell(2)->state(), 0u);
    EXPECT_EQ(RWTableViewCell::openCell(), nullptr);
}

TEST_F(SwipeCellTest, ReuseShowsTheContentAtOffsetZero)
{
    auto c = cell(0);
    // 50 is past halfway, so a cell reused as it is would show part of its buttons for another
    // row.
    c->scrollView()->setContentOffset({50, 0});
    c->prepareForReuse();
    EXPECT_EQ(c->scrollView()->contentOffset().x, 0);
}

} // namespace
