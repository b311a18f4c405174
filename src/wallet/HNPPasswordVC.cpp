#include "wallet/HNPPasswordVC.h"

#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "wallet/public/HNPTradeWindow.h"
#include "web/KRHtmlToApp.h"

void HNPPasswordVC::forgetBtnClick()
{
    view()->endEditing(true);
    // With the flag the reset page leaves by dismissing itself and showing the trade window again.
    auto reset = ui::Factories::shared().instantiateController(kRetrieveScene, {{"keyWindow", true}});
    if (!reset)
        return;
    auto navigation = std::make_shared<ui::NavigationController>(reset);
    if (shopMoneyPay) {
        if (auto from = KRHtmlToApp::sharedKRHtmlToApp().vc())
            from->presentViewController(navigation, true);
    } else {
        HNPTradeWindow::presentFullScreenWithVc(navigation);
    }
    HNPTradeWindow::shareWindow()->hideNoDellocVc();
}
