#include "support/UIDriver.h"

#include "channeladmin/PindaoFansViewController.h"
#include "channeladmin/public/ChanneladminScreens.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/Json.h"

#include <memory>

using namespace velmora::test;

namespace {

class FansPageTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        channeladmin::registerScreens();
    }
};

TEST_F(FansPageTest, OpensByNameForTheChannelItIsGiven)
{
    for (const base::Json& kindId : {base::Json(12), base::Json("12")}) {
        SCOPED_TRACE(kindId.dump());
        auto screen = ScreenRouter::shared().make("PindaoFansViewController", {{"kind_id", kindId}});
        auto page = std::dynamic_pointer_cast<PindaoFansViewController>(screen);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->kind_id(), "12");
        page->view();
        EXPECT_EQ(page->title(), "频道粉丝");
    }
}

} // namespace
