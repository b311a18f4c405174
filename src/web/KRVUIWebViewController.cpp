#include "web/KRVUIWebViewController.h"

#include "ui/Label.h"

#include <memory>

void KRVUIWebViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    auto label = std::make_shared<ui::Label>(view()->bounds());
    label->setText(webViewUrl_.empty() ? pageName() : webViewUrl_);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(label);
}
