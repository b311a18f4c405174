/*
 * Builds the page shown while nothing is followed and hands taps on its button to the delegate.
 * The constructor creates both subviews and then styles the button through awakeFromNib, which
 * uses loginBtn_ and so must run after the button is made.
 */
#include "channels/follow/HNPNoFollowView.h"

#include "core/util/QLLocalizable.h"
#include "uikit/support/Tint.h"

#include "gfx/Font.h"

HNPNoFollowView::HNPNoFollowView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb(239, 239, 239));
    tipLabel_ = std::make_shared<ui::Label>();
    tipLabel_->setText(localized("你还没有关注任何频道"));
    tipLabel_->setFont(gfx::Font::systemFont(14));
    tipLabel_->setTextColor(ui::Color::rgb(137, 137, 137));
    tipLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(tipLabel_);

    loginBtn_ = ui::Button::make();
    loginBtn_->setTitle(localized("去精选看看"));
    loginBtn_->setTitleColor(ui::Color::white(1));
    loginBtn_->titleLabel()->setFont(gfx::Font::systemFont(15));
    // The weak delegate is locked at each tap, so a tap after the delegate is gone does nothing.
    loginBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        if (auto target = delegate.lock(); target && target->respondsToClickFollowView())
            target->clickFollowView();
    });
    addSubview(loginBtn_);
    awakeFromNib();
}

void HNPNoFollowView::awakeFromNib()
{
    loginBtn_->setCornerRadius(3);
    loginBtn_->setBackgroundColor(Tint::themeColorOrDefault());
}

void HNPNoFollowView::layoutSubviews()
{
    const ui::Rect area = bounds();
    // At height 500 this is 200: the text spans 160 to 180 and the button 200 to 236.
    const double middle = area.size.height * 0.4;
    tipLabel_->setFrame({20, middle - 40, area.size.width - 40, 20});
    loginBtn_->setFrame({area.size.width / 2 - 60, middle, 120, 36});
}
