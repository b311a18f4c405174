/*
 * Tests a container that shows several pages side by side in a scrolling slide, under a bar of
 * titles with a moving indicator. A title tap or a swipe changes the selected index, attaches the
 * page's controller and moves highlight and indicator, though not all at the same moment, and the
 * tests pin down that order. Dots and badges on the titles come from two sources: a friend request
 * count carried by notifications, and the badge of each page's own tab bar item. Layout and
 * scrolling finish over several turns of the loop, so most checks follow ui.settle().
 */
#include "uikit/screens/PXSlideSegmentController.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "gfx/TextMeasure.h"
#include "support/UIDriver.h"
#include "ui/Window.h"
#include "uikit/screens/HNPNavigationController.h"

using namespace velmora::test;

namespace {

// A bare page known by its title, which is both the text in the bar and what Hooks records.
class Page : public ui::ViewController {
public:
    explicit Page(std::string title) { setTitle(std::move(title)); }
};

// Records the title of each page reported as selected, in order, so a test can see repeated or
// missing reports.
class Hooks : public PXSlideSegmentDelegate {
public:
    std::vector<std::string> selected;
    void slideSegmentDidSelectedViewController(ui::CollectionView&, ui::ViewController& c) override
    {
        selected.push_back(c.title());
    }
};

class SlideSegmentTest : public UITest {
protected:
    // Builds pages titled A, B, C and so on, and shows them inside a navigation controller in a
    // key window. The pending count goes in with the parameters, so it is known before any title
    // cell is configured.
    void show(int pages = 2, bool friendDot = false, long pending = 0)
    {
        std::vector<std::shared_ptr<ui::ViewController>> children;
        for (int i = 0; i < pages; ++i)
            children.push_back(std::make_shared<Page>(std::string(1, char('A' + i))));
        hooks = std::make_shared<Hooks>();
        segment = std::make_shared<PXSlideSegmentController>(PXSlideSegmentParams{.viewControllers = children,
            .indicatorInsets = {0, 8, 0, 8},
            .uniqueID = friendDot,
            .catCount = pending,
            .delegate = hooks});
        nav = std::make_shared<HNPNavigationController>(segment);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }
    // Throws when there is no cell for the index, so a missing title fails the test at once.
    std::shared_ptr<PXSegmentBarItem> title(size_t i) { return segment->currIndextcells().at(i); }
    // Judged by the text colour alone, as seen on screen, and so independent of selectedIndex.
    bool highlighted(size_t i)
    {
        return title(i)->titleLabel()->textColor() == PXSlideSegmentController::highlightColor();
    }

    std::shared_ptr<PXSlideSegmentController> segment;
    std::shared_ptr<HNPNavigationController> nav;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Hooks> hooks;
};

TEST_F(SlideSegmentTest, TitlesShareTheWidthAndTheFirstIsSelectedOnShow)
{
    show();
    const double w = segment->view()->bounds().width();
    EXPECT_EQ(segment->segmentBarLayout()->itemSize.width, w / 2);
    // The insets take 8 points from each side: in a view 320 wide, each title gets 160 and the
    // indicator 144.
    EXPECT_EQ(segment->indicator()->frame().width(), w / 2 - 16);
    EXPECT_EQ(segment->indicator()->frame().x(), 8);
    EXPECT_EQ(title(0)->titleLabel()->text(), "A");
    EXPECT_TRUE(highlighted(0));
    EXPECT_FALSE(highlighted(1));
    EXPECT_EQ(segment->selectedIndex(), 0);
    auto children = segment->viewControllers();
    EXPECT_NE(children[0]->parentViewController(), nullptr);
    EXPECT_EQ(children[1]->parentViewController(), nullptr) << "attached only when its page is selected";
    // The slide has room for both pages from the start, although the second is not attached yet.
    EXPECT_EQ(segment->slideView()->contentSize().width, 2 * w);
}

// The slide shrinks when the navigation bar arrives; pages framed before kept their height and ran
// past the screen's bottom, their last rows out of reach.
TEST_F(SlideSegmentTest, EveryPageFillsTheSlideBelowTheTitles)
{
    show(3);
    for (long index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        segment->setSelectedIndex(index);
        // Scrolls without animation, so the page is in place when its frame is measured.
        segment->scrollToViewWithIndex(index, false);
        ui.settle();
        // Both frames are measured the same way on screen, so a page's own offset along the slide
        // does not matter once it is scrolled into view.
        const ui::Rect page = ui.frameOf(*segment->viewControllers()[static_cast<size_t>(index)]->view());
        const ui::Rect slide = ui.frameOf(*segment->slideView());
        EXPECT_EQ(page, slide);
        // Together with the next check this leaves neither a gap nor an overlap between titles,
        // slide and the window's bottom.
        EXPECT_EQ(slide.maxY(), window->bounds().height());
        EXPECT_EQ(slide.minY(), ui.frameOf(*segment->segmentBar()).maxY());
    }
}

// A title longer than its share of the bar shrinks to show whole, its dot beside it in the cell.
TEST_F(SlideSegmentTest, ALongTitleShrinksToShowWhole)
{
    // A cell on its own, without a container; configure takes the title, whether to show the dot,
    // and the badge text.
    PXSegmentBarItem item;
    item.setFrame({0, 0, 125, 40});
    item.configure({"Community Channel of the whole neighbourhood", true, ""});
    item.layoutIfNeeded();
    const auto drawn = item.titleLabel()->drawnText();
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->cut) << "past the smallest size it may take, the end is cut";
    // The same cell gets a title that can be made to fit, which also shows that the cut from the
    // longer one does not stick.
    item.configure({"Community Channel", true, ""});
    item.layoutIfNeeded();
    const auto shrunk = item.titleLabel()->drawnText();
    ASSERT_TRUE(shrunk);
    EXPECT_FALSE(shrunk->cut);
    // The dot's left edge may lie at most 2 points beyond the cell's right edge.
    EXPECT_LE(item.redLabel()->frame().x(), item.bounds().width() + 2);
}

// A title cell shown again for another page drops the dot and the badge it showed.
TEST_F(SlideSegmentTest, AReusedTitleShowsOnlyItsNewPage)
{
    PXSegmentBarItem item;
    item.setFrame({0, 0, 120, 40});
    item.configure({"消息", true, "3"});
    EXPECT_FALSE(item.redLabel()->isHidden());
    EXPECT_FALSE(item.badgeLabel()->isHidden());
    // Read before the cell is configured again, to compare with the place it gets for the longer
    // title.
    const double dotX = item.redLabel()->frame().x();
    item.configure({"很长的一个标题", false, ""});
    EXPECT_EQ(item.titleLabel()->text(), "很长的一个标题");
    EXPECT_TRUE(item.redLabel()->isHidden());
    EXPECT_TRUE(item.badgeLabel()->isHidden());
    // The dot is hidden by now but is still positioned, so it is in the right place if shown
    // later.
    EXPECT_GT(item.redLabel()->frame().x(), dotX) << "the dot follows the longer title";
}

TEST_F(SlideSegmentTest, TitleTapSwitchesPageAndMovesTheIndicator)
{
    show();
    const double w = segment->view()->bounds().width();
    ASSERT_TRUE(ui.tap("B"));
    ui.settle();
    EXPECT_EQ(segment->selectedIndex(), 1);
    EXPECT_EQ(segment->slideView()->contentOffset().x, w);
    // The slide moves by a full page while the indicator moves by one title, which is half the
    // width with two pages.
    EXPECT_EQ(segment->indicatorBgView()->frame().x(), w / 2);
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
    EXPECT_EQ(segment->viewControllers()[1]->view()->frame().x(), w);
    // Only the tap is reported; the selection of the first page on show did not reach the
    // delegate.
    EXPECT_EQ(hooks->selected, std::vector<std::string>{"B"});

    // The highlighted title again changes nothing.
    ASSERT_TRUE(ui.tap("B"));
    ui.settle();
    EXPECT_EQ(hooks->selected.size(), 1u);
    ASSERT_TRUE(ui.tap("A"));
    ui.settle();
    EXPECT_EQ(segment->selectedIndex(), 0);
    EXPECT_EQ(segment->indicatorBgView()->frame().x(), 0);
}

TEST_F(SlideSegmentTest, PagingSelectsAtOnceAndMovesTheHighlightWhenItStops)
{
    show();
    const double w = segment->view()->bounds().width();
    // The first column of the next page in view attaches it; the title stays.
    segment->slideView()->setContentOffset({1, 0});
    EXPECT_EQ(segment->selectedIndex(), 1);
    EXPECT_NE(segment->viewControllers()[1]->parentViewController(), nullptr);
    EXPECT_TRUE(highlighted(0));
    // Back to the first page, so the swipe starts from a full page and not from a point in
    // between.
    segment->slideView()->setContentOffset({0, 0});

    // Drags left over nearly the whole width, enough to turn one page.
    ui.swipe({w - 20, 300}, {40, 300}, 6, 0.2);
    ui.settle();
    EXPECT_EQ(segment->slideView()->contentOffset().x, w);
    EXPECT_EQ(segment->selectedIndex(), 1);
    EXPECT_EQ(segment->indicatorBgView()->frame().x(), w / 2);
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
}

TEST_F(SlideSegmentTest, FriendRequestDotShowsOnTheSecondTitleWhenNextConfigured)
{
    show(3, true);
    EXPECT_TRUE(title(1)->redLabel()->isHidden());
    // The count arrives as text and is read as the number 3.
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserNews, {}, {{"freq_cnt", "3"}});
    EXPECT_EQ(segment->catCount(), 3);
    EXPECT_TRUE(title(1)->redLabel()->isHidden()) << "not at once";
    // The new count is stored at once, but a cell shows it only when it is next configured, which
    // the reload forces.
    segment->segmentBar()->reloadData();
    ui.settle();
    EXPECT_FALSE(title(1)->redLabel()->isHidden());
    EXPECT_TRUE(title(0)->redLabel()->isHidden());
    EXPECT_TRUE(title(2)->redLabel()->isHidden());
    // A message without the count sets it to 0 and does not keep the earlier 3.
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserNews, {}, base::Json::object());
    EXPECT_EQ(segment->catCount(), 0);
}

TEST_F(SlideSegmentTest, FriendRequestDotShowsAtOnceForRequestsPendingAtOpening)
{
    show(3, true, 2);
    // No reload is needed here, because the count was there when the cells were first configured.
    EXPECT_FALSE(title(1)->redLabel()->isHidden());
    EXPECT_TRUE(title(0)->redLabel()->isHidden());
}

// A page inside the container has no tab: its bar item's badge shows on its title, as it changes.
TEST_F(SlideSegmentTest, APagesBadgeShowsOnItsTitle)
{
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (const char* name : {"私信", "通讯录", "附近的人"})
        pages.push_back(std::make_shared<Page>(name));
    // Set before the container exists, so the container must read the badge while building and not
    // only listen for changes.
    pages[2]->tabBarItem().setBadgeValue("1");
    segment = std::make_shared<PXSlideSegmentController>(PXSlideSegmentParams{.viewControllers = pages});
    window = keyWindow(std::make_shared<HNPNavigationController>(segment), ui);
    // Looks the cell up afresh on each call, since the bar may show other cells after its pages
    // change.
    auto badge = [&](size_t i) { return title(i)->badgeLabel(); };
    EXPECT_FALSE(badge(2)->isHidden()) << "a badge set before the bar is built";
    EXPECT_TRUE(badge(0)->isHidden());

    // A page not attached yet still carries its count.
    ASSERT_EQ(pages[1]->parentViewController(), nullptr);
    // Page 1 has not been selected, so this change must reach the bar without the page being
    // attached.
    pages[1]->tabBarItem().setBadgeValue("12");
    ui.settle();
    EXPECT_FALSE(badge(1)->isHidden());
    EXPECT_EQ(badge(1)->text(), "12");
    // Right of the centred title, inside the bar and wide enough for its text.
    const ui::Rect frame = ui.frameOf(*badge(1));
    const ui::Rect cell = ui.frameOf(*title(1));
    EXPECT_GT(frame.x(), cell.midX());
    EXPECT_LE(frame.maxX(), cell.maxX());
    EXPECT_GE(frame.y(), cell.y());
    EXPECT_LE(frame.maxY(), cell.maxY());
    // The badge grows with its text, so two digits are not cut off.
    EXPECT_GE(frame.width(), gfx::textWidth("12", badge(1)->font()));

    // An empty value takes the badge away instead of showing an empty one.
    pages[1]->tabBarItem().setBadgeValue("");
    ui.settle();
    EXPECT_TRUE(badge(1)->isHidden());

    // Pages taken out of the container no longer reach its titles.
    auto other = std::make_shared<Page>("另一页");
    segment->setViewControllers({other, std::make_shared<Page>("第二页")});
    ui.settle();
    // The old pages are still alive in the vector and can still change their badges. If the
    // container went on listening, the 5 would appear on title 1, which now belongs to another
    // page.
    pages[1]->tabBarItem().setBadgeValue("5");
    other->tabBarItem().setBadgeValue("2");
    ui.settle();
    // Title 0 now follows the new first page, so listening has moved to the new pages as well.
    EXPECT_EQ(badge(0)->text(), "2");
    EXPECT_FALSE(badge(0)->isHidden());
    EXPECT_TRUE(badge(1)->isHidden());
}

} // namespace
