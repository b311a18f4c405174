/*
 * Shows the pictures held in assets_ as a grid of four columns on a titled page with a back
 * button. viewDidLoad makes one view per entry, in order, and viewDidLayoutSubviews only positions
 * those views, so a change of size needs no new ones.
 */
#include "composer/public/KRWaterfallNewPostVC.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/FirstScreen.h"

#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <cstddef>

namespace {

// Four pictures a row, as the picture strip will lay them.
constexpr double kWaterfallComposerTop = 74;
constexpr int kWaterfallComposerColumns = 4;

} // namespace

void KRWaterfallNewPostVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    setTitle(localized("晒图"));
    FirstScreen::showTitle(*this);

    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<KRWaterfallNewPostVC&>(screen).back(); });

    for (const auto& asset : assets_) {
        auto picture = std::make_shared<ui::ImageView>();
        // A null entry still gets an empty view, so the pictures after it keep their places.
        if (asset)
            picture->setImage(asset->smallImage);
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        view()->addSubview(picture);
        pictureViews_.push_back(picture);
    }
}

void KRWaterfallNewPostVC::viewDidLayoutSubviews()
{
    KRViewController::viewDidLayoutSubviews();
    const double side = (ui::Screen::main().bounds().width() - 20) / kWaterfallComposerColumns;
    // At 320 wide the side is 75 and the gap 3.33, so the sixth picture (i = 5) goes to column 1,
    // row 1, at x 88.33 and y 152.33.
    const double gap = (view()->bounds().width() - 10 - kWaterfallComposerColumns * side) / 3;
    for (size_t i = 0; i < pictureViews_.size(); ++i) {
        const double column = static_cast<double>(i % kWaterfallComposerColumns);
        const double row = static_cast<double>(i / kWaterfallComposerColumns);
        pictureViews_[i]->setFrame(
            {10 + column * (side + gap), kWaterfallComposerTop + row * (side + gap), side, side});
    }
}

void KRWaterfallNewPostVC::back()
{
    // Within a navigation controller, that controller is dismissed, which closes its whole stack
    // and not just this page.
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
