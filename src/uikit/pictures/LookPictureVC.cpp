/*
 * Puts the picture pages on the screen and lays a bar with a back button, a page number and a save
 * button over them. viewDidLoad() creates the pages, makes this controller their delegate and
 * hands them the addresses; from then on they report the row on show through setPage(). Saving
 * goes the other way, from the button through save() to the page on show, unless saving is
 * refused. The back button and the tap notification both end in back().
 */
#include "uikit/pictures/LookPictureVC.h"

#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "ui/Button.h"
#include "ui/NavigationController.h"

#include <algorithm>

LookPictureVC::LookPictureVC(std::vector<std::string> imageStrs, int32_t index, bool stopSaveImg)
    : imageStrs_(std::move(imageStrs))
    , index_(index)
    , stopSaveImg_(stopSaveImg)
{
}

void LookPictureVC::viewDidLoad()
{
    const double w = view()->bounds().width(), h = view()->bounds().height();
    view()->setBackgroundColor(ui::Color::black());
    auto self = sharedAs<LookPictureVC>();
    // The buttons and the observer are held by this controller, directly or through its view, so
    // their blocks take a weak pointer and do nothing once it is gone.
    std::weak_ptr<LookPictureVC> weak = self;

    img_ = DV_ImagesZoomController::make({0, 0, w, h}, {});
    img_->delegate = weak;
    view()->addSubview(img_);
    img_->updateImageDate(imageStrs_, index_);

    naviView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, 64});
    naviView_->setBackgroundColor(ui::Color::clear());
    // Added after the pages, so the bar lies above them and its buttons get the touches.
    view()->addSubview(naviView_);

    const auto roundedBlack = [](ui::View& v) {
        v.setBackgroundColor(ui::Color::black());
        v.setCornerRadius(7);
        v.setClipsToBounds(true);
        v.setAlpha(0.7);
    };
    auto backButton = ui::Button::make(ui::ButtonType::Custom, {10, 20, 35, 44});
    backButton->setImage(Tint::imageWithTintColor(
        gfx::Image::named(wire("3.0-返回.png")).value_or(gfx::Image()), ui::Color::white(1)));
    // In a button of 35 by 44, these insets leave 10 by 19 for the arrow.
    backButton->setImageEdgeInsets({12.5, 12.5, 12.5, 12.5});
    backButton->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    roundedBlack(*backButton);
    backButton->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->back();
    });
    naviView_->addSubview(backButton);

    pageLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 80, 44});
    pageLabel_->setCenter({naviView_->bounds().width() / 2, 44});
    pageLabel_->setTextColor(ui::Color::white(1));
    pageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    pageLabel_->setFont(gfx::Font::systemFont(17));
    roundedBlack(*pageLabel_);
    // Sets the first number here, as the pages report a row only after scrolling: index 2 of 5
    // pictures reads "3/5".
    setPage(index_, static_cast<long>(imageStrs_.size()));
    naviView_->addSubview(pageLabel_);

    auto saveButton
        = ui::Button::make(ui::ButtonType::Custom, {naviView_->bounds().width() - 48, 20, 44, 44});
    saveButton->setTitle(QLLocalizable::localizedString("保存"));
    saveButton->setTitleColor(ui::Color::white(1));
    saveButton->titleLabel()->setFont(gfx::Font::systemFont(18));
    roundedBlack(*saveButton);
    // A longer word than "保存" widens the button leftwards, its right edge kept, up to the page
    // number; a word longer still shrinks.
    const double widest = naviView_->bounds().width() - 4 - pageLabel_->frame().maxX() - 4;
    // In a width of 320 the label ends at 200, so the button may take at most 320 - 4 - 200 - 4 =
    // 112. It then starts at 204, still 4 clear of the label.
    const double saveWidth = std::min(widest, LabelSize::buttonWidth(*saveButton, 44, 6));
    saveButton->titleLabel()->adjustsFontSizeToFitWidth = true;
    // The 18 point title may shrink to 0.6 of its size, which is 10.8 points.
    saveButton->titleLabel()->minimumScaleFactor = 0.6;
    saveButton->setFrame({naviView_->bounds().width() - 4 - saveWidth, 20, saveWidth, 44});
    saveButton->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->save();
    });
    naviView_->addSubview(saveButton);

    clicked_ = base::NotificationCenter::defaultCenter().addObserver(
        DV_ImageZoomView::kClickedPicture, [weak](const base::Notification&) {
            if (auto screen = weak.lock())
                screen->back();
        });
}

void LookPictureVC::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void LookPictureVC::setPage(long row, long count)
{
    // The label is made in viewDidLoad(), so an earlier call has nothing to write to and is
    // ignored.
    if (pageLabel_)
        pageLabel_->setText(std::to_string(row + 1) + "/" + std::to_string(count));
}

void LookPictureVC::back()
{
    // Inside a navigation controller the whole controller is dismissed, without animation; a
    // viewer presented by itself dismisses itself, animated.
    if (auto navigation = navigationController())
        navigation->dismissViewController(false);
    else
        dismissViewController(true);
}

void LookPictureVC::save()
{
    // The refusal is shown as a message and returns before the page is asked, so the picture is
    // not saved from here.
    if (stopSaveImg_) {
        Praise::hudShowTextOnly(QLLocalizable::localizedString("交易频道图片不可以保存"), view());
        return;
    }
    if (img_)
        img_->savePicture();
}
