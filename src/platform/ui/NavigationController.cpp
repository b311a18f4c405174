/*
 * Keeps a stack of child controllers and shows the last one's view in a container below a
 * navigation bar. Pushes, pops and replacements of the whole stack change the stack first, then go
 * through one transition that swaps the views, refreshes the bar and sends the appearance, parent
 * and delegate calls in order. With animation the closing calls are posted to the main loop;
 * without it they run at once. The stack may change before the view is loaded, and loading then
 * attaches whichever controller is on top.
 */
#include "ui/NavigationController.h"

#include "ui/Screen.h"
#include "ui/ScreenChange.h"
#include "ui/TabBarController.h"

#include <algorithm>

namespace ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    if (root) {
        stack_.push_back(root);
        addChildViewController(root);
    }
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    // Follows the chain of presentations to its end: if the top presents A and A presents B, the
    // result is B.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar()
{
    // Asking for the view makes sure it is loaded, as the bar is created only then.
    view();
    return bar_;
}

void NavigationController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    // Clear: the shown controller's view covers it, and a screen-sized fill costs a frame dearly.
    container_ = std::make_shared<View>(root->bounds());
    root->addSubview(container_);
    bar_ = std::make_shared<NavigationBar>(Rect(0, 0, root->bounds().width(), NavigationBar::kHeight));
    root->addSubview(bar_);
    // Must come before the recognizer is requested, because that call asks for the view.
    setView(root);
    interactivePopGestureRecognizer();
    if (auto top = topViewController()) {
        auto topView = top->view();
        topView->setFrame(container_->bounds());
        topView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        container_->addSubview(topView);
        top->didMoveToParentViewController(this);
    }
    updateBar();
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer()
{
    // The pointer is set before the view is asked for. If that loads the view, loadView calls back
    // into this method, finds the recognizer and returns, so it is added just once.
    if (!edgePan_) {
        std::weak_ptr<Responder> weak = weak_from_this();
        edgePan_ = std::make_shared<ScreenEdgePanGestureRecognizer>([this, weak](GestureRecognizer& r) {
            if (weak.lock())
                handleEdgePan(r);
        });
        edgePan_->edges = EdgeLeft;
        view()->addGestureRecognizer(edgePan_);
    }
    return edgePan_;
}

void NavigationController::handleEdgePan(GestureRecognizer& recognizer)
{
    // Pops once the finger lifts past a third of the width.
    if (recognizer.state() != GestureState::Ended || stack_.size() < 2)
        return;
    auto& pan = static_cast<ScreenEdgePanGestureRecognizer&>(recognizer);
    // On a view 375 wide the finger must have moved more than 125 to the right when it lifts; a
    // shorter drag changes nothing.
    if (pan.translationInView(view().get()).x > view()->bounds().width() / 3)
        popViewController(true);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    // Just the top controller: those below it have no view in the container.
    auto top = topViewController();
    if (top)
        return {top};
    return {};
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    // Before the view is loaded only the flag is kept, and the first layout applies it.
    barHidden_ = hidden;
    if (isViewLoaded()) {
        bar_->setHidden(hidden);
        view()->setNeedsLayout();
    }
}

void NavigationController::viewWillLayoutSubviews()
{
    Rect b = view()->bounds();
    // The container takes what the bar leaves: in a view 667 tall it starts at 64 and is 603 high,
    // or fills all 667 when the bar is hidden.
    double barBottom = barHidden_ ? 0 : NavigationBar::kHeight;
    bar_->setFrame({0, 0, b.width(), NavigationBar::kHeight});
    bar_->setHidden(barHidden_);
    container_->setFrame({0, barBottom, b.width(), b.height() - barBottom});
}

void NavigationController::updateBar()
{
    if (!bar_)
        return;
    auto top = topViewController();
    const auto& stack = stack_;
    std::string backTitle;
    if (stack.size() > 1) {
        // The back title comes from the controller below the top: its back item's title if it has
        // one, else its own title. The fallback word is needed because the bar takes an empty
        // title to mean no back button.
        auto& below = stack[stack.size() - 2];
        auto backItem = below->navigationItem().backBarButtonItem();
        backTitle = backItem && !backItem->title.empty() ? backItem->title : below->navigationItem().title();
        if (backTitle.empty())
            backTitle = "Back";
    }
    std::weak_ptr<Responder> weak = weak_from_this();
    // The previous item must still exist here, since the bar clears its change callback; the
    // callers of transition hold the old top until it returns.
    bar_->showItem(top ? &top->navigationItem() : nullptr, backTitle, [this, weak] {
        if (weak.lock())
            popViewController(true);
    });
    if (auto tabs = tabBarController())
        tabs->view()->setNeedsLayout();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
    const std::shared_ptr<ViewController>& to, std::vector<std::shared_ptr<ViewController>> removed,
    bool animated)
{
    // A push while the stack is still being presented moves the appearance too: else the screen
    // underneath would never hear that it disappeared, nor later that it came back.
    bool onScreen = isAppearingOrAppeared();
    // Loads the incoming view before the delegate and the appearance calls hear of it.
    if (to)
        to->view();
    if (auto d = delegate_.lock(); d && to)
        d->willShowViewController(*this, *to, animated);
    // When the top stays the same, neither controller gets appearance calls, though the bar is
    // still refreshed.
    if (onScreen && from && from != to)
        from->beginAppearanceTransition(false, animated);
    if (onScreen && to && from != to)
        to->beginAppearanceTransition(true, animated);
    if (isViewLoaded()) {
        if (from && from != to && from->isViewLoaded())
            from->view()->removeFromSuperview();
        if (to) {
            auto toView = to->view();
            toView->setFrame(container_->bounds());
            toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
            container_->addSubview(toView);
        }
    }
    updateBar();
    std::weak_ptr<ViewController> weak = sharedController();
    // Holds the controllers strongly, so a popped one lives until its closing calls are made, but
    // holds this one weakly. The on-screen flag is the value read at the start, so each begun
    // appearance call is matched by an end even if the state changes in between.
    auto finish = [weak, from, to, removed, onScreen, animated] {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (onScreen && from && from != to)
            from->endAppearanceTransition();
        // Removal waits until the outgoing controller has ended its disappearance as a child.
        for (const auto& gone : removed)
            gone->removeFromParentViewController();
        if (onScreen && to && from != to)
            to->endAppearanceTransition();
        if (to && self)
            to->didMoveToParentViewController(self.get());
        if (self && to) {
            if (auto d = self->delegate_.lock())
                d->didShowViewController(*self, *to, animated);
        }
    };
    for (const auto& gone : removed)
        gone->willMoveToParentViewController(nullptr);
    if (animated)
        base::RunLoop::main().post(finish);
    else
        finish();
}

void NavigationController::pushViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    // A controller that already has a parent is refused. This includes one just popped with
    // animation, which stays a child until the posted closing calls have run.
    if (!controller || controller->parentViewController())
        return;
    endEditingForNewScreen();
    auto from = topViewController();
    stack_.push_back(controller);
    addChildViewController(controller);
    transition(from, controller, {}, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // The root is never popped.
    if (stack_.size() < 2)
        return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    // The popped controller leaves the stack now (the bar and the next push see the new stack) but
    // stays a child for its disappearance calls.
    transition(from, stack_.back(), {from}, animated);
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    // Copied before the erase, which would destroy these entries. From A, B, C, D back to B, the
    // removed ones are C and D; only D, the old top, gets disappearance calls, while C just leaves
    // its parent.
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    transition(from, controller, removed, animated);
    return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (stack_.empty())
        return {};
    // With only the root on the stack nothing is popped and the result is empty.
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    // Only controllers missing from the new list are removed, and only new ones are added as
    // children: going from A, B, C to A, D removes B and C, adds D, and moves from C to D. Entries
    // must not be null.
    for (const auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            removed.push_back(old);
    }
    stack_ = controllers;
    for (const auto& c : controllers) {
        if (c->parentViewController().get() != this)
            addChildViewController(c);
    }
    // An empty list leaves no incoming controller: the old view is taken out and the bar shows no
    // item.
    transition(from, controllers.empty() ? nullptr : controllers.back(), removed, animated);
}

} // namespace ui
