/*
 * Runs the life of a screen: it loads the root view on first use, keeps the tree of child
 * controllers, and moves screens on and off the window. Presenting and dismissing both work on the
 * root of the container tree and drive the appearance calls in two halves, a begin before the view
 * is added or removed and an end in a finish step that runs at once or from the run loop. Each
 * controller's appearance state drops repeated calls, so begin and end can be passed down to
 * children without checking them first.
 */
#include "ui/ViewController.h"

#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScreenChange.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Children can outlive this controller through other owners, and their parent_ is a raw
    // pointer, so it is cleared here before it dangles.
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (deallocHook)
        deallocHook();
}

std::shared_ptr<View> ViewController::view()
{
    // While loadView runs, loading_ makes a nested view() return what is set so far, possibly
    // null, instead of loading again. By the time viewDidLoad runs view_ is set, so view() is an
    // ordinary read there.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // A subclass's loadView may set nothing; a plain screen-sized view then stands in, so
        // callers still get a view.
        if (!view_)
            setView(std::make_shared<View>(Screen::main().bounds()));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (view_)
        view_->setViewController({});
    view_ = std::move(view);
    // shared_from_this needs a shared_ptr that already owns this controller, so a view cannot be
    // set from a constructor. Setting null unloads the view, and the next view() loads anew.
    if (view_)
        view_->setViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
}

void ViewController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::white(1));
    setView(root);
}

void ViewController::setTitle(std::string title)
{
    title_ = title;
    navigationItem_.setTitle(title);
    tabBarItem_.setTitle(std::move(title));
}

std::shared_ptr<ViewController> ViewController::parentViewController() const
{
    if (!parent_)
        return nullptr;
    // Going through the weak pointer yields null, not an exception, while the parent is still
    // being constructed and has no shared owner.
    return std::static_pointer_cast<ViewController>(parent_->weak_from_this().lock());
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this)
        return;
    if (child->parent_ == this)
        return;
    // A child has one parent at a time, so it leaves the old one first. During the will-call below
    // parentViewController() is therefore null.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController()
{
    ViewController* parent = parent_;
    if (!parent)
        return;
    // The parent's list may hold the last reference; without this one, erasing the entry could
    // destroy the controller before parent_ is cleared and the did-call made.
    auto keep = weak_from_this().lock();
    auto& list = parent->children_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            list.erase(it);
            break;
        }
    }
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and the
    // nearest enclosing one wins.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return std::static_pointer_cast<NavigationController>(nav->weak_from_this().lock());
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* tabs = dynamic_cast<TabBarController*>(p))
            return std::static_pointer_cast<TabBarController>(tabs->weak_from_this().lock());
    }
    return nullptr;
}

std::shared_ptr<Responder> ViewController::naturalNextResponder() const
{
    if (view_) {
        if (auto parent = view_->superview())
            return parent;
    }
    return parentViewController();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const
{
    std::vector<std::shared_ptr<ViewController>> out;
    for (const auto& child : children_) {
        // Reads view_ directly, since view() would load it. A child whose view is loaded but not
        // placed under this one is left out.
        if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(view_.get()))
            out.push_back(child);
    }
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared)
            return;
        view();
        // The state changes before the callback, so a repeated begin from inside viewWillAppear
        // returns early. A turn-round is allowed: Appearing may go straight to Disappearing, and
        // the end then reports only the disappearance.
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared)
            return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    lastAnimated_ = animated;
    for (const auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(lastAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(lastAnimated_);
    } else {
        // Without a begun transition nothing is reported, here or to the children, which makes a
        // second end harmless.
        return;
    }
    for (const auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

namespace {

// The controller that presents for `controller`: the root of its containers.
std::shared_ptr<ViewController> presentationHost(std::shared_ptr<ViewController> controller)
{
    // For a screen inside a navigation controller inside a tab bar controller this ends at the tab
    // bar controller, which then holds presented_; the inner screen's own stays empty.
    while (auto parent = controller->parentViewController())
        controller = parent;
    return controller;
}

} // namespace

void endEditingForNewScreen()
{
    if (auto editing = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder()))
        editing->resignFirstResponder(true);
}

void ViewController::presentViewController(
    const std::shared_ptr<ViewController>& controller, bool animated, Completion completion)
{
    if (!controller)
        return;
    auto host = presentationHost(sharedController());
    if (host->presented_) {
        base::log(base::LogLevel::Warning, "present: a controller is already presented; ignored");
        return;
    }
    if (controller->presenting_.lock()) {
        base::log(base::LogLevel::Warning, "present: the controller is already presented; ignored");
        return;
    }
    endEditingForNewScreen();
    host->presented_ = controller;
    controller->presenting_ = host;
    // Only a full-screen style takes the host through disappearance; under the other styles it
    // stays appeared and visible.
    bool covers = controller->modalPresentationStyle == ModalPresentationStyle::FullScreen;

    // Loaded ahead of the appearance calls, so viewDidLoad of the new screen precedes
    // viewWillDisappear of the host.
    auto presentedView = controller->view();
    if (covers)
        host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // The loaded check keeps this from loading the host's view merely to look for a window. With
    // no window the view is not added, yet the appearance calls and completion still come.
    auto window = host->isViewLoaded() ? host->view()->window() : nullptr;
    if (window) {
        presentedView->setFrame(window->bounds());
        presentedView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        window->addSubview(presentedView);
    }
    std::weak_ptr<ViewController> weakHost = host;
    auto finish = [weakHost, controller, covers, completion] {
        controller->endAppearanceTransition();
        if (auto h = weakHost.lock(); h && covers) {
            h->endAppearanceTransition();
            // By the time a posted finish runs, an unanimated dismissal may have cleared
            // presented_, and the host must then stay visible. A view that was already hidden is
            // not flagged, so the dismissal will not reveal it.
            if (h->presented_ == controller && h->isViewLoaded() && !h->view()->isHidden()) {
                h->view()->setHidden(true);
                h->hiddenUnderPresented_ = true;
            }
        }
        if (completion)
            completion();
    };
    if (animated)
        base::RunLoop::main().post(finish);
    else
        finish();
}

void ViewController::dismissViewController(bool animated, Completion completion)
{
    auto host = presentationHost(sharedController());
    if (!host->presented_) {
        // Presents nothing: dismiss this controller from whoever presents it.
        if (auto presenting = host->presenting_.lock())
            presenting->dismissViewController(animated, std::move(completion));
        else if (completion)
            completion();
        return;
    }
    auto controller = host->presented_;
    const auto uncover = [](ViewController& under) {
        // Only a view hidden by a presentation is shown again; one hidden for another reason stays
        // hidden.
        if (under.hiddenUnderPresented_ && under.isViewLoaded())
            under.view()->setHidden(false);
        under.hiddenUnderPresented_ = false;
    };
    // Whatever the presented controller presents goes with it, without its own calls.
    if (controller->presented_) {
        uncover(*controller);
        auto above = controller->presented_;
        // Both halves run here without waiting for the loop, even when the dismissal itself is
        // animated.
        above->beginAppearanceTransition(false, false);
        if (above->isViewLoaded())
            above->view()->removeFromSuperview();
        above->endAppearanceTransition();
        above->presenting_.reset();
        controller->presented_.reset();
    }
    bool covers = controller->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    // The presenter shows again as the presented screen leaves.
    uncover(*host);
    // A controller that was covered full screen has already disappeared, so this and the matching
    // end do nothing for it.
    controller->beginAppearanceTransition(false, animated);
    if (covers)
        host->beginAppearanceTransition(true, animated);
    // The host is held strongly, so it lives until the view is off the window and the links are
    // cleared.
    auto finish = [host, controller, covers, completion] {
        if (controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        if (covers)
            host->endAppearanceTransition();
        controller->endAppearanceTransition();
        controller->presenting_.reset();
        // Until this point the host still counts as presenting, so a new presentation during an
        // animated dismissal is ignored. The completion runs after the reset and can present the
        // next screen.
        if (host->presented_ == controller)
            host->presented_.reset();
        if (completion)
            completion();
    };
    if (animated)
        base::RunLoop::main().post(finish);
    else
        finish();
}

} // namespace ui
