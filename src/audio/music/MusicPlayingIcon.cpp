/*
 * Shows a small picture animation in the theme colour that tells its delegate when it is tapped.
 * make builds the view and then attaches the tap, which needs a weak pointer to the finished
 * object. setSpectrumHidden switches both the view and its animation, starting the latter one turn
 * of the main loop later.
 */
#include "audio/public/MusicPlayingIcon.h"

#include "uikit/support/Tint.h"

#include "base/Localized.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<MusicSpectrumView> MusicSpectrumView::make(ui::Rect frame)
{
    auto view = std::make_shared<MusicSpectrumView>(frame);
    std::weak_ptr<MusicSpectrumView> weak = view;
    view->imageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->jumpTo();
        }));
    return view;
}

MusicSpectrumView::MusicSpectrumView(ui::Rect frame)
    : ui::View(frame)
{
    imageView_ = std::make_shared<ui::ImageView>();
    // A picture that fails to load is replaced by an empty one, so the later frames keep their
    // places.
    for (const char* name :
        {wire("3.0_抖动的View-01.png"), wire("3.0_抖动的View-02.png"), wire("3.0_抖动的View-03.png")})
        imageView_->animationImages.push_back(
            Tint::imageWithDodurThemeColor(gfx::Image::named(name).value_or(gfx::Image())));
    if (!imageView_->animationImages.empty())
        imageView_->setImage(imageView_->animationImages.front());
    imageView_->animationDuration = 0.6;
    imageView_->animationRepeatCount = 0;
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
}

// Passing true shows the view and false hides it.
void MusicSpectrumView::setSpectrumHidden(bool spectrumHidden)
{
    spectrumHidden_ = spectrumHidden;
    ++showing_;
    if (!spectrumHidden) {
        setHidden(true);
        imageView_->stopAnimating();
        return;
    }
    setHidden(false);
    std::weak_ptr<MusicSpectrumView> weak = std::static_pointer_cast<MusicSpectrumView>(shared_from_this());
    // The counter marks which call posted the start. If showing makes it 1 and hiding makes it 2
    // before the posted work runs, 1 no longer matches and the hidden view is not animated.
    base::post([weak, showing = showing_] {
        auto self = weak.lock();
        if (self && self->showing_ == showing)
            self->imageView_->startAnimating();
    });
}

void MusicSpectrumView::jumpTo()
{
    if (auto delegate = delegate_.lock())
        delegate->jumpToController();
}

void MusicSpectrumView::layoutSubviews()
{
    ui::View::layoutSubviews();
    imageView_->setFrame(bounds());
}
