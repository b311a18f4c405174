/*
 * Draws one music tile: a cover with the clip's length in a dark badge on it, then the title, then
 * a line with the singer and the read count. The two free functions turn a length into text, and
 * the mini player uses musicLengthText as well. setFmModel fills the views and asks for a new
 * layout; layoutSubviews then sizes the badge from the text it finds there.
 */
#include "audio/public/FMCollectionCell.h"

#include "audio/public/MusicManager.h"
#include "core/util/QLLocalizable.h"
#include "uikit/text/LabelSize.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr const char* kTilePlaceholder = "3.0_creatChannel_image.png";
// The two label lines under the cover.
constexpr double kTileLabels = 38;

} // namespace

// Minutes are not folded into hours, and what is left below a second is dropped: 65999 gives
// "1:05" and 3725000 gives "62:05".
std::string musicTimeWithInterval(long long milliseconds)
{
    const long long minutes = milliseconds / 60000;
    const long long seconds = (milliseconds / 1000) % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, seconds);
    return text;
}

std::string musicLengthText(const MusicInfo& info)
{
    return info.hasClip() ? musicTimeWithInterval(info.durationMilliseconds()) : localized("无音频");
}

FMCollectionCell::FMCollectionCell(ui::Rect frame)
    : ui::CollectionViewCell(frame)
{
    icon_ = std::make_shared<ui::ImageView>();
    icon_->setContentMode(ui::ContentMode::ScaleAspectFill);
    icon_->setClipsToBounds(true);
    icon_->setCornerRadius(4);
    icon_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    name_ = std::make_shared<ui::Label>();
    name_->setFont(gfx::Font::systemFont(13));
    name_->setTextColor(ui::Color::rgb(35, 35, 35));
    name_->accessibilityIdentifier = "music-tile-title";
    time_ = std::make_shared<ui::Label>();
    time_->setFont(gfx::Font::systemFont(10));
    time_->setTextColor(ui::Color::white(1));
    time_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.45));
    time_->setTextAlignment(gfx::TextAlignment::Center);
    time_->setCornerRadius(3);
    time_->setClipsToBounds(true);
    author_ = std::make_shared<ui::Label>();
    author_->setFont(gfx::Font::systemFont(11));
    author_->setTextColor(ui::Color::rgb(152, 153, 154));
    // The badge comes after the cover in this order so that it is drawn on top of it.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{icon_, time_, name_, author_})
        contentView()->addSubview(view);
}

void FMCollectionCell::setFmModel(std::shared_ptr<MusicInfo> model)
{
    model_ = std::move(model);
    // An empty record stands in for a null model, so a reused tile is blanked instead of keeping
    // the entry before.
    const MusicInfo empty;
    const MusicInfo& info = model_ ? *model_ : empty;
    kits::setImage(*icon_, info.picUrl, gfx::Image::named(kTilePlaceholder).value_or(gfx::Image()));
    name_->setText(info.name);
    time_->setText(model_ ? musicLengthText(info) : musicTimeWithInterval(0));
    author_->setText(info.singer + "  " + info.readNum);
    // The badge is as wide as its text, so a new text needs a new layout.
    setNeedsLayout();
}

void FMCollectionCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double width = bounds().width();
    const double cover = std::max(0.0, bounds().height() - kTileLabels);
    icon_->setFrame({0, 0, width, cover});
    // As wide as its words (a tile without a clip says so), within the cover.
    const double timeWidth = std::clamp(
        std::ceil(gfx::measureText(time_->text(), time_->font(), {width, 0}, {.lineLimit = 1}).width) + 8,
        36.0, std::max(36.0, width - 8));
    // On a tile 160 wide, a text of 30.2 makes a badge of 31 + 8 = 39 that starts at 117 and ends
    // 4 short of the right edge. The upper bound above is itself kept at 36 or more, because
    // std::clamp needs its low bound not to exceed the high one.
    time_->setFrame({width - 4 - timeWidth, cover - 20, timeWidth, 16});
    LabelSize::growToShowLetters(*time_);
    name_->setFrame({0, cover + 3, width, 17});
    author_->setFrame({0, cover + 21, width, 15});
}
