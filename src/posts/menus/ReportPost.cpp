/*
 * Asks a logged-in member for a reason and sends it as a report on one post. startReport() opens
 * the prompt, the alert's answer arrives in clickedButtonAtIndex(), and the result is toasted and
 * then passed to the delegate. The object must be owned by a shared_ptr, since both the alert and
 * the request take their reference from it.
 */
#include "posts/public/ReportPost.h"

#include "models/posts/KRReport.h"
#include "models/posts/PostActions.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "base/Utf16.h"
#include "ui/ViewController.h"

ReportPost::ReportPost(
    std::string postId, std::string postUid, std::string actKind, std::weak_ptr<ReportPostDelegate> delegate)
    : postId(std::move(postId))
    , postUid(std::move(postUid))
    , actKind(std::move(actKind))
    , delegate(std::move(delegate))
{
}

std::shared_ptr<ReportPost> ReportPost::onScreen(
    std::string postId, std::string postUid, std::string actKind, std::weak_ptr<ui::ViewController> screen)
{
    // The delegate is left empty, so the outcome is only toasted, on the given screen.
    auto report = std::make_shared<ReportPost>(
        std::move(postId), std::move(postUid), std::move(actKind), std::weak_ptr<ReportPostDelegate>{});
    report->screen_ = std::move(screen);
    return report;
}

void ReportPost::startReport()
{
    reportPostWithPostId(postId, postUid, actKind, delegate);
}

void ReportPost::reportPostWithPostId(
    const std::string&, const std::string&, const std::string&, const std::weak_ptr<ReportPostDelegate>&)
{
    if (!BrintUtil::isLogined()) {
        toast(QLLocalizable::localizedString("请登录后再举报"));
        return;
    }
    // The order of the titles matters: clickedButtonAtIndex() takes index 0 as confirm and ignores
    // the rest.
    alert_ = ui::AlertView::make(QLLocalizable::localizedString("请输入举报原因"), "", weak_from_this(), "",
        {QLLocalizable::localizedString("确定"), QLLocalizable::localizedString("取消")});
    alert_->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert_->show();
}

void ReportPost::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    if (buttonIndex != 0)
        return;
    auto field = alert.textFieldAtIndex(0);
    const std::string reason = field ? field->text() : std::string();
    // Counts UTF-16 units: "好" is 1 and is refused, "广告" is 2 and passes. A missing field reads as
    // empty and is refused too.
    if (base::utf16Length(reason) < 2) {
        toast(QLLocalizable::localizedString("不得少于2个文字"));
        return;
    }
    // The request keeps this report alive until its outcome is shown.
    request_ = postactions::send(KRReport::Report{postId, postUid, BrintUtil::getUdidStr(), 1, reason},
        [self = shared_from_this()](const ActionResult<std::string>& result) {
            self->toast(postactions::toldText<KRReport::Report>(result));
            // The delegate hears of failures as well, as false.
            if (auto target = self->delegate.lock(); target && target->respondsToSetupReport())
                target->setupReport(result.isDone());
        });
}

void ReportPost::toast(const std::string& text) const
{
    // The explicit screen wins; otherwise the delegate serves if it is itself a view controller.
    // With neither alive the text is dropped.
    auto screen = screen_.lock();
    if (!screen)
        screen = std::dynamic_pointer_cast<ui::ViewController>(delegate.lock());
    if (screen)
        Praise::hudShowTextOnly(text, screen);
}
