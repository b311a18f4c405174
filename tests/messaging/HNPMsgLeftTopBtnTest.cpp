#include "account/public/AccountScreens.h"
#include "core/store/SQLDataBase.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "messaging/public/MessagingScreens.h"
#include "messaging/unread/TRMSenseNewsViewController.h"
#include "support/UIDriver.h"
#include "ui/Window.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

using namespace velmora::test;

namespace {

class Page : public ui::ViewController {
public:
    explicit Page(std::string title) { setTitle(std::move(title)); }
};

// A first screen as the tabs build it: two pages under a slide segment wearing the message button.
class MessageButtonTest : public UITest {
protected:
    void show()
    {
        segment = std::make_shared<PXSlideSegmentController>(PXSlideSegmentParams{
            .viewControllers = {std::make_shared<Page>("A"), std::make_shared<Page>("B")},
            .didLoadHook =
                [](PXSlideSegmentController& screen) {
                    HNPMsgLeftTopBtn::installOn(screen, [](const auto& from) {
                        ScreenRouter::shared().open(
                            routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
                    });
                },
            .willAppearHook
            = [](PXSlideSegmentController& screen) { HNPMsgLeftTopBtn::screenWillAppear(screen); },
        });
        nav = std::make_shared<HNPNavigationController>(segment);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }
    void login() { ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "30001"}, {"phone", "13800000000"}})); }

    std::shared_ptr<PXSlideSegmentController> segment;
    std::shared_ptr<HNPNavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(MessageButtonTest, MessageButtonAsksAVisitorToLogIn)
{
    account::registerScreens();
    show();
    auto button = HNPMsgLeftTopBtn::of(*segment);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->redLabel()->isHidden());
    button->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(window->topViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_TRUE(presented->isNavigationBarHidden());
    EXPECT_TRUE(ScreenRouter::isScreen(presented, routes::kLogin));
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(MessageButtonTest, MessageButtonOpensTheMessageCentreAndComesBackEnabled)
{
    login();
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"reply_cnt", 2}});
    messaging::registerScreens();
    show();
    auto button = HNPMsgLeftTopBtn::of(*segment);
    EXPECT_FALSE(button->redLabel()->isHidden());
    button->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto centre = std::dynamic_pointer_cast<TRMSenseNewsViewController>(nav->topViewController());
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->tableView()->style(), ui::TableViewStyle::Grouped);
    EXPECT_FALSE(button->isEnabled()) << "against a double tap";

    HNPMsgCacher::archiveListWithDic({{"reply_cnt", 0}});
    nav->back();
    ui.settle();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->redLabel()->isHidden());
}

} // namespace
