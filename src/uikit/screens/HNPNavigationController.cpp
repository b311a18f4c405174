/*
 * Acts as its own navigation delegate, so every screen about to be shown passes through one hook,
 * however it was pushed. The hook ignores the root and gives each other arriving screen its back
 * button once, remembering it in a list of weak pointers. The button and the swipe gesture both
 * depend on the stack: one pops it, the other is refused while it holds a single screen.
 */
#include "uikit/screens/HNPNavigationController.h"

#include "ui/Button.h"
#include "ui/NavigationBar.h"

#include <algorithm>

HNPNavigationController::HNPNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root))
{
}

void HNPNavigationController::initialize()
{
    // The bar's background picture is a white bar tinted with this colour.
    ui::NavigationBar::appearance().barTintColor = ui::Color::rgb(247, 247, 248);
}

void HNPNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    // Needs a shared pointer that already owns this object, which a constructor would not have.
    // Both delegates are passed as weak pointers, so the controller does not keep itself alive.
    auto self = sharedAs<HNPNavigationController>();
    interactivePopGestureRecognizer()->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    setDelegate(std::weak_ptr<ui::NavigationControllerDelegate>(self));
}

void HNPNavigationController::willShowViewController(
    ui::NavigationController&, ui::ViewController& controller, bool)
{
    // The arriving screen must already be last on the stack, so the one before it supplies the
    // title. With screens A and B and B arriving, the title is A's; with A alone nothing is
    // prepared.
    const auto& stack = viewControllers();
    if (stack.size() > 1 && stack.back().get() == &controller)
        preparePushed(controller, stack[stack.size() - 2]->title());
}

void HNPNavigationController::preparePushed(ui::ViewController& controller, const std::string& previousTitle)
{
    // Dropping dead entries keeps the list from growing with each push. The weak pointers also
    // mean that a new screen at a freed screen's address is not mistaken for the old one.
    std::erase_if(prepared_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : prepared_)
        if (weak.lock().get() == &controller)
            return;
    // Recorded once per screen, so coming back to it after a pop leaves its left button and bar
    // settings as they then are.
    prepared_.push_back(controller.sharedController());

    auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 8.5, 16});
    if (auto image = gfx::Image::named(kBackImage)) {
        button->setImage(*image);
    } else {
        // A bundle without the arrow picture still needs a way back.
        button->setTitle("‹ " + previousTitle);
        button->setTitleColor(ui::NavigationBar::appearance().tintColor);
        button->sizeToFit();
    }
    std::weak_ptr<ui::ViewController> weak = sharedController();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::dynamic_pointer_cast<HNPNavigationController>(weak.lock()))
            self->back();
    });
    controller.navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    controller.hidesBottomBarWhenPushed = true;
    setNavigationBarHidden(false, false);
}

void HNPNavigationController::back()
{
    view()->endEditing(true);
    popViewController(true);
}

bool HNPNavigationController::gestureRecognizerShouldBegin(ui::GestureRecognizer&)
{
    return viewControllers().size() > 1;
}
