/*
 * Follows a wallet points link against scripted account replies and checks what the member gets to
 * see. A refused reply raises an alert and opens nothing, an accepted one pushes the points page
 * and becomes the current account, and a dropped request does neither. follow() sets the reply
 * before the link is taken and returns once the request and the layout have finished, so the tests
 * can read the stack and the account right after it.
 */
#include "wallet/WalletLinks.h"
#include "wallet/accounts/MyIntegralViewController.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "uikit/screens/KRViewController.h"

#include "core/util/QLLocalizable.h"

#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using namespace velmora::test;

// The asking page is the root of the stack, so a stack of one page means that the link opened
// nothing.
class WalletLinksTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        asking = std::make_shared<KRViewController>();
        navigation = std::make_shared<ui::NavigationController>(asking);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }
    void TearDown() override
    {
        // Let go from the outside in, the window before what it shows, and all of it before the
        // base fixture ends.
        window.reset();
        navigation.reset();
        asking.reset();
        ServiceTest::TearDown();
    }
    // Answers the account request with `reply`, follows a points link and lets it finish.
    void follow(standin::Reply reply)
    {
        // The reply is captured by value, because the server can keep this handler after follow()
        // has returned.
        server().on("/wallet/user/account_info", [reply](const standin::Request&) { return reply; });
        WalletLinks::toQMDetail("3", "1", asking);
        waitUntilIdle();
        ui.settle();
    }

    UIDriver ui;
    std::shared_ptr<KRViewController> asking;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(WalletLinksTest, RefusedAccountShowsTheRepliesMessageAndOpensNothing)
{
    // An alert is listed as two parts joined by a colon. Here the second part is empty, so the
    // expected text ends with the colon.
    struct Case {
        base::Json reply;
        const char* shown;
    };
    const Case cases[] = {
        {{{"ret", 0}, {"msg", "账户已冻结"}}, "账户已冻结:"},
        // No reason given: the failure text, never "(null)".
        {{{"ret", 0}}, "请检查网络连接:"},
        {{{"ret", 0}, {"msg", nullptr}}, "请检查网络连接:"},
        // Only a whole number is a verdict.
        {{{"ret", "1abc"}, {"msg", "账户异常"}, {"currency_name", "金币"}}, "账户异常:"},
        {{{"ret", true}, {"msg", "账户异常"}, {"currency_name", "金币"}}, "账户异常:"},
    };
    QLLocalizable::initUserLanguageToChinese();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        follow(standin::Reply::json(c.reply));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.shown});
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_FALSE(WalletLinks::currentAccount());
        // Closed before the next case, which expects its own alert alone.
        if (auto alert = ui.findClass<ui::AlertView>())
            alert->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }
}

TEST_F(WalletLinksTest, AccountOpensItsPageAndAFailedRequestNothing)
{
    follow(standin::Reply::dropped());
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    follow(
        standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "金币"}, {"sum", "12"}}));
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto page = std::dynamic_pointer_cast<MyIntegralViewController>(navigation->viewControllers().back());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "我的金币");
    ASSERT_TRUE(WalletLinks::currentAccount());
    EXPECT_EQ(WalletLinks::currentAccount()->currency_name, "金币");

    // The title in the member's language around the service's name for the currency.
    QLLocalizable::setUserlanguage("en");
    follow(
        standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_name", "金币"}, {"sum", "12"}}));
    // The new page lies on top of the one opened before.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_EQ(navigation->viewControllers().back()->title(), "My 金币");
}

} // namespace
