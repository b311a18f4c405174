/*
 * Puts the composers' two questions on screen and carries out the answer about the draft. A
 * composer calls `leave` first; when that returns true, its alert delegate later passes the choice
 * to `answerKeepDraft`. Nothing is remembered here between the two calls, so the composer itself
 * must note which question is open.
 */
#include "composer/composers/ComposerAsk.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"

namespace composer_ask {

void keepDraft(std::weak_ptr<ui::AlertViewDelegate> delegate, const KeepDraftWording& wording)
{
    ui::AlertView::make(QLLocalizable::localizedString(wording.title),
        QLLocalizable::localizedString("您是否要保存草稿?"), std::move(delegate),
        QLLocalizable::localizedString("取消"), {QLLocalizable::localizedString(wording.keep)})
        ->show();
}

std::shared_ptr<ui::AlertView> logIn(std::weak_ptr<ui::AlertViewDelegate> delegate)
{
    auto alert = ui::AlertView::make(QLLocalizable::localizedString("您尚未登录"),
        QLLocalizable::localizedString("请登录后再发表新话题"), std::move(delegate),
        QLLocalizable::localizedString("取消"), {QLLocalizable::localizedString("确定")});
    alert->show();
    return alert;
}

void presentLogin(ui::ViewController& from)
{
    ScreenRouter::shared().open(
        routes::kLogin, base::Json::object(), from.sharedController(), ScreenRouter::How::Present);
}

bool leave(bool nothingWritten, std::weak_ptr<ui::AlertViewDelegate> delegate,
    const std::function<void()>& removeDraft, const std::function<void()>& close,
    const KeepDraftWording& wording)
{
    if (nothingWritten) {
        // The draft goes before the close, while the screen that supplied both callbacks is still
        // up.
        removeDraft();
        close();
        return false;
    }
    keepDraft(std::move(delegate), wording);
    return true;
}

void answerKeepDraft(bool confirmed, const std::function<void()>& saveDraft,
    const std::function<void()>& removeDraft, const std::function<void()>& close)
{
    // Saving may read the screen's fields, so it has to finish before `close` takes the screen
    // down.
    if (confirmed)
        saveDraft();
    else
        removeDraft();
    close();
}

} // namespace composer_ask
