/*
 * Asks the screen router for the channel edit form and checks that the channel and mode given to
 * the route reach it. The channel's name shows once the form's view is built, and a form made
 * without a channel stays empty.
 */
#include "support/UIDriver.h"

#include "channeladmin/forms/EditChannelController.h"
#include "channeladmin/public/ChanneladminScreens.h"
#include "models/channels/Pindao.h"
#include "web/routes/ChanneladminRoutes.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"

#include <memory>

using namespace velmora::test;

namespace {

class EditChannelFormTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The routes have to be registered before the router can make the form.
        channeladmin::registerScreens();
    }
};

// The edit page of a channel hosts the form by route: the form gets its channel and mode, and opens
// only with them.
TEST_F(EditChannelFormTest, TheRouteHandsTheFormItsChannelAndMode)
{
    auto channel = std::make_shared<Pindao>();
    channel->pindaoId = "7";
    channel->name = "摄影";
    auto screen = ScreenRouter::shared().make(channeladmin::kEditChannelFormRoute, {channel, 2});
    auto form = std::dynamic_pointer_cast<EditChannelController>(screen);
    ASSERT_TRUE(form);
    EXPECT_TRUE(ScreenRouter::isScreen(form, routes::kEditChannelForm));
    EXPECT_EQ(form->pindao(), channel);
    EXPECT_EQ(form->pindaoMode(), 2);
    // Asking for the view builds it; the name field is read after that.
    form->view();
    EXPECT_EQ(form->PDNameTextField()->text(), "摄影");

    auto empty = std::dynamic_pointer_cast<EditChannelController>(
        ScreenRouter::shared().make(channeladmin::kEditChannelFormRoute, {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->pindao(), nullptr);
    empty->view();
    EXPECT_EQ(empty->PDNameTextField()->text(), "");

    // An empty JSON object gives no screen, unlike the empty parameters above.
    EXPECT_FALSE(ScreenRouter::shared().make(routes::kEditChannelForm, base::Json::object()));
}

} // namespace
