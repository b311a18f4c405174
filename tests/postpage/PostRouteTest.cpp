/*
 * Opens post pages from a list screen through the jump tool and the router, then reads back what
 * each page was told: its post, row, channel and marks. The list is the navigation root and also
 * the delegate, so after a pop it holds whatever the page reported. The second test queues the
 * server's reply first, opens the page, waits for the post and pops it.
 */
#include "PostPageFixture.h"

#include "postpage/public/PostpageScreens.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/KRPostJumpTool.h"

#include "models/posts/Post.h"

#include <memory>
#include <vector>

using namespace velmora::test;

namespace {

// A list the post page reports back to.
class ListScreen : public ui::ViewController, public PostViewControllerDelegate {
public:
    // One inner vector per report, in the order row, reads, praises, replies; the expected values
    // below rely on that order.
    void postViewController(ui::ViewController&, long index, const Post& post) override
    {
        counts.push_back({index, post.readNum, post.zan, post.replyNum});
    }
    void postViewControllerDeleteWithIndex(ui::ViewController&, long index) override { deleted.push_back(index); }

    std::vector<std::vector<long>> counts;
    std::vector<long> deleted;
};

class PostRouteTest : public PostPageFixture {
protected:
    // Screens are registered before a test asks for a route, and the list is the root, so a pop
    // from the post page lands on it.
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
    EXPECT_EQ(probe(page).postID(), "88");
    EXPECT_EQ(probe(page).opening().index, 4);
    EXPECT_EQ(probe(page).opening().kindId, "105");
    EXPECT_TRUE(probe(page).isBuyMoneyPostChannel());
    EXPECT_FALSE(probe(page).isBuyGiftPostChannel());
    EXPECT_FALSE(probe(page).isFMChannel());
    EXPECT_FALSE(probe(page).isShowShareView());
    // ListScreen has two bases, so its delegate part can lie at another address than the object
    // itself; the cast compares like with like.
    EXPECT_EQ(
        probe(page).opening().delegate.lock().get(), static_cast<PostViewControllerDelegate*>(list.get()));
    EXPECT_EQ(page->title(), "查看话题");

    KRPostJumpTool::intoPageFMPost("89", "300", 2, {}, list, "", true);
    ui.settle();
    page = std::dynamic_pointer_cast<PostViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(probe(page).postID(), "89");
    EXPECT_TRUE(probe(page).isFMChannel());
    EXPECT_FALSE(probe(page).isBuyMoneyPostChannel());
    // This route was given an empty delegate, so the weak pointer has nothing to lock.
    EXPECT_TRUE(probe(page).opening().delegate.expired());

    // A composer opens its new post with the share view.
    auto published = std::dynamic_pointer_cast<PostViewController>(
        ScreenRouter::shared().make(routes::kPost, {{"post_id", "90"}, {"show_share_view", true}}));
    ASSERT_TRUE(published);
    EXPECT_EQ(probe(published).postID(), "90");
    EXPECT_TRUE(probe(published).isShowShareView());
}

// What the list set travels with the route: the page reports the post's counts to that list's row,
// and reads the channel the list named.
TEST_F(PostRouteTest, AListGetsTheCountsOfThePostItOpenedBackOnItsRow)
{
    // Queued before the page opens, so the answer is ready when the page asks for its post.
    server().enqueue("lbbs/post_info2",
        standin::Reply::json({{"ret", 1}, {"post_id", "88"}, {"uid", "300"}, {"subject", "标题"},
            {"content", "正文"}, {"read_num", 12}, {"praise_num", 3}, {"reply_num", 5}, {"k_status", 32},
            {"list", base::Json::array()}}));
    KRPostJumpTool::intoPage("88", "105", 7, list, list, "", false, false);
    ui.settle();
    auto page = std::dynamic_pointer_cast<PostViewController>(top());
    ASSERT_TRUE(page);
    // The counts come from the reply, so the page must hold the post before it is popped.
    ASSERT_TRUE(pumpUntil([&] { return probe(page).post() != nullptr; }));
    waitUntilIdle();
    ui.settle();
    // The list named no paid channel; the post's reply says it sells for money.
    EXPECT_FALSE(probe(page).opening().buyMoneyPostChannel);
    EXPECT_TRUE(probe(page).isBuyMoneyPostChannel());
    EXPECT_EQ(probe(page).opening().kindId, "105");

    navigation->popViewController(false);
    ui.settle();
    // Exactly one report: row 7 from the route, then 12 reads, 3 praises and 5 replies from the
    // server's reply.
    EXPECT_EQ(list->counts, (std::vector<std::vector<long>>{{7, 12, 3, 5}}));
    EXPECT_TRUE(list->deleted.empty());
}

} // namespace
