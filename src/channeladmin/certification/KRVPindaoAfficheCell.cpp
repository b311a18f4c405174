/*
 * Fills and lays out one row for an application: round head picture, name, friendly time and a
 * picture of its state. Each accessor makes its view on first use and adds it to the content view,
 * so setItem and layoutSubviews can run in either order. setItem writes the model into the views,
 * and layoutSubviews places them from the row's bounds alone.
 */
#include "channeladmin/public/KRVPindaoAfficheCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

KRVPindaoAfficheCell::KRVPindaoAfficheCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

const std::shared_ptr<ui::Button>& KRVPindaoAfficheCell::iconView()
{
    if (!iconView_) {
        iconView_ = ui::Button::make(ui::ButtonType::Custom);
        // Half of the 40-point side set in layoutSubviews, which makes the head a circle; change
        // the two together.
        iconView_->setCornerRadius(20);
        iconView_->setClipsToBounds(true);
        contentView()->addSubview(iconView_);
    }
    return iconView_;
}

const std::shared_ptr<ui::Label>& KRVPindaoAfficheCell::nameLaabel()
{
    if (!nameLaabel_) {
        nameLaabel_ = std::make_shared<ui::Label>();
        contentView()->addSubview(nameLaabel_);
    }
    return nameLaabel_;
}

const std::shared_ptr<ui::Label>& KRVPindaoAfficheCell::timeLabel()
{
    if (!timeLabel_) {
        timeLabel_ = std::make_shared<ui::Label>();
        timeLabel_->setFont(gfx::Font::systemFont(15));
        timeLabel_->setTextColor(ui::Color::rgb(125, 125, 125));
        contentView()->addSubview(timeLabel_);
    }
    return timeLabel_;
}

const std::shared_ptr<ui::ImageView>& KRVPindaoAfficheCell::stateView()
{
    if (!stateView_) {
        stateView_ = std::make_shared<ui::ImageView>();
        contentView()->addSubview(stateView_);
    }
    return stateView_;
}

// A null item returns at once, so the row keeps the item and views it had.
void KRVPindaoAfficheCell::setItem(std::shared_ptr<applyModel> item)
{
    if (!item)
        return;
    item_ = std::move(item);

    // The whole picture fills the round head: an image would show at its pixel size, cut to its middle.
    kits::setBackgroundImage(*iconView(), ApiUrl::getImageUrlStrFromID(base::longLongValue(item_->tx_id)));
    // A null name becomes empty text, which also clears the name left by the row's earlier item.
    nameLaabel()->setText(item_->user_name.is_null() ? std::string() : base::stringValue(item_->user_name));
    timeLabel()->setText(TimeUtil::getFriendlyTime(item_->creat_time_i));

    // An unknown state shows nothing: a reused row must not keep another application's state.
    const char* stateImage = nullptr;
    switch (base::intValue(item_->auth_status)) {
    case 0:
        stateImage = wire("3.0_审核中.png");
        break;
    case 1:
        stateImage = wire("3.0_通过.png");
        break;
    case 2:
        stateImage = "3.0_fail.png";
        break;
    default:
        break;
    }
    // A picture that can't be found ends as an empty image, just like an unknown state.
    stateView()->setImage(stateImage ? gfx::Image::named(stateImage).value_or(gfx::Image()) : gfx::Image());
}

void KRVPindaoAfficheCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    iconView()->setFrame({15, 10, 40, 40});
    // Reads the member directly, which is fine only because the accessor on the line before has
    // made the button. The text column starts at 15 + 40 + 15 = 70.
    const double nameX = iconView_->frame().maxX() + 15;
    nameLaabel()->setFrame({nameX, 10, 100, 20});
    timeLabel()->setFrame({nameX, 30, 150, 20});
    const double side = height - 10;
    // The square ends at the right edge, since its x equals width minus side: a row 320 wide and
    // 60 high gives side 50 and x 270.
    stateView()->setFrame({width - height + 10, 0, side, side});
}
