/*
 * Builds image views, labels and buttons in one call each: create the view with its frame, apply
 * the arguments, return it for the caller to place. Nothing is kept here, so the returned pointer
 * is the only hold these functions leave on the view.
 */
#include "uikit/support/UIKitExtension.h"

#include "uikit/support/HNPExtension.h"

namespace extension {

std::shared_ptr<ui::ImageView> imageViewWithFrame(ui::Rect frame, const std::string& imageName, int tag)
{
    auto imageView = std::make_shared<ui::ImageView>(frame);
    imageView->setTag(tag);
    // The lookup can come back empty; the view is still returned with its frame and tag, so
    // callers need no null check, only an eye for a missing picture.
    if (auto image = gfx::Image::named(imageName))
        imageView->setImage(HNPExtension::imageByTintColor(*image, ui::Color::rgb(214, 243, 234)));
    return imageView;
}

std::shared_ptr<ui::Label> labelWithFrame(ui::Rect frame, const std::string& text, const gfx::Font& font,
    const ui::Color& textColor, gfx::TextAlignment alignment, int tag)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(textColor);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setTag(tag);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::shared_ptr<ui::Button> buttonWithFrame(ui::Rect frame, const std::optional<std::string>& title,
    const std::optional<gfx::Image>& normalImage, const std::optional<gfx::Image>& highlightImage,
    const std::optional<gfx::Image>& selectedImage, const std::optional<gfx::Font>& font,
    ui::Control::Action action, unsigned controlEvent, int tag)
{
    // The custom type leaves the look to the title and background images given below.
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    button->setBackgroundColor(ui::Color::clear());
    if (title)
        button->setTitle(*title, ui::StateNormal);
    if (normalImage)
        button->setBackgroundImage(*normalImage, ui::StateNormal);
    if (highlightImage)
        button->setBackgroundImage(*highlightImage, ui::StateHighlighted);
    if (selectedImage)
        button->setBackgroundImage(*selectedImage, ui::StateSelected);
    if (font)
        button->titleLabel()->setFont(*font);
    // An empty action registers no target at all. The action is moved into the button, so it must
    // not be used after this.
    if (action)
        button->addTarget(controlEvent, std::move(action));
    button->setTag(tag);
    return button;
}

} // namespace extension
