/*
 * Draws one segment as a title with an optional red dot and an optional badge beside it. The
 * labels are created on first use, and the title must come first because its opaque background
 * would cover the others. Configuring a cell sets the texts and places the dot at once, while the
 * badge is placed in the layout pass. Both positions are worked out from the middle of the cell
 * and half the title's width.
 */
#include "uikit/screens/PXSegmentBarItem.h"

#include "gfx/TextMeasure.h"

#include <algorithm>

PXSegmentBarItem::PXSegmentBarItem()
{
    setBackgroundColor(ui::Color::rgb(225, 226, 229));
}

std::shared_ptr<ui::Label> PXSegmentBarItem::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ui::Label>(contentView()->bounds());
        titleLabel_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        titleLabel_->setBackgroundColor(ui::Color::rgb(255, 255, 255));
        titleLabel_->setTextColor(normalTitleColor());
        titleLabel_->setFont(gfx::Font::systemFont(14));
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        // A title longer than its share of the bar ("Community Channel") shrinks rather than lose its end.
        titleLabel_->adjustsFontSizeToFitWidth = true;
        titleLabel_->minimumScaleFactor = 0.7;
        contentView()->addSubview(titleLabel_);
    }
    return titleLabel_;
}

std::shared_ptr<ui::Label> PXSegmentBarItem::redLabel()
{
    if (!redLabel_) {
        redLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 6, 6));
        redLabel_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
        redLabel_->setCornerRadius(4);
        redLabel_->setClipsToBounds(true);
        redLabel_->setHidden(true);
        contentView()->addSubview(redLabel_);
    }
    return redLabel_;
}

std::shared_ptr<ui::Label> PXSegmentBarItem::badgeLabel()
{
    if (!badgeLabel_) {
        // Over the title, whose background is opaque.
        titleLabel();
        badgeLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, kBadgeHeight, kBadgeHeight));
        badgeLabel_->setBackgroundColor(ui::Color::rgb(255, 59, 48));
        badgeLabel_->setTextColor(ui::Color::white(1));
        badgeLabel_->setFont(gfx::Font::systemFont(11));
        badgeLabel_->setTextAlignment(gfx::TextAlignment::Center);
        badgeLabel_->setCornerRadius(kBadgeHeight / 2);
        badgeLabel_->setClipsToBounds(true);
        badgeLabel_->setHidden(true);
        badgeLabel_->accessibilityIdentifier = "segment-badge";
        contentView()->addSubview(badgeLabel_);
    }
    return badgeLabel_;
}

void PXSegmentBarItem::setBadgeValue(const std::string& value)
{
    // An empty value builds no badge where there was none. A cell that already has one goes on, so
    // that a value from an earlier configuration is cleared and hidden.
    if (value.empty() && !badgeLabel_)
        return;
    auto badge = badgeLabel();
    badge->setText(value);
    badge->setHidden(value.empty());
    // The badge's width depends on its text, so each new value needs another layout pass.
    setNeedsLayout();
}

void PXSegmentBarItem::configure(const SegmentItem& item)
{
    titleLabel()->setText(item.title);
    // The dot sits at the title's top right.
    auto dot = redLabel();
    // Measured at the title's full size of 14, so this font has to match the one set in
    // titleLabel().
    const ui::Size text = gfx::measureText(titleLabel()->laidOutText(), gfx::Font::systemFont(14), {0, 0});
    // The content view fills the cell once laid out; the cell's own bounds hold already.
    const ui::Rect content = bounds();
    // A shrunk title is no wider than its cell.
    const double textWidth = std::min(text.width, content.width());
    // In a cell 100 by 40 with a title 40 by 16, the dot's left edge is 50 + 20 + 2 = 72 and its
    // top is 20 - 8 - 4 = 8.
    dot->setFrame({content.width() / 2 + textWidth / 2 + 2, content.height() / 2 - text.height / 2 - 4,
        dot->frame().width(), dot->frame().height()});
    // Set on every call in both directions, so a cell configured again does not keep an earlier
    // dot.
    dot->setHidden(!item.dot);
    setBadgeValue(item.badge);
}

void PXSegmentBarItem::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    // Leaves early when there is no visible badge, which spares the text measuring below.
    if (!badgeLabel_ || badgeLabel_->isHidden())
        return;
    const ui::Rect content = contentView()->bounds();
    // Capped at the cell's width because a longer title shrinks to fit.
    const double title
        = std::min(content.width(), gfx::textWidth(titleLabel()->laidOutText(), titleLabel()->font()));
    // Text 20 wide gives a badge 28 wide, 4 points of room on each side. Short text falls back to
    // the badge's height, which with the corner radius of half that height makes a circle.
    const double width
        = std::max(kBadgeHeight, gfx::textWidth(badgeLabel_->laidOutText(), badgeLabel_->font()) + 8);
    // For a title 40 wide in a cell 100 wide the badge starts at 50 + 20 + 4 = 74, and it is
    // centred vertically.
    badgeLabel_->setFrame(
        {content.width() / 2 + title / 2 + 4, (content.height() - kBadgeHeight) / 2, width, kBadgeHeight});
}
