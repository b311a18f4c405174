#pragma once

#include "ui/NavigationBar.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
};

// A stack of controllers under a navigation bar. Pushing: the new controller loads, the old one gets
// will-disappear, the new one will-appear, then did-disappear and did-appear (on the next turn when
// animated). Popping is the mirror image.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The swipe from the left edge that pops; turn it off with ->enabled = false.
    std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    void loadView() override;
    void viewWillLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    // Replaces the shown top `from` by `to`; `removed` leave the stack once the transition ends.
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
        std::vector<std::shared_ptr<ViewController>> removed, bool animated);
    void updateBar();
    void handleEdgePan(GestureRecognizer& pan);

    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> container_;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> edgePan_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    bool barHidden_ = false;
    std::vector<std::shared_ptr<ViewController>> stack_;
};

} // namespace ui
