/*
 * Builds the agreement screen when its view loads: a title made of the app's name and a localized
 * suffix, and a web view that resizes with the screen.
 */
#include "web/site/KRVUserAgreementVC.h"

#include "web/browser/WebPageParts.h"

#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"

void KRVUserAgreementVC::viewDidLoad()
{
    navigationItem().setBackBarButtonItem(web::emptyBackItem());
    const auto& bundle = base::Bundle::main();
    setTitle(bundle.infoString("app_name") + QLLocalizable::localizedString("用户协议"));
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    webView_->setContentMode(ui::ContentMode::Top);
    webView_->loadRequest({bundle.infoString("userPrivacy_url")});
    view()->addSubview(webView_);
}
