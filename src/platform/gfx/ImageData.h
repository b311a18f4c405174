#pragma once

// Inside gfx only: what an Image holds, and small helpers over ARGB32 surfaces.

#include "gfx/Image.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace gfx {

struct Image::Data {
    cairo_surface_t* surface = nullptr; // ARGB32 image surface, owned
    double scale = 1;
    bool stretchable = false;
    EdgeInsets capInsets;
    std::vector<ImageFrame> frames; // every frame of an animation; empty for a still image

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data()
    {
        if (surface)
            cairo_surface_destroy(surface);
    }
};

namespace detail {

// A new transparent ARGB32 surface; nullptr when the size is out of bounds or cairo fails.
cairo_surface_t* createSurface(int width, int height);
// Takes over the surface reference.
Image imageFromSurface(cairo_surface_t* surface, double scale);
Image animatedImage(std::vector<ImageFrame> frames);

inline cairo_filter_t filterFor(InterpolationQuality quality)
{
    switch (quality) {
    case InterpolationQuality::None:
        return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::Low:
        return CAIRO_FILTER_FAST;
    case InterpolationQuality::Medium:
        return CAIRO_FILTER_GOOD;
    case InterpolationQuality::High:
        return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

inline cairo_operator_t operatorFor(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::DestinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Copy:
        return CAIRO_OPERATOR_SOURCE;
    case BlendMode::Clear:
        return CAIRO_OPERATOR_CLEAR;
    }
    return CAIRO_OPERATOR_OVER;
}

// Operators that would touch the destination outside what is drawn; drawing clips them to the shape.
inline bool isUnbounded(BlendMode mode)
{
    return mode == BlendMode::DestinationIn || mode == BlendMode::Copy;
}

inline uint32_t premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    if (a == 255)
        return 0xff000000u | r << 16 | g << 8 | b;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// The straight (not premultiplied) channels of a premultiplied pixel: a, r, g, b.
inline void unpremultiply(uint32_t pixel, uint8_t out[4])
{
    uint32_t a = pixel >> 24;
    out[0] = static_cast<uint8_t>(a);
    for (int i = 0; i < 3; ++i) {
        uint32_t c = pixel >> (16 - 8 * i) & 0xff;
        uint32_t straight = a == 0 ? 0 : a == 255 ? c : (c * 255 + a / 2) / a;
        out[1 + i] = static_cast<uint8_t>(straight > 255 ? 255 : straight);
    }
}

} // namespace detail
} // namespace gfx
