/*
 * Checks that turning the interface swaps the screen's width and height, resizes a window that
 * fills the screen, and tells controllers before and after, including one covered by a presented
 * screen. The test screen records each notice with the screen width at that moment, and picks its
 * column count from the current orientation when it appears and after a turn. Counting the items
 * in the laid-out top row then shows whether the turn reached the layout.
 */
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/CollectionViewController.h"
#include "ui/CollectionViewWaterfallLayout.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using namespace ui;

// A waterfall screen that follows the orientation, as the picture channel does: two columns upright,
// three on its side.
class Pictures : public CollectionViewController, public CollectionViewDelegateWaterfallLayout {
public:
    Pictures()
        : CollectionViewController(std::make_shared<CollectionViewWaterfallLayout>())
    {
    }
    std::vector<std::string> calls;

    long numberOfItemsInSection(CollectionView&, long) override { return 6; }
    Size sizeForItemAtIndexPath(CollectionView&, CollectionViewWaterfallLayout&, const IndexPath&) override
    {
        // All items have the same size, so the top row holds one item per column, which
        // columnsShown() relies on.
        return {1, 1};
    }
    void viewDidLoad() override
    {
        collectionView()->registerCell("Cell", [] { return std::make_shared<CollectionViewCell>(); });
    }
    void viewWillAppear(bool) override { followOrientation(); }
    void willRotateToInterfaceOrientation(InterfaceOrientation to) override
    {
        // The cast to int keeps decimals out of the text, so a width of 375 reads "375".
        calls.push_back(std::string("will ") + (isPortrait(to) ? "portrait" : "landscape") + " at "
            + std::to_string(static_cast<int>(Screen::main().size().width)));
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override
    {
        calls.push_back(std::string("did from ") + (isPortrait(from) ? "portrait" : "landscape") + " at "
            + std::to_string(static_cast<int>(Screen::main().size().width)));
        // Done after the turn, when the status bar orientation is already the new one.
        followOrientation();
    }
    void followOrientation()
    {
        // The unchecked cast holds because the constructor passes in a waterfall layout.
        auto waterfall = std::static_pointer_cast<CollectionViewWaterfallLayout>(collectionViewLayout());
        waterfall->setColumnCount(isPortrait(Application::shared().statusBarOrientation()) ? 2 : 3);
    }
};

class RotationTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pictures = std::make_shared<Pictures>();
        window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<NavigationController>(pictures));
        window->makeKeyAndVisible();
        ui.settle();
    }
    // Settles first so that pending layout is done, then counts the items whose top is at 0: with
    // two columns items 0 and 1 match, with three also item 2. The 6 in the loop must agree with
    // numberOfItemsInSection().
    double columnsShown()
    {
        ui.settle();
        auto collection = pictures->collectionView();
        EXPECT_EQ(collection->frame().width(), Screen::main().size().width);
        auto layout = collection->collectionViewLayout();
        int n = 0;
        for (long i = 0; i < 6; ++i)
            n += layout->layoutAttributesForItemAtIndexPath({0, i})->frame.y() == 0 ? 1 : 0;
        return n;
    }
    std::shared_ptr<Pictures> pictures;
    std::shared_ptr<Window> window;
};

TEST_F(RotationTest, TurningSwapsTheScreenResizesTheWindowAndTellsEveryScreen)
{
    EXPECT_EQ(columnsShown(), 2);
    // A second screen on top of the first, to see that both are told and resized.
    auto presented = std::make_shared<Pictures>();
    pictures->presentViewController(presented, false);
    ui.settle();

    Application::shared().rotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(Screen::main().size(), (Size{667, 375}));
    // Checked before settling: the window has its new frame as soon as the rotate call returns,
    // while the views inside are checked after the settle.
    EXPECT_EQ(window->frame(), Rect(0, 0, 667, 375));
    ui.settle();
    EXPECT_EQ(pictures->collectionView()->frame().width(), 667);
    EXPECT_EQ(presented->view()->frame(), Rect(0, 0, 667, 375));
    // Told before the screen turned and after.
    const std::vector<std::string> turned{"will landscape at 375", "did from portrait at 667"};
    // The first notice still sees the upright width of 375, the second the swapped width of 667.
    EXPECT_EQ(pictures->calls, turned);
    EXPECT_EQ(presented->calls, turned);

    pictures->dismissViewController(false);
    ui.settle();
    EXPECT_EQ(columnsShown(), 3);

    // Landscape to landscape: no swap, still told. The same orientation again: nothing.
    pictures->calls.clear();
    Application::shared().rotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::main().size(), (Size{667, 375}));
    Application::shared().rotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft);
    // Two calls were made but just one pair of notices is logged, and both widths are 667 because
    // the sides were not swapped.
    EXPECT_EQ(pictures->calls, (std::vector<std::string>{"will landscape at 667", "did from landscape at 667"}));

    Application::shared().rotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown);
    EXPECT_EQ(Screen::main().size(), (Size{375, 667}));
    EXPECT_EQ(window->frame(), Rect(0, 0, 375, 667));
    // Upside down counts as portrait, so the layout goes back to two columns.
    EXPECT_EQ(columnsShown(), 2);
}

TEST_F(RotationTest, AWindowSmallerThanTheScreenKeepsItsFrame)
{
    // As wide as the upright screen but only 20 high, so matching the width alone must not get a
    // window resized.
    auto banner = std::make_shared<Window>(Rect(0, 0, 375, 20));
    banner->setWindowLevel(Window::kLevelStatusBar);
    banner->setVisible(true);
    Application::shared().rotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(banner->frame(), Rect(0, 0, 375, 20));
    // The full-screen window follows the same turn, which shows that the turn did take place.
    EXPECT_EQ(window->frame(), Rect(0, 0, 667, 375));
}

} // namespace
