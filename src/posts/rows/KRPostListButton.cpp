/*
 * A button for an icon with a count, which leaves a zero count blank and reports how wide its
 * title is so that rows can size it.
 */
#include "posts/public/KRPostListButton.h"

#include "gfx/TextMeasure.h"

namespace {

constexpr double kTitleMeasureWidth = 100;

} // namespace

KRPostListButton::KRPostListButton(gfx::Rect frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
    setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    // The icon stands 5 points left of its place, apart from the count.
    setImageEdgeInsets({0, -5, 0, 5});
}

void KRPostListButton::setTitle(const std::string& title, unsigned state)
{
    // Only a title of exactly "0" is blanked; "10" or "0赞" stays.
    ui::Button::setTitle(title == "0" ? std::string() : title, state);
}

float KRPostListButton::buttonTitleWidth()
{
    std::string title = currentTitle();
    if (title.empty())
        return 0;
    return static_cast<float>(gfx::measureText(title, titleLabel()->font(), {kTitleMeasureWidth, 0}).width);
}
