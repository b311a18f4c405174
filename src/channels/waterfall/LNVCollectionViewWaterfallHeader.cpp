/*
 * Builds and refills the header above a channel's picture tiles: the channel's picture, name and
 * counts, its follow and edit buttons, a fans row and a varying run of pinned posts. The fixed
 * parts are built once in the constructor and filled from a record by updateWithdic, while
 * setUpTopCellWithArray tears down and rebuilds the pinned rows. layoutSubviews refits frames to
 * the current width and leaves the pinned rows' vertical positions alone. The rows' buttons, lines
 * and titles are parallel lists sharing one index with the pinned array. Taps that need a screen
 * get it from the weakly held delegate.
 */
#include "channels/waterfall/LNVCollectionViewWaterfallHeader.h"

#include "channels/home/ChannelHeaderBlock.h"

#include "core/net/ApiUrl.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Color kWaterfallHeaderLineGrey = ui::Color::rgb(239, 239, 239);
const ui::Color kWaterfallHeaderCaptionGrey = ui::Color::rgb(152, 153, 154);
const ui::Color kWaterfallHeaderEditBlue = ui::Color::rgb(5, 128, 250);
const ui::Color kWaterfallHeaderTitle = ui::Color::rgb(35, 35, 35);
const ui::Color kWaterfallHeaderReadTitle = ui::Color::rgb(137, 137, 137);

constexpr double kWaterfallHeaderNameX = 75;
constexpr double kWaterfallHeaderNameMaxWidth = 130;
// The edit box: its design width, and the room on each side of its word.
constexpr double kWaterfallEditBoxWidth = 30;
constexpr double kWaterfallEditBoxMargin = 4;
constexpr double kWaterfallHeaderCountsY = 43;
// The row fills the gap between the two strips: the thin one ends at 69 + 0.5 = 69.5, and 69.5 +
// 35 = 104.5 is where the thick one starts. The strips' positions are written out in initSubways
// and layoutSubviews, so all must change together.
constexpr double kWaterfallHeaderFansRowY = 69.5;
constexpr double kWaterfallHeaderFansRowHeight = 35;
constexpr double kWaterfallHeaderAvatarSide = 20;
constexpr double kWaterfallHeaderAvatarGap = 10;
constexpr double kWaterfallHeaderArrowWidth = 5;
constexpr double kWaterfallHeaderArrowHeight = 10;
constexpr double kWaterfallHeaderArrowRightMargin = 17;
constexpr int kWaterfallHeaderAvatarWidth = 40;
constexpr double kPinnedBadgeMaxWidth = 64;

// A pinned row's title: 5 after its badge to 15 before the row's right edge.
ui::Rect pinnedTitleFrame(double badgeRight, double rowWidth)
{
    // A badge ending at 45 in a row 375 wide gives a title from 50 with 375 - 15 - 50 = 310
    // points. In a row too narrow for both, the width stops at 0 instead of going negative.
    const double left = badgeRight + 5;
    return {left, 0, std::max(0.0, rowWidth - 15 - left), LNVCollectionViewWaterfallHeader::kPinnedRowHeight};
}

gfx::Image waterfallHeaderImage(const char* name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

std::shared_ptr<ui::Label> waterfallHeaderCaption(const char* text, double x)
{
    // The empty size is replaced by sizeToFit below; callers then read the fitted frame to place
    // what follows the caption.
    auto label = std::make_shared<ui::Label>(ui::Rect{x, kWaterfallHeaderCountsY, 0, 0});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(kWaterfallHeaderCaptionGrey);
    label->setText(localized(text));
    label->sizeToFit();
    return label;
}

std::shared_ptr<ui::Label> waterfallHeaderCount(double x, double width, double height)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{x, kWaterfallHeaderCountsY, width, height});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(Tint::themeColorOrDefault());
    return label;
}

std::shared_ptr<ui::View> waterfallHeaderStrip(const ui::Rect& frame)
{
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(kWaterfallHeaderLineGrey);
    // A strip also lies inside each pinned row's button, where it must not take the tap.
    view->setUserInteractionEnabled(false);
    return view;
}

// The post id of a pinned item; empty when the item carries none.
std::string waterfallHeaderPostId(const base::Json& item)
{
    return base::optionalString(item, "post_id").value_or("");
}

} // namespace

double LNVCollectionViewWaterfallHeader::contentHeight(std::size_t pinnedCount)
{
    if (pinnedCount == 0)
        return kBlocksHeight;
    // Three pinned rows add three row heights and one band. setUpTopCellWithArray stacks its views
    // by the same sum, so the two must stay in step.
    return kBlocksHeight + kPinnedRowHeight * static_cast<double>(pinnedCount) + kPinnedBandHeight;
}

LNVCollectionViewWaterfallHeader::LNVCollectionViewWaterfallHeader(const ui::Rect& frame)
    : ui::CollectionReusableView(frame)
{
    setBackgroundColor(ui::Color::white(1));
    initSubways();
}

double LNVCollectionViewWaterfallHeader::layoutWidth() const
{
    const double width = bounds().width();
    // A header that has no width yet is laid out for the full screen; layoutSubviews refits it
    // later.
    return width > 0 ? width : ui::Screen::main().bounds().width();
}

void LNVCollectionViewWaterfallHeader::initSubways()
{
    const double width = layoutWidth();

    pindaoImageBtn_ = ui::Button::make(ui::ButtonType::Custom, {15, 10, 50, 50});
    pindaoImageBtn_->setCornerRadius(6);
    pindaoImageBtn_->setClipsToBounds(true);
    addSubview(pindaoImageBtn_);

    nameLabel_
        = std::make_shared<ui::Label>(ui::Rect{kWaterfallHeaderNameX, 13, kWaterfallHeaderNameMaxWidth, 20});
    nameLabel_->setFont(gfx::Font::systemFont(18));
    addSubview(nameLabel_);

    editBtn_ = ui::Button::make(ui::ButtonType::Custom);
    editBtn_->setHidden(true);
    editBtn_->setCornerRadius(3);
    editBtn_->setBorderWidth(1);
    editBtn_->setBorderColor(kWaterfallHeaderEditBlue);
    editBtn_->setTitle(localized("编辑"));
    editBtn_->setTitleColor(kWaterfallHeaderEditBlue);
    editBtn_->titleLabel()->setFont(gfx::Font::systemFont(11));
    editBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { editBtnClick(); });
    addSubview(editBtn_);
    // Comes after the title and font, from which the box's width is measured, and after the name
    // label, whose frame it hangs on.
    placeEditBtn();

    auto total = waterfallHeaderCaption("总帖", kWaterfallHeaderNameX);
    addSubview(total);
    const double countHeight = total->frame().height();
    // Despite the names, updateWithdic puts the total posts in userCountLabel_ and today's in
    // postCountLabel_. Each piece starts from the one before: a first caption 24 wide puts this
    // count at 75 + 24 + 5 = 104 and the next caption at 104 + 40 = 144.
    userCountLabel_ = waterfallHeaderCount(total->frame().maxX() + 5, 40, countHeight);
    addSubview(userCountLabel_);
    auto today = waterfallHeaderCaption("今日", userCountLabel_->frame().maxX());
    addSubview(today);
    postCountLabel_ = waterfallHeaderCount(today->frame().maxX() + 5, 60, countHeight);
    addSubview(postCountLabel_);

    longLineView1_ = waterfallHeaderStrip({0, 69, width, 0.5});
    addSubview(longLineView1_);
    longLineView2_ = waterfallHeaderStrip({0, 104.5, width, 5});
    addSubview(longLineView2_);

    addFocusBtn();
    addLikeCellBtn();
}

void LNVCollectionViewWaterfallHeader::addFocusBtn()
{
    // 60 from the right with a width of 44 leaves a margin of 16, the same that layoutSubviews
    // keeps.
    focusBtn_ = channelheader::makeFollowButton({layoutWidth() - 60, 13, 44, 22});
    focusBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { focus(); });
    addSubview(focusBtn_);
}

// The fans row: one full-width button; what it holds lets taps through to it.
void LNVCollectionViewWaterfallHeader::addLikeCellBtn()
{
    channelFansBtn_ = ui::Button::make(
        ui::ButtonType::Custom, {0, kWaterfallHeaderFansRowY, layoutWidth(), kWaterfallHeaderFansRowHeight});
    channelFansBtn_->setBackgroundColor(ui::Color::white(1));
    channelFansBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { channelFansBtnClick(); });
    addSubview(channelFansBtn_);

    fansIcon_ = std::make_shared<ui::ImageView>(ui::Rect{15, 5, 25, 25});
    fansIcon_->setImage(waterfallHeaderImage(wire("频道粉丝_频道主页.png")));

    fansLabel_ = std::make_shared<ui::Label>();
    fansLabel_->setFont(gfx::Font::systemFont(14));
    fansLabel_->setTextColor(Tint::themeColorOrDefault());
    fansLabel_->setText(localized("频道粉丝"));

    fansCountLabel_ = std::make_shared<ui::Label>();
    fansCountLabel_->setFont(gfx::Font::systemFont(14));
    fansCountLabel_->setTextColor(kWaterfallHeaderCaptionGrey);
    fansCountLabel_->setText("(88)");

    jiantouImageV_ = std::make_shared<ui::ImageView>();
    jiantouImageV_->setImage(waterfallHeaderImage("fanceCell_3.0.png"));

    // Half the side as corner radius, 20 / 2 = 10, makes the avatars round. They stay hidden until
    // fillAvatars has a fan for them.
    for (auto* avatar : {&userIconLeft_, &userIconMiddle_, &userIconRight_}) {
        *avatar = std::make_shared<ui::ImageView>();
        (*avatar)->setCornerRadius(kWaterfallHeaderAvatarSide / 2);
        (*avatar)->setClipsToBounds(true);
        (*avatar)->setHidden(true);
    }

    // The parts become children of the button, so their frames are relative to the row and not to
    // the header.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{fansIcon_,
             fansLabel_, fansCountLabel_, jiantouImageV_, userIconLeft_, userIconMiddle_, userIconRight_}) {
        part->setUserInteractionEnabled(false);
        channelFansBtn_->addSubview(part);
    }
    placeFansRow();
}

// The parts of the fans row, vertically centred: texts from the left, arrow and avatars from the right.
void LNVCollectionViewWaterfallHeader::placeFansRow()
{
    const double width = layoutWidth();
    // A text 17 high starts at (35 - 17) / 2 = 9.
    const auto centred = [](double height) { return (kWaterfallHeaderFansRowHeight - height) / 2; };

    // Both labels are fitted again on each call because the fans count changes length with the
    // record. The text starts at 50, which is 10 after the icon's right edge at 15 + 25 = 40.
    fansLabel_->sizeToFit();
    const ui::Rect fans = fansLabel_->frame();
    fansLabel_->setFrame({50, centred(fans.height()), fans.width(), fans.height()});
    fansCountLabel_->sizeToFit();
    const ui::Rect count = fansCountLabel_->frame();
    fansCountLabel_->setFrame(
        {fansLabel_->frame().maxX() + 2, centred(count.height()), count.width(), count.height()});

    const double arrowX = width - kWaterfallHeaderArrowRightMargin - kWaterfallHeaderArrowWidth;
    jiantouImageV_->setFrame({arrowX, centred(kWaterfallHeaderArrowHeight), kWaterfallHeaderArrowWidth,
        kWaterfallHeaderArrowHeight});
    // Walks left from the arrow, 30 points a step: at a width of 375 the arrow is at 375 - 17 - 5
    // = 353 and the avatars at 323, 293 and 263. Hidden avatars keep their places.
    double x = arrowX;
    for (const auto& avatar : {userIconRight_, userIconMiddle_, userIconLeft_}) {
        x -= kWaterfallHeaderAvatarGap + kWaterfallHeaderAvatarSide;
        avatar->setFrame(
            {x, centred(kWaterfallHeaderAvatarSide), kWaterfallHeaderAvatarSide, kWaterfallHeaderAvatarSide});
    }
}

// The edit button rides on the name's right: 8 points after it, its bottom 2 points above the name's,
// its box wide enough for its word inside the border.
void LNVCollectionViewWaterfallHeader::placeEditBtn()
{
    const ui::Rect name = nameLabel_->frame();
    // A name at 75, 13 with a size of 60 × 20 ends at 135 and 33, so the box starts at 143 and 11
    // and its bottom is at 31.
    editBtn_->setFrame({name.maxX() + 8, name.maxY() - 2 - 20,
        LabelSize::buttonWidth(*editBtn_, kWaterfallEditBoxWidth, kWaterfallEditBoxMargin), 20});
}

void LNVCollectionViewWaterfallHeader::layoutSubviews()
{
    ui::CollectionReusableView::layoutSubviews();
    const double width = layoutWidth();
    // The button's current width is kept and only its right margin of 16 is restored, so a width
    // set elsewhere survives layout.
    const double followWidth = focusBtn_->frame().width();
    focusBtn_->setFrame({width - 16 - followWidth, 13, followWidth, 22});
    longLineView1_->setFrame({0, 69, width, 0.5});
    channelFansBtn_->setFrame({0, kWaterfallHeaderFansRowY, width, kWaterfallHeaderFansRowHeight});
    longLineView2_->setFrame({0, 104.5, width, 5});
    placeFansRow();
    for (std::size_t i = 0; i < topButtons_.size(); ++i) {
        const ui::Rect row = topButtons_[i]->frame();
        topButtons_[i]->setFrame({0, row.y(), width, kPinnedRowHeight});
        topLines_[i]->setFrame({0, kPinnedRowHeight - 0.5, width, 0.5});
        // Taking 5 off the title's left edge undoes the 5 that pinnedTitleFrame adds and gives
        // back the badge's right edge, 50 giving 45, so the badge need not be measured again.
        topTitles_[i]->setFrame(pinnedTitleFrame(topTitles_[i]->frame().minX() - 5, width));
    }
    if (topBandView_)
        topBandView_->setFrame({0, topBandView_->frame().y(), width, kPinnedBandHeight});
}

void LNVCollectionViewWaterfallHeader::updateWithdic(const base::Json& record)
{
    // Kept because a later tap on the follow button hands this record to toggleFollow.
    pindaoInfoDic_ = record;
    // The followed state is looked up by pindaoId_ and not by the record, so the id must be set
    // before this call.
    channelheader::showFollowed(*focusBtn_, channelheader::isFollowed(pindaoId_));

    const channelheader::Block block = channelheader::blockOf(record);
    nameLabel_->setText(block.name);
    nameLabel_->sizeToFit();
    // A name 90 wide keeps its fitted frame, while one of 200 is cut back to 130. The edit button
    // is placed after this, so with a cut name it starts at 75 + 130 + 8 = 213.
    if (nameLabel_->frame().width() > kWaterfallHeaderNameMaxWidth)
        nameLabel_->setFrame({kWaterfallHeaderNameX, 13, kWaterfallHeaderNameMaxWidth, 20});
    placeEditBtn();

    channelheader::loadPicture(*pindaoImageBtn_, block.imageId);
    postCountLabel_->setText(block.todayPosts);
    userCountLabel_->setText(block.totalPosts);

    fansCountLabel_->setText("(" + base::stringValue(record, "user_num") + ")");
    fillAvatars(record);
    // Last, because the new count text changes the width the row is laid out from.
    placeFansRow();
}

// Fans fill the avatars from the right; avatars left without a fan are hidden so no earlier
// channel's faces stay.
void LNVCollectionViewWaterfallHeader::fillAvatars(const base::Json& record)
{
    const base::Json* list = base::find(record, "fansList");
    const std::size_t count = list && list->is_array() ? std::min<std::size_t>(list->size(), 3) : 0;
    const std::shared_ptr<ui::ImageView> slots[] = {userIconLeft_, userIconMiddle_, userIconRight_};
    // With two fans first is 1: the left avatar is hidden, the middle one takes fan 0 and the
    // right one fan 1. With none it is 3, so the loop hides all three and never reaches the list,
    // which may then be null.
    const std::size_t first = 3 - count;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        ui::ImageView& avatar = *slots[slot];
        if (slot < first) {
            avatar.setHidden(true);
            continue;
        }
        const base::Json& fan = (*list)[slot - first];
        kits::setImage(avatar,
            ApiUrl::getImageUrlStrFromID(base::longLongValue(fan, "tx_id"), kWaterfallHeaderAvatarWidth),
            waterfallHeaderImage("nm.png"));
        avatar.setHidden(false);
    }
}

void LNVCollectionViewWaterfallHeader::setUpTopCellWithArray(const base::Json& list)
{
    // The header holds the rows as subviews too, so clearing the vectors alone would leave the old
    // rows on screen.
    for (const auto& row : topButtons_)
        row->removeFromSuperview();
    topButtons_.clear();
    topLines_.clear();
    topTitles_.clear();
    if (topBandView_)
        topBandView_->removeFromSuperview();
    // Must be null when the new list is empty, since layoutSubviews takes a non-null band as one
    // to place.
    topBandView_.reset();

    // Anything but an array is stored as an empty one, so the loop below and the bounds check in
    // topBtnClick need no type test.
    topArray_ = list.is_array() ? list : base::Json::array();
    const double width = layoutWidth();
    const ui::Color theme = Tint::themeColorOrDefault();
    PostLockedSQL readPosts;
    for (std::size_t i = 0; i < topArray_.size(); ++i) {
        const base::Json& item = topArray_[i];
        // The index is the row's tag and its place in topArray_, topButtons_ and topTitles_;
        // topBtnClick relies on the three matching. No item is skipped, not even one without an id
        // or title.
        const int tag = static_cast<int>(i);
        auto row = ui::Button::make(ui::ButtonType::Custom,
            {0, kBlocksHeight + kPinnedRowHeight * static_cast<double>(i), width, kPinnedRowHeight});
        row->setTag(tag);
        row->setBackgroundColor(ui::Color::white(1));
        // The row's caption is the post's title, one line ending in "…" inside the row.
        auto title = std::make_shared<ui::Label>();
        title->accessibilityIdentifier = "pinned-post-title";
        title->setFont(gfx::Font::systemFont(14));
        title->setNumberOfLines(1);
        title->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
        title->setText(base::optionalString(item, "subject").value_or(""));
        const std::string postId = waterfallHeaderPostId(item);
        // An item without an id is never looked up and shows as unread.
        const bool read = !postId.empty() && readPosts.isExistingByPostId(postId);
        title->setTextColor(read ? kWaterfallHeaderReadTitle : kWaterfallHeaderTitle);
        row->addTarget(ui::TouchUpInside, [this, tag](ui::Control&) { topBtnClick(tag); });

        auto badge = std::make_shared<ui::Label>(ui::Rect{15, (kPinnedRowHeight - 17) / 2, 30, 17});
        badge->setText(localized("置顶"));
        badge->setFont(gfx::Font::systemFont(12.5));
        badge->setTextAlignment(gfx::TextAlignment::Center);
        badge->setTextColor(theme);
        badge->setBorderWidth(1);
        badge->setBorderColor(theme);
        badge->setClipsToBounds(true);
        badge->setUserInteractionEnabled(false);
        // As wide as its word needs, the title starting after it; a long word shrinks.
        badge->adjustsFontSizeToFitWidth = true;
        badge->minimumScaleFactor = 0.75;
        // The measured word is rounded up, given 6 points of room and held between 30 and 64: 28.2
        // gives 29 + 6 = 35, 20 gives 30 and 70 gives 64.
        const double badgeWidth
            = std::clamp(std::ceil(badge->sizeThatFits({0, 0}).width) + 6, 30.0, kPinnedBadgeMaxWidth);
        badge->setFrame({15, (kPinnedRowHeight - 17) / 2, badgeWidth, 17});
        LabelSize::growToShowLetters(*badge);
        row->addSubview(badge);
        // Placed only after the badge has its final size, because the title starts from the
        // badge's right edge.
        title->setFrame(pinnedTitleFrame(badge->frame().maxX(), width));
        row->addSubview(title);

        auto line = waterfallHeaderStrip({0, kPinnedRowHeight - 0.5, width, 0.5});
        row->addSubview(line);

        addSubview(row);
        topButtons_.push_back(row);
        topLines_.push_back(line);
        topTitles_.push_back(title);
    }
    if (!topButtons_.empty()) {
        // The total height less the band's own is the bottom of the last row, so the band closes
        // the header.
        topBandView_ = waterfallHeaderStrip(
            {0, contentHeight(topButtons_.size()) - kPinnedBandHeight, width, kPinnedBandHeight});
        addSubview(topBandView_);
    }
}

void LNVCollectionViewWaterfallHeader::focus()
{
    auto owner = delegate_.lock();
    // Goes ahead even when the delegate is gone, with a null host; the fans row gives up in that
    // case.
    channelheader::toggleFollow(*focusBtn_, pindaoInfoDic_, pindaoId_, owner ? owner->headerHost() : nullptr);
}

void LNVCollectionViewWaterfallHeader::editBtnClick()
{
    if (auto owner = delegate_.lock())
        owner->editBtnClick();
}

void LNVCollectionViewWaterfallHeader::channelFansBtnClick()
{
    auto owner = delegate_.lock();
    auto host = owner ? owner->headerHost() : nullptr;
    if (!host)
        return;
    ScreenRouter::shared().open(kFansScreen, {{"kind_id", pindaoId_}}, host);
}

void LNVCollectionViewWaterfallHeader::topBtnClick(int tag)
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= topArray_.size())
        return;
    const std::string postId = waterfallHeaderPostId(topArray_[static_cast<std::size_t>(tag)]);
    // The post is recorded as read on the tap itself, so the next rebuild of the rows draws it
    // grey. The colour set below shows the same at once, without a rebuild.
    if (!postId.empty())
        PostLockedSQL().insertPostId(postId);
    // Testing the buttons' count also covers the titles, as both lists are cleared together and
    // grow together.
    if (static_cast<std::size_t>(tag) < topButtons_.size())
        topTitles_[static_cast<std::size_t>(tag)]->setTextColor(kWaterfallHeaderReadTitle);

    auto owner = delegate_.lock();
    auto host = owner ? owner->headerHost() : nullptr;
    // Empty when the host is null or does not implement the delegate interface. Being weak, it
    // does not keep the host alive.
    std::weak_ptr<PostViewControllerDelegate> pageDelegate
        = std::dynamic_pointer_cast<PostViewControllerDelegate>(host);
    KRPostJumpTool::intoPostPage(postId, tag, pageDelegate, host);
}
