#include "uikit/text/LabelSize.h"

#include "uikit/text/XNFontSize.h"

namespace LabelSize {

gfx::Size viewHeight(gfx::Size bounds, double fontSize, const std::optional<std::string>& text)
{
    if (!text)
        return {};
    // One text system here, so there is no older measuring path to fall back on for old systems.
    return XNFontSize::textSizeWithFont(*text, gfx::Font::systemFont(fontSize), bounds);
}

} // namespace LabelSize
