#pragma once

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// The bar at the top of a navigation controller: the top controller's title (or title view), its
// bar buttons, and a back button when there is something to go back to.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 64; // the status bar's 20 and the bar's 44

    // Set once for the process, before the first bar is shown.
    struct Appearance {
        gfx::Image backImage;
        std::optional<Color> barTintColor;
        Color tintColor = Color::rgb(0, 122, 255);
        gfx::Font titleFont = gfx::Font::boldSystemFont(17);
        Color titleColor = Color::black();
    };
    static Appearance& appearance();

    explicit NavigationBar(Rect frame = {});

    // Shows `item`; `backTitle` empty for no back button. `back` runs when the back button is tapped.
    void showItem(NavigationItem* item, const std::string& backTitle, std::function<void()> back);
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Button> backButton() const { return backButton_; }

    void layoutSubviews() override;

private:
    void rebuild();
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);

    NavigationItem* item_ = nullptr;
    std::string backTitle_;
    std::function<void()> back_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<View>> left_;
    std::vector<std::shared_ptr<View>> right_;
};

} // namespace ui
