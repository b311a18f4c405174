#pragma once

#include "ui/InterfaceOrientation.h"
#include "ui/NavigationItem.h"
#include "ui/Responder.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"

#include "net/RequestScope.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class TabBarController;

enum class ModalPresentationStyle { FullScreen, OverFullScreen, OverCurrentContext };

// A screen: owns its root view (loaded on first use) and gets the lifecycle calls in the order
// the client expects. Create with std::make_shared.
class ViewController : public Responder {
public:
    using Completion = std::function<void()>;

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, loaded (loadView, then viewDidLoad) on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Lifecycle; subclasses call nothing of the base (the bodies are empty).
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    // Rotation (Application::rotateToInterfaceOrientation): before the screen changes size, and
    // after, with the orientation it left.
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*orientation*/) { }
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*fromOrientation*/) { }
    // Runs when the controller is destroyed.
    std::function<void()> deallocHook;
    // The screen's requests: their completions run only while the screen lives, and keep it alive
    // while they run; when it goes they are cancelled and dropped.
    net::RequestScope& requestScope()
    {
        if (!requestScope_.hasOwner())
            requestScope_.setOwner(weak_from_this());
        return requestScope_;
    }
    // The identifier the screen was made under by Factories (a route name); empty for a screen made
    // directly.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    const std::string& title() const { return title_; }
    // Also the navigation item's and tab bar item's title.
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }
    bool hidesBottomBarWhenPushed = false;

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) { }
    virtual void didMoveToParentViewController(ViewController* /*parent*/) { }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal presentation. Without animation everything happens at once; with animation the did-calls
    // and the completion come on the next loop turn. Once a full-screen presentation is over the
    // presenter's view is hidden until the dismissal starts: nothing of it shows through the
    // presented screen.
    void presentViewController(
        const std::shared_ptr<ViewController>& controller, bool animated, Completion completion = nullptr);
    // Dismisses what this controller presents, or this controller when it presents nothing.
    void dismissViewController(bool animated, Completion completion = nullptr);
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;

    // Appearance calls for containers; calls nest into childrenForAppearance().
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return appearance_ == Appearance::Appeared; }
    // Appeared, or on its way (a controller being presented with animation).
    bool isAppearingOrAppeared() const
    {
        return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
    }

    std::shared_ptr<ViewController> sharedController()
    {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

protected:
    // The children that appear and disappear with this controller: by default those whose views are
    // inside this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    std::shared_ptr<Responder> naturalNextResponder() const override;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::shared_ptr<View> view_;
    std::string title_;
    std::string identifier_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    // Not owning: the parent clears it before it goes, so containers can adopt children while built.
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // This controller's view was hidden under what it presents full screen.
    bool hiddenUnderPresented_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool lastAnimated_ = false;
    bool loading_ = false;
    net::RequestScope requestScope_;
};

} // namespace ui
