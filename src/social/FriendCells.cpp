/*
 * Builds the rows of the friend screens in code. Each constructor lays out its subviews once, at
 * fixed positions or from the screen width, and registerIn hands the table a factory that makes
 * such a row for a reuse identifier. No texts or pictures are set here, so a new row is blank
 * until it is filled. Two of the rows share makeNewsTips for their red dot.
 */
#include "social/FriendCells.h"

#include "gfx/Font.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<ui::Button> makeNewsTips(ui::Rect frame)
{
    auto tips = ui::Button::make(ui::ButtonType::Custom, frame);
    tips->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    // Half the width makes a square frame round: both callers pass 9 by 9, giving a radius of 4.5.
    // A frame that isn't square would not come out as a circle.
    tips->setCornerRadius(frame.width() / 2);
    tips->setClipsToBounds(true);
    // The dot takes no touches of its own, so it can't swallow a tap meant for the row.
    tips->setUserInteractionEnabled(false);
    // Hidden from the start, so a row shows no news until something reveals the dot.
    tips->setHidden(true);
    return tips;
}

FriendFuncItemCell::FriendFuncItemCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().bounds().width();
    imgView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 9, 35, 35});
    addSubview(imgView_);
    // Ends 4 points before the dot: on a screen 375 wide it runs from 58 to 343 and the dot starts
    // at 347. Change the 90 and the dot's 28 together.
    tipsLabel_ = std::make_shared<ui::Label>(ui::Rect{58, 9, width - 90, 18});
    tipsLabel_->setFont(gfx::Font::systemFont(15));
    tipsLabel_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(tipsLabel_);
    descText_ = std::make_shared<ui::Label>(ui::Rect{58, 30, width - 90, 14});
    descText_->setFont(gfx::Font::systemFont(12));
    descText_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(descText_);
    newsTips_ = makeNewsTips({width - 28, 22, 9, 9});
    addSubview(newsTips_);
}

void FriendFuncItemCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<FriendFuncItemCell>(id); });
}

FriendTabCell::FriendTabCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().bounds().width();
    setBackgroundColor(ui::Color::rgb(245, 245, 247));
    arrowImg_ = std::make_shared<ui::ImageView>(ui::Rect{11, 19, 11, 9});
    addSubview(arrowImg_);
    // Ends at width - 48, 20 points short of the dot at width - 28.
    label_ = std::make_shared<ui::Label>(ui::Rect{32, 13, width - 80, 19});
    label_->setFont(gfx::Font::systemFont(15));
    label_->setTextColor(ui::Color::rgb(51, 51, 51));
    addSubview(label_);
    newsTips_ = makeNewsTips({width - 28, 18, 9, 9});
    newsTips_->accessibilityIdentifier = "friend-group-news";
    addSubview(newsTips_);
}

void FriendTabCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<FriendTabCell>(id); });
}

FriendItemCell::FriendItemCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    initSubviews();
}

void FriendItemCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<FriendItemCell>(id); });
}

void FriendItemCell::initSubviews()
{
    // The ring is added before the picture so that the picture, a sibling and not a child, is
    // drawn over it.
    headBg_ = std::make_shared<ui::ImageView>(ui::Rect{7, 6, 54, 54});
    headBg_->setBackgroundColor(ui::Color::white(1));
    headBg_->setCornerRadius(27);
    headBg_->setBorderWidth(1);
    headBg_->setBorderColor(ui::Color::rgb(200, 200, 200));
    headBg_->setClipsToBounds(true);
    addSubview(headBg_);

    imgView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 50, 50});
    // Centring on the ring puts the 50-point picture at (9, 8), which leaves 2 points of the
    // 54-point ring showing all round. The ring's frame must be set first.
    imgView_->setCenter(headBg_->center());
    imgView_->setCornerRadius(25);
    imgView_->setClipsToBounds(true);
    addSubview(imgView_);

    // As high as its font's line, centred where a 16-point label at y 15 would be: a bracket of the
    // new mark reaches past 16 points.
    const gfx::Font titleFont = gfx::Font::systemFont(15);
    // A line height of 17.2 gives a label 18 high at y 14, so its middle stays at 23, as for 16
    // points at y 15. Smaller fonts keep the 16.
    const double titleHeight = std::max(16.0, std::ceil(titleFont.lineHeight()));
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 15 + (16 - titleHeight) / 2, 150, titleHeight});
    titleLabel_->setFont(titleFont);
    titleLabel_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(titleLabel_);

    descLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 42, 237, 14});
    descLabel_->setFont(gfx::Font::systemFont(13));
    descLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(descLabel_);
}
