/*
 * Builds the splash picture, its buttons and the optional support line once, then leaves placing
 * and loading to layout. The hierarchy owns the controls and the view holds them weakly, so every
 * use locks first. A new image id only marks the layout as due; layoutSubviews() turns it into an
 * address and starts the load. Taps climb from the control to this view and go on to the delegate.
 */
#include "shell/KRAdView.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "kits/ImageCache.h"

namespace {

// The buttons' actions find their advertisement view through the hierarchy, so they never keep it
// alive nor outlive it.
KRAdView* owner(ui::Control& control)
{
    // The skip and bottom buttons sit inside the picture button, so their climb takes more than
    // one step; a control in no advertisement view gives null and its tap does nothing.
    for (ui::View* view = control.superviewPointer(); view; view = view->superviewPointer())
        if (auto* ad = dynamic_cast<KRAdView*>(view))
            return ad;
    return nullptr;
}

} // namespace

KRAdView::KRAdView(ui::Rect frame)
    : ui::View(frame)
{
    auto image = ui::Button::make(ui::ButtonType::Custom);
    image->setUserInteractionEnabled(true);
    image->adjustsImageWhenHighlighted = false;
    image->addTarget(ui::TouchUpInside, [](ui::Control& c) {
        if (auto* ad = owner(c))
            ad->intoBtnClick();
    });
    // Adding hands ownership to the hierarchy; the member is weak, so without this the button
    // would die when the constructor ends.
    addSubview(image);
    imageBtn_ = image;

    auto picture = std::make_shared<ui::ImageView>();
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    image->addSubview(picture);
    imageIv_ = picture;

    auto into = ui::Button::make(ui::ButtonType::Custom);
    into->setBackgroundColor(ui::Color::black());
    into->setAlpha(0.5);
    into->titleLabel()->setFont(gfx::Font::systemFont(13));
    into->setTitle(QLLocalizable::localizedString("立即查看"));
    into->addTarget(ui::TouchUpInside, [](ui::Control& c) {
        if (auto* ad = owner(c))
            ad->intoBtnClick();
    });
    into->setHidden(true);
    image->addSubview(into);
    intoBtn_ = into;

    auto ignore = ui::Button::make(ui::ButtonType::Custom);
    ignore->setBackgroundColor(ui::Color::black());
    ignore->setAlpha(0.6);
    ignore->setTitleColor(ui::Color::rgb(239, 239, 239));
    ignore->titleLabel()->setFont(gfx::Font::systemFont(14));
    ignore->setTitle(QLLocalizable::localizedString("跳过<<"));
    ignore->addTarget(ui::TouchUpInside, [](ui::Control& c) {
        if (auto* ad = owner(c))
            ad->ignoreBtnClick();
    });
    ignore->setCornerRadius(13);
    ignore->setClipsToBounds(true);
    image->addSubview(ignore);
    ignoreBtn_ = ignore;

    // The support line, read from the settings once, as the refresh headers do.
    if (KRAppSetting::standardSetting()->isOpenAppCopyright()) {
        auto line = std::make_shared<ui::Label>();
        line->setText(QLLocalizable::localizedString("由Velmora提供技术支持"));
        line->setFont(gfx::Font::systemFont(12));
        line->setTextColor(ui::Color::rgb(137, 137, 137));
        line->setTextAlignment(gfx::TextAlignment::Center);
        line->setBackgroundColor(ui::Color::clear());
        addSubview(line);
        copyrightLabel_ = line;
    }
}

std::shared_ptr<KRAdView> KRAdView::adView()
{
    return std::make_shared<KRAdView>();
}

void KRAdView::setImageId(std::string id)
{
    imageId = std::move(id);
    setNeedsLayout();
}

std::string KRAdView::imageUrl() const
{
    // The text "42" becomes id 42 at width 1000; an id below 1 gives an empty address, which
    // layout takes as nothing to load.
    long long id = base::longLongValue(base::Json(imageId));
    if (id < 1)
        return {};
    return ApiUrl::getImageUrlStrFromID(id, kImageWidth);
}

void KRAdView::intoBtnClick()
{
    auto d = delegate.lock();
    if (d && d->respondsToAdViewClickedAd())
        d->adViewClickedAd(*this);
}

void KRAdView::ignoreBtnClick()
{
    auto d = delegate.lock();
    if (d && d->respondsToAdViewIgnore())
        d->adViewIgnore(*this);
}

void KRAdView::layoutSubviews()
{
    const double w = bounds().width(), h = bounds().height();
    auto image = imageBtn();
    if (image) {
        image->setFrame(bounds());
        if (auto picture = imageIv())
            picture->setFrame(image->bounds());
    }
    if (auto into = intoBtn())
        into->setFrame({0, h - 44, w, 44});
    // On a view 375 wide the button starts at 297 and ends at 367, 8 short of the right edge.
    if (auto ignore = ignoreBtn())
        ignore->setFrame({w - 78, 28, 70, 27});
    if (auto line = copyrightLabel())
        line->setFrame({(w - 180) / 2, h - 10 - 20, 180, 20});

    // Layout runs often; ask again only for a new address or after a load that brought nothing.
    auto picture = imageIv();
    std::string url = imageUrl();
    if (!picture || url.empty())
        return;
    // With the same address, a running load or a picture already shown ends the pass; when the
    // load has stopped without a picture, the request goes out again. A changed address gets past
    // this even with the old picture in place.
    if (url == requestedUrl_ && (imageLoad_.isActive() || !picture->image().isNull()))
        return;
    requestedUrl_ = url;
    imageLoad_ = kits::setImage(*picture, url);
}
