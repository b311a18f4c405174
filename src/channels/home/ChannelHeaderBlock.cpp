/*
 * Turns a channel record into the header's texts and picture, and carries out the follow button's
 * looks and taps. The button's selected flag links the methods: showFollowed writes it and
 * toggleFollow reads it to tell which way a tap goes. A header therefore has to call showFollowed
 * with the real state before the first tap, since a fresh button is not selected and its tap would
 * unfollow. Changes go into PindaoCacher's local record first and are uploaded only when it
 * reports a change.
 */
#include "channels/home/ChannelHeaderBlock.h"

#include "models/followed/PindaoCacher.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <cmath>

namespace channelheader {

namespace {

const ui::Color kHeaderFollowedGrey = ui::Color::rgb(152, 153, 154);
constexpr int kHeaderPictureWidth = 120;
constexpr double kFollowPadding = 6;
constexpr double kFollowMinPadding = 2;
constexpr double kFollowMaxWidth = 96;
constexpr double kOrderArrowGap = 4;

} // namespace

Block blockOf(const base::Json& record)
{
    Block block;
    block.name = base::stringOr(record, "kind", localized("默认频道"));
    block.imageId = base::longLongValue(record, "img_id");
    block.totalPosts = KRNumberUtil::shortStringByInteger(base::longLongValue(record, "post_num"));
    block.todayPosts = KRNumberUtil::shortStringByInteger(base::longLongValue(record, "today_num"));
    return block;
}

bool isFollowed(const std::string& pindaoId)
{
    return PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, pindaoId);
}

void loadPicture(ui::Button& button, long long imageId)
{
    // Without the bundled picture the placeholder is an empty image, so the load still goes ahead.
    kits::setBackgroundImage(button, ApiUrl::getImageUrlStrFromID(imageId, kHeaderPictureWidth),
        ui::StateNormal, gfx::Image::named("chanel_picture_new.png").value_or(gfx::Image()));
}

std::shared_ptr<ui::Button> makeFollowButton(const ui::Rect& frame)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    const ui::Color theme = Tint::themeColorOrDefault();
    button->setCornerRadius(3);
    button->setBorderWidth(1);
    button->setBorderColor(theme);
    const gfx::Font font = gfx::Font::systemFont(12);
    button->titleLabel()->setFont(font);
    button->titleLabel()->adjustsFontSizeToFitWidth = true;
    button->titleLabel()->minimumScaleFactor = 0.75;
    const std::string followed = localized("已关注");
    const std::string follow = localized("关注");
    button->setTitle(followed, ui::StateNormal);
    button->setTitleColor(kHeaderFollowedGrey, ui::StateNormal);
    button->setTitle(follow, ui::StateSelected);
    button->setTitleColor(theme, ui::StateSelected);
    // Wide enough for the longer of its words, growing leftwards from the right edge it was given.
    const double words = std::ceil(std::max(gfx::textWidth(followed, font), gfx::textWidth(follow, font)));
    // The given width stays if the words fit with 2 points on each side; otherwise they get 6 on
    // each side, up to 96 or the given width if that is more. For a frame 48 wide, words of 44
    // keep 48, words of 50 give 62, and words of 100 give 96, where the title shrinks to fit.
    const double width = words + 2 * kFollowMinPadding <= frame.width()
        ? frame.width()
        : std::min(words + 2 * kFollowPadding, std::max(frame.width(), kFollowMaxWidth));
    button->setFrame({frame.maxX() - width, frame.y(), width, frame.height()});
    return button;
}

void placeOrderTitle(ui::Button& title, ui::View& arrow, double barWidth, double minimumWidth)
{
    auto label = title.titleLabel();
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.75;
    const ui::Rect arrowFrame = arrow.frame();
    const double arrowRoom = kOrderArrowGap + arrowFrame.width();
    const double words = std::ceil(gfx::textWidth(title.currentTitle(), label->font()));
    // Arrow room is kept on both sides because the title is centred. The outer max keeps the upper
    // bound from falling below minimumWidth, which std::clamp requires. With a bar of 200, an
    // arrow of 10 and a minimum of 60, the widest title is 172.
    const double widest = std::max(minimumWidth, barWidth - 2 * arrowRoom);
    const double width = std::clamp(words, minimumWidth, widest);
    const ui::Rect frame = title.frame();
    title.setFrame({(barWidth - width) / 2, frame.y(), width, frame.height()});
    // The words stay centred; the arrow follows them.
    const double shown = std::min(words, width);
    // Placed from the words and not from the button's edge: in a bar of 200, words of 40 in a
    // button of 60 put the arrow at 124.
    arrow.setFrame(
        {barWidth / 2 + shown / 2 + kOrderArrowGap, arrowFrame.y(), arrowFrame.width(), arrowFrame.height()});
}

void showFollowed(ui::Button& button, bool followed)
{
    button.setSelected(!followed);
    button.setBorderColor(followed ? kHeaderFollowedGrey : Tint::themeColorOrDefault());
}

Tap toggleFollow(ui::Button& button, const base::Json& record, const std::string& pindaoId,
    const std::shared_ptr<ui::ViewController>& host)
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), host, ScreenRouter::How::Present);
        return Tap::AskedToLogIn;
    }
    // Read before showFollowed flips it: selected means not followed, so this tap is a follow.
    const bool follow = button.isSelected();
    // Only a follow needs the record, for its name, picture and description; an unfollow works
    // from the id alone.
    if (follow && record.is_null())
        return Tap::Ignored;

    showFollowed(button, follow);
    bool changed = false;
    if (follow) {
        const base::Json* name = base::find(record, "kind");
        const base::Json* image = base::find(record, "img_id");
        PindaoCacher::LongItem more;
        more.newImageId = image ? *image : base::Json();
        changed = PindaoCacher::focusPindao(name ? *name : base::Json(),
            std::string(PindaoCacher::kPindaoFocusKind),
            base::Json(base::longLongValue(base::Json(pindaoId))), image ? *image : base::Json(),
            base::optionalString(record, "desc"), more);
    } else {
        changed = PindaoCacher::unfocusPindao(PindaoCacher::kPindaoFocusKind, pindaoId);
    }
    // The record uploads itself a while after its first unsent change.
    if (changed)
        PindaoCacher::forceSaveToNetwork();
    // Tells which way the tap went, also when PindaoCacher reported no change.
    return follow ? Tap::Followed : Tap::Unfollowed;
}

} // namespace channelheader
