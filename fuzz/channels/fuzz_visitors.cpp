// The visitors list's replies of any JSON: a page (first and next), the permission reply after a press
// and the mute's reply. Only objects of "list" become rows, a page never drops rows, every row fills
// and lays out, and a dialog is shown only for a managing permission.
#include "channels/members/RecentlyVisitTableVC.h"
#include "models/channels/ChannelActions.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "kits/ImageCache.h"
#include "ui/TableView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_visitors {

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;

    auto list = std::make_shared<RecentlyVisitTableVC>(RecentlyVisitTableVC::Params{"", "101"});
    auto table = list->tableView();
    for (int page = 0; page < 2; ++page) {
        const size_t before = list->dataList().size();
        list->handleUsersReplyForTesting(*json);
        if (list->dataList().size() < before)
            __builtin_trap();
    }
    for (size_t row = 0; row < list->dataList().size(); ++row) {
        auto cell = list->cellForRowAtIndexPath(*table, {0, static_cast<long>(row)});
        if (!cell)
            __builtin_trap();
        cell->setFrame({0, 0, 375, 70});
        cell->layoutIfNeeded();
    }

    // Without a pressed row no reply opens the dialog.
    list->handlePermissionReply(ActionRequest::read<FetchUserPm>(*json));
    if (list->dialogWindowForTesting())
        __builtin_trap();
    list->showDialog(json->is_object() ? base::stringValue(*json, "name") : std::string());
    list->handleMuteReply(ActionRequest::read<channelactions::MuteMember>(*json));
    // Closed as a member closes it: its close button.
    if (auto close = list->closeButtonForTesting())
        close->sendActionsForControlEvents(ui::TouchUpInside);
    if (list->dialogWindowForTesting())
        __builtin_trap();
    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_visitors
