// Any bytes as the review request's reply, and as a permission reply, applied to a loaded post page of
// a certification post: the dialogs always close, the review button changes only for a reply whose
// "ret" is not 0, and a refused rejection keeps its reason.
#include "postpage/page/PostViewController.h"

#include "core/util/QLLocalizable.h"
#include "models/certification/applyModel.h"
#include "uikit/controls/KrvUserPm.h"

#include "FuzzPostPage.h"
#include "FuzzQuiet.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "ui/NavigationController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_post_page_review {

namespace {

// The page of the certification post, opened on `application` and loaded with `authStatus`: what
// the page was opened with stays the page's own, so each input gets its page.
fuzz::LoadedPostPage loaded(const base::Json& application, int authStatus)
{
    return fuzz::loadPostPage("900007",
        base::Json{{"ret", 1}, {"post_id", 900007}, {"subject", "申请认证"}, {"content", "三年带队经验"},
            {"kind_id", 107}, {"k_status", 128}, {"auth_status", authStatus}},
        false, [&](postpage::PostOpening& opening) {
            opening.opproveChannel = true;
            opening.opproveModel = applyModel::modelWithdict(application);
        });
}

bool shown(const std::shared_ptr<ui::View>& view)
{
    return view && view->superview();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    // The review button's titles are read back as the member sees them, in Chinese as at start-up.
    static const bool chosen = (QLLocalizable::initUserLanguageToChinese(), true);
    (void)chosen;
    auto reply = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    // The reply as the application the page was opened on and the review state of the post.
    const fuzz::LoadedPostPage state = loaded(*reply, base::intValue(*reply, "auth_status"));
    PostViewController& page = *state.page;
    const auto& button = probe(page).postView()->prizeBtn();
    const bool accepted = ActionRequest::read<postactions::ReviewPost>(*reply).isDone();

    // The permission reply as the member's rights, then the buttons dressed by them.
    const KrvUserPm rights = KrvUserPm::fromJson(*reply);
    PostMenu::sharedUserPm() = std::make_shared<KrvUserPm>(rights);
    // Kept in memory only: millions of inputs write no file.
    base::UserDefaults::standard().setInteger("userPm", rights.pmValue());
    probe(page).review().setupReviewBtnForApplication();
    probe(page).review().setupReviewBtnForStatus();

    // The reply as the answer to a pass, then to a rejection.
    button->setTitle("审核");
    probe(page).taps().postViewClickedReview();
    probe(page).review().handleReviewReply(accepted, 1, "");
    if (shown(probe(page).review().coverView()) || shown(probe(page).review().opproveView())
        || (button->currentTitle() == "通过") != accepted)
        __builtin_trap();

    probe(page).taps().postViewClickedReview();
    probe(page).review().clickNO(*probe(page).review().opproveView());
    probe(page).review().opproveView2()->textView->setText("资料不全");
    button->setTitle("审核");
    probe(page).review().handleReviewReply(accepted, 2, "资料不全");
    if (shown(probe(page).review().coverView()) || shown(probe(page).review().opproveView2())
        || (button->currentTitle() == "不通过") != accepted)
        __builtin_trap();
    if (probe(page).review().opproveView2()->textView->text() != (accepted ? "" : "资料不全"))
        __builtin_trap();
    return 0;
}

} // namespace fuzz_post_page_review
