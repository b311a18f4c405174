/*
 * Holds several child controllers and keeps the view of the selected one in a container above the
 * tab bar. A tap goes from the standard bar to selectIndexByUser, which asks, switches through
 * setSelectedIndex and then tells. The controllers and the selection may be set before the view is
 * loaded, as loadView picks them up. While on screen, each swap of child views is wrapped in begin
 * and end appearance calls.
 */
#include "ui/TabBarController.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace ui {

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    bool onScreen = isAppeared();
    auto old = selectedViewController();
    // The outgoing child hears that it is about to disappear while its view is still in place, and
    // that it has done so after the removal.
    if (onScreen && old)
        old->beginAppearanceTransition(false, false);
    for (const auto& c : controllers_) {
        if (c->isViewLoaded())
            c->view()->removeFromSuperview();
        c->removeFromParentViewController();
    }
    if (onScreen && old)
        old->endAppearanceTransition();
    controllers_ = std::move(controllers);
    for (const auto& c : controllers_)
        addChildViewController(c);
    selected_ = 0;
    // The standard bar exists once loadView has run. It keeps plain pointers to the controllers'
    // items, so it must get the new list whenever the controllers are replaced.
    if (standard_) {
        std::vector<TabBarItem*> items;
        for (const auto& c : controllers_)
            items.push_back(&c->tabBarItem());
        standard_->setItems(items);
        standard_->setSelectedIndex(0);
    }
    if (isViewLoaded() && !controllers_.empty()) {
        auto shown = controllers_[0];
        if (onScreen)
            shown->beginAppearanceTransition(true, false);
        container_->addSubview(shown->view());
        view()->setNeedsLayout();
        if (onScreen)
            shown->endAppearanceTransition();
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(size_t index)
{
    if (index >= controllers_.size() || index == selected_)
        return;
    bool onScreen = isAppeared();
    auto from = selectedViewController();
    auto to = controllers_[index];
    // Asks for the view up front, so that it exists before the appearance calls begin.
    to->view();
    if (onScreen) {
        from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    // Changes between the begin and end calls, which go to the two controllers held above and so
    // do not depend on it.
    selected_ = index;
    if (isViewLoaded()) {
        if (from->isViewLoaded())
            from->view()->removeFromSuperview();
        container_->addSubview(to->view());
        view()->setNeedsLayout();
    }
    if (standard_)
        standard_->setSelectedIndex(index);
    if (onScreen) {
        from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
}

void TabBarController::selectIndexByUser(size_t index)
{
    if (index >= controllers_.size())
        return;
    if (shouldSelect && !shouldSelect(*this, index))
        return;
    // Does nothing if the index is already selected, yet didSelect still runs, so a client can
    // react to a second tap on the same tab.
    setSelectedIndex(index);
    if (didSelect)
        didSelect(*this, index);
}

std::shared_ptr<View> TabBarController::tabBar()
{
    view();
    return bar_;
}

std::shared_ptr<TabBar> TabBarController::standardTabBar()
{
    view();
    return standard_;
}

void TabBarController::setTabBar(std::shared_ptr<View> bar)
{
    // Loading must come first, since loadView sets the bar to the standard one and would undo the
    // replacement.
    view();
    if (bar_)
        bar_->removeFromSuperview();
    // Null brings back the standard bar, which is kept and updated even while another is in use.
    bar_ = bar ? std::move(bar) : standard_;
    view()->addSubview(bar_);
    view()->setNeedsLayout();
}

bool TabBarController::isTabBarHidden() const
{
    auto shown = selectedViewController();
    auto nav = std::dynamic_pointer_cast<NavigationController>(shown);
    if (!nav)
        return false;
    const auto& stack = nav->viewControllers();
    // Starts at 1 because the root was not pushed. One marked controller anywhere above it hides
    // the bar, even with an unmarked one on top.
    for (size_t i = 1; i < stack.size(); ++i) {
        if (stack[i]->hidesBottomBarWhenPushed)
            return true;
    }
    return false;
}

void TabBarController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    // Clear: the shown controller's view covers it, and a screen-sized fill costs a frame dearly.
    container_ = std::make_shared<View>(root->bounds());
    root->addSubview(container_);
    standard_ = std::make_shared<TabBar>();
    std::weak_ptr<Responder> weak = weak_from_this();
    standard_->onSelect = [this, weak](size_t index) {
        if (weak.lock())
            selectIndexByUser(index);
    };
    bar_ = standard_;
    root->addSubview(bar_);
    setView(root);
    std::vector<TabBarItem*> items;
    for (const auto& c : controllers_)
        items.push_back(&c->tabBarItem());
    standard_->setItems(items);
    standard_->setSelectedIndex(selected_);
    if (auto shown = selectedViewController())
        container_->addSubview(shown->view());
}

void TabBarController::viewWillLayoutSubviews()
{
    Rect b = view()->bounds();
    bool hidden = isTabBarHidden();
    bar_->setHidden(hidden);
    bar_->setFrame({0, b.height() - tabBarHeight, b.width(), tabBarHeight});
    // The content takes over the bar's space when it is hidden: in a view 667 high with a 49-high
    // bar it is 618 high, or 667 without the bar.
    double contentHeight = hidden ? b.height() : b.height() - tabBarHeight;
    container_->setFrame({0, 0, b.width(), contentHeight});
    if (auto shown = selectedViewController())
        shown->view()->setFrame(container_->bounds());
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const
{
    // Just the selected child is named here, as the others have no view on screen.
    if (auto shown = selectedViewController())
        return {shown};
    return {};
}

} // namespace ui
