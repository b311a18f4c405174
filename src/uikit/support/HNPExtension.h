#pragma once

#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// View, image, bar item, text field and table helpers shared by the screens.
// kept-uncalled: the view, image and field helpers as a set; each screen uses the few it needs
namespace HNPExtension {

// Frame and centre components; each setter keeps the rest. Setting right or bottom moves the view.
double centerX(const ui::View& view);
void setCenterX(ui::View& view, double centerX);
double centerY(const ui::View& view);
void setCenterY(ui::View& view, double centerY);
double left(const ui::View& view);
void setLeft(ui::View& view, double left);
double top(const ui::View& view);
void setTop(ui::View& view, double top);
double right(const ui::View& view);
void setRight(ui::View& view, double right);
double bottom(const ui::View& view);
void setBottom(ui::View& view, double bottom);

// The view registered under the class's name in ui::Factories, or null.
std::shared_ptr<ui::View> viewFromXib(const std::string& className);

// A silhouette of the image in the colour, at the image's own scale.
gfx::Image imageByTintColor(const gfx::Image& image, const ui::Color& color);
// Clipped to its inscribed ellipse, scale 1.
gfx::Image circleImage(const gfx::Image& image);
std::optional<gfx::Image> circleImageNamed(const std::string& name);
// The view as it is now, at screen scale; null for no view.
gfx::Image createImageFromView(const std::shared_ptr<ui::View>& view);
// The image with the "f107.png" mark 15 points inside its bottom right corner.
gfx::Image imageAddWaterImage(const gfx::Image& image);

// The tab icons of an image id, kept as "quil_pic_<id>.png" in the documents folder: cacheImageID
// downloads the 40-point-wide picture and writes it there (atomically) when it arrives; a failed
// download writes nothing. getCacheImageID reads it back; nullopt when missing or unreadable.
void cacheImageID(int32_t imageId);
std::optional<gfx::Image> getCacheImageID(int32_t imageId);

// A bar item whose view is a button with the two named images as backgrounds, sized to its image.
ui::BarButtonItem itemWithImage(
    const std::string& image, const std::string& highImage, std::function<void()> action);
// The same with the images in their own colours and a 15 × 15 button (3 × 3 when the bottom inset is
// exactly 1: a narrow spacer); the insets become the image insets.
ui::BarButtonItem itemWithImage(const std::string& image, const std::string& highImage,
    std::function<void()> action, const gfx::EdgeInsets& edit);

void setPlaceholderColor(ui::TextField& field, const ui::Color& color);
ui::Color placeholderColor(const ui::TextField& field);

// The support line near the top of an empty table, when the app shows its copyright.
void setupWaitView(ui::TableView& table);
void setupWaitViewWithStr(ui::TableView& table, const std::string& text);

} // namespace HNPExtension
