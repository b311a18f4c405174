/*
 * Small stateless helpers that the post cells and tiles use for frames, count buttons, bundle
 * images and author names.
 */
#include "posts/rows/PostRowParts.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"

namespace PostRowParts {

ui::Rect rowFrame(const ui::Rect& frame)
{
    // The gap comes off the bottom: a row 108 high leaves its cell 100.
    return {frame.x(), frame.y(), frame.width(), frame.height() - kRowGap};
}

std::shared_ptr<KRPostListButton> makeCountButton()
{
    auto button = KRPostListButton::make();
    button->titleLabel()->setFont(gfx::Font::systemFont(10));
    button->setTitleColor(ui::Color::rgb(170, 170, 170));
    button->setUserInteractionEnabled(false);
    return button;
}

gfx::Image image(const std::string& name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

std::string authorName(const Post& post)
{
    // Checked before the name, so an anonymous post never shows the userName it may carry.
    if (post.is_nm())
        return QLLocalizable::localizedString("匿名用户");
    return post.userName.value_or("");
}

} // namespace PostRowParts
