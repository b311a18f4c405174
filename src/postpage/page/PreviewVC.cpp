/*
 * Hands the previewer its single file by acting as its own data source, and turns off the
 * navigation controller's back swipe from appearing until disappearing.
 */
#include "postpage/page/PreviewVC.h"

#include "ui/NavigationController.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"

void PreviewVC::viewDidLoad()
{
    // shared_from_this() needs an object already owned by a shared_ptr.
    setDataSource(std::dynamic_pointer_cast<PreviewVC>(shared_from_this()));
    ui::PreviewController::viewDidLoad();
}

void PreviewVC::viewWillAppear(bool /*animated*/)
{
    setSwipeBackEnabled(false);
}

void PreviewVC::viewWillDisappear(bool /*animated*/)
{
    setSwipeBackEnabled(true);
}

long PreviewVC::numberOfPreviewItems(ui::PreviewController& /*controller*/)
{
    return 1;
}

std::string PreviewVC::previewItemAt(ui::PreviewController& /*controller*/, long /*index*/)
{
    return url_;
}

void PreviewVC::setSwipeBackEnabled(bool enabled)
{
    // The recognizer belongs to the navigation controller, so a disabled state would outlast this
    // screen.
    if (auto navigation = navigationController())
        if (auto swipe = navigation->interactivePopGestureRecognizer())
            swipe->enabled = enabled;
}
