/*
 * Keeps a clear window over the status bar and turns a tap on it into a scroll to the top in all
 * the application's windows. The window and the controller are separate singletons, joined when
 * the set-up function makes the controller the window's root. The controller also stores the
 * status bar's look and tells one observer about each setting. The tap handler walks each window's
 * view tree and moves the lists it finds on screen.
 */
#include "uikit/screens/HNPTopWindowViewController.h"

#include "base/Singleton.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// The status-bar window; a process reset takes it off the screen.
struct TopWindow {
    std::shared_ptr<ui::Window> window;
    ~TopWindow()
    {
        if (window)
            window->setVisible(false);
    }
};

std::shared_ptr<ui::Window>& window()
{
    // Returned by reference, so topWindow() fills the singleton's own pointer and later calls find
    // the same window.
    return base::Singleton<TopWindow>::instance().window;
}

// Touches that begin on the top window stop here; only its tap recogniser sees them.
class SwallowingView : public ui::View {
public:
    using ui::View::View;
    void touchesBegan(const ui::Touch&) override { }
};

} // namespace

std::shared_ptr<HNPTopWindowViewController> HNPTopWindowViewController::sharedInstance()
{
    return base::Singleton<HNPTopWindowViewController>::shared();
}

void HNPTopWindowViewController::setStatusBarHidden(bool hidden)
{
    // Stored before the call-back runs, so an observer that reads the state back sees the new
    // value. The call-back also runs when the value has not changed.
    statusBarHidden_ = hidden;
    if (statusBarAppearanceUpdate_)
        statusBarAppearanceUpdate_();
}

void HNPTopWindowViewController::setStatusBarStyle(int style)
{
    statusBarStyle_ = style;
    if (statusBarAppearanceUpdate_)
        statusBarAppearanceUpdate_();
}

void HNPTopWindowViewController::loadView()
{
    auto root = std::make_shared<SwallowingView>(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

std::shared_ptr<ui::Window> HNPTopWindowViewController::topWindow()
{
    auto& top = window();
    if (!top) {
        // The window is created once, and the tap recogniser sits on it rather than on the root
        // view, so taps work even before a root controller is set.
        top = std::make_shared<ui::Window>(ui::Rect(70, 0, ui::Screen::main().bounds().width(), 20));
        top->setWindowLevel(ui::Window::kLevelAlert);
        top->setBackgroundColor(ui::Color::clear());
        top->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) { topWindowClick(); }));
        top->setVisible(true);
    }
    return top;
}

void HNPTopWindowViewController::setUpTopWindow()
{
    auto top = topWindow();
    auto controller = sharedInstance();
    top->setRootViewController(controller);
    controller->view()->setBackgroundColor(ui::Color::clear());
}

void HNPTopWindowViewController::topWindowClick()
{
    for (const auto& window : ui::Application::shared().windows())
        searchSubviews(*window);
}

void HNPTopWindowViewController::searchSubviews(ui::View& view)
{
    // A copy: scrolling may lay out and change the subviews.
    auto subviews = view.subviews();
    for (const auto& subview : subviews) {
        // Children go first, so a list nested in another list is moved before the outer one. Only
        // descendants are tested, not the view passed in.
        searchSubviews(*subview);
        auto list = std::dynamic_pointer_cast<ui::ScrollView>(subview);
        if (!list)
            continue;
        auto window = list->window();
        if (!window)
            continue;
        // Bounds are converted to window coordinates because the list may sit inside moved or
        // scrolled parents. A list that lies wholly outside its window, such as a page off to the
        // side, keeps its position.
        ui::Rect inWindow = list->convertRectTo(list->bounds(), window.get());
        if (!inWindow.intersects(window->bounds()))
            continue;
        // The top of a list lies above zero by its inset: with a top inset of 64 the target is y
        // -64. The horizontal offset stays as it is.
        list->setContentOffset({list->contentOffset().x, -list->contentInset().top}, true);
    }
}
