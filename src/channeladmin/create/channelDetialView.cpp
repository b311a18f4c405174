/*
 * Builds the card's subviews once in the constructor, fills them from a ChannelModel in setModel
 * and places them from the card's bounds in layoutSubviews. A card can therefore take another
 * model or size without being rebuilt. A tap on the button goes through creatBtnClick to the
 * weakly held delegate.
 */
#include "channeladmin/create/channelDetialView.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "core/util/QLLocalizable.h"

channelDetialView::channelDetialView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));
    backgroundView_ = std::make_shared<ui::View>();
    addSubview(backgroundView_);
    iconImageV_ = std::make_shared<ui::ImageView>();
    iconImageV_->setContentMode(ui::ContentMode::ScaleAspectFit);
    backgroundView_->addSubview(iconImageV_);

    channelLabel_ = std::make_shared<ui::Label>();
    channelLabel_->setFont(gfx::Font::boldSystemFont(18));
    channelLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    channelLabel_->setTextAlignment(gfx::TextAlignment::Center);
    channelLabel_->accessibilityIdentifier = "channel-kind";
    addSubview(channelLabel_);
    descLabel_ = std::make_shared<ui::Label>();
    descLabel_->setFont(gfx::Font::systemFont(14));
    descLabel_->setTextColor(ui::Color::rgb(120, 120, 120));
    descLabel_->setTextAlignment(gfx::TextAlignment::Center);
    descLabel_->setNumberOfLines(3);
    addSubview(descLabel_);

    creatBtn_ = ui::Button::make();
    creatBtn_->setTitle(localized("立即创建"));
    creatBtn_->setTitleColor(ui::Color::white(1));
    creatBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    creatBtn_->setBackgroundColor(ui::Color::rgb(61, 191, 36));
    creatBtn_->setCornerRadius(4);
    creatBtn_->setClipsToBounds(true);
    // The handler holds a bare this because the card owns the button; a shared pointer here would
    // make the two keep each other alive.
    creatBtn_->addTarget(ui::TouchUpInside,
        [this](ui::Control& control) { creatBtnClick(static_cast<ui::Button&>(control)); });
    addSubview(creatBtn_);
}

std::shared_ptr<channelDetialView> channelDetialView::make()
{
    return std::make_shared<channelDetialView>();
}

void channelDetialView::setModel(const ChannelModel& model)
{
    model_ = model;
    // A name that finds no picture gives an empty image, which also replaces the one a former
    // model left.
    iconImageV_->setImage(gfx::Image::named(model.iconImage).value_or(gfx::Image()));
    backgroundView_->setBackgroundColor(model.bgColor);
    channelLabel_->setText(model.name);
    descLabel_->setText(model.detial);
    flag_ = model.flag;
    creatBtn_->accessibilityIdentifier = "channel-kind-create-" + std::to_string(model.index);
}

void channelDetialView::creatBtnClick(ui::Button& button)
{
    // With no delegate set, or one already destroyed, the tap does nothing.
    if (auto delegate = delegate_.lock())
        delegate->creatBtnClick(button, *this);
}

void channelDetialView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // A card of 260 by 400 has a coloured part 180 high with the icon at (90, 50). The name runs
    // from 196 to 220, the description from 228 to 330 and the button from 340 to 380. The 70
    // taken off the description is the button's 60 plus a gap of 10, so its height is positive
    // only on cards higher than about 215.
    const double coloured = height * 0.45;
    backgroundView_->setFrame({0, 0, width, coloured});
    iconImageV_->setFrame({(width - 80) / 2, (coloured - 80) / 2, 80, 80});
    channelLabel_->setFrame({15, coloured + 16, width - 30, 24});
    descLabel_->setFrame({25, coloured + 48, width - 50, height - coloured - 48 - 70});
    creatBtn_->setFrame({30, height - 60, width - 60, 40});
}
