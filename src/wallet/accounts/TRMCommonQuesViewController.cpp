/*
 * Builds a page that consists of one web view filling the screen. viewDidLoad sets the title and
 * then the web view, which starts loading helpAddress() as soon as it is in the page.
 */
#include "wallet/accounts/TRMCommonQuesViewController.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

std::string TRMCommonQuesViewController::helpAddress()
{
    return ApiUrl::serviceUrl("help_host") + "/help.php?act=money";
}

void TRMCommonQuesViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    setUpTitleView();
    setUpWebView();
}

void TRMCommonQuesViewController::setUpTitleView()
{
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("常见问题"), 0, 100));
}

void TRMCommonQuesViewController::setUpWebView()
{
    // No delegate: links open inside the page.
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    // The frame is taken once from the current bounds; the mask lets it follow later size changes.
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    webView_->scalesPageToFit = true;
    view()->addSubview(webView_);
    webView_->loadRequest({helpAddress()});
}
