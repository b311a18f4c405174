#include "PostPageFixture.h"

#include "postpage/public/PostpageScreens.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/KRPostJumpTool.h"

#include <memory>

using namespace velmora::test;

namespace {

// A list the post page reports back to.
class ListScreen : public ui::ViewController, public PostViewControllerDelegate { };

class PostRouteTest : public PostPageFixture {
protected:
    void SetUp() override
    {
        PostPageFixture::SetUp();
        postpage::registerScreens();
        list = std::make_shared<ListScreen>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
    }

    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }

    std::shared_ptr<ListScreen> list;
};

TEST_F(PostRouteTest, ThePostPageKnowsItsRowChannelAndMarks)
{
    KRPostJumpTool::intoPage("88", "105", 4, list, list, "", true, false);
    ui.settle();
    auto page = std::dynamic_pointer_cast<PostViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->postID(), "88");
    EXPECT_EQ(page->index, 4);
    EXPECT_EQ(page->kindId, "105");
    EXPECT_TRUE(page->buyMoneyPostChannel);
    EXPECT_FALSE(page->buyGiftPostChannel);
    EXPECT_FALSE(page->fmChannel);
    EXPECT_FALSE(page->isShowShareView());
    EXPECT_EQ(page->delegate.lock().get(), static_cast<PostViewControllerDelegate*>(list.get()));
    EXPECT_EQ(page->title(), "查看话题");

    KRPostJumpTool::intoPageFMPost("89", "300", 2, {}, list, "", true);
    ui.settle();
    page = std::dynamic_pointer_cast<PostViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->postID(), "89");
    EXPECT_TRUE(page->fmChannel);
    EXPECT_FALSE(page->buyMoneyPostChannel);
    EXPECT_TRUE(page->delegate.expired());

    // A composer opens its new post with the share view.
    auto published = std::dynamic_pointer_cast<PostViewController>(
        ScreenRouter::shared().make(routes::kPost, {{"post_id", "90"}, {"show_share_view", true}}));
    ASSERT_TRUE(published);
    EXPECT_EQ(published->postID(), "90");
    EXPECT_TRUE(published->isShowShareView());
}

} // namespace
