// Any bytes as the replies of the post page's reward list, currency account and balance payment,
// applied to one loaded page: the header counts exactly the rewarders it took, a refused account shows
// no sheet and the reward button always takes touches again.
#include "models/posts/Post.h"
#include "postpage/page/PostViewController.h"
#include "wallet/public/HNPTradeWindow.h"

#include "FuzzPostPage.h"
#include "FuzzQuiet.h"

#include "core/util/QLLocalizable.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzz_post_page_money {

namespace {

// Set once by setUp and then shared by every input, so what one reply leaves on the page is the
// starting state of the next.
std::shared_ptr<PostViewController> page;

void setUp()
{
    fuzz::quietLogs();
    // Static, because `page` takes over only one member: the rest of the loaded state has to
    // outlive setUp as well.
    static const fuzz::LoadedPostPage loaded = fuzz::loadPostPage("900001",
        base::Json{{"ret", 1}, {"post_id", 900001}, {"uid", 20001}, {"user_name", "林小溪"},
            {"subject", "西山环线"}, {"content", "全文 [img:6001]"}, {"kind_id", 101}, {"reply_num", 0},
            {"list", base::Json::array()}},
        true);
    page = loaded.page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initializer runs setUp on the first input only; later inputs go straight to the
    // replies.
    static const bool ready = [] {
        setUp();
        return true;
    }();
    (void)ready;
    const auto parsed = base::parseJson(std::string(reinterpret_cast<const char*>(data), size));
    // Bytes that are not JSON become a null reply instead of ending the run, so they go through
    // the same handlers and checks.
    const base::Json reply = parsed.value_or(base::Json());

    const auto& header = probe(page).postView();
    // Copied before the handler runs: the label may still show an earlier input's count, so a
    // refusal is compared with this text and not with a fixed one.
    const std::string before = header->prizeUserLabel()->text();
    const size_t rewardersBefore = header->rewarders().list.size();
    const auto rewarders = ActionRequest::read<postactions::FetchRewardList>(reply);
    probe(page).money().handleRewardListReply(rewarders);
    const bool taken = rewarders.isDone();
    // With three rewarders in the list, the label must read "3" followed by the localized suffix.
    if (taken
        && header->prizeUserLabel()->text()
            != std::to_string(header->rewarders().list.size()) + QLLocalizable::localizedString("人打赏"))
        std::abort();
    if (!taken
        && (header->prizeUserLabel()->text() != before || header->rewarders().list.size() != rewardersBefore))
        std::abort();

    // The shared window outlives an input, so a controller kept from an earlier one would trip the
    // check after the account reply.
    HNPTradeWindow::shareWindow()->setNoDellocVcForTesting(nullptr);
    probe(page).money().handleAccountInfoReply(
        ActionRequest::read<postactions::FetchPointsAccount>(reply), "林小溪", "20001");
    // `taken` was read from the same JSON as a reward list. The check goes one way: an accepted
    // reply is not required to show a sheet.
    if (!taken && HNPTradeWindow::shareWindow()->noDellocVcForTesting())
        std::abort();
    if (!header->prizeBtn()->isUserInteractionEnabled())
        std::abort();

    probe(page).money().handleBalancePaymentReply(ActionRequest::read<postactions::PayFromBalance>(reply));
    return 0;
}

} // namespace fuzz_post_page_money
