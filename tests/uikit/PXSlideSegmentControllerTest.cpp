#include "uikit/screens/PXSlideSegmentController.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "support/UIDriver.h"
#include "ui/Window.h"
#include "uikit/screens/HNPNavigationController.h"

using namespace velmora::test;

namespace {

class Page : public ui::ViewController {
public:
    explicit Page(std::string title) { setTitle(std::move(title)); }
};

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
    void show(int pages = 2)
    {
        std::vector<std::shared_ptr<ui::ViewController>> children;
        for (int i = 0; i < pages; ++i)
            children.push_back(std::make_shared<Page>(std::string(1, char('A' + i))));
        segment = std::make_shared<PXSlideSegmentController>(children);
        segment->setIndicatorInsets({0, 8, 0, 8});
        hooks = std::make_shared<Hooks>();
        segment->delegate = hooks;
        nav = std::make_shared<HNPNavigationController>(segment);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }
    std::shared_ptr<PXSegmentBarItem> title(size_t i) { return segment->currIndextcells().at(i); }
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
    EXPECT_EQ(segment->indicator()->frame().width(), w / 2 - 16);
    EXPECT_EQ(segment->indicator()->frame().x(), 8);
    EXPECT_EQ(title(0)->titleLabel()->text(), "A");
    EXPECT_TRUE(highlighted(0));
    EXPECT_FALSE(highlighted(1));
    EXPECT_EQ(segment->selectedIndex(), 0);
    auto children = segment->viewControllers();
    EXPECT_NE(children[0]->parentViewController(), nullptr);
    EXPECT_EQ(children[1]->parentViewController(), nullptr) << "attached only when its page is selected";
    EXPECT_EQ(segment->slideView()->contentSize().width, 2 * w);
}

TEST_F(SlideSegmentTest, TitleTapSwitchesPageAndMovesTheIndicator)
{
    show();
    const double w = segment->view()->bounds().width();
    ASSERT_TRUE(ui.tap("B"));
    ui.settle();
    EXPECT_EQ(segment->selectedIndex(), 1);
    EXPECT_EQ(segment->slideView()->contentOffset().x, w);
    EXPECT_EQ(segment->indicatorBgView()->frame().x(), w / 2);
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
    EXPECT_EQ(segment->viewControllers()[1]->view()->frame().x(), w);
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
    segment->slideView()->setContentOffset({0, 0});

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
    show(3);
    segment->uniqueID = true;
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserNews, {}, {{"freq_cnt", "3"}});
    EXPECT_EQ(segment->catCount, 3);
    EXPECT_TRUE(title(1)->redLabel()->isHidden()) << "not at once";
    segment->segmentBar()->reloadData();
    ui.settle();
    EXPECT_FALSE(title(1)->redLabel()->isHidden());
    EXPECT_TRUE(title(0)->redLabel()->isHidden());
    EXPECT_TRUE(title(2)->redLabel()->isHidden());
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserNews, {}, base::Json::object());
    EXPECT_EQ(segment->catCount, 0);
}

} // namespace
