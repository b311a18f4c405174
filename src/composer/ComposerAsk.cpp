/*
 * Shows the save-draft alert and opens the login screen through the router, so composers need
 * neither the texts nor the route.
 */
#include "composer/ComposerAsk.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"

namespace composer_ask {

// The delegate travels as a weak pointer, so asking adds no owner to it.
void keepDraft(std::weak_ptr<ui::AlertViewDelegate> delegate)
{
    ui::AlertView::make(QLLocalizable::localizedString("提示"),
        QLLocalizable::localizedString("您是否要保存草稿?"), std::move(delegate),
        QLLocalizable::localizedString("取消"), {QLLocalizable::localizedString("确定")})
        ->show();
}

void presentLogin(ui::ViewController& from)
{
    ScreenRouter::shared().open(
        routes::kLogin, base::Json::object(), from.sharedController(), ScreenRouter::How::Present);
}

} // namespace composer_ask
