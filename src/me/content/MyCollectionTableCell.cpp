/*
 * Builds the row of a collected post and fills it from a record. The constructor creates, styles
 * and places the views; configure() only replaces texts, the time's colour and the picture, so it
 * can run again when the cell is reused. The head button gets no action here: the owner adds one
 * through head().
 */
#include "me/content/MyCollectionTableCell.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <vector>

// Only the time label depends on the screen: at a width of 375 it runs from 276 to 366, 9 points
// short of the edge.
MyCollectionTableCell::MyCollectionTableCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , headBg_(std::make_shared<ui::ImageView>(ui::Rect{7, 6, 54, 54}))
    , head_(std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{9, 8, 50, 50}))
    , name_(std::make_shared<ui::Label>(ui::Rect{75, 15, 150, 16}))
    , msgLabel_(std::make_shared<ui::Label>(ui::Rect{75, 42, 237, 14}))
    , timeLabel_(std::make_shared<ui::Label>(ui::Rect{ui::Screen::main().bounds().width() - 99, 16, 90, 12}))
{
    headBg_->setBackgroundColor(ui::Color::white(1));
    // Half of 54, which makes the ring a circle. The picture is 50 wide with a radius of 25 and
    // starts 2 points further in, so an even 2 points of ring show around it.
    headBg_->setCornerRadius(27);
    headBg_->setBorderWidth(1);
    headBg_->setBorderColor(ui::Color::rgb(227, 227, 227));
    headBg_->setClipsToBounds(true);
    head_->setCornerRadius(25);
    head_->setClipsToBounds(true);
    name_->setFont(gfx::Font::systemFont(15));
    name_->setTextColor(ui::Color::black());
    msgLabel_->setFont(gfx::Font::systemFont(13));
    msgLabel_->accessibilityIdentifier = "collection-row-title";
    name_->accessibilityIdentifier = "member-name";
    msgLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    // The ring sits on the row itself, the picture on the ring.
    addSubview(headBg_);
    addSubview(head_);
    for (const std::shared_ptr<ui::View>& view :
        std::vector<std::shared_ptr<ui::View>>{name_, msgLabel_, timeLabel_})
        contentView()->addSubview(view);
}

void MyCollectionTableCell::configure(const MyCollectionRecord& record)
{
    name_->setText(record.ownerName);
    msgLabel_->setText(record.subject);
    // createTime is still the JSON value the service sent. The text is made from it directly,
    // while the 24-hour check gets it as a number.
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(record.createTime));
    timeLabel_->setTextColor(TimeUtil::is24Inner(base::longLongValue(record.createTime))
            ? ui::Color::rgb(255, 0, 0)
            : ui::Color::rgb(85, 85, 85));
    // If there is no image named "nm", an empty image takes its place as the last argument.
    kits::setBackgroundImage(*head_, ApiUrl::getImageUrlStrFromID(record.imgId, 100), ui::StateNormal,
        gfx::Image::named("nm").value_or(gfx::Image()));
}
