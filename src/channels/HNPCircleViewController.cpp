#include "channels/HNPCircleViewController.h"

#include "shell/KRViewController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <memory>
#include <typeinfo>

namespace {

void addTitleLabel(ui::View& view, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(view.bounds());
    label->setText(text);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view.addSubview(label);
}

} // namespace

void HNPCircleViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    addTitleLabel(*view(), title().empty() ? KRViewController::pageNameOf(typeid(*this)) : title());
}

void HNPCircleViewController::back()
{
    auto nav = navigationController();
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == this) {
        nav->popViewController(true);
        return;
    }
    if (nav)
        nav->dismissViewController(true);
    else
        dismissViewController(true);
}
