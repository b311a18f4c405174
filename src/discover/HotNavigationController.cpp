/*
 * Wraps a plain white titled page in a navigation controller and keeps the titles of the two the
 * same.
 */
#include "discover/HotNavigationController.h"

#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

namespace {

class HotNavigationPage : public KRViewController {
public:
    void viewDidLoad() override
    {
        KRViewController::viewDidLoad();
        view()->setBackgroundColor(ui::Color::white(1));
        FirstScreen::showTitle(*this);
    }
};

} // namespace

HotNavigationController::HotNavigationController()
    : ui::NavigationController(std::make_shared<HotNavigationPage>())
{
}

void HotNavigationController::setTitle(std::string title)
{
    // The root page gets a copy first, because the call below moves the string away; an empty
    // stack skips this step.
    if (!viewControllers().empty())
        viewControllers().front()->setTitle(title);
    ui::NavigationController::setTitle(std::move(title));
}
