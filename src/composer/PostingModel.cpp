#include "composer/public/PostingModel.h"

#include "ui/Screen.h"

#include <algorithm>

void PostingModel::setPostImage(gfx::Image image)
{
    postImage_ = std::move(image);
    const double width = ui::Screen::main().bounds().width() - 30;
    const gfx::Size size = postImage_.isNull() ? gfx::Size{} : postImage_.size();
    cellWidth = static_cast<float>(width);
    // A picture without width has no height to keep in proportion.
    cellHeight = size.width > 0 ? static_cast<float>(std::max(0.0, size.height * width / size.width)) : 0;
}

bool PostingModel::isPictureTag(std::string_view text)
{
    constexpr std::string_view kOpen = "[img:";
    if (text.size() <= kOpen.size() + 1 || text.substr(0, kOpen.size()) != kOpen || text.back() != ']')
        return false;
    std::string_view id = text.substr(kOpen.size(), text.size() - kOpen.size() - 1);
    // The upload writes whatever id the service gave, sign included.
    if (id.front() == '-')
        id.remove_prefix(1);
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}
