/*
 * Checks the cards that stand for short links in a text: a card asks the site what its link leads
 * to and then shows a picture, a web page or, on failure, the plain link. The state, the size and
 * the preview live in the link's element, which may pass from one card to another; that is why a
 * rebuilt card asks nothing again. Laying a card out starts the request, and the answer changes
 * the element's rect and tells the delegate, which gives the card its new frame. The tests queue
 * or hold replies at a local server, wait for the element's state, and then count requests and
 * refreshes.
 */
#include "richtext/public/KRSuperPVView.h"
#include "SampleSiteTest.h"
#include "core/app/CommunitySite.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "uikit/screens/KRViewController.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/Bundle.h"
#include "gfx/Image.h"
#include "ui/UIDriver.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

// Gives the card its element's new frame, as the text view holding it does.
class Refreshes : public KRSuperPVViewDelegate {
public:
    void supPVViewShouldRefresh(KRSuperPVView& view) override
    {
        ++count;
        // The new size is written to the element; the card's own frame follows only when its owner
        // sets it.
        view.setFrame(view.coreText->rect);
    }
    int count = 0;
};

class LinkCardTest : public SampleSiteTest {
protected:
    void SetUp() override
    {
        SampleSiteTest::SetUp();
        page = std::make_shared<KRViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(page);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The cards, then the window and the page go before the base fixture is taken down, the
        // reverse of how they were built.
        cards.clear();
        window.reset();
        page.reset();
        SampleSiteTest::TearDown();
    }

    static std::string site() { return CommunitySite::communitySiteBase(); }
    // A card for a link element of the column's width and the element's first height, in the page.
    std::shared_ptr<KRSuperPVView> card(const std::string& link, double x = 0)
    {
        auto element = std::make_shared<KRCoreText>();
        element->string = link;
        element->kind = KRCoreTextRegularMatch::ShortLink;
        element->rect = {x, 0, 345, 60};
        auto view = KRSuperPVView::make(element->rect);
        // Element and delegate have to be in place before the layout below, because laying the
        // card out is what sends the request.
        view->coreText = element;
        view->delegate = refreshes;
        page->view()->addSubview(view);
        view->layoutIfNeeded();
        // Keeps the card alive until TearDown, also when the test lets go of its own pointer.
        cards.push_back(view);
        return view;
    }
    // Where the server sees the request for the link site() + code.
    std::string path(const std::string& code) const { return "/site/" + code; }

    std::shared_ptr<Refreshes> refreshes = std::make_shared<Refreshes>();
    std::shared_ptr<KRViewController> page;
    std::shared_ptr<ui::Window> window;
    std::vector<std::shared_ptr<KRSuperPVView>> cards;
};

TEST_F(LinkCardTest, LoadingCardIsSixtyHighAndAsksOncePerElement)
{
    // With the answer held back the card stays in its loading state for as long as the checks
    // need.
    auto answer = server().hold(path("Hills5102"), Reply::json({{"ret", 1}}));
    auto view = card(site() + "Hills5102");
    EXPECT_EQ(view->text(), "加载中...");
    EXPECT_EQ(view->textColor(), ui::Color::rgb(120, 120, 120));
    EXPECT_EQ(view->textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(view->font().pointSize(), 12);
    // The mark that the link has been asked for is on the element, not on the card. It is what
    // keeps the second card below from asking.
    EXPECT_EQ(view->coreText->state, KRSuperPVView::Requested);
    EXPECT_EQ(view->coreText->rect.size.height, 60);

    // Laying out again, or a new card for the same element, asks nothing more.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    auto again = KRSuperPVView::make(view->coreText->rect);
    again->coreText = view->coreText;
    again->layoutIfNeeded();
    answer->release();
    waitUntilIdle();

    // Counted only after everything has settled, so that a late second request would show up here.
    auto requests = server().requests(path("Hills5102"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].param("uid"), "20001");
    EXPECT_EQ(requests[0].param("s_id"), "s1");
    EXPECT_EQ(requests[0].param("pvret"), "json");
    EXPECT_EQ(requests[0].param("app_kind"), base::Bundle::main().infoString("app_kind"));
    EXPECT_EQ(requests[0].param("secret_key"), base::Bundle::main().infoString("secret_key"));
    // The position travels as one text with its own keys inside, so the test looks for a key and
    // not for a whole value.
    EXPECT_NE(requests[0].param("gps").find("gps_lng"), std::string::npos);
    EXPECT_FALSE(requests[0].hasParam("pv"));
}

TEST_F(LinkCardTest, PicturePreviewSizesTheCardAndOpensItsPageWhenTapped)
{
    auto view = card(site() + "Hills5102");
    ASSERT_TRUE(pumpUntil([&] { return view->coreText->state == KRSuperPVView::PictureReady; }));
    // The card grew from 60 to 172 points: 164 for the picture and 4 free above and below it, as
    // its frame shows further down.
    EXPECT_EQ(view->coreText->rect, gfx::Rect(0, 0, 345, 172));
    EXPECT_FALSE(view->imageView()->image().isNull()); // 640 × 320 on a 375-point screen
    EXPECT_EQ(refreshes->count, 1);
    EXPECT_EQ(view->imageID, "5102");
    const auto& pv = view->coreText->kindData;
    ASSERT_TRUE(pv);
    // The page's address already has a query, so the user's parameters are joined on with an
    // ampersand. An address without one gets a question mark first, as in the web preview test.
    EXPECT_EQ(pv->urlStr,
        "http://" + server().hostPort() + "/site/gallery.html?from=card&vl_uid=20001&vl_app_kind="
            + base::Bundle::main().infoString("app_kind") + "&vl_token=sample-card-token");

    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->imageView()->frame(), gfx::Rect(0, 4, 345, 164));
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("comm/comm_img").empty(); }));
    auto picture = server().requests("comm/comm_img").front();
    EXPECT_EQ(picture.param("id"), "5102");
    EXPECT_EQ(picture.param("w"), "400");
    // The placeholder until the picture has come.
    const gfx::Size placeholder = gfx::Image::named(KRSuperPVView::kPlaceholderImage)->size();
    // Placeholder and picture are told apart by size alone, so the sample picture must not have
    // the placeholder's size.
    ASSERT_TRUE(pumpUntil([&] { return view->imageView()->image().size() != placeholder; }));
    // Only the 2 : 1 shape of 640 × 320 is checked, because the picture was asked for at another
    // width.
    EXPECT_EQ(view->imageView()->image().size().width, 2 * view->imageView()->image().size().height);

    // Without a post page on screen the tap opens nothing; over one, the browser with the target.
    ui::UIDriver ui;
    ui.tap(view->imageView());
    // Gives a browser opened by mistake the time to appear before the check that there is none.
    waitUntilIdle();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    page->setIdentifier(routes::kPost);
    ui.tap(view->imageView());
    ASSERT_TRUE(pumpUntil([&] { return page->presentedViewController() != nullptr; }));
    auto browser = std::dynamic_pointer_cast<KRVUIWebViewController>(page->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->webViewUrl(), pv->urlStr);
}

TEST_F(LinkCardTest, PictureCardWithoutAnOwnerStaysLoading)
{
    auto view = card(site() + "Hills5102");
    // The request went out while card() laid the view out, so here the answer meets a card that
    // has lost its owner. It then leaves state and height alone, as nobody would give the card its
    // new frame.
    view->delegate.reset();
    waitUntilIdle();
    EXPECT_EQ(view->coreText->state, KRSuperPVView::Requested);
    EXPECT_EQ(view->coreText->rect.size.height, 60);
}

TEST_F(LinkCardTest, WebPreviewTakesThePageHeightAndReachesPastTheColumn)
{
    auto view = card(site() + "Guide2024");
    // Taken while the card is still loading, to show that the page arrives in this same web view.
    auto web = view->webView();
    ASSERT_TRUE(pumpUntil([&] { return view->coreText->state == KRSuperPVView::WebReady; }));
    const std::string signedPage = "http://" + server().hostPort()
        + "/site/guide.html?vl_uid=20001&vl_app_kind=" + base::Bundle::main().infoString("app_kind")
        + "&vl_token_msg=guest";
    ASSERT_TRUE(web->request());
    EXPECT_EQ(web->request()->url, signedPage);
    EXPECT_NE(web->pageText().find("帮助频道"), std::string::npos);

    const auto& scripts = web->evaluatedScripts();
    // The height is asked for last, once the text size and link scripts have gone in, so that it
    // is the height of the page as they leave it.
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0], KRSuperPVView::kTextSizeScript);
    EXPECT_EQ(scripts[1], KRSuperPVView::kLinkScript);
    EXPECT_EQ(scripts[2], KRSuperPV::kPageHeightScript);

    // The page's few paragraphs at 335 points, as the page answers.
    const gfx::Rect rect = view->coreText->rect;
    EXPECT_GT(rect.size.height, 100);
    std::string answer;
    // The height depends on how the text is laid out, so the page is asked again instead of
    // comparing with a fixed number. This comes after the check of the scripts, being one more
    // script itself.
    web->evaluateJavaScript(
        KRSuperPV::kPageHeightScript, [&](const std::string& text, const std::string&) { answer = text; });
    ASSERT_TRUE(pumpUntil([&] { return !answer.empty(); }));
    // A card at the column's edge reaches 10 points past it on both sides: x 0 - 10 = -10, width
    // 345 + 2 * 10 = 365.
    EXPECT_EQ(rect, gfx::Rect(-10, 0, 365, std::stod(answer)));
    EXPECT_EQ(refreshes->count, 1);

    view->setNeedsLayout();
    view->layoutIfNeeded();
    // The web view keeps 5 points free at the left and right of the card: 365 - 2 * 5 = 355.
    EXPECT_EQ(web->frame(), gfx::Rect(5, 0, 355, rect.size.height));

    // A card inset from the column's edge keeps its place and width.
    auto inset = card(site() + "Guide2024", 15);
    ASSERT_TRUE(pumpUntil([&] { return inset->coreText->state == KRSuperPVView::WebReady; }));
    // At x 15 nothing is widened; only the height comes from the page.
    EXPECT_EQ(inset->coreText->rect.origin.x, 15);
    EXPECT_EQ(inset->coreText->rect.size.width, 345);
}

// A row made again (a reply sent, the list reloaded) builds a new card for the same element.
TEST_F(LinkCardTest, CardRebuiltForAResolvedElementShowsItsPreviewWithoutAskingAgain)
{
    // This local name hides the fixture's page, which is why the lambda below writes this->page.
    auto page = card(site() + "Guide2024");
    auto picture = card(site() + "Hills5102");
    ASSERT_TRUE(pumpUntil([&] {
        return page->coreText->state == KRSuperPVView::WebReady
            && picture->coreText->state == KRSuperPVView::PictureReady;
    }));
    // All refreshes of the first two cards must be in before the count is taken, or a late one
    // would look like the work of the new cards.
    waitUntilIdle();
    const int refreshed = refreshes->count;
    const gfx::Rect pageRect = page->coreText->rect;

    // Follows the steps of card(), but hands over the old card's element with its state and
    // preview instead of making a fresh one.
    auto rebuild = [&](const std::shared_ptr<KRSuperPVView>& old) {
        auto view = KRSuperPVView::make(old->coreText->rect);
        view->coreText = old->coreText;
        view->delegate = refreshes;
        this->page->view()->addSubview(view);
        view->layoutIfNeeded();
        cards.push_back(view);
        return view;
    };
    auto pageAgain = rebuild(page);
    auto pictureAgain = rebuild(picture);
    // The loaded page itself moves into the new card: shown at once, at the element's frame, with
    // nothing loaded again and no new height for the owner.
    EXPECT_EQ(pageAgain->webView(), page->webView());
    EXPECT_EQ(pageAgain->webView()->superview(), pageAgain);
    EXPECT_FALSE(pageAgain->webView()->isLoading());
    EXPECT_NE(pageAgain->webView()->pageText().find("帮助频道"), std::string::npos);
    EXPECT_EQ(pageAgain->webView()->frame(), gfx::Rect(5, 0, pageRect.size.width - 10, pageRect.size.height));
    EXPECT_EQ(pictureAgain->imageID, "5102");
    const gfx::Size placeholder = gfx::Image::named(KRSuperPVView::kPlaceholderImage)->size();
    // The new card may show no image or the placeholder for a while, so the wait goes on past
    // both.
    ASSERT_TRUE(pumpUntil([&] {
        return !pictureAgain->imageView()->image().isNull()
            && pictureAgain->imageView()->image().size() != placeholder;
    }));
    waitUntilIdle();
    EXPECT_EQ(page->coreText->rect, pageRect);
    // Neither new card reported a size: the element already had its final one.
    EXPECT_EQ(refreshes->count, refreshed);
    EXPECT_EQ(server().requests(path("Guide2024")).size(), 1u);
    EXPECT_EQ(server().requests(path("Hills5102")).size(), 1u);
}

// The row holding a card: told of a new height, it lays out the card it now shows.
class CardRow : public KRSuperPVViewDelegate {
public:
    void supPVViewShouldRefresh(KRSuperPVView&) override
    {
        ++count;
        // Goes by the card now shown and not by the one passed in. When that card is gone the call
        // is only counted.
        if (auto card = shown.lock()) {
            card->setFrame(card->coreText->rect);
            card->setNeedsLayout();
            card->layoutIfNeeded();
        }
    }
    // Weak, so that the row does not keep alive a card which a test means to drop.
    std::weak_ptr<KRSuperPVView> shown;
    int count = 0;
};

// A row made again while its card waits (another card of the list got its height first) drops that
// card for a new one: the page still gets its height and the row is told, without a scroll.
TEST_F(LinkCardTest, CardRebuiltWhileItWaitsShowsThePageOnceItHasLoaded)
{
    const std::string guide = "http://" + server().hostPort() + "/site/guide.html";
    // The two cases stop the card at different points: in the first the link is resolved and its
    // page is on the way, in the second the link itself still waits for an answer.
    const struct {
        const char* name;
        std::string route; // still on its way when the row is made again
        Reply reply;
    } cases[] = {
        {"page loading", "/site/guide.html",
            Reply::text("<html><body><p>帮助频道</p></body></html>", "text/html")},
        {"link not resolved yet", path("Guide2024"),
            Reply::json({{"ret", 1}, {"preview", "html"}, {"prevalue", "{\"url\":\"" + guide + "\"}"},
                {"vl_token_msg", "guest"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = std::make_shared<CardRow>();
        // Requests of earlier cases stay on the server's list. The second case holds a link that
        // the first one has already asked for, so only a count above this one shows a new request.
        const size_t asked = server().requests(c.route).size();
        auto held = server().hold(c.route, c.reply);
        auto dropped = card(site() + "Guide2024");
        dropped->delegate = row;
        ASSERT_TRUE(pumpUntil([&] { return server().requests(c.route).size() > asked; }));
        // Shares ownership of the element, which has to outlive the card dropped below.
        const auto element = dropped->coreText;
        EXPECT_EQ(element->state, KRSuperPVView::Requested);

        // The row is made again: its old card goes, a new one stands for the element.
        dropped->removeFromSuperview();
        // The page, the fixture's list and the local pointer each hold the card. All three must
        // let go, or the old card would live on and the test would prove nothing.
        cards.pop_back();
        dropped.reset();
        auto shown = KRSuperPVView::make(element->rect);
        shown->coreText = element;
        shown->delegate = row;
        // Set before the answer is let through, so that the row finds the new card when it is told
        // of the height.
        row->shown = shown;
        page->view()->addSubview(shown);
        shown->layoutIfNeeded();
        cards.push_back(shown);
        EXPECT_EQ(shown->text(), "加载中...");

        held->release();
        ASSERT_TRUE(pumpUntil([&] { return element->state == KRSuperPVView::WebReady; }));
        EXPECT_GT(element->rect.size.height, 0);
        // The test never sets this frame after the answer; only the row does, so the wait ends
        // only if the row was told.
        ASSERT_TRUE(pumpUntil([&] { return shown->frame() == element->rect; }));
        ASSERT_TRUE(element->kindData);
        auto web = shown->webView();
        // The element's preview holds the web view, which is how a page can outlast the card that
        // began to load it.
        EXPECT_EQ(web, element->kindData->view);
        EXPECT_EQ(web->superview(), shown);
        EXPECT_EQ(web->frame(), gfx::Rect(5, 0, element->rect.size.width - 10, element->rect.size.height));
        EXPECT_FALSE(web->isLoading());
        EXPECT_NE(web->pageText().find("帮助频道"), std::string::npos);
        waitUntilIdle();
    }
}

TEST_F(LinkCardTest, LinksInTheWebCardGoThroughTheRouterOnlyOverAPostPage)
{
    auto view = card(site() + "Guide2024");
    auto web = view->webView();
    ASSERT_TRUE(pumpUntil([&] { return view->coreText->state == KRSuperPVView::WebReady; }));
    const ui::WebRequest shortLink{site() + "Ev2024"};
    const ui::WebRequest other{"http://" + server().hostPort() + "/site/member.html"};
    const auto click = ui::WebViewNavigationType::LinkClicked;
    const ui::WebFrame asking = ui::WebFrame::mainFrame();

    // True lets the web view load the address itself. The page has no post identifier yet, so even
    // a short link is left to it.
    EXPECT_TRUE(view->shouldStartLoadWithRequest(*web, shortLink, click, asking));
    page->setIdentifier(routes::kPost);
    EXPECT_FALSE(view->shouldStartLoadWithRequest(*web, shortLink, click, asking)); // the router signs it on
    // Over a post page an ordinary page address still loads inside the card; only the short link
    // is taken out.
    EXPECT_TRUE(view->shouldStartLoadWithRequest(*web, other, click, asking));
    waitUntilIdle();
}

TEST_F(LinkCardTest, CardWhoseAnswerFailsShowsThePlainLinkInsteadOfLoading)
{
    // Held for good: only the time-out ends it.
    Reply slow = Reply::json({{"ret", 1}, {"preview", "html"}, {"prevalue", R"({"url":"http://x/"})"}});
    slow.hold = std::make_shared<standin::Hold>();
    // Each reply breaks one thing on the way to a preview: the result code, the type or content of
    // prevalue, the kind of preview, the body, the HTTP status or the connection. A ret of "1" as
    // text does not count as the number 1.
    const std::pair<const char*, Reply> replies[] = {
        {"ret 0",
            Reply::json({{"ret", 0}, {"preview", "img"}, {"prevalue", R"({"img_id":"1","w":2,"h":1})"}})},
        {"ret as text", Reply::json({{"ret", "1"}, {"preview", "img"}, {"prevalue", R"({"img_id":"1"})"}})},
        {"prevalue not JSON", Reply::json({{"ret", 1}, {"preview", "img"}, {"prevalue", "<img>"}})},
        {"prevalue not a text", Reply::json({{"ret", 1}, {"preview", "img"}, {"prevalue", 5}})},
        {"web page without url", Reply::json({{"ret", 1}, {"preview", "html"}, {"prevalue", R"({"u":1})"}})},
        {"other preview", Reply::json({{"ret", 1}, {"preview", "pdf"}})},
        {"HTML body", Reply::text("<html><body>busy</body></html>", "text/html")},
        {"server error", Reply::json({{"ret", 1}}, 500)},
        {"not found", Reply::text("Not Found", "text/plain", 404)},
        {"dropped", Reply::dropped()},
        {"time-out", slow},
    };
    int code = 0;
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        // Every reply gets a link of its own, Bad1 to Bad11, so the request counts of the cases do
        // not mix.
        const std::string link = site() + "Bad" + std::to_string(++code);
        // Queued before the card is made, since card() sends the request at once.
        server().enqueue(path("Bad" + std::to_string(code)), reply);
        auto view = card(link);
        // The request has to have reached the server before time moves on, or the held reply would
        // not be what runs into the time-out.
        ASSERT_TRUE(
            pumpUntil([&] { return !server().requests(path("Bad" + std::to_string(code))).empty(); }));
        // Needed for the held reply only; the other cases fail through what they receive.
        advance(120);
        waitUntilIdle();
        EXPECT_EQ(view->coreText->state, KRSuperPVView::Failed);
        EXPECT_EQ(view->coreText->kindData, nullptr);
        // The card keeps its loading size, so its owner has no new height to learn and the refresh
        // count at the end stays 0.
        EXPECT_EQ(view->coreText->rect, gfx::Rect(0, 0, 345, 60));
        EXPECT_EQ(view->text(), link);
        // A failed link is not asked for a second time, neither by this card nor by the next one
        // for the same element.
        EXPECT_EQ(server().requests(path("Bad" + std::to_string(code))).size(), 1u);
        // A card made again for the element shows the link at once and asks nothing more.
        auto again = KRSuperPVView::make(view->coreText->rect);
        again->coreText = view->coreText;
        again->layoutIfNeeded();
        waitUntilIdle();
        EXPECT_EQ(again->text(), link);
        EXPECT_EQ(server().requests(path("Bad" + std::to_string(code))).size(), 1u);
    }
    EXPECT_EQ(refreshes->count, 0);
}

TEST_F(LinkCardTest, WebCardWhosePageFailsShowsThePlainLink)
{
    // The link itself resolves to a web preview; it is the page behind it that does not exist.
    server().enqueue(path("Gone1"),
        Reply::json({{"ret", 1}, {"preview", "html"},
            {"prevalue", "{\"url\":\"http://" + server().hostPort() + "/site/missing.html\"}"}}));
    auto view = card(site() + "Gone1");
    // Fetched before the failure, as the test has to show afterwards that this view was taken out
    // of the card.
    auto web = view->webView();
    // The site answers the page with 404.
    ASSERT_TRUE(pumpUntil([&] { return view->coreText->state == KRSuperPVView::Failed; }));
    ASSERT_TRUE(web->request());
    // Searching backwards from position 0 finds the text only at the very start, so this is a
    // check of the beginning. The parameters added after the question mark are left open.
    EXPECT_EQ(web->request()->url.rfind("http://" + server().hostPort() + "/site/missing.html?", 0), 0u);
    EXPECT_EQ(view->text(), site() + "Gone1");
    EXPECT_EQ(web->superview(), nullptr);
    waitUntilIdle();
}

TEST_F(LinkCardTest, PictureOfUnusableSizeFallsBackToASquare)
{
    server().enqueue(path("Zero1"),
        Reply::json({{"ret", 1}, {"preview", "img"}, {"prevalue", R"({"img_id":"5102","w":0,"h":320})"}}));
    auto view = card(site() + "Zero1");
    ASSERT_TRUE(pumpUntil([&] { return view->coreText->state == KRSuperPVView::PictureReady; }));
    // A width of 0 gives no usable shape, so the height becomes the card's width, 345, whatever
    // height the answer names.
    EXPECT_EQ(view->coreText->rect, gfx::Rect(0, 0, 345, 345));
    EXPECT_EQ(view->coreText->kindData->urlStr, "");
}

TEST_F(LinkCardTest, OnlyLinksOnTheSiteHostItselfBecomeCards)
{
    std::string host = site().substr(7, site().size() - 8);
    std::string lookalike = host;
    // In a pattern an unescaped dot stands for any character, so a host with hyphens in place of
    // its dots would pass a careless match.
    for (char& c : lookalike) {
        if (c == '.')
            c = '-';
    }
    // The last link is followed directly by a full-width full stop, which must not become part of
    // it.
    const std::string text
        = "看看 " + site() + "Hills5102 和 http://" + lookalike + "/Hills5102 还有 " + site() + "Guide2024。";
    std::vector<std::string> links;
    for (const auto& element : KRCoreTextRegularMatch::arrayFromString(text)) {
        if (element->kind == KRCoreTextRegularMatch::ShortLink)
            links.push_back(element->string);
    }
    EXPECT_EQ(links, (std::vector<std::string>{site() + "Hills5102", site() + "Guide2024"}));
    for (const std::string& link : links)
        card(link);
    waitUntilIdle();
    // Two cards, one request each: the lookalike's path ends in the same code and would show up as
    // a second request here.
    EXPECT_EQ(server().requests(path("Hills5102")).size(), 1u);
    EXPECT_EQ(server().requests(path("Guide2024")).size(), 1u);
}

} // namespace
