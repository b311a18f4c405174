// A page reply of any bytes for the system message list and the notice box, and a reply to either of
// the message centre's requests: no notice is held twice, the rows survive what they cannot take, and
// the centre keeps a list only from a reply it accepts.
#include "messaging/notices/KRVSysMsgController.h"
#include "messaging/notices/MyMsgBoxTableViewController.h"
#include "messaging/unread/TRMSenseNewsViewController.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"
#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "core/store/SQLDataBase.h"
#include "ui/UIDriver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace fuzz_notice_pages {

template <class List, class Id> void page(List& list, const base::Json& reply, Id id)
{
    const size_t before = list.dataList().size();
    list.handleReplyForTesting(reply, false);
    list.handleReplyForTesting(reply, false);
    if (list.dataList().size() < before)
        __builtin_trap();
    std::set<std::string> seen;
    for (const auto& row : list.dataList())
        if (!seen.insert(id(row)).second)
            __builtin_trap();
    list.handleReplyForTesting(reply, true);
}

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    fuzz::privateHome();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    static const bool loggedIn = SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}});
    (void)loggedIn;
    // Screens whose views never load: only their replies are handled.
    auto messages = std::make_shared<KRVSysMsgController>();
    page(*messages, *json, [](const UnReadMsg_3& row) { return row.sys_id; });
    auto box = std::make_shared<MyMsgBoxTableViewController>();
    page(*box, *json, [](const UnReadMsg& row) { return row.msg_id; });

    auto centre = std::make_shared<TRMSenseNewsViewController>();
    centre->handleStatusReply(ActionRequest::read<messagingactions::FetchUserNews>(*json));
    const auto page = ActionRequest::read<messagingactions::FetchConversations>(*json);
    centre->handleListReply(page);
    const size_t held = centre->msgArray().size();
    centre->handlePullDownReply(page, nullptr);
    const base::Json* list = base::find(*json, "list");
    if (!(list && list->is_array()) && centre->msgArray().size() != held)
        __builtin_trap();
    ui::UIDriver().dismissAlerts();
    return 0;
}

} // namespace fuzz_notice_pages
