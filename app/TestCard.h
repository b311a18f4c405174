#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Painter.h"

// The frame shown until the client's screens are registered: text in the three languages of the
// client, pictures and shapes, so a glance (or a screenshot) shows the platform draws correctly.
class TestCard {
public:
    static constexpr gfx::Size kSize{375, 667};
    // The header band; the probe point lies in it, clear of its text.
    static constexpr gfx::Color kHeaderColor{1.0, 0.4, 0.0, 1.0};
    static constexpr gfx::Point kHeaderProbe{12, 12};
    static constexpr gfx::Color kBackgroundColor{247 / 255.0, 245 / 255.0, 240 / 255.0, 1.0};

    static void draw(gfx::Painter& painter, gfx::Size size);
};
