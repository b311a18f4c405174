#include "wallet/HNPPasswordVC.h"
#include "wallet/public/HNPTradeWindow.h"

#include "support/UIDriver.h"

#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "web/KRHtmlToApp.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora::test;

// The trade window showing its sheet over an application window; the reset scene is a stand-in that
// records what it was made with.
class HNPPasswordVCTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        ui::Factories::shared().registerController(
            HNPPasswordVC::kRetrieveScene, [this](const base::Json& p) {
                made = p;
                reset = std::make_shared<ui::ViewController>();
                return reset;
            });
        sheet = std::make_shared<ui::ViewController>();
        sheet->view()->setFrame({0, 0, 375, 300});
        HNPTradeWindow::shareWindow()->setNoDellocVc(sheet);
        HNPTradeWindow::shareWindow()->showNoDellocVc();
        ui.settle();
    }

    std::shared_ptr<ui::ViewController> root, sheet, reset;
    std::shared_ptr<ui::Window> window;
    base::Json made;
};

TEST_F(HNPPasswordVCTest, ForgottenPasswordOpensTheResetAndHidesTheTradeWindow)
{
    for (const bool shop : {false, true}) {
        SCOPED_TRACE(shop);
        // A web-shop trade came from the link router's screen, the others from anywhere.
        auto shopPage = std::make_shared<ui::ViewController>();
        if (shop) {
            root->presentViewController(std::make_shared<ui::NavigationController>(shopPage), false);
            KRHtmlToApp::sharedKRHtmlToApp().setVc(shopPage);
        }
        HNPTradeWindow::shareWindow()->showNoDellocVc();
        ui.settle();

        auto page = std::make_shared<HNPPasswordVC>();
        page->shopMoneyPay = shop;
        page->forgetBtnClick();
        ui.settle();
        EXPECT_EQ(made.value("keyWindow", false), true);
        // Over the shop's flow, or over the application's root.
        auto opener = shop ? root->presentedViewController() : root;
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(opener->presentedViewController());
        ASSERT_TRUE(navigation);
        EXPECT_EQ(navigation->viewControllers().front(), reset);
        EXPECT_TRUE(sheet->view()->isHidden()) << "the sheet waits, kept";
        EXPECT_FALSE(HNPTradeWindow::shareWindow()->isVisible());
        EXPECT_EQ(HNPTradeWindow::shareWindow()->noDellocVc(), sheet);

        root->dismissViewController(false);
        ui.settle();
    }
}

} // namespace
