/*
 * Checks a banner carousel that pads its list with a copy of the last banner in front and of the
 * first behind, so that paging can wrap. The first fixture fills it with lettered banners, moves
 * the clock or swipes, and reads the page from the scroll offset and from a recording delegate.
 * The second serves pictures from the test server and tells placeholder, local and downloaded
 * images apart by their size. In both, setPics only takes effect for these checks once upDate has
 * followed it.
 */
#include "uikit/controls/TBTopic.h"
#include "base/Files.h"
#include "kits/ImageCache.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "uikit/controls/ScrollViewTouch.h"

using namespace velmora::test;

namespace {

// Records the callbacks in order, so a test can look at the latest page report or count the
// clicks.
class Banners : public TBTopicDelegate {
public:
    std::vector<std::pair<int, unsigned>> pages;
    std::vector<base::Json> clicks;
    void didClick(const base::Json& item) override { clicks.push_back(item); }
    void currentPage(int current, unsigned total) override { pages.emplace_back(current, total); }
};

class TBTopicTest : public UITest {
protected:
    // The delegate is attached before any banners are filled in, so the report of the opening page
    // is recorded too.
    void SetUp() override
    {
        UITest::SetUp();
        // The client's drag rule, installed at start-up: a drag takes the touch from a plain button.
        ScrollViewTouch::install();
        window = std::make_shared<ui::Window>();
        topic = TBTopic::make({0, 100, 300, 150});
        banners = std::make_shared<Banners>();
        topic->setTBdelegate(banners);
        window->addSubview(topic);
        window->makeKeyAndVisible();
    }
    // Banner i carries the letter 'A' + i and postId i, which lets a test identify it by either.
    // Settling lets the rebuilt pages come to rest before they are read.
    void fill(int count)
    {
        base::Json items = base::Json::array();
        for (int i = 0; i < count; ++i)
            items.push_back({{"pic", std::string(1, char('A' + i))}, {"postId", i}});
        topic->setPics(items);
        topic->upDate();
        ui.settle();
    }
    // Pages are 300 points wide, so an offset of 600 is padded page 2, which is "B" for three
    // banners. The division truncates, so between two pages the left one counts. The list must not
    // be empty.
    std::string shown() const
    {
        size_t page = static_cast<size_t>(topic->contentOffset().x / 300);
        return topic->pics[page]["pic"];
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TBTopic> topic;
    std::shared_ptr<Banners> banners;
};

// Five pages of 300 points make the width 1500, and the carousel opens on page 1, the real A. The
// delegate gets the owner's index and count, {0, 3}, without the padding.
TEST_F(TBTopicTest, ThreeBannersArePaddedAndOpenOnTheFirst)
{
    fill(3);
    ASSERT_EQ(topic->pics.size(), 5u);
    std::string order;
    for (const auto& item : topic->pics)
        order += item["pic"].get<std::string>();
    EXPECT_EQ(order, "CABCA");
    EXPECT_EQ(topic->contentSize().width, 1500);
    EXPECT_EQ(shown(), "A");
    ASSERT_FALSE(banners->pages.empty());
    EXPECT_EQ(banners->pages.back(), (std::pair<int, unsigned>{0, 3}));
}

// The page is read 0.1 s before each change is due, which catches a timer that fires early. Four
// steps collect "ABCA", and the read after the loop adds the B reached at 20 s.
TEST_F(TBTopicTest, AdvancesEveryFiveSecondsAndWraps)
{
    fill(3);
    std::string seen;
    for (int step = 0; step < 4; ++step) {
        advance(4.9);
        seen += shown();
        advance(0.1);
        ui.settle();
    }
    seen += shown();
    // Each letter is held for 5 s; after C comes A again.
    EXPECT_EQ(seen, "ABCAB");
    EXPECT_EQ(banners->pages.back().first, 1);
}

// Swiping right from A lands on the copy of C at offset 0, which is swapped for the real C at 3 *
// 300 = 900. Swiping left from there lands on the copy of A at 1200, which is swapped for 300.
TEST_F(TBTopicTest, SwipingPastEitherEndJumpsToTheRealBanner)
{
    fill(3);
    ui.swipe({50, 175}, {280, 175}, 6, 0.2);
    ui.settle();
    EXPECT_EQ(topic->contentOffset().x, 900) << "the real C";
    EXPECT_EQ(banners->pages.back(), (std::pair<int, unsigned>{2, 3}));
    ui.swipe({280, 175}, {50, 175}, 6, 0.2);
    ui.settle();
    EXPECT_EQ(topic->contentOffset().x, 300) << "the real A";
}

// A single banner has nothing to advance to, so filling starts no timer. The end of a drag starts
// one whatever the count, even after this slow pull of 80 points.
TEST_F(TBTopicTest, OneBannerStartsNoTimerUntilDragged)
{
    fill(1);
    EXPECT_FALSE(topic->isTimerRunning());
    ui.swipe({280, 175}, {200, 175}, 6, 2);
    ui.settle();
    EXPECT_TRUE(topic->isTimerRunning());
}

// After one advance B is on padded page 2, but the click must deliver the owner's item 1. A
// missing correction for the leading copy would report C.
TEST_F(TBTopicTest, TapReportsTheOwnersItem)
{
    fill(3);
    advance(5);
    ui.settle();
    ui.tapAt({150, 175});
    ui.settle();
    ASSERT_EQ(banners->clicks.size(), 1u);
    EXPECT_EQ(banners->clicks[0]["pic"], "B");
    EXPECT_EQ(banners->clicks[0]["postId"], 1);
}

// Out of the window the carousel stays on A for 20 s, which would otherwise be four changes.
// Putting it back restarts the timer, and B follows after 5 s.
TEST_F(TBTopicTest, LeavingTheWindowStopsTheTimerAndReleasesTheCarousel)
{
    fill(3);
    topic->removeFromSuperview();
    EXPECT_FALSE(topic->isTimerRunning());
    advance(20);
    EXPECT_EQ(shown(), "A");
    window->addSubview(topic);
    EXPECT_TRUE(topic->isTimerRunning());
    advance(5);
    EXPECT_EQ(shown(), "B");

    // Neither the timer nor the carousel keeps the other alive, nor the delegate.
    std::weak_ptr<TBTopic> weakTopic = topic;
    // The window owns the carousel as well, so it has to be removed before resetting the last
    // pointer can release it.
    std::weak_ptr<Banners> weakDelegate = banners;
    topic->removeFromSuperview();
    topic.reset();
    banners.reset();
    EXPECT_TRUE(weakTopic.expired());
    EXPECT_TRUE(weakDelegate.expired());
    // A timer that had outlived the carousel would fire in this time.
    advance(10);
}

// Banners whose pictures come from web addresses.
class TBTopicPicturesTest : public ServiceTest {
protected:
    // The base set-up comes first because home() and the server are used below. The placeholder is
    // 3 by 2 and the picture 30 by 15, so a size alone tells which one is shown.
    void SetUp() override
    {
        ServiceTest::SetUp();
        window = std::make_shared<ui::Window>();
        topic = TBTopic::make({0, 0, 300, 150});
        window->addSubview(topic);
        window->makeKeyAndVisible();
        placeholderPath = home() + "/placeholder.png";
        auto placeholder = gfx::Image::solidColor(ui::Color::rgb(200, 200, 200), {3, 2});
        ASSERT_TRUE(base::writeFileAtomically(placeholderPath, *placeholder.pngData()));
        auto picture = gfx::Image::solidColor(ui::Color::rgb(10, 120, 200), {30, 15});
        server().serveFile("/banners/b.png", *picture.pngData(), "image/png");
    }
    // The picture on the padded page `page`.
    std::shared_ptr<ui::ImageView> pictureOn(int page) const
    {
        // A page's button has the padded page number as its tag and the picture as its first
        // subview. Other subviews of the scroll view are passed over by the tag or by having no
        // subviews.
        for (const auto& button : topic->subviews())
            if (button->tag() == page && !button->subviews().empty())
                return std::dynamic_pointer_cast<ui::ImageView>(button->subviews().front());
        return nullptr;
    }
    // A missing view or image gives an empty size, which equals none of the sizes the tests
    // expect.
    gfx::Size shownSize(int page) const
    {
        auto view = pictureOn(page);
        return view && !view->image().isNull() ? view->image().size() : gfx::Size();
    }
    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TBTopic> topic;
    std::string placeholderPath;
};

TEST_F(TBTopicPicturesTest, AddressShowsThePlaceholderUntilThePictureArrives)
{
    const gfx::Size placeholder{3, 2}, picture{30, 15}, local{4, 4};
    const std::string localPath = home() + "/local.png";
    ASSERT_TRUE(base::writeFileAtomically(
        localPath, *gfx::Image::solidColor(ui::Color::rgb(0, 0, 0), local).pngData()));
    topic->setPics(base::Json::array({
        {{"pic", baseUrl() + "/banners/b.png"}, {"placeholderImage", placeholderPath}},
        {{"pic", localPath}, {"isLoc", true}, {"placeholderImage", placeholderPath}},
        {{"pic", baseUrl() + "/banners/missing.png"}, {"placeholderImage", placeholderPath}},
    }));
    // Read at once, before the loop has run, so the addresses can only show their placeholders.
    topic->upDate();
    // Padded pages: missing, b, local, missing, b.
    EXPECT_EQ(shownSize(1), placeholder);
    EXPECT_EQ(shownSize(4), placeholder);
    EXPECT_EQ(shownSize(2), local) << "a local picture shows at once";
    EXPECT_EQ(shownSize(0), placeholder);

    ASSERT_TRUE(pumpUntil([&] { return shownSize(1) == picture && shownSize(4) == picture; }));
    // The missing picture may still be in transfer when b has arrived. Waiting for it makes the
    // placeholder checks below cover the failure and not just the wait.
    pumpUntil([] { return !kits::ImageCache::shared().activeTransfers(); });
    EXPECT_EQ(shownSize(2), local);
    EXPECT_EQ(shownSize(0), placeholder) << "a failed address keeps its placeholder";
    EXPECT_EQ(shownSize(3), placeholder);
    EXPECT_EQ(server().requests("/banners/b.png").size(), 1u) << "both copies of a banner share one download";
}

// The first build starts loading b.png and is replaced straight away. When that picture arrives
// late, it must not land on the new pages, which stand for an address that fails. One banner is
// padded to three pages.
TEST_F(TBTopicPicturesTest, ARebuildReplacesThePagesAndTheirPictures)
{
    topic->setPics(base::Json::array({{{"pic", baseUrl() + "/banners/b.png"}}}));
    topic->upDate();
    topic->setPics(base::Json::array(
        {{{"pic", baseUrl() + "/banners/missing.png"}, {"placeholderImage", placeholderPath}}}));
    topic->upDate();
    pumpUntil([] { return !kits::ImageCache::shared().activeTransfers(); });
    ui.settle();
    const gfx::Size placeholder{3, 2};
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(shownSize(page), placeholder) << page;
}

} // namespace
