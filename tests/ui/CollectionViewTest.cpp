/*
 * Drives a collection view in a window through two layouts and checks the resulting frames, cell
 * reuse, selection and reload reports. One object serves as data source, delegate and flow
 * delegate, so a test changes the content through its count and reads taps back from its list of
 * selections. The fixture runs a first layout pass before each test body, so cells already exist
 * when a test asks for them. The last test needs no collection view: it looks up controllers and
 * views by identifier in the shared factories.
 */
#include "ui/CollectionView.h"
#include "support/UIDriver.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Factories.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using namespace ui;

class Items : public CollectionViewDataSource,
              public CollectionViewDelegate,
              public CollectionViewDelegateFlowLayout {
public:
    // With the wide item 0 taken out, 39 items are left, which fill exactly 13 lines of three.
    long count = 40;
    std::vector<IndexPath> selected;
    long numberOfItemsInSection(CollectionView&, long) override { return count; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(
        CollectionView& cv, const IndexPath& ip) override
    {
        // The identifiers here and in the header method must match those registered in SetUp.
        return cv.dequeueReusableCell("item", ip);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& cv, const std::string& kind, const IndexPath& ip) override
    {
        return cv.dequeueReusableSupplementaryView(kind, "header", ip);
    }
    // Item 0 is wide; the others take the layout's size.
    Size sizeForItemAtIndexPath(CollectionView&, const IndexPath& ip) override
    {
        return ip.item() == 0 ? Size{300, 40} : Size{-1, -1};
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class CollectionViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        items = std::make_shared<Items>();
        layout = std::make_shared<CollectionViewFlowLayout>();
        // The width of 340 less both insets leaves 320, just enough for three items and two gaps:
        // 3 * 100 + 2 * 10.
        layout->itemSize = {100, 100};
        layout->sectionInset = {10, 10, 10, 10};
        layout->headerReferenceSize = {0, 30};
        collection = std::make_shared<CollectionView>(Rect(0, 0, 340, 400), layout);
        collection->registerCell("item", [] { return std::make_shared<CollectionViewCell>(); });
        collection->registerSupplementaryView(kCollectionElementKindSectionHeader, "header",
            [] { return std::make_shared<CollectionReusableView>(); });
        collection->setDataSource(items);
        collection->setDelegate(items);
        // Set before the first layout pass, because the reuse test expects the initial load of 40
        // items to be the first entry reported.
        collection->reloadDataHook = [this](long long n) { reported.push_back(n); };
        window = std::make_shared<Window>();
        window->addSubview(collection);
        window->makeKeyAndVisible();
        collection->layoutIfNeeded();
    }
    std::shared_ptr<Items> items;
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> collection;
    std::shared_ptr<Window> window;
    std::vector<long long> reported;
};

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndWrapsAtTheInset)
{
    // Header 30, inset 10: the wide item alone on the first line, then three per line of 320.
    EXPECT_EQ(collection->cellForItemAtIndexPath({0, 0})->frame(), Rect(10, 40, 300, 40));
    // The first line ends at 40 + 40 = 80, and a line gap of 10 puts the next at 90.
    EXPECT_EQ(collection->cellForItemAtIndexPath({0, 1})->frame(), Rect(10, 90, 100, 100));
    EXPECT_EQ(collection->cellForItemAtIndexPath({0, 3})->frame(), Rect(230, 90, 100, 100));
    EXPECT_EQ(collection->cellForItemAtIndexPath({0, 4})->frame(), Rect(10, 200, 100, 100));
    // 39 items in 13 lines of 100 with 10 between, after 90; then the bottom inset.
    EXPECT_EQ(collection->contentSize().height, 90 + 13 * 100 + 12 * 10 + 10);
    // Item 3 spans x from 230 to 330, so 240 falls inside it; 115 lies in the gap between item 1,
    // ending at 110, and item 2, starting at 120.
    EXPECT_EQ(collection->indexPathForItemAtPoint({240, 95}), (IndexPath{0, 3}));
    EXPECT_FALSE(collection->indexPathForItemAtPoint({115, 95}));
}

TEST_F(CollectionViewTest, ReusesCellsAndSelectsOnTapAndReportsReloads)
{
    // Holding this pointer keeps the cell alive, so a match further down means the same object
    // came back and not a new one at the same address.
    auto first = collection->cellForItemAtIndexPath({0, 1});
    // The view now shows 1000 to 1400 of a content height of 1520, far below item 1, which ends at
    // 190.
    collection->setContentOffset({0, 1000});
    collection->layoutIfNeeded();
    EXPECT_FALSE(collection->cellForItemAtIndexPath({0, 1}));
    bool reused = false;
    for (const auto& cell : collection->visibleCells())
        reused = reused || cell == first;
    EXPECT_TRUE(reused);

    collection->setContentOffset({0, 0});
    // With the offset back at zero, this point is the centre of item 1, whose frame is (10, 90,
    // 100, 100).
    ui.tapAt({60, 140});
    EXPECT_EQ(items->selected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(collection->cellForItemAtIndexPath({0, 1})->isSelected());

    items->count = 5;
    collection->reloadData();
    EXPECT_EQ(reported, (std::vector<long long>{40, 5}));
}

// A layout of the client's own: one column of 50-point items.
class Column : public CollectionViewLayout {
public:
    // The height follows the data source's count through the collection view: 40 items give 50 *
    // 40 = 2000.
    Size collectionViewContentSize() const override
    {
        return {collectionView()->bounds().width(),
            50.0 * static_cast<double>(collectionView()->numberOfItemsInSection(0))};
    }
    std::vector<LayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override
    {
        std::vector<LayoutAttributes> out;
        for (long i = 0; i < collectionView()->numberOfItemsInSection(0); ++i) {
            Rect frame(0, 50.0 * static_cast<double>(i), 100, 50);
            // Only items meeting the asked rectangle are returned. For a view 400 high at offset 0
            // those are items 0 to 7; item 8 starts at 400 and merely touches the edge, and the
            // test's count of 8 relies on that not being an intersection.
            if (frame.intersects(rect))
                out.push_back({{0, i}, frame, {}});
        }
        return out;
    }
};

TEST_F(CollectionViewTest, TakesALayoutOfTheClientsOwn)
{
    collection->setCollectionViewLayout(std::make_shared<Column>());
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->contentSize().height, 2000);
    EXPECT_EQ(collection->indexPathsForVisibleItems().size(), 8u);
    EXPECT_EQ(collection->cellForItemAtIndexPath({0, 2})->frame(), Rect(0, 100, 100, 50));
}

TEST_F(CollectionViewTest, FactoriesMakeRegisteredScreensByIdentifier)
{
    Factories::shared().registerController("ChannelListViewController", [] {
        auto c = std::make_shared<ViewController>();
        c->setTitle("频道");
        return c;
    });
    auto made = Factories::shared().instantiateController("ChannelListViewController");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title(), "频道");
    // An identifier nobody registered gives an empty result, for controllers and views alike.
    EXPECT_FALSE(Factories::shared().instantiateController("Missing"));
    EXPECT_FALSE(Factories::shared().instantiateView("Missing"));
}

} // namespace
