/*
 * Drives a table view with simulated swipes, taps and scroll offsets, and checks swipe-to-delete,
 * the detail button and sticky section headers. Names is data source and delegate at once: it
 * serves rows from a nested vector and records the callbacks it gets, and the tests compare those
 * records with the table's own state. SetUp makes the data and a key window but no table, so
 * makeTable has to run before rowCenter or a check reads the table. Touches are in window
 * coordinates while row rectangles are in content coordinates; rowCenter converts between them.
 */
#include "support/UIDriver.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using namespace ui;

// Each inner vector is a section and its strings are the rows, so a test changes the table's
// content by changing sections. The record vectors only grow, which lets a test see that a
// callback did not come as well as that it did.
class Names : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections{{"甲", "乙", "丙", "丁"}};
    std::vector<std::pair<TableViewCellEditingStyle, IndexPath>> committed;
    std::vector<IndexPath> detailTapped, selected;
    // Negative means no header view: viewForHeaderInSection returns null then.
    double headerHeight = -1;
    long numberOfSectionsInTableView(TableView&) override { return static_cast<long>(sections.size()); }
    long numberOfRowsInSection(TableView&, long s) override
    {
        return static_cast<long>(sections[static_cast<size_t>(s)].size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCell("name", ip);
        cell->textLabel()->setText(sections[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)]);
        cell->setAccessoryType(TableViewCellAccessoryType::DetailButton);
        return cell;
    }
    // The first row stays.
    bool canEditRowAtIndexPath(TableView&, const IndexPath& ip) override { return ip.row != 0; }
    // The string leaves sections before the table is told, so the row count already fits when
    // deleteRows runs: deleting row 2 of four leaves three strings first and three rows after.
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& ip) override
    {
        committed.emplace_back(style, ip);
        auto& rows = sections[static_cast<size_t>(ip.section)];
        rows.erase(rows.begin() + ip.row);
        table.deleteRows({ip});
    }
    void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& ip) override
    {
        detailTapped.push_back(ip);
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) override
    {
        return "删除";
    }
    double heightForHeaderInSection(TableView&, long) override { return headerHeight; }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, long section) override
    {
        if (headerHeight < 0)
            return nullptr;
        auto header = std::make_shared<View>();
        // Tags start at 100, so a test finds the header of section 0 in the window as tag 100.
        header->setTag(100 + static_cast<int>(section));
        header->setBackgroundColor(Color::rgb(240, 240, 240));
        return header;
    }
};

class TableEditingTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        names = std::make_shared<Names>();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    // Data source and delegate are in place before ui.settle(), so rectangles and cells can be
    // asked for as soon as this returns.
    void makeTable(TableViewStyle style)
    {
        table = std::make_shared<TableView>(Rect(0, 0, 375, 400), style);
        table->registerClass<TableViewCell>("name");
        table->setDataSource(names);
        table->setDelegate(names);
        window->addSubview(table);
        ui.settle();
    }
    // Works for section 0. Subtracting the offset gives window coordinates only because makeTable
    // puts the table at the window's origin. A row centred at content y 140 is touched at y 40
    // when the offset is 100.
    Point rowCenter(long row) const
    {
        Rect r = table->rectForRow({0, row});
        return {r.midX(), r.midY() - table->contentOffset().y};
    }
    std::shared_ptr<Names> names;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
};

TEST_F(TableEditingTest, SwipeLeftRevealsDeleteAndItsTapCommitsTheDeletion)
{
    makeTable(TableViewStyle::Plain);
    Point row2 = rowCenter(2);
    // A drag of 180 points to the left on one y, so it has no vertical part.
    ui.swipe({300, row2.y}, {120, row2.y});
    ASSERT_EQ(table->deleteConfirmationRow(), (IndexPath{0, 2}));
    auto button = table->cellForRowAtIndexPath({0, 2})->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除");
    EXPECT_TRUE(names->selected.empty());

    // A tap elsewhere only puts it away.
    ui.tapAt(rowCenter(1));
    EXPECT_FALSE(table->deleteConfirmationRow());
    EXPECT_TRUE(names->selected.empty());

    ui.swipe({300, row2.y}, {120, row2.y});
    ASSERT_TRUE(ui.tap("删除"));
    // Asserted because the next checks index the first entry.
    ASSERT_EQ(names->committed.size(), 1u);
    EXPECT_EQ(names->committed[0].first, TableViewCellEditingStyle::Delete);
    EXPECT_EQ(names->committed[0].second, (IndexPath{0, 2}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    ui.settle();
    // Without 丙 the former row 3 moves up to row 2.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "丁");
    EXPECT_FALSE(table->deleteConfirmationRow());
    EXPECT_EQ(ui.findText("删除"), nullptr);

    // The data source keeps the first row.
    Point row0 = rowCenter(0);
    // canEditRowAtIndexPath answers false for row 0, so the same swipe opens nothing here.
    ui.swipe({300, row0.y}, {120, row0.y});
    EXPECT_FALSE(table->deleteConfirmationRow());
}

TEST_F(TableEditingTest, TheDetailButtonReportsItsRowWithoutSelecting)
{
    makeTable(TableViewStyle::Plain);
    Point row1 = rowCenter(1);
    // x 370 is five points from the table's right edge, on the detail button; x 100 further down
    // hits the row itself.
    ui.tapAt({370, row1.y});
    EXPECT_EQ(names->detailTapped, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(names->selected.empty());
    ui.tapAt({100, row1.y});
    EXPECT_EQ(names->selected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(names->detailTapped.size(), 1u);
}

// A plain header rests at its own place or at the offset, whichever is lower on the screen, until
// the next header needs the room. At offset 450 header 0 would cover 450 to 480 and run into
// header 1 at 470, so it is pushed up to 470 - 30 = 440. At 600 its section is over and header 1
// is pinned instead. A grouped header scrolls with the rows: at offset 20 it is still at 0.
TEST_F(TableEditingTest, PlainHeadersStickUnderTheTopUntilTheirSectionPushesThemOut)
{
    names->sections.assign(3, std::vector<std::string>(10, "行"));
    names->headerHeight = 30;
    struct Case {
        TableViewStyle style;
        double offset;
        double header0; // the headers' tops in content coordinates; -1: not shown
        double header1;
    };
    // Section 0: header 0…30, rows to 470. Section 1 starts at 470.
    const std::vector<Case> cases{
        {TableViewStyle::Plain, 0, 0, -1},
        {TableViewStyle::Plain, 100, 100, 470},
        {TableViewStyle::Plain, 450, 440, 470},
        {TableViewStyle::Plain, 600, -1, 600},
        {TableViewStyle::Grouped, 20, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // A new table is made only when the style changes, so the plain cases scroll one table. On
        // the first pass table is null, and the empty window settles the condition before
        // table->style() is read.
        if (window->subviews().empty() || table->style() != c.style) {
            if (table)
                table->removeFromSuperview();
            makeTable(c.style);
        }
        table->setContentOffset({0, c.offset});
        ui.settle();
        for (auto [section, top] : {std::pair{0L, c.header0}, std::pair{1L, c.header1}}) {
            auto header = table->headerViewForSection(section);
            // A header view counts as shown only while it is a subview of this table; getting a
            // view back is not enough.
            bool shown = header && header->superview() == table;
            if (top < 0) {
                EXPECT_FALSE(shown);
                continue;
            }
            ASSERT_TRUE(shown) << section;
            EXPECT_EQ(header->frame().y(), top) << section;
        }
        // A pinned header lies over the rows: it takes the touch at the top edge.
        if (c.style == TableViewStyle::Plain && c.offset > 0 && c.header0 == c.offset) {
            // Only the case at offset 100 gets here. Window y 5 is content y 105, inside the
            // header pinned from 100 to 130.
            EXPECT_EQ(ui.findTag(100), window->hitTest({10, 5}));
        }
    }
}

} // namespace
