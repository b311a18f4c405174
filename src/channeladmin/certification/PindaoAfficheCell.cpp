/*
 * Draws the two kinds of notice row. PindaoAfficheCell pairs a fixed icon with a notice's subject,
 * through views made on first use and placed in layoutSubviews. AfficheTipCell uses the built-in
 * text label instead and swaps its sentence depending on whether the channel has a name.
 */
#include "channeladmin/certification/PindaoAfficheCell.h"

#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "gfx/Image.h"

#include <algorithm>

PindaoAfficheCell::PindaoAfficheCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

const std::shared_ptr<ui::ImageView>& PindaoAfficheCell::iconView()
{
    if (!iconView_) {
        iconView_ = std::make_shared<ui::ImageView>();
        iconView_->setImage(gfx::Image::named(wire("3.0_公告.png")).value_or(gfx::Image()));
        contentView()->addSubview(iconView_);
    }
    return iconView_;
}

const std::shared_ptr<ui::Label>& PindaoAfficheCell::contentLabel()
{
    if (!contentLabel_) {
        contentLabel_ = std::make_shared<ui::Label>();
        contentLabel_->setTextColor(ui::Color::rgb(35, 35, 35));
        contentLabel_->accessibilityIdentifier = "notice-row-subject";
        // A longer notice shrinks to keep its words on the row.
        contentLabel_->adjustsFontSizeToFitWidth = true;
        contentLabel_->minimumScaleFactor = 0.75;
        contentView()->addSubview(contentLabel_);
    }
    return contentLabel_;
}

void PindaoAfficheCell::setItem(afficheModel item)
{
    item_ = std::move(item);
    contentLabel()->setText(item_.subject);
    // Called for its side effect: it makes the icon if the row has none yet. The picture is the
    // same for every notice, so there is nothing to set.
    iconView();
    setNeedsLayout();
}

void PindaoAfficheCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    iconView()->setFrame({15, 9, 24, 24});
    const double x = iconView()->frame().maxX() + 15;
    // The label starts at 15 + 24 + 15 = 54 and takes the rest of the width. A content view
    // narrower than 54 gives a width of 0, not a negative one.
    contentLabel()->setFrame({x, 0, std::max(0.0, bounds.width() - x), bounds.height()});
}

AfficheTipCell::AfficheTipCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    textLabel()->setFont(gfx::Font::systemFont(15));
    // A language's longer hint shrinks to the row.
    textLabel()->adjustsFontSizeToFitWidth = true;
    textLabel()->minimumScaleFactor = 0.7;
}

void AfficheTipCell::configure(const std::string& channelName)
{
    // Without a name a separate sentence is used, so no gap is left where the name would stand.
    if (channelName.empty()) {
        textLabel()->setText(localized("发布公告，说明认证的条件"));
        return;
    }
    textLabel()->setText(localizedFilled("发布公告，说明认证%@的条件", {channelName}));
}
