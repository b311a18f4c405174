/*
 * A set of free helpers for view geometry, images, bar buttons, text fields and table backgrounds.
 * Most stand alone and keep no state. The exceptions are the two cached-icon functions, which
 * share a file path in the documents folder, and the bar item overloads, which share one button
 * builder.
 */
#include "uikit/support/HNPExtension.h"

#include "base/Files.h"
#include "base/Localized.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "gfx/BitmapCanvas.h"
#include "kits/ImageCache.h"
#include "ui/Button.h"
#include "ui/Factories.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ViewRenderer.h"

namespace HNPExtension {

double centerX(const ui::View& view)
{
    return view.center().x;
}
double centerY(const ui::View& view)
{
    return view.center().y;
}
double left(const ui::View& view)
{
    return view.frame().origin.x;
}
double top(const ui::View& view)
{
    return view.frame().origin.y;
}
double right(const ui::View& view)
{
    return view.frame().origin.x + view.frame().size.width;
}
double bottom(const ui::View& view)
{
    return view.frame().origin.y + view.frame().size.height;
}

// Moves the centre on one axis and hands the other back unchanged; the setters below for the edges
// go through the frame instead.
void setCenterX(ui::View& view, double centerX)
{
    view.setCenter({centerX, view.center().y});
}
void setCenterY(ui::View& view, double centerY)
{
    view.setCenter({view.center().x, centerY});
}

void setLeft(ui::View& view, double left)
{
    auto f = view.frame();
    f.origin.x = left;
    view.setFrame(f);
}

void setTop(ui::View& view, double top)
{
    auto f = view.frame();
    f.origin.y = top;
    view.setFrame(f);
}

// The width is kept and the origin moves: with width 40, a right edge of 100 puts the left edge at
// 60.
void setRight(ui::View& view, double right)
{
    auto f = view.frame();
    f.origin.x = right - f.size.width;
    view.setFrame(f);
}

// As with the right edge, the height is kept: with height 30, a bottom of 200 puts the top at 170.
void setBottom(ui::View& view, double bottom)
{
    auto f = view.frame();
    f.origin.y = bottom - f.size.height;
    view.setFrame(f);
}

std::shared_ptr<ui::View> viewFromXib(const std::string& className)
{
    return ui::Factories::shared().instantiateView(className);
}

// The blend mode keeps the colour only where the image is opaque, so the image's own colours are
// lost and its shape remains. A null image gives a null image.
gfx::Image imageByTintColor(const gfx::Image& image, const ui::Color& color)
{
    if (image.isNull())
        return {};
    return image.tinted(color, gfx::BlendMode::DestinationIn, image.scale());
}

gfx::Image circleImage(const gfx::Image& image)
{
    return image.isNull() ? gfx::Image{} : image.circleClipped();
}

// No value means that no image has this name, unlike circleImage(), which answers a null image
// with a null image.
std::optional<gfx::Image> circleImageNamed(const std::string& name)
{
    auto image = gfx::Image::named(name);
    if (!image)
        return std::nullopt;
    return circleImage(*image);
}

gfx::Image createImageFromView(const std::shared_ptr<ui::View>& view)
{
    if (!view)
        return {};
    return ui::ViewRenderer::image(*view, ui::Screen::main().scale());
}

gfx::Image imageAddWaterImage(const gfx::Image& image)
{
    const gfx::Size size = image.size();
    // An image without area gives a null image before any canvas is made.
    if (size.width <= 0 || size.height <= 0)
        return {};
    // The canvas has scale 1, so the result has one pixel per point of the image's size, whatever
    // the scale of the source.
    gfx::BitmapCanvas canvas(size, 1);
    canvas.painter().drawImage(image, gfx::Rect{0, 0, size.width, size.height});
    if (auto mark = gfx::Image::named("f107.png")) {
        const gfx::Size m = mark->size();
        // For a 200 × 100 image and a 20 × 10 mark, the mark's top left corner lands at 165, 75.
        // When the mark cannot be found, the result is the plain copy drawn above.
        canvas.painter().drawImage(*mark, gfx::Point{size.width - m.width - 15, size.height - m.height - 15});
    }
    return canvas.image();
}

namespace {

// The writer and the reader both take the path from here, so a change to the name leaves icons
// saved earlier unread.
std::string iconCachePath(int32_t imageId)
{
    return base::documentsFolder() + "/quil_pic_" + std::to_string(imageId) + ".png";
}

} // namespace

void cacheImageID(int32_t imageId)
{
    kits::ImageCache::shared().load(ApiUrl::getImageUrlStrFromID(imageId, 40), kits::ImageOptionsNone,
        nullptr,
        [imageId](const std::optional<gfx::Image>& image, const std::optional<kits::ImageError>&, bool) {
            // A download without an image leaves a file saved earlier for this id as it was.
            if (!image)
                return;
            if (auto png = image->pngData())
                base::writeFileAtomically(iconCachePath(imageId), *png);
        });
}

std::optional<gfx::Image> getCacheImageID(int32_t imageId)
{
    const std::string path = iconCachePath(imageId);
    if (!base::fileExists(path))
        return std::nullopt;
    return gfx::Image::fromFile(path);
}

namespace {

// A missing image leaves that state without a background, and an empty action adds no target, so
// the button then does nothing when tapped.
std::shared_ptr<ui::Button> barButton(
    const std::string& image, const std::string& highImage, std::function<void()> action)
{
    auto button = ui::Button::make();
    if (auto normal = gfx::Image::named(image))
        button->setBackgroundImage(*normal);
    if (auto high = gfx::Image::named(highImage))
        button->setBackgroundImage(*high, ui::StateHighlighted);
    if (action)
        button->addTarget(ui::TouchUpInside, [action = std::move(action)](ui::Control&) { action(); });
    return button;
}

} // namespace

ui::BarButtonItem itemWithImage(
    const std::string& image, const std::string& highImage, std::function<void()> action)
{
    auto button = barButton(image, highImage, std::move(action));
    // The button has to be sized after its images are set, since its size comes from them.
    button->sizeToFit();
    return ui::BarButtonItem(button);
}

ui::BarButtonItem itemWithImage(const std::string& image, const std::string& highImage,
    std::function<void()> action, const gfx::EdgeInsets& edit)
{
    // Our bars never tint a custom view, so the images keep their colours as they are.
    auto button = barButton(image, highImage, std::move(action));
    // The bottom inset doubles as a switch here: exactly 1 gives the 3-point side, any other value
    // gives 15.
    const double side = edit.bottom == 1 ? 3 : 15;
    button->setFrame({0, 0, side, side});
    button->setImageEdgeInsets(edit);
    return ui::BarButtonItem(button);
}

void setPlaceholderColor(ui::TextField& field, const ui::Color& color)
{
    field.placeholderColor = color;
    // The colour is a plain field, so the redraw has to be asked for separately.
    field.setNeedsDisplay();
}

ui::Color placeholderColor(const ui::TextField& field)
{
    return field.placeholderColor;
}

void setupWaitView(ui::TableView& table)
{
    if (KRAppSetting::standardSetting()->isOpenAppCopyright())
        // The support line itself, the same in every language.
        setupWaitViewWithStr(table, wire("由Velmora提供技术支持"));
}

// The text sits in the table's background view, which stays behind the rows and does not scroll
// with them. Calling it again replaces the earlier background view.
void setupWaitViewWithStr(ui::TableView& table, const std::string& text)
{
    auto view = std::make_shared<ui::View>(table.frame());
    view->setBackgroundColor(ui::Color::clear());
    // The width is taken from the table as it is now, so the centring fits the table's size at the
    // time of the call.
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 30, table.bounds().size.width, 14});
    label->setText(text);
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(ui::Color::white(0.5));
    label->setTextAlignment(gfx::TextAlignment::Center);
    view->addSubview(label);
    table.setBackgroundView(view);
}

} // namespace HNPExtension
