// A user-status or count reply of any bytes, handled as the poll handles it: the counters keep exactly
// their five numbers, the red dot answers, and a reply without "ret" posts no news.
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/unread/NotifyCenter.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/store/SQLDataBase.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_user_status {

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    static const bool loggedIn = SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}});
    (void)loggedIn;
    int news = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        NotifyCenter::userNotifyKey(), [&news](const base::Notification&) { ++news; });
    // The count request's rule, then the status reply's.
    if (base::intValue(*json, "ret") >= 1)
        HNPMsgCacher::updateMsgWithDic(*json);
    NotifyCenter::handleUserStatus(ActionRequest::read<messagingactions::FetchUserNews>(*json));
    if (news != (base::has(*json, "ret") ? 1 : 0))
        __builtin_trap();
    if (auto record = HNPMsgCacher::unarchiveList()) {
        if (!record->is_object() || record->size() != 5)
            __builtin_trap();
        for (const auto& [key, value] : record->items())
            if (!value.is_number_integer())
                __builtin_trap();
    }
    (void)HNPMsgCacher::isShowRedLabel();
    HNPMsgCacher::subChatMsgCatch(base::longLongValue(*json, "umsg_new"));
    return 0;
}

} // namespace fuzz_user_status
