#pragma once

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/ParagraphStyle.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <optional>
#include <string>

// One-call factories for the image views, labels and buttons the screens build by hand.
namespace extension {

// The application image of that name in the light mint of the scan frame; no image when none is found.
std::shared_ptr<ui::ImageView> imageViewWithFrame(ui::Rect frame, const std::string& imageName, int tag);

// On a clear background.
// kept-uncalled: one of the factory set; our screens make their labels with their own styles
std::shared_ptr<ui::Label> labelWithFrame(ui::Rect frame, const std::string& text, const gfx::Font& font,
    const ui::Color& textColor, gfx::TextAlignment alignment, int tag);

// A plain button on a clear background. Only what is given is applied: the normal title, the
// background images of the normal, highlighted and selected states, the title font, and the action
// for `controlEvent`; the tag always.
// kept-uncalled: one of the factory set; our screens make their buttons with their own styles
std::shared_ptr<ui::Button> buttonWithFrame(ui::Rect frame, const std::optional<std::string>& title,
    const std::optional<gfx::Image>& normalImage, const std::optional<gfx::Image>& highlightImage,
    const std::optional<gfx::Image>& selectedImage, const std::optional<gfx::Font>& font,
    ui::Control::Action action, unsigned controlEvent, int tag);

} // namespace extension
