/*
 * Presents the long-post composer and the voice composer over a plain home screen and checks what
 * they show and how they are left. The fixture builds a home screen, a navigation controller
 * holding it and a key window; present() wraps a composer in an HNPNavigationController of its own
 * and puts that over nav. The tests keep their own pointer to the composer, so its state can be
 * compared with the text and alerts found on screen. Leaving is judged by nav's presented
 * controller.
 */
#include "support/UIDriver.h"

#include "composer/composers/VoiceIsStuckController.h"
#include "composer/longpost/PostingViewController.h"
#include "models/channels/Pindao.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/text/HNPPlaceholderTextView.h"

#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <variant>

using namespace velmora::test;

namespace {

// The composers as a channel home presents them: in the app's navigation controller over a screen.
class ChannelComposersTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        home = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(home);
        window = keyWindow(nav, ui);
    }

    // Sets the id and the name alone; the other fields of the Pindao keep their defaults.
    static std::shared_ptr<Pindao> channel(const std::string& id, const std::string& name)
    {
        auto pindao = std::make_shared<Pindao>();
        pindao->pindaoId = id;
        pindao->name = name;
        return pindao;
    }

    void present(
        const std::shared_ptr<ui::ViewController>& composer, ui::ViewController::Completion done = nullptr)
    {
        nav->presentViewController(
            std::make_shared<HNPNavigationController>(composer), true, std::move(done));
        // The presentation is given time and then settled, so callers can look for text or tap as
        // soon as present() returns.
        advance(0.1);
        ui.settle();
    }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

// The template comes with the route: the title field shows the title, and the content comes as blocks
// under the new post's own empty one, without its voice clip.
TEST_F(ChannelComposersTest, TheComposerShowsWhatItWasGivenUnderItsEmptyBlock)
{
    // The fallback text keeps a missing or differently typed first block apart from an empty
    // placeholder, which is the expected answer for the template below.
    auto prompt = [](const PostingViewController& composer) {
        auto first = std::dynamic_pointer_cast<HNPPlaceholderTextView>(
            composer.blocks().textViewOfBlockForTesting(0));
        return first ? first->placeholder() : std::string("(no first block)");
    };
    // An empty composer prompts for the body; over a template's text the empty block prompts for nothing.
    composer::PostingParams inChannel;
    inChannel.channel = channel("7", "摄影");
    auto empty = std::make_shared<PostingViewController>(inChannel);
    present(empty);
    EXPECT_EQ(prompt(*empty), "请输入正文");
    nav->dismissViewController(false);
    ui.settle();

    {
        // The channel's template comes with the route.
        composer::PostingParams templated = inChannel;
        // The voice mark sits between two line breaks, so dropping it splits the content into
        // "时间地点\n" and "\n". With the empty block on top that makes three.
        templated.subject
            = composer::PostingParams::Subject{"周末活动", "时间地点\n[yy:12:30]\n", std::nullopt, nullptr};
        auto composer = std::make_shared<PostingViewController>(templated);
        present(composer);
        EXPECT_EQ(composer->title(), "发帖");
        EXPECT_TRUE(ui.findText("周末活动"));
        ASSERT_EQ(composer->blocks().items().size(), 3u);
        const char* expected[] = {"", "时间地点\n", "\n"};
        for (size_t i = 0; i < 3; ++i) {
            // std::get throws if the item holds another kind of block, so this also checks that
            // the three items are text.
            auto block = std::get<std::shared_ptr<PostContentsModel>>(composer->blocks().items()[i]);
            EXPECT_EQ(block->postContents.value_or(""), expected[i]);
        }
        EXPECT_EQ(prompt(*composer), "");
        nav->dismissViewController(false);
        ui.settle();
    }

    // Neither a channel nor a subject is given: the editing flag alone must change the screen's
    // title, and the empty title field shows its prompt.
    composer::PostingParams edit;
    edit.editingSubject = true;
    auto editing = std::make_shared<PostingViewController>(edit);
    present(editing);
    EXPECT_EQ(editing->title(), "编辑话题");
    EXPECT_TRUE(ui.findText("请输入标题"));
}

TEST_F(ChannelComposersTest, TheVoiceComposerKeepsItsChannelAndAsksBeforeLeaving)
{
    composer::VoicePostParams params;
    params.channel = channel("12", "电台");
    params.buyGiftPostChannel = true;
    auto voice = std::make_shared<VoiceIsStuckController>(params);
    present(voice);
    EXPECT_EQ(voice->kind_id(), "12");
    EXPECT_TRUE(voice->isBuyGiftPostChannel());
    EXPECT_FALSE(voice->isBuyMoneyPostChannel());
    EXPECT_EQ(voice->title(), "发帖");

    // The item outlives the first alert, so the same back button serves for both the cancelled and
    // the confirmed attempt.
    auto back = voice->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView);
    ASSERT_TRUE(ui.tap(back->customView));
    ASSERT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:返回，即视为放弃上传音频？"});
    ASSERT_TRUE(ui.tap("取消"));
    advance(0.5);
    ui.settle();
    EXPECT_TRUE(alertsOnScreen().empty());
    // Cancelling closes the alert but must leave the composer presented; the second attempt below
    // depends on it.
    EXPECT_NE(nav->presentedViewController(), nullptr);

    ASSERT_TRUE(ui.tap(back->customView));
    ASSERT_TRUE(ui.tap("确定"));
    advance(0.5);
    ui.settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

} // namespace
