/*
 * Runs the scanner screen in a real window and checks which texts reach its delegate, when they
 * arrive and what stays on screen afterwards. The fixture puts a plain root controller into a
 * navigation controller. Tests then present or push a scanner and give it codes, either straight
 * through didReadCodes or through a picture file that the camera reads. The scanners of a test
 * report to the same Receiver, so its lists grow from step to step and the order of steps matters.
 * Other tests show a text without a scanner, or make the screen by its route.
 */
#include "discover/scan/ScanViewController.h"

#include "support/QRPicture.h"
#include "support/UIDriver.h"

#include "core/util/QLLocalizable.h"
#include "discover/public/DiscoverScreens.h"
#include "uikit/controls/BoxView.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "kits/Camera.h"
#include "kits/KitCalls.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Remembers what the scanner handed over.
struct Receiver : ScanViewControllerDelegate {
    std::vector<std::string> texts;
    // Whether the scanner was still on screen when its text arrived.
    std::vector<bool> scannerShown;
    void scanViewController(ScanScreen& scanner, const std::string& text) override
    {
        texts.push_back(text);
        // A view that belongs to no window is off screen, so false here records that the scanner
        // had gone before its text came.
        scannerShown.push_back(scanner.view()->window() != nullptr);
    }
};

class ScanViewControllerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The alert's button is later tapped by its Chinese title, so the language is fixed before
        // a screen is made.
        QLLocalizable::initUserLanguageToChinese();
        root = std::make_shared<ui::ViewController>();
        // Tests present from root but look for the result on navigation, because the presented
        // screen is found on the container around root.
        navigation = std::make_shared<ui::NavigationController>(root);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // The camera's picture file: a 640 × 480 picture with a QR code holding `text` at (`left`, `top`)
    // (centred by default), or a plain photo for an empty text.
    void cameraShows(const std::string& text, int left = -1, int top = -1, int module = 6)
    {
        const std::string path = home() + "/camera.png";
        gfx::Image photo;
        if (text.empty()) {
            // One flat colour has nothing to decode. This photo is 300 × 200, unlike the 640 × 480
            // of the pictures with a code.
            photo = gfx::Image::solidColor(gfx::Color{0.3, 0.5, 0.2, 1}, {300, 200});
        } else {
            // The code is drawn once on its own to learn its side, which the centring needs. A
            // side of 200, for instance, would put it at left (640 - 200) / 2 = 220 and top (480 -
            // 200) / 2 = 140. A negative left or top is centred separately from the other.
            const int side = static_cast<int>(qrPicture(text, module).size().width);
            photo = qrPicture(
                text, module, left < 0 ? (640 - side) / 2 : left, top < 0 ? (480 - side) / 2 : top, 640, 480);
        }
        // A failed write ends this helper but not the test that called it, and the camera then
        // keeps its earlier path.
        ASSERT_TRUE(base::writeFileAtomically(path, *photo.pngData()));
        kits::Camera::shared().setPhotoPath(path);
    }

    // A new scanner for each call, but the same receiver: a later scanner's text is added behind
    // the earlier ones.
    std::shared_ptr<ScanViewController> scanner() { return std::make_shared<ScanViewController>(receiver); }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(ScanViewControllerTest, AWebAddressOpensInTheBrowserAnythingElseInAnAlert)
{
    struct Case {
        const char* text;
        bool browser;
    };
    const Case cases[] = {
        {"https://example.org/a?b=1", true},
        {"http://example.org", true},
        {"HTTPS://example.org", false},
        {"ftp://example.org/file", false},
        {"httpx://example.org", false},
        {"会员卡 12345", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScanViewController::resultDispalyByString(c.text, root);
        ui.settle();
        auto browser
            = std::dynamic_pointer_cast<KRVUIWebViewController>(navigation->presentedViewController());
        EXPECT_EQ(browser != nullptr, c.browser);
        if (browser) {
            EXPECT_EQ(browser->webViewUrl(), c.text);
            EXPECT_TRUE(alertsOnScreen().empty());
            // The browser has to go before the next case, which looks at the presented controller
            // again.
            root->dismissViewController(false);
            continue;
        }
        // An empty text still brings up an alert, whose entry is then just ":".
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":" + std::string(c.text)});
        // An alert left open would still be on screen when the next case lists the alerts.
        ASSERT_TRUE(ui.tap("取消"));
        ui.settle();
    }
}

TEST_F(ScanViewControllerTest, TheTextArrivesOnlyOnceTheScannerHasLeft)
{
    // Presented: it dismisses itself.
    auto presented = scanner();
    root->presentViewController(presented, false);
    ui.settle();
    // An empty list neither closes the scanner nor uses up its one result: the next call still
    // delivers.
    presented->didReadCodes({});
    EXPECT_EQ(navigation->presentedViewController(), presented) << "no code, nothing happens";
    // Of several codes read together the last one is reported, so this gives "second" alone.
    presented->didReadCodes({"first", "second"});
    ui.settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(receiver->texts, std::vector<std::string>{"second"});
    EXPECT_EQ(receiver->scannerShown, std::vector<bool>{false});
    // The test still holds the scanner after its dismissal, so it can be handed a code that comes
    // too late.
    presented->didReadCodes({"late"});
    EXPECT_EQ(receiver->texts.size(), 1u) << "one result per scan";

    // Pushed: it pops itself.
    auto pushed = scanner();
    // The other way of leaving: with nothing presented, the scanner has to take itself off the
    // navigation stack, which leaves root on top.
    navigation->pushViewController(pushed, false);
    ui.settle();
    pushed->didReadCodes({"pushed"});
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), root);
    // The list already holds "second" from the presented scanner, so the newest entry is the one
    // to look at.
    EXPECT_EQ(receiver->texts.back(), "pushed");
    EXPECT_EQ(receiver->scannerShown.back(), false);
}

TEST_F(ScanViewControllerTest, CancelClosesWithoutAResult)
{
    auto presented = scanner();
    root->presentViewController(presented, false);
    ui.settle();
    ASSERT_TRUE(ui.tap(presented->cancelButton()));
    ui.settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // Cancelling ends the scan as a result does: a code that arrives afterwards is dropped, not
    // passed on.
    presented->didReadCodes({"after cancel"});
    ui.settle();
    EXPECT_TRUE(receiver->texts.empty());
}

TEST_F(ScanViewControllerTest, TheCameraPictureIsReadAndTheFirstCodeClosesTheScanner)
{
    // A photo without a code: the picture shows under the frame and the camera keeps running.
    cameraShows("");
    auto plain = scanner();
    root->presentViewController(plain, false);
    waitUntilIdle();
    ui.settle();
    ASSERT_TRUE(plain->layer());
    EXPECT_TRUE(plain->layer()->image());
    const auto& layers = plain->view()->subviews();
    // Gives a view's place among its siblings. Later siblings are drawn over earlier ones, so the
    // order must be picture, frame, cancel button, or the picture would cover the controls.
    auto at = [&layers](const std::shared_ptr<ui::View>& view) {
        return std::find(layers.begin(), layers.end(), view) - layers.begin();
    };
    EXPECT_LT(at(plain->layer()), at(plain->boxView()));
    EXPECT_LT(at(plain->boxView()), at(plain->cancelButton()));
    EXPECT_TRUE(plain->isScanning());
    EXPECT_EQ(navigation->presentedViewController(), plain);
    EXPECT_TRUE(receiver->texts.empty());
    ASSERT_TRUE(ui.tap(plain->cancelButton()));
    ui.settle();
    // Leaving by the button has to stop the camera too, not just take the screen away.
    EXPECT_FALSE(plain->isScanning());

    // A QR code: read once, the scanner gone before the text arrives, the camera stopped.
    cameraShows("https://example.org/card?id=7");
    auto reading = scanner();
    root->presentViewController(reading, true);
    // No text had arrived up to here, so a list that is no longer empty means that this scanner
    // has reported.
    ASSERT_TRUE(pumpUntil([&] { return !receiver->texts.empty(); }));
    waitUntilIdle();
    ui.settle();
    EXPECT_EQ(receiver->texts, std::vector<std::string>{"https://example.org/card?id=7"});
    EXPECT_EQ(receiver->scannerShown, std::vector<bool>{false});
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_FALSE(reading->isScanning());
    EXPECT_EQ(reading->layer(), nullptr);

    // Cancelled before the picture was read: nothing is reported.
    auto cancelled = scanner();
    root->presentViewController(cancelled, false);
    // Called right after presenting, with no waiting in between, so that the cancel comes ahead of
    // the picture's code.
    cancelled->goCancel();
    waitUntilIdle();
    ui.settle();
    // The one text is still that of the scanner before.
    EXPECT_EQ(receiver->texts.size(), 1u);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(ScanViewControllerTest, OnlyCodesInsideTheFrameAreReadAndEachResultVibrates)
{
    // The call log is shared, so it is emptied first; the sounds counted below are then this
    // test's own.
    kits::CallLog::clear();
    // In the left strip, outside the frame: never read.
    cameraShows("outside", 0, 200, 2);
    auto outside = scanner();
    root->presentViewController(outside, false);
    waitUntilIdle();
    // Nothing arriving proves something only once the work is done, hence the wait before this
    // check.
    EXPECT_TRUE(receiver->texts.empty());
    EXPECT_TRUE(outside->isScanning());
    EXPECT_TRUE(kits::CallLog::of("SystemSound").empty());
    outside->goCancel();
    waitUntilIdle();

    // Size and top are as before and only left moves from 0 to 300, so the position alone decides
    // whether the code is read.
    cameraShows("inside", 300, 200, 2);
    auto inside = scanner();
    root->presentViewController(inside, false);
    ASSERT_TRUE(pumpUntil([&] { return !receiver->texts.empty(); }));
    // A second read after the accepted one must add neither a text nor a sound.
    inside->didReadCodes({"again"});
    waitUntilIdle();
    EXPECT_EQ(receiver->texts, std::vector<std::string>{"inside"});
    const auto sounds = kits::CallLog::of("SystemSound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].arguments, base::Json::array({4095}));
}

TEST_F(ScanViewControllerTest, AForeignHostWithTheSitesPostPathOpensTheBrowser)
{
    // The path is built with the bundle's own app_kind, so that the host is what sets this address
    // apart from one of the site's posts.
    const std::string foreign
        = "http://elsewhere.example/bbs/" + base::Bundle::main().infoString("app_kind") + "/post/900003";
    ScanViewController::resultDispalyByString(foreign, root);
    ui.settle();
    auto browser = std::dynamic_pointer_cast<KRVUIWebViewController>(navigation->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->webViewUrl(), foreign);
}

TEST_F(ScanViewControllerTest, OpensByItsRouteBare)
{
    // The router can make the scanner only after its route is registered.
    discover::registerScreens();
    auto made = std::dynamic_pointer_cast<ScanScreen>(
        ScreenRouter::shared().make(routes::kScanner, base::Json::object()));
    ASSERT_TRUE(std::dynamic_pointer_cast<ScanViewController>(made));
    // Presented as it is: no navigation controller around it, so a code dismisses it.
    auto opened = ScreenRouter::shared().open(
        routes::kScanner, base::Json::object(), root, ScreenRouter::How::Present);
    ui.settle();
    ASSERT_TRUE(opened);
    EXPECT_EQ(navigation->presentedViewController(), opened.screen);
    EXPECT_TRUE(std::dynamic_pointer_cast<ScanViewController>(opened.screen));
}

} // namespace
