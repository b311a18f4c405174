/*
 * Shows a menu as three siblings on the key window: the menu view itself, the dimming button above
 * it, and a clipping container with the panel on top. The window's hold on the menu view keeps the
 * object alive while shown, and removeSelf() takes all three away together.
 */
#include "uikit/controls/PopUpMenu.h"

#include "base/Localized.h"
#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

void PopUpMenu::present(const ui::Rect& container, double dimAlpha, bool slide)
{
    auto window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    setFrame({});
    window->addSubview(sharedView());
    bgButton_ = ui::Button::make(ui::ButtonType::Custom, ui::Screen::main().bounds());
    bgButton_->setBackgroundColor(ui::Color::black().withAlpha(dimAlpha));
    // The menu holds the button and the button holds this handler, so a strong capture would form
    // a cycle and the menu would never be freed.
    std::weak_ptr<ui::View> weak = sharedView();
    bgButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<PopUpMenu>(weak.lock()))
            self->dimmingTapped();
    });
    window->addSubview(bgButton_);
    bgView_ = std::make_shared<ui::View>(container);
    bgView_->setClipsToBounds(true);
    window->addSubview(bgView_);
    // Only the size is used, so a subclass must set the panel's bounds before calling present().
    const ui::Size size = view_->bounds().size;
    bgView_->addSubview(view_);
    if (!slide) {
        view_->setFrame({0, 0, size.width, size.height});
        return;
    }
    view_->setFrame({0, -size.height, size.width, size.height});
    ui::View::animate(0.3, [panel = view_, size] { panel->setFrame({0, 0, size.width, size.height}); });
}

void PopUpMenu::removeLater()
{
    std::weak_ptr<ui::View> weak = sharedView();
    base::after(0.2, [weak] {
        if (auto self = std::static_pointer_cast<PopUpMenu>(weak.lock()))
            self->removeSelf();
    });
}

void PopUpMenu::removeSelf()
{
    // The window may own the last reference; without this one the object could be destroyed while
    // still inside its own removal.
    auto keep = sharedView();
    if (bgButton_)
        bgButton_->removeFromSuperview();
    if (bgView_)
        bgView_->removeFromSuperview();
    removeFromSuperview();
}

void PopUpMenu::setRowBackground(ui::Button& row)
{
    if (auto bg = gfx::Image::named(wire("矩形白.jpg")))
        row.setBackgroundImage(*bg);
    if (auto bg = gfx::Image::named(wire("矩形灰.jpg")))
        row.setBackgroundImage(*bg, ui::StateHighlighted);
}
