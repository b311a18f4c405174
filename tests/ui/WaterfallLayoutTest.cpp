/*
 * Checks where a waterfall layout puts tiles, headers and footers, when it lays out again, and how
 * a collection controller answers its own collection view. One test object holds tile sizes and
 * band heights and is both data source and delegate of the view; the layout gets its answers there
 * unless it has a delegate of its own. A waterfall test fills in that object and, where needed,
 * the layout, then calls show, which builds the view in a window and lays it out. Later changes
 * need layoutIfNeeded before new frames can be read. The last test builds its own controller and
 * window instead.
 */
#include "ui/CollectionViewWaterfallLayout.h"
#include "support/UIDriver.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewController.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using velmora::test::UITest;
using namespace ui;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sizes by item; per-section header and footer heights when set.
class Tiles : public CollectionViewDataSource,
              public CollectionViewDelegate,
              public CollectionViewDelegateWaterfallLayout {
public:
    // Starts as one section without items, not as no sections: the inner braces make one empty
    // vector.
    std::vector<std::vector<Size>> sections{{}};
    // Indexed by section. Either may be shorter than the number of sections; a missing entry then
    // answers -1, just as a stored -1 does.
    std::vector<double> headers, footers;
    // Counts over the whole test, across layouts, so a test can tell whether the layout came back
    // to this object for a size.
    int sizeQuestions = 0;

    long numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<long>(sections.size()); }
    long numberOfItemsInSection(CollectionView&, long s) override
    {
        return static_cast<long>(sections[static_cast<size_t>(s)].size());
    }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override
    {
        // The identifier must be the one show registers, as must "band" for the supplementary
        // views.
        return cv.dequeueReusableCell("tile", ip);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& cv, const std::string& kind, const IndexPath& ip) override
    {
        return cv.dequeueReusableSupplementaryView(kind, "band", ip);
    }
    Size sizeForItemAtIndexPath(CollectionView&, CollectionViewWaterfallLayout&, const IndexPath& ip) override
    {
        ++sizeQuestions;
        // There is no range check, so the sizes have to be in place before show lays out.
        return sections[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.item())];
    }
    double heightForHeaderInSection(CollectionView&, CollectionViewWaterfallLayout&, long s) override
    {
        // A height of -1 leaves the choice to the layout, while 0 means no header. With headers
        // {-1, 0}, section 0 gets the layout's height, section 1 gets none, and a section 2 would
        // be past the end and answer -1 again.
        return static_cast<size_t>(s) < headers.size() ? headers[static_cast<size_t>(s)] : -1;
    }
    double heightForFooterInSection(CollectionView&, CollectionViewWaterfallLayout&, long s) override
    {
        return static_cast<size_t>(s) < footers.size() ? footers[static_cast<size_t>(s)] : -1;
    }
};

class WaterfallLayoutTest : public UITest {
protected:
    // The column count is not set here. Tests that leave it alone and expect tiles 152.5 wide at
    // width 320 rely on the layout starting with two columns.
    void SetUp() override
    {
        UITest::SetUp();
        tiles = std::make_shared<Tiles>();
        layout = std::make_shared<CollectionViewWaterfallLayout>();
        // The picture channel's numbers.
        layout->setSectionInset({10, 5, 8, 5});
        layout->setMinimumColumnSpacing(5);
        layout->setMinimumInteritemSpacing(16);
        layout->setHeaderHeight(109.5);
        layout->setFooterHeight(0);
    }
    // A collection view of the width, on screen.
    void show(double width, double height = 600)
    {
        // A test may call show in a loop. Every call makes a new view and window around the same
        // layout, which keeps its settings, and the previous window is hidden so that it does not
        // stay on screen.
        if (window)
            window->setVisible(false);
        collection = std::make_shared<CollectionView>(Rect(0, 0, width, height), layout);
        // Registered before the data source is set, because the data source dequeues by these
        // names as soon as cells are needed.
        collection->registerCell("tile", [] { return std::make_shared<CollectionViewCell>(); });
        for (const char* kind : {kCollectionElementKindSectionHeader, kCollectionElementKindSectionFooter})
            collection->registerSupplementaryView(
                kind, "band", [] { return std::make_shared<CollectionReusableView>(); });
        collection->setDataSource(tiles);
        collection->setDelegate(tiles);
        window = std::make_shared<Window>();
        window->addSubview(collection);
        window->makeKeyAndVisible();
        // Lays out at once, so a test can read frames as soon as show returns.
        collection->layoutIfNeeded();
    }
    Rect frameOf(long item, long section = 0) const
    {
        auto a = layout->layoutAttributesForItemAtIndexPath({section, item});
        // An item the layout does not know gives a rectangle no real tile has, so the comparison
        // fails instead of a null pointer being read.
        return a ? a->frame : Rect(-1, -1, -1, -1);
    }

    std::shared_ptr<Tiles> tiles;
    std::shared_ptr<CollectionViewWaterfallLayout> layout;
    std::shared_ptr<CollectionView> collection;
    std::shared_ptr<Window> window;
};

TEST_F(WaterfallLayoutTest, ItemsGoToTheShortestColumnScaledToTheColumnWidth)
{
    struct Case {
        const char* name;
        double width;
        long columns;
        std::vector<Size> sizes;
        // In item order. The loop walks this list, so a tile without an entry here would go
        // unchecked.
        std::vector<Rect> frames;
        double contentHeight;
    };
    // Two columns of (320 − 5 − 5 − 5) / 2 = 152.5 below the header and the top inset (119.5).
    const double c2 = 152.5, x2 = 5 + c2 + 5;
    // Three of (480 − 10 − 10) / 3.
    const double c3 = 460.0 / 3;
    // In the first case the tile of 100 × 250 becomes 152.5 × 381.25 and ends at 500.75. The
    // second is 61 high and ends at 180.5, so the third goes under it at 180.5 + 16 = 196.5 and
    // the fourth at 365, ending at 517.5. Now the left column is the shorter by 0.75, and the
    // fifth tile lands there at 516.75.
    const Case cases[] = {
        {"tall then wide then equal", 320, 2, {{100, 250}, {250, 100}, {100, 100}, {100, 100}, {1, 1}},
            {{5, 119.5, c2, 381.25}, {x2, 119.5, c2, 61}, {x2, 196.5, c2, c2}, {x2, 365, c2, c2},
                {5, 516.75, c2, c2}},
            516.75 + c2 + 8},
        {"ties go left", 320, 2, {{10, 10}, {10, 10}, {10, 10}},
            {{5, 119.5, c2, c2}, {x2, 119.5, c2, c2}, {5, 119.5 + c2 + 16, c2, c2}}, 119.5 + 2 * c2 + 16 + 8},
        {"three columns", 480, 3, {{1, 2}, {1, 1}, {2, 1}, {4, 1}},
            {{5, 119.5, c3, 2 * c3}, {10 + c3, 119.5, c3, c3}, {15 + 2 * c3, 119.5, c3, c3 / 2},
                {15 + 2 * c3, 119.5 + c3 / 2 + 16, c3, c3 / 4}},
            119.5 + 2 * c3 + 8},
        {"no items: header and insets only", 320, 2, {}, {}, 109.5 + 10 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces wrap the sizes in one section. With no sizes that section still exists, which
        // is why its header and insets add up to 127.5.
        tiles->sections = {c.sizes};
        layout->setColumnCount(c.columns);
        show(c.width);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Rect f = frameOf(static_cast<long>(i));
            // A tolerance is needed because a third of 460 has no exact binary value, and the
            // layout may add its terms in another order than the table.
            EXPECT_NEAR(f.x(), c.frames[i].x(), 1e-9) << "item " << i;
            EXPECT_NEAR(f.y(), c.frames[i].y(), 1e-9) << "item " << i;
            EXPECT_NEAR(f.width(), c.frames[i].width(), 1e-9) << "item " << i;
            EXPECT_NEAR(f.height(), c.frames[i].height(), 1e-9) << "item " << i;
        }
        EXPECT_NEAR(collection->contentSize().height, c.contentHeight, 1e-9);
        EXPECT_EQ(collection->contentSize().width, c.width);
    }
}

TEST_F(WaterfallLayoutTest, SizesThatAreNotPositiveAndFiniteMakeASquareTile)
{
    // An unknown picture size answers 0 × 0; it must not divide by zero.
    const Size bad[] = {{0, 0}, {0, 100}, {100, 0}, {-5, 10}, {kNaN, 10}, {10, kInf}, {kInf, kInf}, {-kInf, 3}};
    tiles->sections = {std::vector<Size>(std::begin(bad), std::end(bad))};
    // Finite, but the ratio is not; then ratios whose sums would overflow.
    tiles->sections[0].push_back({1e-300, 1e300});
    // Each of these scales to about 7.6e307. Four in one column come to about 3e308, beyond the
    // largest double of about 1.8e308, though a single one is still finite.
    for (int i = 0; i < 8; ++i)
        tiles->sections[0].push_back({1, 5e305});
    show(320);
    double column = layout->columnWidthForSection(0);
    EXPECT_EQ(column, 152.5);
    for (long i = 0; i < static_cast<long>(std::size(bad)); ++i) {
        EXPECT_EQ(frameOf(i).size, (Size{column, column})) << "item " << i;
    }
    // Items 8 to 16 have positive, finite sizes but extreme ratios. No exact height is demanded of
    // them, just a finite, positive one that ends within the content.
    for (long i = static_cast<long>(std::size(bad)); i < static_cast<long>(tiles->sections[0].size()); ++i) {
        Rect f = frameOf(i);
        EXPECT_TRUE(std::isfinite(f.y()) && std::isfinite(f.height()) && f.height() > 0) << "item " << i;
        EXPECT_LE(f.maxY(), collection->contentSize().height);
    }
    EXPECT_TRUE(std::isfinite(collection->contentSize().height));
}

TEST_F(WaterfallLayoutTest, HeadersAndFootersSpanTheWidthAroundEachSection)
{
    // Section 0 takes the layout's header (109.5) and a footer of 20 from the delegate; section 1
    // has no header (0 from the delegate) and the layout's footer (none).
    tiles->sections = {{{1, 1}, {1, 2}}, {{1, 1}}};
    tiles->headers = {-1, 0};
    tiles->footers = {20};
    // The view is 2000 high and the content 623, so both sections are on screen together.
    show(320, 2000);
    const double c = 152.5;
    auto header0 = layout->layoutAttributesForSupplementaryView(kCollectionElementKindSectionHeader, 0);
    // Stops the test here if there is no header, since the next line reads through the pointer.
    ASSERT_TRUE(header0);
    EXPECT_EQ(header0->frame, Rect(0, 0, 320, 109.5));
    // The taller column ends at 119.5 + 2c; then the bottom inset.
    double footerTop = 119.5 + 2 * c + 8;
    auto footer0 = layout->layoutAttributesForSupplementaryView(kCollectionElementKindSectionFooter, 0);
    ASSERT_TRUE(footer0);
    EXPECT_EQ(footer0->frame, Rect(0, footerTop, 320, 20));
    // A band without height has no attributes at all, rather than an empty rectangle.
    EXPECT_FALSE(layout->layoutAttributesForSupplementaryView(kCollectionElementKindSectionHeader, 1));
    EXPECT_FALSE(layout->layoutAttributesForSupplementaryView(kCollectionElementKindSectionFooter, 1));
    // The footer covers 432.5 to 452.5. Section 1 has no header, so its tile follows after the top
    // inset alone, at 462.5, and the content ends at 462.5 + 152.5 + 8 = 623.
    EXPECT_EQ(frameOf(0, 1), Rect(5, footerTop + 20 + 10, c, c));
    EXPECT_EQ(collection->contentSize().height, footerTop + 20 + 10 + c + 8);

    // The views themselves: the header on screen at its place.
    auto shownHeaders = 0;
    for (const auto& view : collection->subviews()) {
        // Cells are reusable views too, so they are ruled out first; what remains with the
        // header's frame must be the header, present exactly once.
        if (dynamic_cast<CollectionReusableView*>(view.get()) && !dynamic_cast<CollectionViewCell*>(view.get())
            && view->frame() == header0->frame)
            ++shownHeaders;
    }
    EXPECT_EQ(shownHeaders, 1);
}

TEST_F(WaterfallLayoutTest, ANewHeaderHeightOrColumnCountOrWidthLaysOutAgain)
{
    tiles->sections = {{{1, 1}, {1, 1}, {1, 1}}};
    layout->setColumnCount(2);
    show(320);
    ASSERT_TRUE(layout->isValid());

    // The same values again change nothing.
    layout->setHeaderHeight(109.5);
    layout->setColumnCount(2);
    EXPECT_TRUE(layout->isValid());

    // Three pinned rows make the header 204.5 high: every tile moves down by 95.
    layout->setHeaderHeight(204.5);
    // The setter just marks the layout as out of date; the frames move at the next layout pass.
    EXPECT_FALSE(layout->isValid());
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(0).y(), 214.5);
    // The cell on screen has to follow as well, not just the attributes the layout answers.
    EXPECT_EQ(collection->cellForItemAtIndexPath({0, 0})->frame().y(), 214.5);

    layout->setColumnCount(3);
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(2).y(), 214.5) << "three tiles side by side";
    // (320 − 5 − 5 − 5 − 5) / 3 = 100.
    EXPECT_NEAR(frameOf(2).width(), 300.0 / 3, 1e-9);

    // A taller view keeps the layout; a wider one does not.
    collection->setFrame({0, 0, 320, 900});
    // Column widths depend on the view's width alone, so a new height gives no reason to place the
    // tiles again.
    EXPECT_TRUE(layout->isValid());
    collection->setFrame({0, 0, 480, 900});
    collection->layoutIfNeeded();
    EXPECT_NEAR(frameOf(2).width(), 460.0 / 3, 1e-9);

    // A count below one is one column.
    layout->setColumnCount(0);
    collection->layoutIfNeeded();
    EXPECT_EQ(layout->columnCount(), 1);
    // With one column the second tile starts at the left inset like the first. With two columns at
    // this width it would start at 242.5.
    EXPECT_EQ(frameOf(1).x(), 5);
}

TEST_F(WaterfallLayoutTest, AskingByRectangleFindsExactlyTheElementsItTouches)
{
    // Enough tiles of random shapes that the search skips whole runs of them.
    std::mt19937 random(7);
    // The generator has a fixed seed, so a failing probe comes back on the next run. The lower
    // bound of 20 keeps the ratios between 1/20 and 20.
    std::uniform_real_distribution<double> side(20, 400);
    std::vector<Size> sizes;
    for (int i = 0; i < 3000; ++i)
        sizes.push_back({side(random), side(random)});
    tiles->sections = {sizes, {{1, 1}, {2, 1}}};
    tiles->footers = {30, 30};
    layout->setColumnCount(3);
    show(375, 667);
    double height = collection->contentSize().height;
    // Guards the test itself: with short content the probes would not exercise the search.
    ASSERT_GT(height, 50000);

    // One point larger than the content on every side, so that no element is lost at an edge.
    std::vector<LayoutAttributes> everything
        = layout->layoutAttributesForElementsInRect({-1, -1, 377, height + 2});
    // The 3000 tiles, the two of section 1, two headers and two footers.
    ASSERT_EQ(everything.size(), 3000u + 2 + 2 + 2);
    std::uniform_real_distribution<double> at(-100, height);
    // Each probe compares the layout's answer with a plain walk over everything. The starts go
    // from 100 above the content down to its end, so some rectangles reach past either edge.
    for (int probe = 0; probe < 200; ++probe) {
        Rect rect(0, at(random), 375, 667);
        size_t expected = 0;
        for (const auto& a : everything)
            expected += a.frame.intersects(rect) ? 1 : 0;
        auto found = layout->layoutAttributesForElementsInRect(rect);
        // An equal count together with the check that each result touches the rectangle covers
        // both elements left out and elements that do not belong.
        EXPECT_EQ(found.size(), expected) << "at y " << rect.y();
        for (const auto& a : found)
            EXPECT_TRUE(a.frame.intersects(rect));
    }
    // Scrolled to the end, only what is on screen has views.
    collection->setContentOffset({0, height - 667});
    collection->layoutIfNeeded();
    EXPECT_LT(collection->visibleCells().size(), 60u);
    EXPECT_EQ(collection->indexPathsForVisibleItems().size(), collection->visibleCells().size());
}

TEST_F(WaterfallLayoutTest, ALayoutDelegateSetOnTheLayoutWinsOverTheViews)
{
    tiles->sections = {{{1, 1}}};
    show(320);
    // Answers a tile twice as high as wide. At a column width of 152.5 this gives 305, where the
    // view's delegate would give 152.5.
    class Tall : public CollectionViewDelegateWaterfallLayout {
    public:
        Size sizeForItemAtIndexPath(CollectionView&, CollectionViewWaterfallLayout&, const IndexPath&) override
        {
            return {1, 2};
        }
    };
    auto tall = std::make_shared<Tall>();
    // Setting the delegate must itself make the layout out of date; nothing else here would cause
    // the next pass to place the tile again.
    layout->setDelegate(tall);
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(0).height(), 305);
    EXPECT_EQ(tiles->sizeQuestions, 1) << "asked once, before the layout's own delegate came";
}

// A grid screen as the music home builds it: a flow layout answered by the screen.
class Grid : public CollectionViewController, public CollectionViewDelegateFlowLayout {
public:
    // The layout is handed to the base class, which makes the collection view around it. Grid
    // supplies no cells of its own, so those in the test come from the controller.
    Grid()
        : CollectionViewController(std::make_shared<CollectionViewFlowLayout>())
    {
    }
    std::vector<IndexPath> chosen;
    long numberOfItemsInSection(CollectionView&, long) override { return 7; }
    Size sizeForItemAtIndexPath(CollectionView&, const IndexPath&) override { return {108, 145}; }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { chosen.push_back(ip); }
};

TEST_F(WaterfallLayoutTest, ACollectionControllersViewIsItsCollectionAnsweredByItself)
{
    auto grid = std::make_shared<Grid>();
    auto window = std::make_shared<Window>();
    window->setRootViewController(grid);
    window->makeKeyAndVisible();
    ui.settle();

    auto collection = grid->collectionView();
    ASSERT_TRUE(collection);
    EXPECT_EQ(grid->view(), collection);
    EXPECT_EQ(collection->collectionViewLayout(), grid->collectionViewLayout());
    EXPECT_EQ(collection->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(collection->numberOfItemsInSection(0), 7);
    // The screen's own sizes place the cells (the flow layout asks the view's delegate).
    auto third = collection->cellForItemAtIndexPath({0, 2});
    ASSERT_TRUE(third);
    EXPECT_EQ(third->frame().size, (Size{108, 145}));
    EXPECT_EQ(third->reuseIdentifier(), "Cell");
    ui.tap(third);
    // The third cell is item 2, counted from zero, and one tap reports it once.
    EXPECT_EQ(grid->chosen, (std::vector<IndexPath>{{0, 2}}));

    // It goes with its screen: nothing holds on to it.
    std::weak_ptr<Grid> weak = grid;
    // The window and the three local pointers are let go before the check. If the collection held
    // its controller strongly as data source or delegate, the two would keep each other alive and
    // the weak pointer would not expire.
    window->setRootViewController(nullptr);
    window->setVisible(false);
    grid.reset();
    collection.reset();
    third.reset();
    EXPECT_TRUE(weak.expired());
}

} // namespace
