/*
 * Shows who wrote a post as a strip of equal squares. setPostMofel keeps the post and writes its
 * values into the parts, and layoutSubviews gives the parts their places. Both reach the parts
 * through the accessors, which make what is absent, so either may run first.
 */
#include "postpage/header/KRVHeadView.h"

#include "postpage/rows/RowImage.h"

#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include <type_traits>

namespace {

// The side of every part. Picture, name, grade and authority start at 0, 30, 60 and 90, and the
// time sits at 30 in a second row.
constexpr double kStripSide = 30;

} // namespace

// The post is not looked at, so a null pointer will do.
float KRVHeadView::heightWith(const Post*)
{
    return 100;
}

template <typename T> std::shared_ptr<T> KRVHeadView::part(std::shared_ptr<T>& slot)
{
    // The slot is the member itself, taken by reference, so the part made here is found again next
    // time. Parts join the view in the order of their first use.
    if (!slot) {
        if constexpr (std::is_same_v<T, ui::Button>)
            slot = ui::Button::make();
        else
            slot = std::make_shared<T>();
        addSubview(slot);
    }
    return slot;
}

std::shared_ptr<ui::Button> KRVHeadView::iconView()
{
    return part(iconView_);
}
std::shared_ptr<ui::Label> KRVHeadView::nameLabel()
{
    return part(nameLabel_);
}
std::shared_ptr<TRMGradeLabel> KRVHeadView::levelLabel()
{
    return part(levelLabel_);
}
std::shared_ptr<TRMAuthorityLabel> KRVHeadView::powLabel()
{
    return part(powLabel_);
}
std::shared_ptr<ui::Label> KRVHeadView::timeLabel()
{
    return part(timeLabel_);
}
std::shared_ptr<ui::Button> KRVHeadView::rightDownBtn()
{
    return part(rightDownBtn_);
}

void KRVHeadView::setPostMofel(std::shared_ptr<Post> post)
{
    // A null post is stored too, but the parts then keep the values of the last one.
    postMofel_ = std::move(post);
    if (!postMofel_)
        return;
    const Post& p = *postMofel_;
    // Before the first layout the icon has no width yet, and the picture is asked at width 0.
    const auto width = static_cast<int32_t>(2 * iconView()->frame().width());
    // The whole picture fills the head: an image would show at its pixel size, cut to its middle.
    kits::setBackgroundImage(*iconView(), ApiUrl::getImageUrlStrFromID(p.userImageId, width), ui::StateNormal,
        postpage::rowImage("nm.png"));
    nameLabel()->setText(p.userName.value_or(""));
    levelLabel()->setGrade(p.grade);
    if (!p.pm.is_null())
        powLabel()->setAuthority(permission::valueOf(p.pm));
    timeLabel()->setText(p.createTime);
    rightDownBtn()->setTitle(std::to_string(p.buyCount));
}

void KRVHeadView::layoutSubviews()
{
    ui::View::layoutSubviews();
    iconView()->setFrame({0, 0, kStripSide, kStripSide});
    nameLabel()->setFrame({iconView()->frame().maxX(), 0, kStripSide, kStripSide});
    levelLabel()->setFrame({nameLabel()->frame().maxX(), 0, kStripSide, kStripSide});
    powLabel()->setFrame({levelLabel()->frame().maxX(), 0, kStripSide, kStripSide});
    timeLabel()->setFrame({iconView()->frame().maxX(), nameLabel()->frame().maxY(), kStripSide, kStripSide});
    // Starting 60 from the screen's right edge with a width of 30, the count leaves 30 free.
    rightDownBtn()->setFrame(
        {ui::Screen::main().size().width - 60, timeLabel()->frame().y(), kStripSide, kStripSide});
}
