#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class View;

// A button of a navigation bar or toolbar: a title, an image or a view of the client's own.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    BarButtonItem(std::string title, Action action)
        : title(std::move(title))
        , action(std::move(action))
    {
    }
    BarButtonItem(gfx::Image image, Action action)
        : image(std::move(image))
        , action(std::move(action))
    {
    }
    explicit BarButtonItem(std::shared_ptr<View> customView)
        : customView(std::move(customView))
    {
    }

    std::string title;
    gfx::Image image;
    std::shared_ptr<View> customView;
    Action action;
    int tag = 0;
    // The button's accessibility identifier (a custom view keeps its own).
    std::string identifier;
    // The button's colour; the bar's tint when unset.
    std::optional<gfx::Color> tintColor;
    // Moves the image inside the button: left -4, right 4 draws it 4 points further left.
    gfx::EdgeInsets imageInsets;
    bool enabled = true;
    double width = 0; // 0: sized to fit
};

} // namespace ui
