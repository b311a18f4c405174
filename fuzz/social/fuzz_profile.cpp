// Any bytes as the personal page header's replies: the profile (stored and fresh) and both permission
// replies. Tags are built from what reads as one, every frame stays finite and the mute button's
// place never moves.
#include "social/personal/PersonageSlideBackgroundView.h"

#include "core/net/KRVUrlCacher.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "base/Json.h"
#include "ui/View.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_profile {

namespace {

void checkFinite(const ui::View& view)
{
    const ui::Rect f = view.frame();
    if (!std::isfinite(f.x()) || !std::isfinite(f.y()) || !std::isfinite(f.width())
        || !std::isfinite(f.height()))
        __builtin_trap();
    for (const auto& child : view.subviews())
        checkFinite(*child);
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const auto reply = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;

    // The bytes as the stored profile, then as the fresh one.
    KRVUrlCacher().insertUrlStr(PersonageSlideBackgroundView::cacheKey("20002"), *reply);
    auto header = PersonageSlideBackgroundView::make({0, 0, 375, 200}, "20002");
    header->handleProfileReply(ActionRequest::read<personage::FetchHeaderProfile>(*reply));
    header->handleOwnPermission(ActionRequest::read<FetchUserPm>(*reply));
    header->handleShownPermission(ActionRequest::read<FetchUserPm>(*reply));
    header->layoutSubviews();
    checkFinite(*header);
    if (header->prohibitBtn()->frame() != ui::Rect{375 - 5 - 66, 170, 66, 20})
        __builtin_trap();
    for (const auto& tag : header->tags().tagBtnArrM())
        if (tag->frame().height() != 13 || !tag->superview())
            __builtin_trap();
    return 0;
}

} // namespace fuzz_profile
