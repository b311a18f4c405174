// Any bytes as the categories page's replies, through the page and its browser: as the category list,
// as a first and as a later page of the shown category, and as a category's cached first page chosen
// in the browser. Rows always match the channels held.
#include "channels/ChannelsActions.h"
#include "channels/tabs/KRPindaoKindView.h"
#include "channels/tabs/ShequPindaoKindVC.h"

#include "core/store/HNPShequPindaoKindCacher.h"

#include "FuzzHome.h"

#include "base/Json.h"
#include "ui/NavigationController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_category_replies {

namespace {

void checkRows(ShequPindaoKindVC& page)
{
    auto& browser = *page.pkView();
    if (browser.numberOfRowsInSection(*browser.rightView(), 0)
        != static_cast<long>(browser.pindaoLists().size()))
        __builtin_trap();
    if (browser.numberOfRowsInSection(*browser.leftView(), 0)
        != static_cast<long>(browser.pindaoKinds().size()))
        __builtin_trap();
    for (long row = 0; row < static_cast<long>(browser.pindaoLists().size()) && row < 4; ++row)
        if (!browser.cellForRowAtIndexPath(*browser.rightView(), {0, row}))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    const auto reply = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;

    auto page = std::make_shared<ShequPindaoKindVC>();
    auto navigation = std::make_shared<ui::NavigationController>(page);
    page->view();
    page->handleKindsResult(ActionRequest::read<channels::FetchChannelKinds>(*reply));
    checkRows(*page);

    const std::string shown = page->pkView()->requestSign();
    for (const bool firstPage : {true, false}) {
        page->channelPages()->handleReplyForTesting(*reply, firstPage);
        checkRows(*page);
    }

    // The same bytes as a category's cached first page.
    HNPShequPindaoKindCacher::sharedManager().insertKindId(shown, *reply);
    page->pkView()->chooseKind(0);
    checkRows(*page);
    return 0;
}

} // namespace fuzz_category_replies
