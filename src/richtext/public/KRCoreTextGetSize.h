#pragma once

#include "richtext/core/KRCoreText.h"

#include "base/Json.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// Sizes the elements of a split text for a column before they are stacked: text as the rich-text view
// draws it, pictures from their stored sizes scaled to the column, fixed heights for voice clips,
// files and link cards. Main thread only (the measure lays text out).
class KRCoreTextGetSize {
public:
    // Picture id (the digits of a picture tag) → the picture's stored width and height in pixels.
    using ImageWHs = std::unordered_map<std::string, gfx::Size>;

    // The font and line spacing of post text: 14 points, 15 on screens wider than 400 points.
    static gfx::Font postFont();
    static constexpr float kPostLineSpace = 5.2f;

    // Sizes every element with the post font (14, 15 on screens wider than 400 points), line spacing
    // 5.2 and the post column's width. Writes each element's rect (origin 0, 0) and answers the array;
    // a picture without a whole stored size is marked to take its size from the picture once shown.
    static const KRCoreTextArray& regularMatchArrayHadHeightFromRegularMatchArray(
        const KRCoreTextArray& array, const std::optional<ImageWHs>& imageWHs);
    static const KRCoreTextArray& regularMatchArrayHadHeightFromRegularMatchArray(
        const KRCoreTextArray& array, const std::optional<ImageWHs>& imageWHs, const gfx::Font& font,
        float lineSpace, float width);

    // One element's size in a column of `width`: text measured (whole points + 1), a picture the
    // column wide and as high as its stored size scaled to at most the column (60 without a stored
    // size, never more than three times its width), voice clips and files 44, links 60 high.
    static gfx::Size coreTextSizeFromCoreText(const KRCoreText& coreText,
        const std::optional<ImageWHs>& imageWHs, const gfx::Font& font, float lineSpace, float width);
    // The height of a picture of `pixels` in a column of `width`, by the rule above.
    static float pictureHeight(gfx::Size pixels, float width);

    // Lays out the long text elements of an array a slice per turn of the main loop, so that sizing
    // it right after (with the same font, spacing and width) finds their layouts ready while the
    // loop keeps answering meanwhile. `ready` runs on the main loop once they are; at once, before
    // this returns, when no element is long (and nothing is held). Dropping the returned hold stops
    // the work: `ready` then never runs.
    static std::shared_ptr<void> layOutLongTexts(const KRCoreTextArray& array, std::function<void()> ready);
    static std::shared_ptr<void> layOutLongTexts(const KRCoreTextArray& array, const gfx::Font& font,
        float lineSpace, float width, std::function<void()> ready);
    // Texts longer than this (bytes) are laid out in slices of this much.
    static constexpr size_t kLongText = 64 * 1024;

    // The service's "img_wh" ("h<id>" and "w<id>" → pixels, as numbers or text) as picture sizes;
    // nullopt when no picture has a height key. Ids of one digit are never taken.
    static std::optional<ImageWHs> coreTextImageHWsFromServerImageWHs(const base::Json& serverImageWHs);
};
