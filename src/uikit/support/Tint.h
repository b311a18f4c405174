#pragma once

#include "gfx/Color.h"
#include "gfx/GraphicsTypes.h"
#include "gfx/Image.h"

// Icons recoloured for the screens, drawn at the screen's scale. A null image gives a null image.
namespace Tint {

// Fills a canvas of the image's size with the colour and draws the image over it with the blend
// mode; any mode but destination-in is followed by a destination-in pass, so the result keeps the
// image's transparency.
gfx::Image imageWithTintColor(const gfx::Image& image, const gfx::Color& color, gfx::BlendMode blendMode);
// A flat silhouette in the colour.
gfx::Image imageWithTintColor(const gfx::Image& image, const gfx::Color& color);
// The colour over the image's own shading (overlay).
// kept-uncalled: one of the tint set; every icon of ours is a flat silhouette
gfx::Image imageWithGradientTintColor(const gfx::Image& image, const gfx::Color& color);
// The same two in the community's theme colour, orange (255, 102, 0) when it sets none.
gfx::Image imageWithDodurThemeColor(const gfx::Image& image);
// kept-uncalled: one of the tint set; every icon of ours is a flat silhouette
gfx::Image imageWithGradientDodurThemeColor(const gfx::Image& image);

// The theme colour the two above paint in.
gfx::Color themeColorOrDefault();

} // namespace Tint
