/*
 * Draws a row from a PinnedPostRow: configure() writes texts, colours and visibility, and
 * layoutSubviews() works out the frames. The two meet in circle_, which shifts the mark and,
 * through it, the title. Subviews are made in the constructor, so a new cell can be configured at
 * once.
 */
#include "channels/home/PindaoHomeTopCell.h"

#include "uikit/support/Tint.h"

#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Screen.h"

#include <algorithm>

PindaoHomeTopCell::PindaoHomeTopCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

void PindaoHomeTopCell::initSubviews()
{
    ico_ = std::make_shared<ui::ImageView>();
    if (auto mark = gfx::Image::named(wire("置顶_频道主页.png")))
        ico_->setImage(Tint::imageWithDodurThemeColor(*mark));
    contentView()->addSubview(ico_);

    title_ = std::make_shared<ui::Label>();
    title_->setTextColor(ui::Color::rgb(84, 90, 101));
    title_->setFont(gfx::Font::systemFont(14));
    title_->accessibilityIdentifier = "pinned-row-title";
    contentView()->addSubview(title_);

    lineImgView_ = std::make_shared<ui::ImageView>();
    lineImgView_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    contentView()->addSubview(lineImgView_);
}

void PindaoHomeTopCell::setCircle(bool circle)
{
    circle_ = circle;
    // The flag acts only through layoutSubviews(), so a reused cell needs a new layout to move its
    // mark.
    setNeedsLayout();
}

void PindaoHomeTopCell::configure(const PinnedPostRow& row)
{
    setCircle(row.circle);
    title_->setText(row.title);
    title_->setTextColor(row.locked ? ui::Color::rgb(137, 137, 137) : ui::Color::black());
    // Both visibility flags are written for each row, so a reused cell does not keep the hidden
    // state of its last post.
    setHidden(row.title.empty());
    lineImgView_->setHidden(row.last);
}

void PindaoHomeTopCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // Mark and title share a centre one point below the row's middle: in a 36-point row it is 19,
    // so the mark starts at 10 and the title at 11.5.
    const double centreY = height / 2 + 1;
    constexpr double kIcoWidth = 32;
    constexpr double kIcoHeight = 18;
    constexpr double kTitleHeight = 15;

    const double icoX = circle_ ? 15 : 10;
    ico_->setFrame({icoX, centreY - kIcoHeight / 2, kIcoWidth, kIcoHeight});
    const double titleX = icoX + kIcoWidth + 6;
    const double screenWidth = ui::Screen::main().bounds().width();
    // The title starts 6 points after the mark, at 48 or, for a circle, 53, and ends 10 before the
    // screen's right edge: 320 - 10 - 48 = 262 wide. The maximum keeps a narrow screen from giving
    // a negative width.
    title_->setFrame({titleX, centreY - kTitleHeight / 2, std::max(0.0, screenWidth - 10 - titleX), kTitleHeight});
    lineImgView_->setFrame({10, height - 0.5, std::max(0.0, width - 20), 0.5});
}
