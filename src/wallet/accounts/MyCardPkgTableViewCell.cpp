/*
 * Draws one card of the card package: a background picture carrying an icon, a title and a large
 * centred balance. The constructor builds the views once, and the two init methods only replace
 * pictures and texts, so they can be called again on a reused cell. Each picture's name is kept
 * beside its view by setPicture.
 */
#include "wallet/accounts/MyCardPkgTableViewCell.h"

#include "wallet/accounts/AccountTexts.h"

#include "gfx/Image.h"
#include "ui/Screen.h"

MyCardPkgTableViewCell::MyCardPkgTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    initUI();
}

void MyCardPkgTableViewCell::initUI()
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    backImageView_ = std::make_shared<ui::ImageView>();
    // A starting background, so that a cell filled only through the icon method still has a card
    // behind its white texts.
    setPicture(*backImageView_, backName_, accounttexts::kMoneyCard);
    iconImageView_ = std::make_shared<ui::ImageView>();
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(16));
    titleLabel_->setTextColor(ui::Color::white(1));
    contentLabel_ = std::make_shared<ui::Label>();
    contentLabel_->setFont(gfx::Font::systemFont(28));
    contentLabel_->setTextColor(ui::Color::white(1));
    contentLabel_->setTextAlignment(gfx::TextAlignment::Center);
    contentLabel_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(backImageView_);
    // The icon and the texts are children of the card, so their frames count from its corner, not
    // the cell's.
    backImageView_->addSubview(iconImageView_);
    backImageView_->addSubview(titleLabel_);
    backImageView_->addSubview(contentLabel_);
    // Has to come last, as it sets frames on all four views without checking that they exist.
    layoutSubviews();
}

void MyCardPkgTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The width comes from the screen, not the cell. At 375 the card is 351 wide and the balance
    // is centred at 187.5, 12 points right of the card's middle.
    const double W = std::floor(ui::Screen::main().bounds().width());
    backImageView_->setFrame({12, 0, W - 24, 160});
    iconImageView_->setFrame({12, 12, 28, 28});
    titleLabel_->setFrame({49, 12, 150, 32});
    // The screen's width, on the card that starts 12 in: the balance sits a little right of the
    // card's centre, as it always has.
    contentLabel_->setFrame({0, 30, W, 120});
}

void MyCardPkgTableViewCell::setPicture(ui::ImageView& view, std::string& held, const std::string& name)
{
    // The name is recorded even when no image is found; the view then keeps the picture it had.
    held = name;
    if (auto image = gfx::Image::named(name))
        view.setImage(*image);
}

void MyCardPkgTableViewCell::initMyCardPkgTableViewCellWithBGImage(const std::string& background,
    const std::string& icon, const std::string& title, const std::string& content)
{
    setPicture(*backImageView_, backName_, background);
    initMyCardPkgTableViewCellWithIconImage(icon, title, content);
}

void MyCardPkgTableViewCell::initMyCardPkgTableViewCellWithIconImage(
    const std::string& icon, const std::string& title, const std::string& content)
{
    // The background is left alone here; callers that need another card use the method above,
    // which sets it and then comes here.
    setPicture(*iconImageView_, iconName_, icon);
    titleLabel_->setText(title);
    contentLabel_->setText(content);
}
