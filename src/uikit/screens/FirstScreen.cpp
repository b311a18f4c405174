/*
 * Gives simple screens a centred title, a back arrow and a way to leave. Each function works only
 * on the screen it is handed and keeps no state here. The arrow runs whatever action the caller
 * supplies, so leaving happens on a tap only if that action does it.
 */
#include "uikit/screens/FirstScreen.h"

#include "base/Localized.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "uikit/screens/KRViewController.h"

#include <memory>
#include <typeinfo>

namespace FirstScreen {

void showTitle(ui::ViewController& screen)
{
    auto view = screen.view();
    auto label = std::make_shared<ui::Label>(view->bounds());
    label->setText(screen.title().empty() ? KRViewController::pageNameOf(typeid(screen)) : screen.title());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view->addSubview(label);
}

void setBackItem(ui::ViewController& screen, std::function<void(ui::ViewController&)> back)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 8.5, 16});
    if (auto image = gfx::Image::named(wire("3.0-返回.png")))
        button->setImage(*image);
    // The screen's navigation item holds the button and the button holds this closure, so a strong
    // pointer here would keep the screen alive for good.
    std::weak_ptr<ui::ViewController> weak = screen.sharedController();
    button->addTarget(ui::TouchUpInside, [weak, back = std::move(back)](ui::Control&) {
        if (auto live = weak.lock())
            back(*live);
    });
    screen.navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

void leave(ui::ViewController& screen)
{
    auto nav = screen.navigationController();
    // All three conditions matter: a screen alone on its stack has nothing beneath it to pop to,
    // and popping while another screen is on top would remove that one instead.
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == &screen) {
        nav->popViewController(true);
        return;
    }
    if (nav)
        nav->dismissViewController(true);
    else
        screen.dismissViewController(true);
}

} // namespace FirstScreen
