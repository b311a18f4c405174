/*
 * Shows the login page over another controller, inside a navigation controller made for it alone;
 * with a null presenter nothing is built or shown.
 */
#include "account/NewLoginContoller.h"

#include "ui/NavigationController.h"

void NewLoginContoller::tologinWithVC(const std::shared_ptr<ui::ViewController>& controller)
{
    if (!controller)
        return;
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<NewLoginContoller>());
    navigation->setNavigationBarHidden(true);
    controller->presentViewController(navigation, true);
}

void NewLoginContoller::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::rgb(255, 255, 255));
}
