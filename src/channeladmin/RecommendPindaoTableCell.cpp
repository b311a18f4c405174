/*
 * Lays out a row for a recommended channel: picture, name, badge, two counts and a description.
 * The constructor creates the subviews once, with starting frames, through initSubviews. configure
 * then fills them from a channel and can run again on the same cell. It also moves the fan count,
 * the post icon and the post count, because the width of the first decides where the other two go.
 */
#include "channeladmin/public/RecommendPindaoTableCell.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "core/net/ApiUrl.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <initializer_list>

namespace {

const ui::Color kRecommendTitleColour = ui::Color::rgb(50, 55, 62);
const ui::Color kRecommendGrey = ui::Color::rgb(152, 153, 154);

std::shared_ptr<ui::ImageView> recommendRowIcon(const ui::Rect& frame, const char* name)
{
    auto icon = std::make_shared<ui::ImageView>(frame);
    // An image that is not found becomes an empty one, so the row is still built.
    icon->setImage(gfx::Image::named(name).value_or(gfx::Image()));
    return icon;
}

std::shared_ptr<ui::Label> recommendRowLabel(const ui::Rect& frame, double size, const ui::Color& colour)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(colour);
    return label;
}

} // namespace

RecommendPindaoTableCell::RecommendPindaoTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

void RecommendPindaoTableCell::initSubviews()
{
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{9, 9, 70, 70});
    headImageView_->setCornerRadius(4);
    headImageView_->setClipsToBounds(true);
    titleLabel_ = recommendRowLabel({87, 11, 180, 18}, 18, kRecommendTitleColour);
    titleLabel_->accessibilityIdentifier = "channel-name";
    // At the screen's edge, not the row's: a table narrower than the screen still shows it there.
    recommendIco_ = recommendRowIcon(
        {ui::Screen::main().bounds().width() - kBadgeWidth, 0, kBadgeWidth, 18}, wire("推荐Lab_社区.png"));
    fansIco_ = recommendRowIcon({87, 42, 13, 12}, wire("粉丝数Icon.png"));
    fansNum_ = recommendRowLabel({103, 42, 26, 13}, 12, kRecommendGrey);
    topicIco_ = recommendRowIcon({120, 42, 13, 12}, wire("帖数_社区.png"));
    topicNum_ = recommendRowLabel({140, 42, 26, 13}, 12, kRecommendGrey);
    content_ = recommendRowLabel({87, 64, 220, 13}, 12, kRecommendGrey);
    content_->accessibilityIdentifier = "recommended-channel-description";
    // The element type is spelled out because the list mixes image views and labels, which share
    // only the ui::View base.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             headImageView_, titleLabel_, recommendIco_, fansIco_, fansNum_, topicIco_, topicNum_, content_})
        addSubview(view);
}

void RecommendPindaoTableCell::configure(const Pindao& channel)
{
    titleLabel_->setText(channel.name);
    kits::setImage(*headImageView_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(channel.imageId)), 100),
        gfx::Image::named(wire("频道默认图片.png")).value_or(gfx::Image()));
    content_->setText(channel.desc);

    // The order matters: the text is set, sizeToFit measures it, and the next line reads that
    // width. Skipping the measuring on a reused cell would keep the width of the previous
    // channel's count.
    fansNum_->setText(channel.userNum);
    fansNum_->sizeToFit();
    // The cap keeps a long count from pushing the post count further right. A measured width of
    // 30, if within the cap, ends the label at 133, puts the icon at 143 to 156 and starts the
    // post count at 161.
    fansNum_->setFrame({103, 38, std::min(fansNum_->frame().width(), kWidestFansText), 13});
    topicIco_->setFrame({fansNum_->frame().maxX() + 10, 38, 13, 12});
    // The width is fixed at 80, so the text can be set after the frame.
    topicNum_->setFrame({topicIco_->frame().maxX() + 5, 38, 80, 13});
    topicNum_->setText(channel.todayPostNum);
}
