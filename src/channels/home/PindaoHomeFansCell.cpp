/*
 * Builds and lays out a row whose caption sets the place of the number after it. make() constructs
 * the cell and then runs initSubviews(), which measures the caption once and puts the count to its
 * right. configure() then changes only the count's text, and layoutSubviews() only the bottom
 * line, so the caption keeps the width it was given at creation.
 */
#include "channels/home/PindaoHomeFansCell.h"

#include "core/app/KRAppSetting.h"
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFansRowLineHeight = 0.5;

} // namespace

PindaoHomeFansCell::PindaoHomeFansCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

// The constructor creates no subviews, so a cell must come from here before configure() or
// layoutSubviews() dereferences its labels; registerIn() hands the table this same path.
std::shared_ptr<PindaoHomeFansCell> PindaoHomeFansCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<PindaoHomeFansCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void PindaoHomeFansCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void PindaoHomeFansCell::initSubviews()
{
    ui::TableViewCell::setFrame({0, 0, ui::Screen::main().bounds().width(), 44});
    setBackgroundColor(ui::Color::white(1));

    ico_ = std::make_shared<ui::ImageView>(ui::Rect{9, 6, 32, 32});
    ico_->setImage(gfx::Image::named(wire("频道粉丝_频道主页.png")).value_or(gfx::Image()));
    contentView()->addSubview(ico_);

    lab_ = std::make_shared<ui::Label>(ui::Rect{46, 15, 63, 16});
    lab_->setFont(gfx::Font::systemFont(15));
    lab_->setTextColor(Tint::themeColorOrDefault());
    lab_->setText(joinWords({localized(KRAppSetting::standardSetting()->pindaoName), localized("粉丝")}));
    // Wider for a language's longer words, the count after them; past the room left, they shrink.
    lab_->adjustsFontSizeToFitWidth = true;
    lab_->minimumScaleFactor = 0.7;
    // What stays for the caption after its left edge, the gap, the 60-point count and a right
    // margin: 320 - 46 - 2 - 60 - 12 = 200 on a 320-point screen, and never under 63, which also
    // keeps the clamp's bounds in order.
    const double room = std::max(63.0, ui::Screen::main().bounds().width() - 46 - 2 - 60 - 12);
    lab_->setFrame({46, 15, std::clamp(std::ceil(lab_->sizeThatFits({0, 0}).width), 63.0, room), 16});
    LabelSize::growToShowLetters(*lab_);
    contentView()->addSubview(lab_);

    // Read after the caption has its final frame. A 63-point caption ends at 109, so the count
    // starts at 111; a 200-point one ends at 246 and moves it to 248.
    fansNumLabel_
        = std::make_shared<ui::Label>(ui::Rect{std::max(111.0, lab_->frame().maxX() + 2), 15, 60, 16});
    fansNumLabel_->setFont(gfx::Font::systemFont(15));
    fansNumLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    contentView()->addSubview(fansNumLabel_);

    lineImgView_ = std::make_shared<ui::ImageView>();
    lineImgView_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    contentView()->addSubview(lineImgView_);
}

void PindaoHomeFansCell::configure(const std::string& fansCount)
{
    fansNumLabel_->setText("(" + fansCount + ")");
}

void PindaoHomeFansCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = this->bounds();
    // Placed at each layout because the row's height is the table's to set: at 44 points the line
    // lies at 43.5.
    lineImgView_->setFrame({0, bounds.height() - kFansRowLineHeight, bounds.width(), kFansRowLineHeight});
}
