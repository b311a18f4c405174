/*
 * Draws the fans row in two steps: make() builds the views once, and updateWithDic fills them for
 * each record. The layout is worked out from the screen's width: the avatars are set from the
 * right edge, then the caption and count share what is left. Filling changes only texts, images
 * and which avatars are hidden, so a reused cell keeps its frames.
 */
#include "channels/home/HNPPindaoFansCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>

HNPPindaoFansCell::HNPPindaoFansCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

// The constructor creates no subviews. A cell made without this step has null labels, which
// updateWithDic would dereference.
std::shared_ptr<HNPPindaoFansCell> HNPPindaoFansCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<HNPPindaoFansCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void HNPPindaoFansCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void HNPPindaoFansCell::initSubviews()
{
    const double width = ui::Screen::main().bounds().width();
    // Calls the base version to get past the override below, which would cut the 30 points to 22.
    ui::TableViewCell::setFrame({0, 0, width, kHeight});
    setBackgroundColor(ui::Color::white(1));

    headimage_ = std::make_shared<ui::ImageView>(ui::Rect{12, 7, 16, 16});
    headimage_->setImage(gfx::Image::named(wire("粉丝数Icon.png")).value_or(gfx::Image()));
    headimage_->setCornerRadius(4);
    headimage_->setClipsToBounds(true);
    contentView()->addSubview(headimage_);

    // Left to right, ending 12 points from the row's right edge.
    const double gap = 6;
    // On a screen 375 wide this is 375 - 12 - 72 - 12 = 279; the avatars start at 279, 309 and
    // 339, and the last ends at 363.
    double x = width - 12 - 3 * kAvatarSize - 2 * gap;

    // The caption as wide as its words, the count right after it; a caption that would crowd the
    // count out shrinks.
    const double captionX = 34;
    const double countRoom = 60;
    fanceLabel_ = std::make_shared<ui::Label>(ui::Rect{captionX, 7, 70, 16});
    fanceLabel_->setFont(gfx::Font::systemFont(14));
    fanceLabel_->setTextColor(Tint::themeColorOrDefault());
    fanceLabel_->setText(localized("频道粉丝"));
    fanceLabel_->adjustsFontSizeToFitWidth = true;
    fanceLabel_->minimumScaleFactor = 0.7;
    // Rounded up so a fraction of a point does not shrink the text. At 375 the limit is 279 - 8 -
    // 34 - 60 = 177, so a caption 56 wide keeps its size; the limit stops at 0 on a very narrow
    // screen.
    const double captionWidth = std::min(
        std::ceil(fanceLabel_->sizeThatFits({0, 0}).width), std::max(0.0, x - 8 - captionX - countRoom));
    fanceLabel_->setFrame({captionX, 7, captionWidth, 16});
    LabelSize::growToShowLetters(*fanceLabel_);
    contentView()->addSubview(fanceLabel_);

    // Read from the caption's final frame, so it must come after the caption has been fitted.
    const double countX = fanceLabel_->frame().maxX() + 2;
    fanceCountLabel_ = std::make_shared<ui::Label>(ui::Rect{countX, 7, std::max(0.0, x - 8 - countX), 16});
    fanceCountLabel_->setFont(gfx::Font::systemFont(14));
    fanceCountLabel_->setTextColor(ui::Color::white(2.0 / 3.0));
    contentView()->addSubview(fanceCountLabel_);

    // Goes through the members' addresses so that one loop creates all three, left to right. They
    // stay hidden until a record brings fans.
    for (auto* avatar : {&fanceLeft_, &fanceMiddel_, &fanceRight_}) {
        *avatar = std::make_shared<ui::ImageView>(
            ui::Rect{x, (kHeight - kAvatarSize) / 2, kAvatarSize, kAvatarSize});
        (*avatar)->setCornerRadius(kAvatarSize / 2);
        (*avatar)->setClipsToBounds(true);
        (*avatar)->setBorderWidth(0.5);
        (*avatar)->setBorderColor(ui::Color::rgb(200, 200, 200));
        (*avatar)->setHidden(true);
        contentView()->addSubview(*avatar);
        x += kAvatarSize + gap;
    }
}

void HNPPindaoFansCell::setFrame(const ui::Rect& frame)
{
    // A row of 45 gives a cell of 37. Callers must pass the full row height: handing the cell its
    // own frame back would take off another 8.
    ui::Rect inset = frame;
    inset.size.height = std::max(0.0, frame.size.height - kBottomGap);
    ui::TableViewCell::setFrame(inset);
}

void HNPPindaoFansCell::updateWithDic(const base::Json& dic)
{
    // This number comes from the record and not from the list, which may hold fewer fans.
    fanceCountLabel_->setText("(" + base::stringValue(dic, "user_num") + ")");

    // Anything but an array reads as no fans.
    const base::Json* list = base::find(dic, "fansList");
    const std::size_t count = list && list->is_array() ? std::min<std::size_t>(list->size(), 3) : 0;

    // The avatars fill from the right: one fan takes the right slot, two the middle and right.
    const std::array<ui::ImageView*, 3> slots = {fanceLeft_.get(), fanceMiddel_.get(), fanceRight_.get()};
    // With two fans firstShown is 1: the left slot hides, the middle takes fan 0 and the right fan
    // 1. With five, count stops at 3 and the first three are shown.
    const std::size_t firstShown = 3 - count;
    const gfx::Image placeholder = gfx::Image::named("nm.png").value_or(gfx::Image());
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        ui::ImageView& avatar = *slots[slot];
        // Set both ways on every fill, so a reused cell neither keeps an old avatar nor leaves a
        // new one hidden.
        avatar.setHidden(slot < firstShown);
        if (slot < firstShown)
            continue;
        const base::Json& fan = (*list)[slot - firstShown];
        kits::setImage(avatar,
            ApiUrl::getImageUrlStrFromID(base::longLongValue(fan, "tx_id"), kAvatarImageWidth), placeholder);
    }
}
