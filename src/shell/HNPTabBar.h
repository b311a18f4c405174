#pragma once

#include "shell/HNPTabBarButton.h"

#include "gfx/Image.h"
#include "ui/TabBarController.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The root's own tab bar: one button per tab name, side by side, each selecting its tab of the
// tab bar controller and counting the tap in the click statistics.
class HNPTabBar : public ui::View {
public:
    // The first button's tag; the i-th button is kFirstTag + i.
    static constexpr int kFirstTag = 1210;

    explicit HNPTabBar(ui::Rect frame = {});

    // The tab names in order; their count is the number of buttons laid out.
    std::vector<std::string> names;
    std::weak_ptr<ui::TabBarController> tabBarController;
    std::weak_ptr<ui::Button> selectedBtn;

    // Creates the buttons: titles looked up in the language bundle, the i-th icons for the normal
    // and selected states, and the first page selected (with its click statistics) before it is
    // added.
    void updateWithNormalImageArr(const std::vector<gfx::Image>& normalImages,
        const std::vector<gfx::Image>& selectedImages, const std::vector<std::string>& nameArr,
        size_t fistPageIndex);
    // Sends the click statistics, selects the button and shows its tab; again for a selected tab.
    void btnClick(ui::Button& button);

    // The "click_event" name a button's tag sends with `nameCount` tabs; empty when it sends none.
    static std::string clickEventName(int tag, size_t nameCount);

    std::vector<std::shared_ptr<HNPTabBarButton>> buttons() const;

    void layoutSubviews() override;
};
