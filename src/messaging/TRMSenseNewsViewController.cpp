#include "messaging/TRMSenseNewsViewController.h"

#include "shell/KRViewController.h"
#include "ui/Factories.h"
#include "ui/Label.h"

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

void TRMSenseNewsViewController::registerFactory()
{
    ui::Factories::shared().registerController(
        kIdentifier, [] { return std::make_shared<TRMSenseNewsViewController>(); });
}

void TRMSenseNewsViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    addTitleLabel(*view(), title().empty() ? KRViewController::pageNameOf(typeid(*this)) : title());
}
