/*
 * Shows the sample page in a real window and checks that its scrolled content stays as high as the
 * elements it stacks. The page, its view and its array share the same element objects, so a height
 * changed by a resolved link card can be read from the array. The first check looks at the page
 * just after layout; the second waits for a card and lays out again.
 */
#include "richtext/KRCoreTextViewController.h"

#include "SampleSiteTest.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "base/Bundle.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <map>
#include <set>

using namespace velmora::test;

namespace {

class SamplePageTest : public SampleSiteTest {
protected:
    void SetUp() override
    {
        // The base fixture must be ready before the page is built, and TearDown releases in the
        // opposite order, window first.
        SampleSiteTest::SetUp();
        page = std::make_shared<KRCoreTextViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        window.reset();
        page.reset();
        SampleSiteTest::TearDown();
    }
    std::shared_ptr<KRCoreTextViewController> page;
    std::shared_ptr<ui::Window> window;
};

TEST_F(SamplePageTest, ShowsEveryElementKindInAStackAsHighAsItsElements)
{
    std::set<int> kinds;
    int links = 0;
    for (const auto& element : page->rmArray()) {
        kinds.insert(element->kind);
        links += element->kind == KRCoreTextRegularMatch::ShortLink;
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(links, 2);
    // The stored sizes apply: a 640 × 1136 picture in the post column.
    EXPECT_GT(KRCoreTextView::heightFromRegularMatchArray(page->rmArray()), 1000);

    const double width = ui::Screen::main().size().width;
    const double height = KRCoreTextView::heightFromRegularMatchArray(page->rmArray());
    // The stack fills the screen's width, and its height is the plain sum of the element heights,
    // with no margin added.
    EXPECT_EQ(page->coreTextView()->frame(), ui::Rect(0, 0, width, height));
    EXPECT_EQ(page->sv()->contentSize(), (ui::Size{width, height}));
    EXPECT_EQ(page->coreTextView()->subviews().size(), page->rmArray().size());
}

TEST_F(SamplePageTest, ResolvedCardsGrowTheStackAndTheScrolledContent)
{
    const double before = page->sv()->contentSize().height;
    // Keyed by address, since elements are changed in place and keep their identity while their
    // heights grow.
    std::map<const KRCoreText*, double> heightsBefore;
    for (const auto& element : page->rmArray())
        heightsBefore[element.get()] = element->rect.size.height;
    std::shared_ptr<KRCoreText> picture;
    for (const auto& element : page->rmArray())
        if (element->kind == KRCoreTextRegularMatch::ShortLink && !picture)
            picture = element;
    ASSERT_TRUE(pumpUntil([&] { return picture->state == 2; }));
    window->layoutIfNeeded();
    // The picture card: 60 while loading, 172 once its 640 × 320 preview is known.
    EXPECT_EQ(heightsBefore[picture.get()], 60);
    // 640 × 320 scaled to the 345-point column is 172.5 high, cut to 172.
    EXPECT_EQ(picture->rect.size.height, 172);
    // The web card may have resolved meanwhile too: the stack grows by what each card grew.
    double grown = 0;
    // Cards that have not resolved add 0 here, so the sum holds however many of them finished
    // during the wait.
    for (const auto& element : page->rmArray())
        grown += element->rect.size.height - heightsBefore[element.get()];
    EXPECT_EQ(page->sv()->contentSize().height, before + grown);
    EXPECT_EQ(page->coreTextView()->frame().height(), page->sv()->contentSize().height);
}

} // namespace
