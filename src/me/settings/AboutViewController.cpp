/*
 * Loads the address the bundle holds under "down_url" into a web view that fills the page and
 * resizes with it.
 */
#include "me/settings/AboutViewController.h"

#include "uikit/screens/FirstScreen.h"

#include "base/Bundle.h"
#include "core/util/QLLocalizable.h"

void AboutViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    setTitle(QLLocalizable::localizedString("关于应用"));
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    webView_->scalesPageToFit = true;
    view()->addSubview(webView_);
    const std::string address = base::Bundle::main().infoString("down_url");
    // Without a configured address no request is made and the page stays blank.
    if (!address.empty())
        webView_->loadRequest({address});
}

void AboutViewController::back()
{
    // FirstScreen decides between popping and closing, so the page need not know how it was
    // opened.
    FirstScreen::leave(*this);
}
