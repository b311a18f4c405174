/*
 * Opens a column of menu buttons described by a JSON array. They are built either shown, by
 * initSubviewsWithSuperView(), or hidden, on the first btns() call; a tap on this button then
 * unhides them. Fill btnInfoArr first, as btns() does not rebuild a list that already has buttons.
 */
#include "uikit/controls/KRPvTabButton.h"

#include "base/JsonValue.h"

#include <optional>
#include <string_view>

namespace {

std::optional<gfx::Image> namedImage(const base::Json& entry, std::string_view key)
{
    if (!base::has(entry, key))
        return std::nullopt;
    return gfx::Image::named(base::stringValue(entry, key));
}

} // namespace

KRPvTabButton::KRPvTabButton(ui::Rect frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
    addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedSelf(); });
}

void KRPvTabButton::initSubviewsWithSuperView(const std::shared_ptr<ui::View>& view)
{
    build(view.get(), false);
}

const std::vector<std::shared_ptr<ui::Button>>& KRPvTabButton::btns()
{
    // An empty list counts as not built yet, so with no entries the build is tried again on each
    // call.
    if (btns_.empty())
        build(superviewPointer(), true);
    return btns_;
}

void KRPvTabButton::clickedSelf()
{
    for (const auto& button : btns())
        button->setHidden(false);
}

void KRPvTabButton::build(ui::View* view, bool hidden)
{
    if (!btnInfoArr.is_array())
        return;
    const ui::Rect own = frame();
    for (size_t i = 0; i < btnInfoArr.size(); ++i) {
        const base::Json& entry = btnInfoArr[i];
        // Rows are 44 points apart and start one row above this button: with the button at y 100
        // they lie at 56, 100, 144 and so on.
        auto button = ui::Button::make(
            ui::ButtonType::Custom, {own.x(), own.y() - 44 + 44 * static_cast<double>(i), 100, 44});
        if (auto image = namedImage(entry, "img"))
            button->setImage(*image);
        if (auto image = namedImage(entry, "img_h"))
            button->setImage(*image, ui::StateHighlighted);
        button->setTitle(base::stringOr(entry, "title", ""));
        button->setTitleColor(ui::Color::white(1));
        button->setBackgroundColor(ui::Color::black().withAlpha(0.5));
        button->setHidden(hidden);
        if (view)
            view->addSubview(button);
        btns_.push_back(button);
    }
}
