// Any JSON as post records (the value itself and each object item of its "list"), read as list rows
// and with every picture kept, sized by the three post-row cells on narrow, common and wide screens:
// every row height is finite and at least the row's fixed part, and the post-bar title never passes
// two lines.
#include "posts/public/HNPTiebaPostCell.h"
#include "posts/public/KRTiebaPostCell.h"
#include "posts/public/PostPictureRow.h"
#include "posts/rows/PindaoHomeNewsCell.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "ui/Screen.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz_post_row_heights {

namespace {

void checkRow(const Post& post, double screenWidth)
{
    const float title = KRTiebaPostCell::getPostTitleHeightByPost(post);
    if (!std::isfinite(title) || title < 0 || title > 2 * gfx::Font::systemFont(18).lineHeight() + 0.01)
        __builtin_trap();
    const double pictures = post.imageList.empty() ? 0 : PostPictureRow::pictureHeight(screenWidth);
    if (std::abs(KRTiebaPostCell::getCellHeightByPost(post) - (title + 117 + pictures)) > 0.01)
        __builtin_trap();
    const float recommend = HNPTiebaPostCell::getCellHeightByPost(post);
    if (!std::isfinite(recommend) || recommend < 86)
        __builtin_trap();
    const float news = PindaoHomeNewsCell::getCellHeightByPost(post);
    if (!std::isfinite(news) || news < 48)
        __builtin_trap();
}

void checkPost(const base::Json& json)
{
    for (float width : {0.0f, 60.0f}) {
        auto post = Post::getPostByJson(json, width);
        for (double screenWidth : {320.0, 375.0, 414.0}) {
            ui::Screen::main().setSize({screenWidth, 667});
            checkRow(*post, screenWidth);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    checkPost(*json);
    if (const base::Json* list = base::find(*json, "list"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                checkPost(item);
    return 0;
}

} // namespace fuzz_post_row_heights
