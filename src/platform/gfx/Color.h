#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gfx {

// An RGBA colour, each component 0…1, not premultiplied.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    bool operator==(const Color&) const = default;

    // Components 0…255.
    static Color rgb(int red, int green, int blue, double alpha = 1.0);
    static Color white(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    // "RRGGBB" or "AARRGGBB", with an optional "#" or "0x" before it; nullopt for anything else.
    static std::optional<Color> fromHex(std::string_view hex);

    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    // 0xAARRGGBB of the unpremultiplied components, rounded.
    uint32_t argb() const;
    static Color fromArgb(uint32_t argb);
};

} // namespace gfx
