/*
 * Checks the path of a scan asked for by a web page: the bridge call brings up a scanner, the
 * scanner reports a text, and the call's address decides what becomes of it. A fake scanner takes
 * the real one's route, so a test can dictate the text and see what the scanner was told to show.
 * The text is shown, handed back to the page as a script, or loaded as an address, and in the
 * loading case a suffix is kept for the next sign-on. The splitting of the address and the test
 * for loadable texts are also checked without any screen.
 */
#include "LinkRouterTest.h"

#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/bridge/BridgeAnswers.h"
#include "web/bridge/ScanHandling.h"
#include "web/routes/DiscoverRoutes.h"

#include "uikit/screens/ScanViewControllerDelegate.h"
#include "uikit/screens/ScreenRouter.h"

#include "ui/WebView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

// A scanner that reads what the test says: it closes itself, then reports, as the real one does.
class FakeScanner : public ScanScreen {
public:
    using ScanScreen::ScanScreen;

    struct Shown {
        std::string text;
        std::shared_ptr<ui::ViewController> from;
    };
    // Every result shown through the scanner's own way, whoever asked.
    static std::vector<Shown>& shown()
    {
        // One list serves all scanners and outlives a single test, so SetUp and the loop over the
        // modes clear it before they count.
        static std::vector<Shown> results;
        return results;
    }

    void read(const std::string& text)
    {
        // The closure holds the scanner, which keeps it alive until the dismissal has finished and
        // the listener has been called with it. A listener that has gone by then is skipped.
        auto self = sharedAs<FakeScanner>();
        dismissViewController(false, [self, text] {
            if (auto listener = self->delegate().lock())
                listener->scanViewController(*self, text);
        });
    }
    void showResult(const std::string& text, const std::shared_ptr<ui::ViewController>& vc) const override
    {
        shown().push_back({text, vc});
    }
};

class ScanBridgeTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        // Results left by an earlier test would otherwise be counted in this one.
        FakeScanner::shown().clear();
        // The first function makes the scanner from typed parameters, and the second turns a plain
        // Json request into default ones. Bare framing puts the scanner up without a navigation
        // controller, which the cast in askForScan depends on.
        ScreenRouter::shared().registerRoute(
            discover::kScannerRoute,
            [](const discover::ScannerParams& params) {
                return std::make_shared<FakeScanner>(params.delegate, params.handleCode);
            },
            [](const base::Json&) { return discover::ScannerParams{}; }, ScreenRouter::Framing::Bare);
        server().on("/site/bridge.html",
            [](const standin::Request&) { return Reply::text("<title>bridge</title>", "text/html"); });
        server().on("/site/card.html",
            [](const standin::Request&) { return Reply::text("<title>card</title>", "text/html"); });
        page = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, 480});
        asking->view()->addSubview(page);
        page->loadRequest({bridgePage()});
        settle();
    }
    void TearDown() override
    {
        // The page is a subview of the asking screen's view, so the fixture gives up its own hold
        // before the base releases that screen.
        page.reset();
        LinkRouterTest::TearDown();
    }

    std::string bridgePage() const { return site() + "bridge.html"; }
    std::string shown() const { return page->request() ? page->request()->url : std::string(); }

    // The page asks for a scan; the scanner that came up.
    std::shared_ptr<FakeScanner> askForScan(const std::string& address)
    {
        // True means that the address was taken as a bridge call. The cast below gives null when
        // something other than a bare FakeScanner came up, so callers assert the result before
        // using it.
        EXPECT_TRUE(KRHtmlToApp::isJsWithUrlStr(address, asking, page, ui::WebFrame::mainFrame()));
        settle();
        return std::dynamic_pointer_cast<FakeScanner>(asking->presentedViewController());
    }

    std::shared_ptr<ui::WebView> page;
};

TEST(ScanHandlingTest, SplitsTheHandlingCodeAtQuestionMarks)
{
    using Mode = web::ScanHandling::Mode;
    struct Case {
        const char* code;
        Mode mode;
        std::optional<std::string> suffix;
    };
    // The code is cut at each question mark: piece 1 is the mode and piece 2 the suffix.
    // "?load?a=1?b=2" gives "load", "a=1" and "b=2", so the mode is Load, the suffix is "a=1" and
    // the rest is dropped. A missing or empty mode means Show, "1" means HandBack, and other texts
    // apart from "0" mean Load. An empty piece 2 is a suffix of "", which differs from having
    // none.
    const Case cases[] = {
        {"vaz://wy.scanQRCode?0", Mode::Show, std::nullopt},
        {"vaz://wy.scanQRCode?1", Mode::HandBack, std::nullopt},
        {"vaz://wy.scanQRCode?1?x=2", Mode::HandBack, "x=2"},
        {"vaz://wy.scanQRCode?2?code=QR1", Mode::Load, "code=QR1"},
        {"vaz://wy.scanQRCode?load?a=1?b=2", Mode::Load, "a=1"}, // piece 2 only
        {"vaz://wy.scanQRCode?2?", Mode::Load, ""},
        {"vaz://wy.scanQRCode?2", Mode::Load, std::nullopt},
        {"vaz://wy.scanQRCode?00", Mode::Load, std::nullopt}, // modes are texts
        {"vaz://wy.scanQRCode? 1", Mode::Load, std::nullopt},
        {"vaz://wy.scanQRCode", Mode::Show, std::nullopt}, // no mode: shown
        {"vaz://wy.scanQRCode?", Mode::Show, std::nullopt},
        {"vaz://wy.scanQRCode??x", Mode::Show, "x"},
        {"", Mode::Show, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        web::ScanHandling handling = web::scanHandling(c.code);
        EXPECT_EQ(handling.mode, c.mode);
        EXPECT_EQ(handling.suffix, c.suffix);
    }

    struct Text {
        const char* text;
        bool loadable;
    };
    const Text texts[] = {{"https://example.org/a", true}, {"http://x", true}, {"HTTPS://x/", true},
        {"http://", false}, {"javascript:alert(1)", false}, {"JavaScript://%0aalert(1)", false},
        {"file:///etc/passwd", false}, {" https://x/", false}, {"data:text/html,hi", false},
        {"www.example.org", false}, {"", false}};
    for (const Text& t : texts)
        EXPECT_EQ(web::isLoadableScanText(t.text), t.loadable) << t.text;
}

TEST_F(ScanBridgeTest, TheScanCallPresentsTheScannerWithItsAddress)
{
    const std::string address = "vaz://wy.scanQRCode?2?code=QR1";
    auto scanner = askForScan(address);
    ASSERT_TRUE(scanner) << "presented bare, without a navigation controller";
    // The scanner carries the complete address, so the mode and suffix are still at hand when the
    // text arrives.
    EXPECT_EQ(scanner->handleCode(), address);
    EXPECT_TRUE(scanner->delegate().lock());
    EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().vc(), asking);
    EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().webView(), page);

    // Closed without a code: nothing reaches the page.
    const size_t scripts = page->evaluatedScripts().size();
    // Dismissing directly goes round read(), so the listener is not called, as when a member
    // closes the scanner.
    scanner->dismissViewController(false);
    settle();
    waitUntilIdle();
    EXPECT_EQ(page->evaluatedScripts().size(), scripts);
    EXPECT_EQ(shown(), bridgePage());
    EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().scanSuffix(), "");
    EXPECT_TRUE(FakeScanner::shown().empty());
}

TEST_F(ScanBridgeTest, EachModeDoesItsOwnWithTheText)
{
    const std::string card = site() + "card.html";
    // Holds characters that cannot stand raw in a quoted script string: both quotes, a backslash,
    // a line break and the U+2028 separator, along with a closing script tag.
    const std::string hostile = "a\"b'c\\d\ne</script>\u2028";
    struct Case {
        std::string address;
        std::string text;
        bool shownByScanner;
        std::string evaluated; // empty: nothing
        std::string loaded; // what the page shows afterwards
        std::string suffix;
    };
    // Each case starts with the suffix "&old". Showing and handing back leave it alone, while
    // loading replaces it with "&" and piece 2, or with "" when there is none. That holds even
    // where the text is refused: "plain words" leaves the page in place but still sets
    // "&code=QR1".
    const Case cases[] = {
        {"vaz://wy.scanQRCode?0", card, true, "", bridgePage(), "&old"},
        {"vaz://wy.scanQRCode?0", "会员卡 7", true, "", bridgePage(), "&old"},
        {"vaz://wy.scanQRCode", "no mode", true, "", bridgePage(), "&old"},
        {"vaz://wy.scanQRCode?1", "card 7", false, web::scanResultStatement("card 7"), bridgePage(), "&old"},
        {"vaz://wy.scanQRCode?1", hostile, false, web::scanResultStatement(hostile), bridgePage(), "&old"},
        {"vaz://wy.scanQRCode?2?code=QR1", card, false, "", card, "&code=QR1"},
        {"vaz://wy.scanQRCode?2?code=QR1", "javascript:document.title='x'", false, "", bridgePage(),
            "&code=QR1"},
        {"vaz://wy.scanQRCode?2?code=QR1", "file:///etc/passwd", false, "", bridgePage(), "&code=QR1"},
        {"vaz://wy.scanQRCode?2?code=QR1", "plain words", false, "", bridgePage(), "&code=QR1"},
        {"vaz://wy.scanQRCode?2", card, false, "", card, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " " + c.text);
        page->loadRequest({bridgePage()});
        settle();
        KRHtmlToApp::sharedKRHtmlToApp().setScanSuffix("&old");
        FakeScanner::shown().clear();
        auto scanner = askForScan(c.address);
        ASSERT_TRUE(scanner);
        // The page keeps its scripts across the cases, so the count taken here marks where those
        // of this scan begin.
        const size_t scripts = page->evaluatedScripts().size();
        scanner->read(c.text);
        settle();
        waitUntilIdle();

        EXPECT_EQ(asking->presentedViewController(), nullptr);
        // This must be an ASSERT, since the first element is read right after it.
        ASSERT_EQ(FakeScanner::shown().size(), c.shownByScanner ? 1u : 0u);
        if (c.shownByScanner) {
            EXPECT_EQ(FakeScanner::shown()[0].text, c.text);
            // The scanner has gone: the asking screen opens what the text leads to.
            EXPECT_EQ(FakeScanner::shown()[0].from, asking);
        }
        std::vector<std::string> expected;
        if (!c.evaluated.empty())
            expected.push_back(c.evaluated);
        EXPECT_EQ(std::vector<std::string>(
                      page->evaluatedScripts().begin() + scripts, page->evaluatedScripts().end()),
            expected);
        EXPECT_EQ(shown(), c.loaded);
        EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().scanSuffix(), c.suffix);
    }
}

TEST_F(ScanBridgeTest, TheNextSignOnUsesTheScanSuffixOnce)
{
    logIn();
    const std::string shortLink = site() + "Ev2024";
    auto scanner = askForScan("vaz://wy.scanQRCode?2?code=QR1");
    ASSERT_TRUE(scanner);
    scanner->read(shortLink);
    settle();
    waitUntilIdle();
    // The load itself leaves the suffix alone.
    EXPECT_EQ(shown(), shortLink);
    EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().scanSuffix(), "&code=QR1");

    // The page's link router signs the short link on; its answer carries the suffix once.
    server().enqueue("/site/Ev2024",
        Reply::json({{"ret", 1}, {"link_name", "Event"}, {"preview", "html"},
            {"prevalue", R"({"url":")" + site() + R"(event2.html"})"}, {"vl_token", "tok"}}));
    // The reply has to be queued before this call, which sends the request that takes it. Its
    // prevalue is itself JSON text inside the JSON reply, and the address to load is read from
    // there.
    EXPECT_TRUE(KRHtmlToApp::isSupPVWithUrlStr(shortLink, page));
    const std::string signedUrl = site() + "event2.html?vl_uid=20001&vl_app_kind=tolvex_10001&vl_token=tok";
    // The suffix goes behind the signed address, giving "...&vl_token=tok&code=QR1", and is then
    // cleared so that a later sign-on goes without it.
    ASSERT_TRUE(pumpUntil([&] { return shown() == signedUrl + "&code=QR1"; }));
    EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().scanSuffix(), "");
}

TEST_F(ScanBridgeTest, AResultForAPageThatWentIsDropped)
{
    auto scanner = askForScan("vaz://wy.scanQRCode?1");
    ASSERT_TRUE(scanner);
    // Both holds on the page that this test knows of are given up, the view tree's and the
    // fixture's, before the text is read. The reset in TearDown then meets an empty pointer and
    // does nothing.
    page->removeFromSuperview();
    page.reset();
    scanner->read("late");
    settle();
    waitUntilIdle();
    EXPECT_TRUE(FakeScanner::shown().empty());
}

} // namespace
