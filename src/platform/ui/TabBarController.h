#pragma once

#include "ui/TabBar.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Controllers side by side, one shown at a time above a tab bar. The bar can be replaced by one of
// the client's own, which then calls setSelectedIndex (or selectIndexByUser) itself.
class TabBarController : public ViewController {
public:
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    size_t selectedIndex() const { return selected_; }
    // Switches without asking or telling (as code does).
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    // As a tap on the bar: asks shouldSelect, switches, then tells didSelect.
    void selectIndexByUser(size_t index);
    std::function<bool(TabBarController&, size_t)> shouldSelect;
    std::function<void(TabBarController&, size_t)> didSelect;

    // The bar in use: the standard TabBar unless replaced.
    std::shared_ptr<View> tabBar();
    std::shared_ptr<TabBar> standardTabBar();
    void setTabBar(std::shared_ptr<View> bar);
    double tabBarHeight = TabBar::kHeight;
    bool isTabBarHidden() const;

    void loadView() override;
    void viewWillLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    std::vector<std::shared_ptr<ViewController>> controllers_;
    size_t selected_ = 0;
    std::shared_ptr<TabBar> standard_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<View> container_;
};

} // namespace ui
