/*
 * Shows up to three pictures of a post side by side, using one set of buttons that is made on
 * first use and then kept. The layout methods differ in how much the caller decides: from the
 * screen width, from a given side, or from a full tile size and left edge. All of them end in
 * layoutTiles, which clears the old tiles before placing the new ones.
 */
#include "posts/public/PostPictureRow.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <algorithm>

namespace {

constexpr double kMargin = 10;
constexpr double kSpacing = 5;
constexpr double kThird = 0.3333;

} // namespace

// Two margins of 10 and two gaps of 5 come off before the split. A 320-point screen leaves 290, so
// each picture is about 96.7 wide.
double PostPictureRow::pictureWidth(double screenWidth)
{
    // The screen width is a 32-bit float, the product a double.
    return (static_cast<float>(screenWidth) - 2 * kMargin - 2 * kSpacing) * kThird;
}

double PostPictureRow::pictureHeight(double screenWidth)
{
    return pictureWidth(screenWidth) * kAspect;
}

const std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>& PostPictureRow::imgs()
{
    // The three buttons are made together, so the first one stands for all of them.
    if (!imgs_[0]) {
        for (auto& button : imgs_) {
            button = ui::Button::make(ui::ButtonType::Custom);
            // The picture, sent at twice the tile's width, fills the tile scaled to it, keeping its
            // shape; clipped, what is left over stays off the row.
            button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Fill);
            button->setContentVerticalAlignment(ui::ContentVerticalAlignment::Fill);
            button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
            button->setClipsToBounds(true);
            // The tiles only show pictures; touches on them are left to the views they lie in.
            button->setUserInteractionEnabled(false);
        }
    }
    return imgs_;
}

void PostPictureRow::layout(
    ui::View& host, const std::vector<std::string>& imageIds, double y, double screenWidth)
{
    layoutWithSide(host, imageIds, y, pictureWidth(screenWidth));
}

void PostPictureRow::layoutWithSide(
    ui::View& host, const std::vector<std::string>& imageIds, double y, double side)
{
    layoutTiles(host, imageIds, kMargin, y, side, side * kAspect);
}

void PostPictureRow::layoutTiles(
    ui::View& host, const std::vector<std::string>& imageIds, double x, double y, double width, double height)
{
    const auto& buttons = imgs();
    // All three come off, not just those in use, so that a post with fewer pictures does not keep
    // tiles of the one before.
    for (const auto& button : buttons)
        button->removeFromSuperview();
    const auto requestWidth = static_cast<int32_t>(2 * width);
    const gfx::Image placeholder = gfx::Image::named("default_bg_open.png").value_or(gfx::Image());
    // Ids past the third are ignored, and an empty list leaves the host without tiles.
    const size_t shown = std::min(kMaxPictures, imageIds.size());
    for (size_t i = 0; i < shown; ++i) {
        auto& button = *buttons[i];
        // With tiles 96.7 wide and x at 10, the third starts at 2 * 101.7 + 10, about 213, and
        // ends near 310.
        button.setFrame({static_cast<float>(static_cast<double>(i) * (width + kSpacing) + x),
            static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)});
        host.addSubview(buttons[i]);
        const int64_t id = base::longLongValue(base::Json(imageIds[i]));
        kits::setImage(button, ApiUrl::getImageUrlStrFromID(id, requestWidth), ui::StateNormal, placeholder);
    }
}
