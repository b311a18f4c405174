// Any bytes as the replies of a loaded post page's praisers, share address and share reward
// requests: the praise count is a number no larger than the list, a refusal leaves the share row as
// it was, the praise button is never taken back, and the page always has a share address.
#include "postpage/page/PostViewController.h"
#include "uikit/feedback/TRMTipLabel.h"

#include "FuzzPostPage.h"
#include "FuzzQuiet.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_post_page_share {

namespace {

// A post like the sample's first: pictures, text, two replies.
base::Json samplePost()
{
    base::Json replies = base::Json::array();
    for (int i = 0; i < 2; ++i)
        replies.push_back({{"reply_id", 800 + i}, {"uid", 20002 + i}, {"user_name", "山间旅人"},
            {"content", "一起走过"}, {"reply_time", 1797226500}, {"layer", i + 1}});
    return {{"ret", 1}, {"post_id", 900001}, {"uid", 20001}, {"subject", "西山环线全记录"},
        {"content", "周末和频道的朋友们走了一趟西山环线，全程大约12公里。[img:6001]"}, {"img_list", {"6001"}},
        {"kind_id", 101}, {"praise_num", 36}, {"reply_num", 2}, {"post_flag", 1}, {"list", replies}};
}

fuzz::LoadedPostPage& loaded()
{
    static fuzz::LoadedPostPage made = [] {
        auto out = fuzz::loadPostPage("900001", samplePost(), false);
        out.navigation->view()->setFrame({0, 0, 375, 667});
        probe(out.page).tableView()->layoutIfNeeded();
        // Off a window the table may make no rows: the share row is made for its praise controls then.
        if (!probe(out.page).sharing().praiseButton() || !probe(out.page).sharing().praiseCountLabel())
            probe(out.page).sharing().cell(*probe(out.page).tableView());
        return out;
    }();
    return made;
}

bool isCount(const std::string& text, size_t most)
{
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return std::stoull(text) <= most;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto parsed = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed)
        return 0;
    const base::Json& reply = *parsed;
    fuzz::LoadedPostPage& state = loaded();
    PostViewController& page = *state.page;

    // Praisers.
    probe(page).sharing().praiseCountLabel()->setText("-");
    const bool wasSelected = probe(page).sharing().praiseButton()->isSelected();
    const auto praisers = ActionRequest::read<postactions::FetchPraisers>(reply);
    probe(page).sharing().handlePraisersReply(praisers);
    const std::string count = probe(page).sharing().praiseCountLabel()->text();
    const bool applies = praisers.isDone();
    if (!applies && (count != "-" || probe(page).sharing().praiseButton()->isSelected() != wasSelected))
        __builtin_trap();
    if (applies) {
        const base::Json* list = base::find(reply, "list");
        const size_t most = list && list->is_array() ? list->size() : 0;
        if (!isCount(count, most))
            __builtin_trap();
    }
    if (wasSelected && !probe(page).sharing().praiseButton()->isSelected())
        __builtin_trap();
    probe(page).sharing().praiseButton()->setSelected(false);

    // Share address.
    // Each reply sets the address afresh.
    probe(page).sharing().handleShareUrlReply(ActionRequest::read<postactions::FetchShareUrl>(reply));
    const base::Json* url = base::find(reply, "url");
    const bool given = url && url->is_string() && !url->get<std::string>().empty();
    if (probe(page).sharing().serviceShareUrl().empty()
        || probe(page).sharing().serviceShareUrl()
            != (given ? url->get<std::string>() : PostSharing::fallbackShareUrl("900001")))
        __builtin_trap();

    // Share reward: its badges do not pile up over millions of inputs.
    probe(page).sharing().handleShareRewardReply(ActionRequest::read<postactions::ReportShare>(reply));
    const auto children = state.navigation->view()->subviews();
    for (const auto& child : children)
        if (dynamic_cast<TRMTipLabel*>(child.get()))
            child->removeFromSuperview();
    return 0;
}

} // namespace fuzz_post_page_share
