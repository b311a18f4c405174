#include "support/UIDriver.h"

#include "postpage/KRVSuperPVReplyView.h"
#include "postpage/PostpageScreens.h"
#include "web/LinkHandlers.h"

#include "core/util/QLLocalizable.h"

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

class ReplyViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        page = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(page));
        window->makeKeyAndVisible();
        ui.settle();
    }

    std::shared_ptr<ui::ViewController> page;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ReplyViewTest, WebPagesShowTheBoxOverTheWindowWithTheirScreenshot)
{
    postpage::registerScreens();
    const auto& show = web::LinkHandlers::shared().showReplyView;
    ASSERT_TRUE(show);
    const gfx::Image shot = gfx::Image::solidColor(gfx::Color::rgb(10, 20, 30), {375, 667});
    show(page, "123", shot);
    ui.settle();

    auto box = ui.findClass<KRVSuperPVReplyView>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->postId(), "123");
    EXPECT_EQ(box->delegate(), page);
    EXPECT_TRUE(box->iv()->image().sharesPixelsWith(shot));
    // The dimming button over the window, the box above it, centred a little above the middle.
    const auto& views = window->subviews();
    ASSERT_GE(views.size(), 2u);
    EXPECT_EQ(views[views.size() - 2], box->bgButton());
    EXPECT_EQ(views.back(), box->boxView());
    EXPECT_EQ(box->boxView()->frame(), (ui::Rect{87.5, 333.5 - 20 - 135, 200, 270}));
    EXPECT_NE(ui.findText("请输入评论内容..."), nullptr);
}

TEST_F(ReplyViewTest, OutsideTapPutsTheKeyboardAwayAndCancelRemovesEverything)
{
    auto box = std::make_shared<KRVSuperPVReplyView>();
    box->setDelegate(page);
    box->setImage(gfx::Image::solidColor(gfx::Color::white(1), {10, 10}));
    box->show();
    ui.settle();
    const size_t before = window->subviews().size();

    ASSERT_TRUE(ui.tap(box->tf()));
    ui.type("好文");
    EXPECT_TRUE(box->tf()->isEditing());
    ui.tapAt({20, 40});
    EXPECT_FALSE(box->tf()->isEditing());
    EXPECT_NE(box->boxView()->superview(), nullptr);

    std::weak_ptr<KRVSuperPVReplyView> weak = box;
    box.reset();
    ASSERT_TRUE(ui.tap("取消"));
    EXPECT_EQ(window->subviews().size(), before - 3);
    EXPECT_TRUE(weak.expired());
}

} // namespace
