// Any bytes as the follow guide's offer, as it arrives and with a "ret" of 1 forced in: the tiles never
// outnumber "size" or the offered channels, a tap on each tile toggles it, and skip and next save
// entries of exactly the five keys.
#include "channels/follow/FollowGuideViewController.h"
#include "social/public/IntreastingView.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace fuzz_follow_guide {

// Inside the target alone: the target that joins this one links beside it.
namespace {

size_t tileCount(FollowGuideViewController& guide)
{
    size_t count = 0;
    for (const auto& subview : guide.view()->subviews())
        if (auto tile = std::dynamic_pointer_cast<IntreastingView>(subview)) {
            const bool chosen = tile->isChosen();
            tile->tap();
            if (tile->isChosen() == chosen)
                __builtin_trap();
            ++count;
        }
    return count;
}

void checkEntries(const base::Json& entries)
{
    const auto saved = base::parseJson(FollowGuideViewController::savedList(entries));
    if (!saved || !saved->is_object() || saved->size() != 1 || !saved->at("list").is_array())
        __builtin_trap();
    for (const auto& entry : saved->at("list"))
        if (entry.size() != 5 || !entry.contains("id") || !entry.contains("img_id") || !entry.contains("desc")
            || !entry.contains("title") || !entry.contains("kind"))
            __builtin_trap();
}

void play(const base::Json& reply)
{
    auto guide = std::make_shared<FollowGuideViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(guide);
    guide->view();
    guide->handleOfferReply(ActionRequest::read<channelactions::FetchFollowOffers>(reply));
    if (guide->defaultArray().size() != guide->interestsArray().size())
        __builtin_trap();
    guide->getSubviews();
    const size_t tiles = tileCount(*guide);
    const long long size = guide->interestingCount();
    if (tiles > guide->interestsArray().size() || (size >= 0 && tiles > static_cast<size_t>(size))
        || (size < 0 && tiles != 0))
        __builtin_trap();
    checkEntries(guide->followRecommended());
    checkEntries(guide->followChosen());
    guide->jumpBtn();
    guide->nextStepBtn();
    // The tiles queued by the reply are built too, so nothing piles up on the loop.
    base::RunLoop::main().runOnce(0);
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const auto reply = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    play(*reply);
    if (reply->is_object()) {
        base::Json accepted = *reply;
        accepted["ret"] = 1;
        play(accepted);
    }
    return 0;
}

} // namespace fuzz_follow_guide
