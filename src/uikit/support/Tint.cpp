/*
 * Recolours images by funnelling each variant into the three-argument overload, which alone checks
 * for a null image and reads the main screen's scale. The shorter functions only choose a blend
 * mode, a colour or both.
 */
#include "uikit/support/Tint.h"

#include "core/app/KRAppSetting.h"
#include "ui/Screen.h"

namespace Tint {

gfx::Image imageWithTintColor(const gfx::Image& image, const gfx::Color& color, gfx::BlendMode blendMode)
{
    if (image.isNull())
        return {};
    return image.tinted(color, blendMode, ui::Screen::main().scale());
}

gfx::Image imageWithTintColor(const gfx::Image& image, const gfx::Color& color)
{
    return imageWithTintColor(image, color, gfx::BlendMode::DestinationIn);
}

gfx::Image imageWithGradientTintColor(const gfx::Image& image, const gfx::Color& color)
{
    return imageWithTintColor(image, color, gfx::BlendMode::Overlay);
}

gfx::Color themeColorOrDefault()
{
    // Read from the shared setting at each call, so a changed theme colour shows in the next image
    // tinted.
    return KRAppSetting::standardSetting()->themeColor.value_or(gfx::Color::rgb(255, 102, 0));
}

gfx::Image imageWithDodurThemeColor(const gfx::Image& image)
{
    return imageWithTintColor(image, themeColorOrDefault());
}

gfx::Image imageWithGradientDodurThemeColor(const gfx::Image& image)
{
    return imageWithGradientTintColor(image, themeColorOrDefault());
}

} // namespace Tint
