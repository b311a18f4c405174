/*
 * Builds and fills one followed-channel row: head image, unread badge over its corner, name,
 * description and time. The subviews are created once, in initSubviews(), and setModel() then
 * overwrites what they show, so a reused cell carries nothing over from its last row. Their frames
 * are fixed at creation from the main screen's width; the badge alone is laid out again, for each
 * new title. make() joins construction and view building, and the table's registration goes
 * through it.
 */
#include "channels/follow/HNPFollowViewCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// Also the badge's smallest width, and its corner radius is half of this, so a short count gives a
// full circle.
constexpr double kBadgeHeight = 16;
const ui::Color kPinnedBackground = ui::Color::rgb(223, 223, 223);

} // namespace

// Leaves the subview pointers null. setModel() dereferences them, so a cell must have been through
// initSubviews() first, as make() ensures.
HNPFollowViewCell::HNPFollowViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<HNPFollowViewCell> HNPFollowViewCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<HNPFollowViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void HNPFollowViewCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void HNPFollowViewCell::initSubviews()
{
    const double width = ui::Screen::main().bounds().width();
    // Names the base class on purpose: the override would trim half a point, and the starting
    // frame is the full 64.
    ui::TableViewCell::setFrame({0, 0, width, kHeight});
    setBackgroundColor(ui::Color::white(1));

    // Centred in the row: y = (64 - 46) / 2 = 9, with the right edge at 12 + 46 = 58.
    headIcon_
        = std::make_shared<ui::ImageView>(ui::Rect{12, (kHeight - kHeadSize) / 2, kHeadSize, kHeadSize});
    headIcon_->setCornerRadius(11);
    headIcon_->setClipsToBounds(true);
    headIcon_->setBorderWidth(0.5);
    headIcon_->setBorderColor(ui::Color::rgb(200, 200, 200));
    contentView()->addSubview(headIcon_);

    bdageBtn_ = ui::Button::make();
    bdageBtn_->setCornerRadius(kBadgeHeight / 2);
    bdageBtn_->setClipsToBounds(true);
    bdageBtn_->setBackgroundColor(ui::Color::rgb(255, 59, 48));
    bdageBtn_->setTitleColor(ui::Color::white(1));
    bdageBtn_->titleLabel()->setFont(gfx::Font::systemFont(11));
    bdageBtn_->setUserInteractionEnabled(false);
    bdageBtn_->setHidden(true);
    contentView()->addSubview(bdageBtn_);

    // Text starts at 12 + 46 + 12 = 70. On a 320-point screen the name is 320 - 70 - 96 = 154 wide
    // and ends at 224, exactly where the time label begins.
    const double textLeft = 12 + kHeadSize + 12;
    pindaoName_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 12, width - textLeft - 96, 20});
    pindaoName_->setFont(gfx::Font::systemFont(16));
    pindaoName_->setTextColor(ui::Color::rgb(51, 51, 51));
    pindaoName_->accessibilityIdentifier = "channel-name";
    contentView()->addSubview(pindaoName_);

    pindaoDesc_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 36, width - textLeft - 12, 16});
    pindaoDesc_->setFont(gfx::Font::systemFont(13));
    pindaoDesc_->setTextColor(ui::Color::rgb(137, 137, 137));
    pindaoDesc_->accessibilityIdentifier = "channel-description";
    contentView()->addSubview(pindaoDesc_);

    pindaoTime_ = std::make_shared<ui::Label>(ui::Rect{width - 96, 14, 84, 14});
    pindaoTime_->setFont(gfx::Font::systemFont(11));
    pindaoTime_->setTextColor(ui::Color::rgb(170, 170, 170));
    pindaoTime_->setTextAlignment(gfx::TextAlignment::Right);
    contentView()->addSubview(pindaoTime_);
}

void HNPFollowViewCell::setFrame(const ui::Rect& frame)
{
    ui::Rect inset = frame;
    // A 64-point row becomes 63.5; the lower bound keeps a zero height from turning negative.
    inset.size.height = std::max(0.0, frame.size.height - 0.5);
    ui::TableViewCell::setFrame(inset);
}

void HNPFollowViewCell::setModel(const HNPFollowViewCellModel& model)
{
    model_ = model;

    // The picture is asked for at two pixels per point: 46 points give 92.
    const auto pixels = static_cast<int32_t>(std::lround(headIcon_->frame().width() * 2));
    kits::setImage(*headIcon_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(model_.img_id)), pixels),
        gfx::Image::named("nm.png").value_or(gfx::Image()));

    // The number decides, but the text is what is shown: "99" appears as it is, 100 and above
    // become "...", and 0 hides the badge.
    const int unread = base::intValue(base::Json(model_.unread_cnt));
    bdageBtn_->setTitle(unread >= 100 ? "..." : model_.unread_cnt);
    bdageBtn_->setHidden(unread == 0);
    // Has to follow setTitle(), because the width is measured from the new title.
    layoutBadge();

    pindaoName_->setText(QLLocalizable::localizedString(model_.title));
    pindaoDesc_->setText(model_.desc.empty() ? localized("一件美好的事情即将发生") : model_.desc);

    // Set for both states, so that a cell reused from a pinned row turns white again.
    const ui::Color background = model_.top_pindao ? kPinnedBackground : ui::Color::white(1);
    setBackgroundColor(background);
    contentView()->setBackgroundColor(background);

    // create_time wins when it is at least 1, otherwise ios7time is used. With both below 1 the
    // label is hidden, so the text formatted from an empty time is not seen.
    const long long iosTime = base::longLongValue(base::Json(model_.ios7time));
    if (model_.create_time >= 1)
        pindaoTime_->setText(TimeUtil::getFriendlySimpleTime(model_.create_time));
    else
        pindaoTime_->setText(TimeUtil::getFriendlySimpleTime(iosTime));
    pindaoTime_->setHidden(model_.create_time < 1 && iosTime < 1);
}

// The badge grows with its text and sits on the head image's top right corner.
void HNPFollowViewCell::layoutBadge()
{
    const double textWidth = bdageBtn_->titleLabel()->sizeThatFits({200, kBadgeHeight}).width;
    // Text 20.3 wide gives 21 + 8 = 29; text 7 wide gives 15, raised to 16.
    const double width = std::max(kBadgeHeight, std::ceil(textWidth) + 8);
    const ui::Rect head = headIcon_->frame();
    // The badge's centre stays 2 points left of the image's right edge: at width 16, x = 58 - 8 -
    // 2 = 48 and y = 9 - 5 = 4.
    bdageBtn_->setFrame({head.maxX() - width / 2 - 2, head.y() - 5, width, kBadgeHeight});
}
