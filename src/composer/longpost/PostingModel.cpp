/*
 * Sizes a block's picture to the screen and recognises picture tags by whether an id can be read
 * from them.
 */
#include "composer/public/PostingModel.h"

#include "richtext/core/KRCoreTextRegularMatch.h"

#include "ui/Screen.h"

#include <algorithm>

void PostingModel::setPostImage(gfx::Image image)
{
    // On a screen 375 wide the cell is 345 wide, so a 1000 by 500 picture gets a height of 172.5.
    postImage_ = std::move(image);
    const double width = ui::Screen::main().bounds().width() - 30;
    const gfx::Size size = postImage_.isNull() ? gfx::Size{} : postImage_.size();
    cellWidth = static_cast<float>(width);
    // A picture without width has no height to keep in proportion.
    cellHeight = size.width > 0 ? static_cast<float>(std::max(0.0, size.height * width / size.width)) : 0;
}

bool PostingModel::isPictureTag(std::string_view text)
{
    return KRCoreTextRegularMatch::pictureIdFromTag(text).has_value();
}
