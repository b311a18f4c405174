/*
 * Assembles the card in the constructor and places its parts in layoutSubviews(), from the button
 * at the bottom up to the picture. The superview relation owns the three parts while the card
 * keeps weak pointers, so each use locks them and checks for null. Confirming runs the shrink
 * animation, whose end detaches the card.
 */
#include "uikit/feedback/TRMGradeTipView.h"

#include "core/util/QLLocalizable.h"
#include "uikit/support/UIImageColor.h"

TRMGradeTipView::TRMGradeTipView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb(255, 217, 0));
    setCornerRadius(8);
    setClipsToBounds(true);

    // A picture that cannot be found becomes an empty image, so the card still works with text and
    // button.
    auto icon
        = std::make_shared<ui::ImageView>(gfx::Image::named(wire("3.0升级提示_图标")).value_or(gfx::Image()));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(icon);
    iconView_ = icon;

    auto label = std::make_shared<ui::Label>();
    label->setNumberOfLines(1);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(16));
    label->setTextColor(ui::Color::rgb(35, 35, 35));
    addSubview(label);
    tipLabel_ = label;

    auto button = ui::Button::make(ui::ButtonType::Custom, {});
    button->setTitle(QLLocalizable::localizedString("确定"));
    button->setTitleColor(ui::Color::white(1));
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->setBackgroundImage(UIImageColor::imageWithColor(ui::Color::rgb(255, 118, 109), {120, 28}));
    button->addTarget(ui::TouchUpInside, [this](ui::Control&) { removeTipView(); });
    addSubview(button);
    sureButton_ = button;
}

void TRMGradeTipView::setTip(const std::string& tip)
{
    tip_ = tip;
    if (auto label = tipLabel()) {
        label->setText(tip);
        label->sizeToFit();
    }
    // The text's width decides where the centred label starts, so a new tip needs a new layout.
    setNeedsLayout();
}

void TRMGradeTipView::layoutSubviews()
{
    const ui::Rect box = bounds();
    auto button = sureButton();
    auto label = tipLabel();
    auto icon = iconView();
    if (!button || !label || !icon)
        return;
    // Each frame depends on the one below it, so the order matters. In a 280 by 300 card the
    // button sits at x 80, y 250, the label starts 24 plus a line height above that, and the 140
    // by 150 picture ends at the label's top.
    button->setFrame({(box.width() - 120) / 2, box.height() - 50, 120, 28});
    label->sizeToFit();
    const double lineHeight = gfx::Font::systemFont(16).lineHeight();
    const ui::Size text = label->frame().size;
    label->setFrame(
        {(box.width() - text.width) / 2, button->frame().minY() - 24 - lineHeight, text.width, text.height});
    const ui::Size iconSize{box.width() / 2, box.height() / 2};
    icon->setFrame({(box.width() - iconSize.width) / 2, label->frame().minY() - iconSize.height,
        iconSize.width, iconSize.height});
}

void TRMGradeTipView::removeTipView()
{
    // Held weakly so that the animation does not prolong the card's life; both blocks do nothing
    // once it is gone.
    std::weak_ptr<ui::View> weak = sharedView();
    ui::View::animateSpring(
        kRemoveDuration, 0, 1.0, 0.8, ui::View::CurveLinear,
        [weak] {
            if (auto card = weak.lock())
                card->setTransform(gfx::AffineTransform::scaling(0.000001, 0.000001));
        },
        [weak](bool) {
            if (auto card = weak.lock())
                card->removeFromSuperview();
        });
}
