#include "discover/public/ScanViewController.h"

#include "support/UIDriver.h"

#include "core/util/QLLocalizable.h"
#include "web/KRVUIWebViewController.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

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
    void scanViewController(ScanViewController& scanner, const std::string& text) override
    {
        texts.push_back(text);
        scannerShown.push_back(scanner.view()->window() != nullptr);
    }
};

class ScanViewControllerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    std::shared_ptr<ScanViewController> scanner()
    {
        auto scanner = std::make_shared<ScanViewController>();
        scanner->delegate = receiver;
        return scanner;
    }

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
            root->dismissViewController(false);
            continue;
        }
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":" + std::string(c.text)});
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
    presented->didReadCodes({});
    EXPECT_EQ(navigation->presentedViewController(), presented) << "no code, nothing happens";
    presented->didReadCodes({"first", "second"});
    ui.settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(receiver->texts, std::vector<std::string>{"second"});
    EXPECT_EQ(receiver->scannerShown, std::vector<bool>{false});
    presented->didReadCodes({"late"});
    EXPECT_EQ(receiver->texts.size(), 1u) << "one result per scan";

    // Pushed: it pops itself.
    auto pushed = scanner();
    navigation->pushViewController(pushed, false);
    ui.settle();
    pushed->didReadCodes({"pushed"});
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), root);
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
    presented->didReadCodes({"after cancel"});
    ui.settle();
    EXPECT_TRUE(receiver->texts.empty());
}

} // namespace
