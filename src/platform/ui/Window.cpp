/*
 * Ties a root controller's view to the window's size and its appearance calls to the window's
 * visibility. Showing and hiding also register the window with the application, while being the
 * key window is a separate step. Both need the window to be owned by a shared_ptr.
 */
#include "ui/Window.h"

#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace ui {

Window::Window()
    : Window(Screen::main().bounds())
{
}

Window::Window(Rect frame)
    : View(frame)
{
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == root_)
        return;
    // Keeps the old controller alive until the swap is done.
    auto old = root_;
    if (old && visible_)
        old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    if (old && visible_)
        old->endAppearanceTransition();
    root_ = std::move(controller);
    if (!root_)
        return;
    auto view = root_->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // In a hidden window the swap makes no appearance calls; setVisible(true) makes them later.
    if (visible_)
        root_->beginAppearanceTransition(true, false);
    insertSubview(view, 0);
    if (visible_)
        root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    setVisible(true);
    makeKeyWindow();
}

void Window::makeKeyWindow()
{
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow().get() == this;
}

void Window::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    // Hiding can drop the application's reference, so this one keeps the window alive through the
    // last line.
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    if (visible) {
        Application::shared().windowShown(self);
        if (root_) {
            root_->beginAppearanceTransition(true, false);
            root_->endAppearanceTransition();
        }
    } else {
        if (root_) {
            root_->beginAppearanceTransition(false, false);
            root_->endAppearanceTransition();
        }
        Application::shared().windowHidden(self);
    }
    setNeedsDisplay();
}

std::shared_ptr<ViewController> Window::topViewController() const
{
    // Follows the chain of presentations to its end; without a root the result is null.
    auto top = root_;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void Window::layoutSubviews()
{
    // A root view that is not loaded, or that now sits in another superview, is left alone.
    if (root_ && root_->isViewLoaded() && root_->view()->superview().get() == this)
        root_->view()->setFrame(bounds());
}

} // namespace ui
