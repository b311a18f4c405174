/*
 * Builds and fills the three kinds of row on the friends page: the function row, a group header
 * and a member. Constructors create the subviews once with their fixed fonts and colours;
 * registerIn gives the table a factory for them, and configure then fills a cell for whichever row
 * it shows. Since cells are reused, configure has to set again whatever an earlier row may have
 * changed, including hidden marks, frames and styled text.
 */
#include "social/friends/FriendCells.h"

#include "uikit/text/LabelSize.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// A member row's id line: its frame by design.
const ui::Rect kDescFrame{75, 42, 237, 14};

} // namespace

// The corner radius is half the width, so the mark is round only for a square frame: 9 by 9 gets a
// radius of 4.5.
std::shared_ptr<ui::Button> makeNewsTips(ui::Rect frame)
{
    auto tips = ui::Button::make(ui::ButtonType::Custom, frame);
    tips->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    tips->setCornerRadius(frame.width() / 2);
    tips->setClipsToBounds(true);
    // The mark is a button by type but only decoration here; a tap on it is left to the row
    // beneath.
    tips->setUserInteractionEnabled(false);
    tips->setHidden(true);
    return tips;
}

// Both texts start at x 58 and end 32 points before the right edge, which leaves 4 points before
// the red mark at width - 28.
FriendFuncItemCell::FriendFuncItemCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().bounds().width();
    imgView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 9, 35, 35});
    addSubview(imgView_);
    tipsLabel_ = std::make_shared<ui::Label>(ui::Rect{58, 9, width - 90, 18});
    tipsLabel_->setFont(gfx::Font::systemFont(15));
    tipsLabel_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(tipsLabel_);
    descText_ = std::make_shared<ui::Label>(ui::Rect{58, 30, width - 90, 14});
    descText_->setFont(gfx::Font::systemFont(12));
    descText_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(descText_);
    newsTips_ = makeNewsTips({width - 28, 22, 9, 9});
    addSubview(newsTips_);
}

void FriendFuncItemCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<FriendFuncItemCell>(id); });
}

// Texts are set before the labels are grown, because the growth depends on the letters shown. The
// mark is set both ways, so a reused cell does not keep the state of its former row.
void FriendFuncItemCell::configure(const FriendFuncRow& row)
{
    const FriendHeader& header = row.header;
    tipsLabel_->setText(header.title);
    descText_->setText(header.desc);
    // Tibetan's taller letters take their height.
    LabelSize::growToShowLetters(*tipsLabel_);
    LabelSize::growToShowLetters(*descText_);
    imgView_->setImage(gfx::Image::named(header.img).value_or(gfx::Image()));
    newsTips_->setHidden(!row.requestsPending);
}

FriendTabCell::FriendTabCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().bounds().width();
    setBackgroundColor(ui::Color::rgb(245, 245, 247));
    arrowImg_ = std::make_shared<ui::ImageView>(ui::Rect{11, 19, 11, 9});
    addSubview(arrowImg_);
    label_ = std::make_shared<ui::Label>(ui::Rect{32, 13, width - 80, 19});
    label_->setFont(gfx::Font::systemFont(15));
    label_->setTextColor(ui::Color::rgb(51, 51, 51));
    addSubview(label_);
    newsTips_ = makeNewsTips({width - 28, 18, 9, 9});
    newsTips_->accessibilityIdentifier = "friend-group-news";
    addSubview(newsTips_);
}

void FriendTabCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<FriendTabCell>(id); });
}

// A group without a header shows an empty title and no mark instead of failing on the null
// pointer.
void FriendTabCell::configure(const FriendDataItem& group)
{
    label_->setText(group.header ? group.header->title : std::string());
    LabelSize::growToShowLetters(*label_);
    // The two arrows have swapped sizes, 9 by 11 open and 11 by 9 closed, so the frame changes
    // with the image. Both frames are centred on x 16.5 and end at y 28, which keeps the arrow
    // from jumping when the group is toggled.
    if (group.showFlag) {
        arrowImg_->setImage(gfx::Image::named(wire("展开_通讯录.png")).value_or(gfx::Image()));
        arrowImg_->setFrame({12, 17, 9, 11});
    } else {
        arrowImg_->setImage(gfx::Image::named(wire("收缩_通讯录.png")).value_or(gfx::Image()));
        arrowImg_->setFrame({11, 19, 11, 9});
    }
    newsTips_->setHidden(!group.header || group.header->news == 0);
}

FriendItemCell::FriendItemCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    initSubviews();
}

void FriendItemCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<FriendItemCell>(id); });
}

void FriendItemCell::initSubviews()
{
    // A radius of 27, half of 54, makes the ring a circle.
    headBg_ = std::make_shared<ui::ImageView>(ui::Rect{7, 6, 54, 54});
    headBg_->setBackgroundColor(ui::Color::white(1));
    headBg_->setCornerRadius(27);
    headBg_->setBorderWidth(1);
    headBg_->setBorderColor(ui::Color::rgb(200, 200, 200));
    headBg_->setClipsToBounds(true);
    addSubview(headBg_);

    imgView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 50, 50});
    // The ring's centre is (34, 33), so the 50-point head lands at (9, 8) with 2 points left
    // around it, one of them the ring's border. The ring needs its frame before this line.
    imgView_->setCenter(headBg_->center());
    imgView_->setCornerRadius(25);
    imgView_->setClipsToBounds(true);
    addSubview(imgView_);

    // As high as its font's line, centred where a 16-point label at y 15 would be: a bracket of the
    // new mark reaches past 16 points.
    const gfx::Font titleFont = gfx::Font::systemFont(15);
    // A line height of 17.9 gives 18, and y becomes 15 + (16 - 18) / 2 = 14: the label grows
    // equally above and below. Below 16 points the height stays 16.
    const double titleHeight = std::max(16.0, std::ceil(titleFont.lineHeight()));
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 15 + (16 - titleHeight) / 2, 150, titleHeight});
    titleLabel_->setFont(titleFont);
    titleLabel_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(titleLabel_);

    descLabel_ = std::make_shared<ui::Label>(kDescFrame);
    descLabel_->setFont(gfx::Font::systemFont(13));
    descLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(descLabel_);
}

void FriendItemCell::configure(const members::FriendMember& member)
{
    if (member.isNew) {
        // The suffix "(new)" is five characters long, and the red range is counted back from the
        // end, so the name's length does not matter: "Li(new)" has length 7 and is red from 2 on.
        // Red is added after the label's own colour, which covers the whole text, so that it
        // prevails on the suffix. Changing the suffix means changing both fives.
        gfx::AttributedString title(member.name + "(new)");
        const gfx::Range all{0, title.length()};
        title.addFont(titleLabel_->font(), all);
        title.addForegroundColor(titleLabel_->textColor(), all);
        title.addForegroundColor(ui::Color::rgb(255, 0, 0), {title.length() - 5, 5});
        titleLabel_->setAttributedText(std::move(title));
    } else {
        // A reused cell may still hold the red-marked text of a new member; it is cleared before
        // the plain name is set.
        titleLabel_->setAttributedText(std::nullopt);
        titleLabel_->setText(member.name);
    }
    descLabel_->setText(localized("用户") + "UID:" + std::to_string(member.uid));
    // Within its design frame, as high as its letters (Tibetan's are taller), a longer word shrinking.
    descLabel_->setFrame(kDescFrame);
    LabelSize::fitOneLine(*descLabel_, kDescFrame.width());
    // The "nm" image is passed as the placeholder for the member's head, with an empty image if it
    // cannot be found.
    kits::setImage(*imgView_, ApiUrl::getImageUrlStrFromID(member.txId, 100),
        gfx::Image::named("nm").value_or(gfx::Image()));
}
