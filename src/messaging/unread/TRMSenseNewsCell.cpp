#include "messaging/unread/TRMSenseNewsCell.h"

#include "richtext/core/Extention.h"
#include "uikit/text/LabelSize.h"

#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"

#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const ui::Color kLine = ui::Color::rgb(230, 230, 230);
constexpr double kIconSize = 26;
constexpr double kBadgeRight = 15;

std::shared_ptr<ui::Label> label(double size, const ui::Color& colour)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(colour);
    return made;
}

std::shared_ptr<ui::View> line()
{
    auto made = std::make_shared<ui::View>();
    made->setBackgroundColor(kLine);
    return made;
}

double textWidth(const ui::Label& label)
{
    return std::ceil(gfx::textWidth(label.laidOutText(), label.font()));
}

// The badge 15 points from the content's right edge, vertically centred.
void placeBadge(TRMTipNewLabel& badge, const ui::Rect& bounds)
{
    const ui::Rect frame = badge.frame();
    badge.setFrame({bounds.width() - kBadgeRight - frame.width(), (bounds.height() - frame.height()) / 2,
        frame.width(), frame.height()});
}

} // namespace

TRMSenseNewsCell::TRMSenseNewsCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::white(1));
    auto content = contentView();
    icon_ = std::make_shared<ui::ImageView>();
    icon_->setCornerRadius(3);
    icon_->setClipsToBounds(true);
    content->addSubview(icon_);
    title_ = label(15, ui::Color::rgb(35, 35, 35));
    content->addSubview(title_);
    badge_ = std::make_shared<TRMTipNewLabel>();
    content->addSubview(badge_);
    separator_ = line();
    addSubview(separator_);
    auto arrow
        = std::make_shared<ui::ImageView>(gfx::Image::named(wire("3.0-箭头.png")).value_or(gfx::Image()));
    arrow->setFrame({0, 0, 6, 11});
    setAccessoryView(arrow);
}

void TRMSenseNewsCell::setIcon(const std::string& imageName)
{
    icon_->setImage(gfx::Image::named(imageName).value_or(gfx::Image()));
}

void TRMSenseNewsCell::setTitle(const std::string& title)
{
    title_->setText(title);
    setNeedsLayout();
}

void TRMSenseNewsCell::setUnreadCount(int32_t count)
{
    unreadCount_ = count;
    badge_->setNum(count);
    placeBadge(*badge_, contentView()->bounds());
}

void TRMSenseNewsCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double height = std::min(content.height(), cellHeight());
    icon_->setFrame({15, (height - kIconSize) / 2, kIconSize, kIconSize});
    const double titleX = icon_->frame().maxX() + 10;
    title_->setFrame({titleX, 0, textWidth(*title_), height});
    placeBadge(*badge_, {0, 0, content.width(), height});
    separator_->setFrame({titleX, height - 0.5, bounds().width() - titleX, 0.5});
}

TRMSenseNewsCell2::TRMSenseNewsCell2()
    : TRMSenseNewsCell(kReuseIdentifier)
{
    auto content = contentView();
    avatar_ = std::make_shared<ui::ImageView>();
    avatar_->setHidden(true);
    content->addSubview(avatar_);
    name_ = label(15, ui::Color::rgb(35, 35, 35));
    content->addSubview(name_);
    msg_ = label(12, ui::Color::rgb(153, 153, 153));
    msg_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    content->addSubview(msg_);
    time_ = label(12, ui::Color::rgb(153, 153, 153));
    content->addSubview(time_);
}

void TRMSenseNewsCell2::setFrame(const ui::Rect& frame)
{
    TRMSenseNewsCell::setFrame(
        {frame.origin.x, frame.origin.y, frame.width(), TRMSenseNewsCell::cellHeight()});
}

TRMChatMsgCell::TRMChatMsgCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(ui::Color::white(1));
    auto content = contentView();
    avatar_ = ui::Button::make(ui::ButtonType::Custom, {15, 13, 40, 40});
    avatar_->setCornerRadius(20);
    avatar_->setClipsToBounds(true);
    avatar_->setBorderWidth(0.5);
    avatar_->setBorderColor(ui::Color::rgb(200, 200, 200));
    content->addSubview(avatar_);
    name_ = label(15, ui::Color::rgb(35, 35, 35));
    content->addSubview(name_);
    msg_ = label(12, ui::Color::rgb(153, 153, 153));
    msg_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    msg_->accessibilityIdentifier = "conversation-row-message";
    content->addSubview(msg_);
    time_ = label(12, ui::Color::rgb(153, 153, 153));
    time_->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(time_);
    badge_ = std::make_shared<TRMTipNewLabel>();
    content->addSubview(badge_);
    separator_ = line();
    addSubview(separator_);
}

void TRMChatMsgCell::show(const ConversationRow& row)
{
    // The whole picture fills the head, as in the conversation: an image would show at its pixel size, cut.
    kits::setBackgroundImage(*avatar_, ApiUrl::getImageUrlStrFromID(row.txId, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
    avatar_->setTag(static_cast<int>(
        std::clamp<int64_t>(row.uid, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    name_->setText(row.name);
    msg_->setAttributedText(Extention::stringWithText(row.msg));
    time_->setText(TimeUtil::getFriendlySimpleTime(static_cast<long long>(row.time)));
    badge_->setNum(static_cast<int32_t>(std::clamp<int64_t>(row.msgNew, 0, 1000)));
    setNeedsLayout();
}

void TRMChatMsgCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double x = avatar_->frame().maxX() + 15;
    const double nameHeight = std::ceil(name_->font().lineHeight());
    name_->setFrame({x, 13, std::min(textWidth(*name_), content.width() - x - 15), nameHeight});
    const gfx::Size timeSize
        = gfx::measureText(time_->laidOutText(), time_->font(), {100, 0}, {.lineLimit = 1});
    // Room for letters whose ink reaches past their advance ("J").
    const double timeWidth = std::ceil(timeSize.width) + 2;
    const double msgY = name_->frame().maxY() + 10;
    const double lineHeight = std::ceil(msg_->font().lineHeight());
    msg_->setFrame({x, msgY, std::max(0.0, content.width() - x - 30 - timeWidth), lineHeight});
    // The row spans the screen: its right edge is the screen's.
    time_->setFrame(
        {content.width() - 15 - timeWidth, msgY, timeWidth, std::ceil(std::min(20.0, timeSize.height))});
    // A face in the message and Tibetan's taller letters take their height (measured without a
    // height limit above, a time in taller letters is not left out).
    LabelSize::growToShowLetters(*msg_);
    LabelSize::growToShowLetters(*time_);
    placeBadge(*badge_, content);
    separator_->setFrame({x, bounds().height() - 0.5, bounds().width() - x, 0.5});
}
