/*
 * Builds and lays out the me tab's header cell for a member or a visitor. One configure call
 * copies a row into the cell, then hands the grade, authority and tags to their own views; these
 * steps only request a layout. layoutSubviews later does the positioning, with isLogined choosing
 * between the visitor's two views and the full set. Tag taps travel the other way, from the tag
 * buttons through opproveBtnClick to the weakly held delegate.
 */
#include "me/tab/MyTableViewHeadCell.h"

#include "uikit/controls/Praise.h"

#include "base/Localized.h"
#include "core/net/ApiUrl.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// Falls back to an empty image when the asset can't be loaded, so callers need no check.
gfx::Image headPlaceholder()
{
    return gfx::Image::named("nm.png").value_or(gfx::Image());
}

} // namespace

MyTableViewHeadCell::MyTableViewHeadCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , headView_(std::make_shared<ui::ImageView>())
    , nameLabel_(std::make_shared<ui::Label>())
    , UIDLabel_(std::make_shared<ui::Label>())
    , gradeProgressView_(std::make_shared<TRMGradeProgressView>())
    , authorLabel_(std::make_shared<TRMAuthorityLabel>())
{
    // Half of the 60-point side that layoutSubviews gives the view, which makes the image a
    // circle; change the two together.
    headView_->setCornerRadius(30);
    headView_->setClipsToBounds(true);
    headView_->setBorderWidth(0.5);
    headView_->setBorderColor(ui::Color::rgb(200, 200, 200));
    nameLabel_->setTextColor(ui::Color::rgb(35, 35, 35));
    nameLabel_->setFont(gfx::Font::systemFont(17));
    UIDLabel_->setTextColor(ui::Color::rgb(35, 35, 35));
    UIDLabel_->setFont(gfx::Font::systemFont(12));
    gradeProgressView_->setUserInteractionEnabled(true);
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{
             headView_, nameLabel_, UIDLabel_, gradeProgressView_, authorLabel_})
        contentView()->addSubview(view);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 6, 11});
    arrow->setImage(gfx::Image::named(wire("3.0-箭头.png")).value_or(gfx::Image()));
    setAccessoryView(arrow);
    // The callback captures a raw this, so it must not run after the cell is destroyed.
    tags_.setTapAction([this](long kindId, const std::string& title) { opproveBtnClick(kindId, title); });
}

void MyTableViewHeadCell::setOpproveArray(std::vector<KRVMineOpproveTagModel> tags)
{
    // The argument is moved from here, so the buttons are built from the member instead.
    opproveArray_ = std::move(tags);
    tags_.setOpproveArray(opproveArray_, *contentView());
    setNeedsLayout();
}

void MyTableViewHeadCell::opproveBtnClick(long kindId, const std::string& title)
{
    if (kindId == 0) {
        // Shown as it stands, not looked up.
        Praise::hudShowTextOnly(wire("未找到该认证"), sharedView());
        return;
    }
    // With no living delegate the tap does nothing.
    if (auto listener = delegate.lock())
        listener->MyHeadCellClickOpproveBtn(std::to_string(kindId), title);
}

void MyTableViewHeadCell::configure(const MeHeaderRow& row)
{
    userImageID = row.imageId;
    name = row.name;
    UID = row.uid;
    isLogined = row.loggedIn;
    // Reads the four fields assigned above, so it has to follow them.
    updateUI();
    gradeProgressView_->setExpStr(row.expStr);
    gradeProgressView_->setGrade(row.grade);
    authorLabel_->setAuthority(row.authority);
    setOpproveArray(row.tags);
}

void MyTableViewHeadCell::updateUI()
{
    if (isLogined)
        kits::setImage(*headView_, ApiUrl::getImageUrlStrFromID(userImageID, 120), headPlaceholder());
    else
        kits::setImage(*headView_, "", headPlaceholder());
    nameLabel_->setText(name);
    nameLabel_->sizeToFit();
    char uid[48];
    // The prefix, a 64-bit number of at most 20 characters and the terminator fit well within 48
    // bytes.
    std::snprintf(uid, sizeof uid, "UID：%" PRId64, UID);
    UIDLabel_->setText(uid);
    setNeedsLayout();
}

void MyTableViewHeadCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    if (!isLogined) {
        headView_->setFrame({12, 12, 60, 60});
        // "Tap to log in" and its translations are wider than the 88 points the Chinese needs.
        const double room = std::max(0.0, contentView()->bounds().width() - 88 - 12);
        // The width runs from 88 up to the room left: in a 320-point content view room is 220, so
        // a 150-point text gets 150 and a 300-point one gets 220.
        nameLabel_->setFrame(
            {88, h / 2 - 8, std::min(room, std::max(88.0, nameLabel_->sizeThatFits({}).width)),
                std::max(21.0, nameLabel_->sizeThatFits({}).height)});
        UIDLabel_->setHidden(true);
        gradeProgressView_->setHidden(true);
        authorLabel_->setHidden(true);
        // A later logged-in layout shows tags only once they are set again.
        tags_.setOpproveArray({}, *contentView());
        // Only the buttons are cleared for a visitor; opproveArray_ keeps what was last set.
        return;
    }
    UIDLabel_->setHidden(false);
    gradeProgressView_->setHidden(false);
    authorLabel_->setHidden(false);
    headView_->setFrame({12, 10, 60, 60});
    const ui::Size fitted = nameLabel_->sizeThatFits({w, 21});
    nameLabel_->setFrame({88, 12, fitted.width, 21});
    // This local rectangle hides the member string of the same name for the rest of the method.
    const ui::Rect name = nameLabel_->frame();
    // The badge must take its own size first, as that size is read back to centre it on the name's
    // line.
    authorLabel_->sizeToFit();
    const ui::Rect badge = authorLabel_->frame();
    authorLabel_->setFrame({name.x() + name.width() + 5, name.y() + (name.height() - badge.height()) / 2,
        badge.width(), badge.height()});
    // The tags start right of the badge (or the name) on the name's line and wrap onto one second
    // line right of the name.
    const bool hasAuthority = authorLabel_->authority() != -1;
    // The name's frame also stands in for the grade's, because the grade bar is placed only
    // afterwards, from where the tags end.
    tags_.layout({.name = name,
        .grade = name,
        .authority = authorLabel_->frame(),
        .hasAuthority = hasAuthority,
        .screenWidth = ui::Screen::main().bounds().width(),
        .wrapsUnderGrade = true});
    const double gradeWidth = ui::Screen::main().bounds().width() > 400 ? w - 143 : w - 123;
    // Without tags the bar sits at 12 + 21 + 5 = 38 and the id at 38 + 14 + 7 = 59, ending at 73
    // inside the 80-point cell.
    const double gradeY = tags_.empty() ? name.y() + name.height() + 5 : tags_.nextTagBtnCenterY() + 5;
    gradeProgressView_->setFrame({88, gradeY, std::max(0.0, gradeWidth), 14});
    const ui::Rect grade = gradeProgressView_->frame();
    UIDLabel_->setFrame({88, grade.y() + grade.height() + 7, std::max(0.0, w - 118), 14});
}
