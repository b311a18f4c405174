// Any bytes as the categories page's replies, through the page and its browser: as the category list,
// as a first and as a later page of the shown category and of another one, and as a category's cached
// first page chosen in the browser. Rows always match the channels held.
#include "channels/tabs/KRPindaoKindView.h"
#include "channels/tabs/ShequPindaoKindVC.h"

#include "core/store/HNPShequPindaoKindCacher.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "core/net/ApiUrl.h"
#include "ui/NavigationController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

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
    static bool ready = [] {
        fuzz::quietLogs();
        // The category cache goes to a folder of its own, never the user's.
        char folder[] = "/tmp/velmora-fuzz-kinds-XXXXXX";
        if (!std::getenv("VELMORA_HOME") && mkdtemp(folder))
            setenv("VELMORA_HOME", folder, 1);
        // The page's own requests go to a closed loopback port and are never answered.
        ApiUrl::setServiceHost("127.0.0.1:9");
        return true;
    }();
    (void)ready;
    const auto reply = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;

    auto page = std::make_shared<ShequPindaoKindVC>();
    auto navigation = std::make_shared<ui::NavigationController>(page);
    page->view();
    page->handleKindsReply(*reply);
    checkRows(*page);

    const std::string shown = page->pkView()->requestSign();
    for (const char* begin : {"0", "10"}) {
        page->setProperty(begin[0] == '1' && size % 2);
        page->handlePageReply(*reply, begin, shown);
        checkRows(*page);
        page->handlePageReply(*reply, begin, shown + "x");
        checkRows(*page);
    }

    // The same bytes as a category's cached first page.
    HNPShequPindaoKindCacher::sharedManager().insertKindId(shown, *reply);
    page->pkView()->chooseKind(0);
    checkRows(*page);
    return 0;
}
