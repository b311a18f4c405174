#pragma once

#include "ui/Button.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// The standard bar of a tab bar controller: one button per item with its title, image and badge.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    explicit TabBar(Rect frame = {});

    void setItems(std::vector<TabBarItem*> items);
    void setSelectedIndex(size_t index);
    // Runs when the user taps an item.
    std::function<void(size_t)> onSelect;
    Color tintColor = Color::rgb(0, 122, 255);
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    void layoutSubviews() override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

private:
    void refresh();

    std::vector<TabBarItem*> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    size_t selected_ = 0;
};

} // namespace ui
