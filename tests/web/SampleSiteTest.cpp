/*
 * Follows the links of the sample event page one after another in a real browser screen and writes
 * each result down as a short text. The links come from the page's own source, with the test
 * server's address put in. After each link the browser is brought back to the event page with
 * nothing presented, so that one outcome cannot leak into the next. The collected texts are then
 * compared with the expected list as a whole, in page order.
 */
#include "LinkRouterTest.h"

#include "web/KRHtmlToApp.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/Files.h"
#include "ui/NavigationController.h"

#include <regex>

using namespace velmora::test;

namespace {

// The sample community's event page, as `./run` and the tour show it.
class SampleSiteTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
        // The account saved here is the one named in the signed member link, vl_uid=20001, so it
        // has to exist before links are followed.
        logIn();
        browser = std::make_shared<KRVUIWebViewController>(
            KRVUIWebParams{.webViewUrl = site() + "event.html", .showTitle = true});
        asking->presentViewController(browser, false);
        // The title arrives with the page, so waiting for it makes sure that the event page is
        // there before the first link is followed.
        ASSERT_TRUE(pumpUntil([&] { return browser->titleBtn()->currentTitle() == "春季社区活动"; }));
        settle();
    }
    std::string shown() const
    {
        auto request = browser->krvWebView()->request();
        return request ? request->url : std::string();
    }
    // The page's links with the stand-in's address filled in, in page order.
    std::vector<std::string> links()
    {
        auto html = base::readFile(VELMORA_SOURCE_DIR "/resources/sample/files/site/event.html");
        std::vector<std::string> found;
        // An unreadable file gives no links, and the test then fails on comparing an empty list
        // with the expected one.
        if (!html)
            return found;
        const std::regex href("href=\"([^\"]+)\"");
        for (std::sregex_iterator it(html->begin(), html->end(), href), end; it != end; ++it) {
            std::string link = (*it)[1];
            // Each href must contain the marker, because replace throws when find returns npos.
            // The 8 is the length of "{{host}}".
            link.replace(link.find("{{host}}"), 8, server().hostPort());
            found.push_back(link);
        }
        return found;
    }

    std::shared_ptr<KRVUIWebViewController> browser;
};

TEST_F(SampleSiteTest, EveryLinkOfTheEventPageGoesWhereItSays)
{
    std::vector<std::string> wallet;
    // Notes the call in place of opening a wallet screen: id "3" with type "1" is kept as "3/1".
    web::LinkHandlers::shared().toIntegraDetail
        = [&](const KRHtmlToApp::Screen&, const std::string& id, const std::string& type) {
              wallet.push_back(id + "/" + type);
          };
    const std::string page = site() + "event.html";
    std::vector<std::string> outcomes;
    for (const std::string& link : links()) {
        browser->krvWebView()->followLink(link);
        waitUntilIdle();
        settle();
        // "kept" stands when nothing below applies. A presented screen is looked at first, then a
        // wallet call, then a changed address, of which the part after "/site/" (six characters)
        // is kept, as in "loads event2.html".
        std::string outcome = "kept";
        auto shownScreen = browser->presentedViewController();
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shownScreen))
            shownScreen = navigation->viewControllers().front();
        if (auto screen = std::dynamic_pointer_cast<RoutedScreen>(shownScreen))
            outcome = "screen " + screen->route;
        else if (shownScreen)
            outcome = "screen " + shownScreen->title();
        else if (!wallet.empty())
            outcome = "wallet " + wallet.back();
        else if (shown() != page)
            outcome = "loads " + shown().substr(shown().find("/site/") + 6);
        outcomes.push_back(outcome);
        wallet.clear();
        if (browser->presentedViewController()) {
            browser->dismissViewController(false);
            settle();
        }
        if (shown() != page) {
            browser->loadWebPageWithString(page);
            // Waits for the end of loading as well as for the address, so that the next link does
            // not start on a page still coming in.
            ASSERT_TRUE(pumpUntil([&] { return shown() == page && !browser->krvWebView()->isLoading(); }));
        }
    }
    // Comparing the whole list also catches a link that was added, removed or moved in the page.
    const std::vector<std::string> expected = {
        "screen " + std::string(routes::kChannelLoader),
        "screen " + std::string(routes::kPost),
        "screen " + std::string(routes::kNewPost),
        "screen " + std::string(routes::kChat),
        "screen " + std::string(routes::kPersonalPage),
        "screen 动态",
        "screen 聊天",
        "screen ", // the channel kinds, untitled
        "wallet 3/1",
        "screen " + std::string(routes::kWithdrawDetail),
        "screen " + std::string(routes::kTradeDetail),
        "screen " + std::string(routes::kAbout),
        "kept", // not supported here: a toast
        "loads bbs/10001/about", // "https:" is not a service link
        "loads member.html?vl_uid=20001&vl_app_kind=tolvex_10001&vl_token=sample-site-token",
        "loads event2.html",
        "loads event2.html",
    };
    EXPECT_EQ(outcomes, expected);
}

} // namespace
