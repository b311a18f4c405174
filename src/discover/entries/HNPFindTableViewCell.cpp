/*
 * Builds a row's views once, then fills and places them as entries are set. The constructor makes
 * the icon, the labels and the red spot; setModel later writes an entry into them and asks for
 * layout; layoutSubviews works out the frames from left to right, since the title's width decides
 * where the spot and the caption begin. The icon's last address is kept between calls, so an
 * unchanged icon is not requested again.
 */
#include "discover/entries/HNPFindTableViewCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

constexpr double kIconSide = 28;
constexpr double kRedSpot = 8;

} // namespace

HNPFindTableViewCell::HNPFindTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    auto content = contentView();
    imageIcon_ = std::make_shared<ui::ImageView>(ui::Rect{15, 9, kIconSide, kIconSide});
    imageIcon_->setContentMode(ui::ContentMode::ScaleAspectFill);
    content->addSubview(imageIcon_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextColor(gfx::Color::rgb(50, 50, 50));
    titleLabel_->accessibilityIdentifier = "discover-entry-name";
    content->addSubview(titleLabel_);
    moreContentLabel_ = std::make_shared<ui::Label>();
    moreContentLabel_->setFont(gfx::Font::systemFont(13));
    moreContentLabel_->setTextColor(gfx::Color::rgb(153, 153, 153));
    moreContentLabel_->setTextAlignment(gfx::TextAlignment::Right);
    moreContentLabel_->accessibilityIdentifier = "discover-entry-caption";
    content->addSubview(moreContentLabel_);
    redLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, kRedSpot, kRedSpot});
    redLabel_->setBackgroundColor(gfx::Color::rgb(255, 59, 48));
    redLabel_->setHidden(true);
    content->addSubview(redLabel_);
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // Has to come after the views are made, because it dereferences redLabel_ and imageIcon_.
    awakeFromNib();
}

void HNPFindTableViewCell::awakeFromNib()
{
    setBounds({0, 0, ui::Screen::main().size().width, 64});
    // Half of the spot's side, 8 / 2 = 4, turns the square into a disc.
    redLabel_->setCornerRadius(redLabel_->frame().width() / 2);
    redLabel_->setClipsToBounds(true);
    imageIcon_->setCornerRadius(3);
    imageIcon_->setClipsToBounds(true);
}

void HNPFindTableViewCell::setModel(const HNPFindCellModel& model)
{
    model_ = model;
    // The picture is requested at twice the view's width, 28 * 2 = 56. The frame given in the
    // constructor makes this hold before the first layout too.
    const std::string url = ApiUrl::getImageUrlStrFromID(
        base::longLongValue(base::Json(model.img_id)), static_cast<int32_t>(imageIcon_->frame().width() * 2));
    if (url != iconUrl_) {
        iconUrl_ = url;
        kits::setImage(*imageIcon_, url, gfx::Image::named("nm.png").value_or(gfx::Image()));
    }
    titleLabel_->setText(QLLocalizable::localizedString(model.name));
    moreContentLabel_->setText(QLLocalizable::localizedString(model.title));
    redLabel_->setHidden(!model.isShowRedSpot());
    setNeedsLayout();
}

void HNPFindTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double height = contentView()->bounds().height();
    imageIcon_->setFrame({15, (height - kIconSide) / 2, kIconSide, kIconSide});
    const double titleX = imageIcon_->frame().maxX() + 12;
    // In a content view 320 wide the title starts at 15 + 28 + 12 = 55 and gets at most 160 - 55 =
    // 105, so a long name stops at the middle.
    const double titleWidth = std::min(titleLabel_->sizeThatFits({width, height}).width, width / 2 - titleX);
    titleLabel_->setFrame({titleX, 0, titleWidth, height});
    redLabel_->setFrame({titleLabel_->frame().maxX() + 4, height / 2 - 10, kRedSpot, kRedSpot});
    const double moreX = redLabel_->frame().maxX() + 8;
    // With the title ending at 160, the spot covers 164 to 172, and the caption starts at 180 and
    // is 320 - 180 - 8 = 132 wide. The max keeps a narrow cell from giving it a negative width.
    moreContentLabel_->setFrame({moreX, 0, std::max(0.0, width - moreX - 8), height});
}
