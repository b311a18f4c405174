// Any bytes as what the two list-style channel homes receive, through the screens themselves: the
// stored first page of the list, a first and a next page, a channel record, and the post page's
// write-backs by any index; every row then answers a finite height.
#include "channels/home/ChannelHomeRules.h"
#include "channels/home/HNPCircleViewController.h"
#include "channels/home/PindaoIndexViewController.h"

#include "FuzzHome.h"
#include "FuzzReplyCache.h"

#include "base/Json.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_channel_home_screens {

namespace {

volatile double sink;

void checkRows(ChannelHomeViewController& screen)
{
    auto table = screen.tableView();
    const long sections = screen.numberOfSectionsInTableView(*table);
    for (long section = 0; section < sections; ++section) {
        const long rows = screen.numberOfRowsInSection(*table, section);
        if (section == ChannelHomeViewController::kPostSection
            && (rows != static_cast<long>(screen.lists().nePostList().size())
                || screen.lists().opproveArray().size() != screen.lists().nePostList().size()))
            __builtin_trap();
        if (section == ChannelHomeViewController::kPinnedSection && rows > channelhome::kMaxPinnedRows)
            __builtin_trap();
        for (long row = 0; row < rows; ++row) {
            const double height = screen.heightForRowAtIndexPath(*table, {section, row});
            if (!std::isfinite(height) || height < 0)
                __builtin_trap();
            sink = sink + height;
            screen.cellForRowAtIndexPath(*table, {section, row});
        }
    }
}

void drive(const std::shared_ptr<ChannelHomeViewController>& screen, std::string_view bytes, long index)
{
    // The screen is loaded once for the run: each input starts it again from the stored first page
    // and a stored channel record, as a screen just loaded does.
    fuzz::storeRawReply(channelhome::postListCacheKey("7"), bytes);
    screen->lists().forgetListedForTesting();
    screen->getCacheData();
    if (auto reply = base::parseJson(bytes)) {
        screen->showData(*reply);
        checkRows(*screen);
        screen->lists().loader()->handleReplyForTesting(*reply, true);
        checkRows(*screen);
        screen->lists().loader()->handleReplyForTesting(*reply, false);
    }
    checkRows(*screen);
    ui::ViewController page;
    Post counts;
    counts.readNum = static_cast<int32_t>(bytes.size());
    screen->lists().postViewController(page, index, counts);
    screen->lists().postViewControllerDeleteWithIndex(page, index);
    checkRows(*screen);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both screens once for the run: loading one costs far more than an input.
    static const auto screens = [] {
        fuzz::privateHome();
        const std::shared_ptr<ChannelHomeViewController> made[]
            = {std::make_shared<HNPCircleViewController>(channels::CircleHomeParams{.home = {.kindId = "7"}}),
                std::make_shared<PindaoIndexViewController>(channels::ChannelHomeParams{.kindId = "7"})};
        for (const auto& screen : made)
            screen->view();
        return std::to_array(made);
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const long index = size > 0 ? static_cast<long>(static_cast<int8_t>(data[0])) : 0;
    for (const auto& screen : screens)
        drive(screen, bytes, index);
    return 0;
}

} // namespace fuzz_channel_home_screens
