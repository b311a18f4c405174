/*
 * Finds a picture by name and draws one when the app has no image for it. named tries the stored
 * image first, then the few names it can draw: cards are a gradient with rings, icons a disc with
 * one centred glyph. Other names give nullopt, so callers must cope with having no picture. Drawn
 * pictures are not kept here, so asking again paints again.
 */
#include "wallet/accounts/AccountPictures.h"

#include "wallet/accounts/AccountTexts.h"

#include "gfx/BitmapCanvas.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

namespace accountpictures {

namespace {

gfx::Image cardPicture(gfx::Color from, gfx::Color to)
{
    const gfx::Size size{320, 160};
    // The size is in points; at a screen scale of 3 the card has 960 by 480 pixels.
    gfx::BitmapCanvas canvas(size, ui::Screen::main().scale());
    gfx::Painter& painter = canvas.painter();
    painter.save();
    gfx::Path rounded;
    rounded.addRoundedRect({0, 0, size.width, size.height}, 8);
    // Must come before the painting, since both rings reach past the card: the first spans x 170
    // to 410 on a width of 320. The clip cuts them at the rounded edge, and restore lifts it
    // again.
    painter.clip(rounded);
    painter.drawLinearGradient({{0, from}, {1, to}}, {0, 0}, {size.width, size.height}, true, true);
    // Two soft rings for depth.
    painter.setFillColor(gfx::Color::white(1, 0.10));
    painter.fillEllipse({size.width - 150, -70, 240, 240});
    painter.setFillColor(gfx::Color::white(1, 0.07));
    painter.fillEllipse({-60, 90, 180, 180});
    painter.restore();
    return canvas.takeImage();
}

gfx::Image iconPicture(double side, gfx::Color color, const std::string& glyph)
{
    gfx::BitmapCanvas canvas({side, side}, ui::Screen::main().scale());
    gfx::Painter& painter = canvas.painter();
    painter.setFillColor(color);
    painter.fillEllipse({0, 0, side, side});
    painter.setFillColor(gfx::Color::white(1));
    const gfx::Font font = gfx::Font::boldSystemFont(side * 0.5);
    const gfx::Size text = gfx::measureText(glyph, font, {0, 0});
    gfx::TextOptions options;
    options.alignment = gfx::TextAlignment::Center;
    // The alignment centres the glyph across, the rectangle centres it down: on a side of 56, a
    // text 34 high starts at y 11.
    painter.drawText(glyph, {0, (side - text.height) / 2, side, text.height}, font, options);
    return canvas.takeImage();
}

gfx::Color pointsIconColor()
{
    return gfx::Color::rgb(255, 170, 51);
}

} // namespace

std::optional<gfx::Image> named(const std::string& name)
{
    // A stored image wins, so adding one under a known name replaces the drawing without a change
    // here.
    if (auto image = gfx::Image::named(name))
        return image;
    if (name == accounttexts::kPointsCard)
        return cardPicture(gfx::Color::rgb(255, 189, 89), gfx::Color::rgb(247, 120, 48));
    if (name == accounttexts::kMoneyCard)
        return cardPicture(gfx::Color::rgb(86, 170, 255), gfx::Color::rgb(44, 98, 214));
    if (name == accounttexts::kPointsIcon)
        return iconPicture(28, gfx::Color::white(1, 0.3), "积");
    if (name == accounttexts::kMoneyIcon)
        return iconPicture(28, gfx::Color::white(1, 0.3), "¥");
    if (name == "我的积分-112.png")
        return iconPicture(56, pointsIconColor(), "积");
    return std::nullopt;
}

} // namespace accountpictures
