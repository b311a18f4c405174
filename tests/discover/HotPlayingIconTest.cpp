/*
 * Plays, taps and pauses the music behind one hot page and checks its spectrum icon after each
 * step. The streamer and the music manager are shared singletons, so a step first sets their
 * state, then has the page look again through viewWillAppear(). Starting the animation takes a
 * turn of the loop, which is why runOnce() stands before the checks that depend on it.
 */
#include "discover/recommend/HNPHotViewController.h"

#include "support/UIDriver.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicManager.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/routes/PostpageRoutes.h"

#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <vector>

using namespace velmora::test;

namespace {

class HotPlayingIconTest : public UITest { };

// The spectrum icon shows and moves exactly while music plays; a tap opens the playing post.
TEST_F(HotPlayingIconTest, TheIconFollowsTheMusic)
{
    std::vector<base::Json> opened;
    // Stands in for the post page: it keeps the parameters it was opened with and returns a bare
    // controller to show.
    ScreenRouter::shared().registerRoute(postpage::kPostRoute, [&](const postpage::PostPageParams& params) {
        opened.push_back(params.parameters);
        return std::make_shared<ui::ViewController>();
    });
    auto hot = std::make_shared<HNPHotViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(hot);
    auto window = keyWindow(navigation, ui);
    const auto spectrum = hot->spectrumView();
    ASSERT_TRUE(spectrum);
    EXPECT_TRUE(spectrum->isHidden());
    EXPECT_EQ(spectrum->frame().size.width, 20);
    EXPECT_EQ(spectrum->frame().size.height, 20);

    EWAudioStreamer::shareManager().play();
    hot->viewWillAppear(false);
    EXPECT_FALSE(spectrum->isHidden());
    EXPECT_FALSE(spectrum->SpecturmImageView()->isAnimating()) << "started after the call returns";
    loop().runOnce();
    EXPECT_TRUE(spectrum->SpecturmImageView()->isAnimating());
    EXPECT_EQ(spectrum->SpecturmImageView()->animationImages.size(), 3u);

    auto entry = std::make_shared<MusicInfo>();
    entry->postId = "9001";
    // The blank entry in front makes the index count: only index 1 leads to post 9001.
    MusicManager::shareManager().setModels({std::make_shared<MusicInfo>(), entry});
    MusicManager::shareManager().currentIndex = 1;
    spectrum->jumpTo();
    loop().runOnce();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(base::stringValue(opened[0], "post_id"), "9001");
    EXPECT_TRUE(base::boolValue(opened[0], "fm_post"));

    EWAudioStreamer::shareManager().pause();
    // A start still queued does not outlive the hiding.
    spectrum->setSpectrumHidden(true);
    // With the music paused, appearing again must not bring the icon back.
    hot->viewWillAppear(false);
    loop().runOnce();
    EXPECT_TRUE(spectrum->isHidden());
    EXPECT_FALSE(spectrum->SpecturmImageView()->isAnimating());
}

} // namespace
