/*
 * Builds the address-book guide in code and runs its two buttons. viewDidLoad lays out the icon,
 * the texts, a consent box that starts ticked and the button that goes on. The box's selected
 * state is the consent itself: clickYes flips it and next reads it, so no second flag has to be
 * kept in step. Widths are taken from the main screen when the view loads; vertical positions are
 * fixed points.
 */
#include "social/contacts/LeadAdressViewController.h"

#include "social/contacts/GZUpAddressBookTool.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/support/Tint.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void LeadAdressViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    // A title set before the view loads is kept; the default fills in for an empty one.
    if (title().empty())
        setTitle(localized("通讯录"));
    auto root = view();
    root->setBackgroundColor(ui::Color::white(1));
    const double width = ui::Screen::main().bounds().width();

    // Half of what the 70-point icon leaves free goes on the left: on a 320-point screen x is 125.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{(width - 70) / 2, 110, 70, 70});
    icon->setImage(gfx::Image::named("kwm_friend_req.png").value_or(gfx::Image()));
    root->addSubview(icon);

    auto heading = std::make_shared<ui::Label>(ui::Rect{20, 200, width - 40, 26});
    heading->setFont(gfx::Font::boldSystemFont(20));
    heading->setTextAlignment(gfx::TextAlignment::Center);
    heading->setText(localized("看看通讯录里谁在这里"));
    root->addSubview(heading);

    auto intro = std::make_shared<ui::Label>(ui::Rect{30, 236, width - 60, 60});
    intro->setFont(gfx::Font::systemFont(14));
    intro->setTextColor(ui::Color::rgb(120, 120, 120));
    intro->setTextAlignment(gfx::TextAlignment::Center);
    intro->setNumberOfLines(0);
    intro->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    intro->setText(localized("开启通讯录后,可以找到你认识的朋友。通讯录只在本机读取,不会上传。"));
    root->addSubview(intro);

    yesBtn_ = ui::Button::make(ui::ButtonType::Custom, {40, 318, 16, 16});
    yesBtn_->setSelected(true);
    yesBtn_->setClipsToBounds(true);
    yesBtn_->setBorderWidth(1);
    yesBtn_->setBorderColor(ui::Color::rgb(59, 165, 92));
    yesBtn_->setBackgroundImage(
        gfx::Image::named(wire("3.0_同意开启")).value_or(gfx::Image()), ui::StateSelected);
    // The buttons belong to this controller, so a strong pointer in their handlers would form a
    // cycle and keep both alive. With the weak one, a tap after the controller is gone does
    // nothing.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    yesBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<LeadAdressViewController>(weak.lock()))
            self->clickYes();
    });
    root->addSubview(yesBtn_);

    // Starts 8 points after the 16-point box at x 40, and ends 40 points short of the right edge.
    auto consent = std::make_shared<ui::Label>(ui::Rect{64, 317, width - 104, 18});
    consent->setFont(gfx::Font::systemFont(13));
    consent->setTextColor(ui::Color::rgb(80, 80, 80));
    consent->setText(localized("同意开启通讯录,寻找身边的朋友"));
    root->addSubview(consent);

    nextBtn_ = ui::Button::make(ui::ButtonType::Custom, {40, 360, width - 80, 44});
    nextBtn_->setBackgroundColor(Tint::themeColorOrDefault());
    nextBtn_->setCornerRadius(5);
    nextBtn_->setTitle(localized("下一步"));
    nextBtn_->setTitleColor(ui::Color::white(1));
    nextBtn_->titleLabel()->setFont(gfx::Font::systemFont(17));
    nextBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<LeadAdressViewController>(weak.lock()))
            self->next();
    });
    root->addSubview(nextBtn_);
}

// Before viewDidLoad there is no box, and the call does nothing.
void LeadAdressViewController::clickYes()
{
    if (yesBtn_)
        yesBtn_->setSelected(!yesBtn_->isSelected());
}

// The order of the tests matters: without the tick the device is never asked for access. The check
// answers false while its question is still open, so the guide closes without waiting for the
// member's answer.
void LeadAdressViewController::next()
{
    if (yesBtn_ && yesBtn_->isSelected() && GZUpAddressBookTool::checkAddressBookAuthorizationStatus())
        (void)GZUpAddressBookTool::isAlreadyUp();
    FirstScreen::leave(*this);
}
