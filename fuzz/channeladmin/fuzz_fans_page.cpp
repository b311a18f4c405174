// Any bytes as the replies of a channel's staff and fans page, through the page itself: a first page
// and next pages with any "mlist", "pm" and "list". The managers change only with the answer to the
// page's own first request, and every row the table counts can be drawn.
#include "channeladmin/fans/PindaoFansViewController.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"
#include "FuzzReader.h"

#include "base/Json.h"
#include "base/RunLoop.h"
#include "ui/TableView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_fans_page {

VELMORA_FUZZ_ENTRY
{
    // The page is loaded once for the run: loading one costs far more than an input, and libFuzzer
    // would count the load's coverage again with every input. Each input starts from a page as just
    // loaded, its first page asked, and leaves it so: an input's rows go with it, and none draws an
    // earlier input's rows again.
    static const auto page = [] {
        fuzz::privateHome();
        auto made = std::make_shared<PindaoFansViewController>("101");
        made->view();
        made->restartForTesting();
        return made;
    }();
    fuzz::Reader reader(data, size);
    auto table = page->tableView();
    // The answer to the page's own first request, the input's first, may bring the managers.
    bool answered = false;
    while (!reader.empty()) {
        const bool firstPage = reader.byte() % 3 == 0;
        const auto reply = base::parseJson(reader.chunk());
        if (!reply)
            continue;
        const size_t managers = page->mList().size();
        page->handleReplyForTesting(*reply, firstPage);
        // Without a request of its own nothing asks for the managers again.
        if (answered && page->mList().size() != managers)
            __builtin_trap();
        answered = true;
        for (long section = 0; section < 2; ++section) {
            const long rows = page->numberOfRowsInSection(*table, section);
            for (long row = 0; row < rows; ++row)
                page->cellForRowAtIndexPath(*table, {section, row});
            page->viewForHeaderInSection(*table, section);
        }
        if (page->numberOfRowsInSection(*table, 1) != static_cast<long>(page->fansList().size()))
            __builtin_trap();
    }
    page->restartForTesting();
    // What the page queued on the loop goes now, so nothing piles up from input to input.
    base::RunLoop::main().runOnce(0);
    return 0;
}

} // namespace fuzz_fans_page
