// Any bytes as the replies of a certification channel's page and of the member's certification
// channels: notices, applications, the permission, the posting template and the channel list, in any
// order. Nothing crashes, the rows counted can be drawn, and a reply that is not a list keeps them.
#include "channeladmin/certification/CertificationReplies.h"
#include "channeladmin/certification/KRVOpproveController.h"
#include "channeladmin/certification/KRVOpprovePindaoTableVc.h"
#include "channeladmin/public/ChannelPostEntry.h"
#include "models/posts/Post.h"

#include "core/net/ActionRequest.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/KrvUserPm.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"
#include "FuzzReader.h"

#include "base/Json.h"
#include "base/RunLoop.h"
#include "ui/TableView.h"
#include "ui/UIDriver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_certification_page {

namespace {

void drawRows(KRVOpprovePindaoTableVc& page)
{
    auto table = page.tableView();
    for (long section = 0; section < 2; ++section) {
        const long rows = page.numberOfRowsInSection(*table, section);
        for (long row = 0; row < rows; ++row)
            page.cellForRowAtIndexPath(*table, {section, row});
    }
    page.viewForFooterInSection(*table, 0);
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    // One page and one list for the whole run: loading them costs far more than an input. The page
    // reads the channel's name only for its title.
    static const auto page = [] {
        fuzz::privateHome();
        QLLocalizable::initUserLanguageToChinese();
        auto made = std::make_shared<KRVOpprovePindaoTableVc>(KRVOpprovePindaoTableVc::Params{"107", "认证"});
        made->view();
        return made;
    }();
    static const auto list = [] {
        auto made = std::make_shared<KRVOpproveController>();
        made->setTitle("认证管理");
        made->view();
        return made;
    }();
    fuzz::Reader reader(data, size);
    (void)certification::titleFor(reader.bytes());
    while (!reader.empty()) {
        const int what = reader.byte() % 5;
        const auto reply = base::parseJson(reader.chunk());
        if (!reply)
            continue;
        const bool taken = certification::judgeList(*reply) == certification::ListVerdict::Taken;
        const size_t notices = page->afficheArray().size();
        const size_t applications = page->opproveArray().size();
        const size_t channels = list->dataArray().size();
        switch (what) {
        case 0:
            page->handleNoticesReply(*reply);
            if (!taken && page->afficheArray().size() != notices)
                __builtin_trap();
            break;
        case 1:
            page->handleApplicationsReply(*reply);
            if (!taken && page->opproveArray().size() != applications)
                __builtin_trap();
            break;
        case 2:
            page->handlePermissionReply(ActionRequest::read<FetchUserPm>(*reply));
            break;
        case 3: {
            const auto post = ChannelPostEntry::templatePost(*reply);
            if (!post)
                __builtin_trap();
            break;
        }
        default:
            list->handleListReply(0, *reply);
            if (!taken && list->dataArray().size() != channels)
                __builtin_trap();
            for (long row = 0; row < list->numberOfRowsInSection(*list->tableView(), 0); ++row)
                list->cellForRowAtIndexPath(*list->tableView(), {0, row});
            break;
        }
        (void)certification::applyState(page->opproveArray(), reader.bytes());
        drawRows(*page);
    }
    // A reply the page cannot read puts up a notice: it goes with its input, so no input leaves memory
    // behind for libFuzzer's leak check to hunt after every later one.
    ui::UIDriver().dismissAlerts();
    base::RunLoop::main().runOnce(0);
    return 0;
}

} // namespace fuzz_certification_page
