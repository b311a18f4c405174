/*
 * Shows a hint and a login button in place of content that needs a login. The view does no login
 * itself: a tap goes to the delegate, if that is still alive and says it responds.
 */
#include "account/public/HNPNoLoginView.h"

#include "core/util/QLLocalizable.h"
#include "ui/Factories.h"
#include "uikit/support/Tint.h"

HNPNoLoginView::HNPNoLoginView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb(242, 242, 242));
    tipLabel_ = std::make_shared<ui::Label>();
    tipLabel_->setText(QLLocalizable::localizedString("登录后才能看到这里的内容"));
    tipLabel_->setFont(gfx::Font::systemFont(14));
    tipLabel_->setTextColor(ui::Color::rgb(137, 137, 137));
    tipLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(tipLabel_);

    loginBtn_ = ui::Button::make();
    loginBtn_->setTitle(QLLocalizable::localizedString("登录"));
    loginBtn_->setTitleColor(ui::Color::rgb(255, 255, 255));
    loginBtn_->titleLabel()->setFont(gfx::Font::systemFont(15));
    loginBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { loginBtnClick(); });
    addSubview(loginBtn_);
    // Called by hand because the view is built in code; it must come after loginBtn_ is made,
    // which it dereferences.
    awakeFromNib();
}

void HNPNoLoginView::registerView()
{
    ui::Factories::shared().registerView(kIdentifier, [] { return std::make_shared<HNPNoLoginView>(); });
}

void HNPNoLoginView::awakeFromNib()
{
    loginBtn_->setCornerRadius(3);
    loginBtn_->setBackgroundColor(Tint::themeColorOrDefault());
}

void HNPNoLoginView::viewWillAppear(bool)
{
    // Reads the theme colour again, so a change made while the view was away shows.
    awakeFromNib();
}

void HNPNoLoginView::loginBtnClick()
{
    auto target = delegate.lock();
    if (target && target->respondsToClickLoginView())
        target->clickLoginView();
}

void HNPNoLoginView::layoutSubviews()
{
    const ui::Rect area = bounds();
    // The button starts at 40% of the height. In a view 500 high that is 200, with the hint above
    // it from 160 to 180.
    const double middle = area.size.height * 0.4;
    tipLabel_->setFrame({20, middle - 40, area.size.width - 40, 20});
    loginBtn_->setFrame({area.size.width / 2 - 60, middle, 120, 36});
}
