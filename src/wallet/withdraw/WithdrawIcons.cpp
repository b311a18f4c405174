#include "wallet/withdraw/WithdrawIcons.h"

#include "core/util/QLLocalizable.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

namespace withdrawicons {

namespace {

gfx::Image stateTag(gfx::Size size, const std::string& word, gfx::Color color, double fontSize)
{
    gfx::BitmapCanvas canvas(size, ui::Screen::main().scale());
    gfx::Painter& painter = canvas.painter();
    painter.setStrokeColor(color);
    painter.setLineWidth(1);
    painter.strokeRoundedRect({0.5, 0.5, size.width - 1, size.height - 1}, 4);
    painter.setFillColor(color);
    const gfx::Font font = gfx::Font::systemFont(fontSize);
    const gfx::Size text = gfx::measureText(word, font, {0, 0});
    gfx::TextOptions options;
    options.alignment = gfx::TextAlignment::Center;
    painter.drawText(word, {0, (size.height - text.height) / 2, size.width, text.height}, font, options);
    return canvas.takeImage();
}

} // namespace

std::optional<gfx::Image> named(const std::string& name)
{
    const gfx::Color green = gfx::Color::rgb(63, 192, 0);
    const gfx::Color orange = gfx::Color::rgb(255, 153, 0);
    const gfx::Color red = gfx::Color::rgb(255, 72, 47);
    if (name == "detailSuccess")
        return stateTag({48.5, 27}, localized("已到账"), green, 12);
    if (name == "detailProcessing")
        return stateTag({48.5, 27}, localized("处理中"), orange, 12);
    if (name == "detailFail")
        return stateTag({48.5, 27}, localized("未通过"), red, 12);
    if (name == "recordProcessing")
        return stateTag({44, 20}, localized("处理中"), orange, 11);
    if (name == "recordFail")
        return stateTag({44, 20}, localized("未通过"), red, 11);
    return std::nullopt;
}

} // namespace withdrawicons
