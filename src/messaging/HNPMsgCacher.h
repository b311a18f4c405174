#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The member's unread counters ("umsg_cnt", "reply_cnt", "praise_cnt", "count", "freq_cnt"), one
// archive file per member id in the documents folder, read anew by every call. Every change posts
// the counters-changed notification. Main thread only.
class HNPMsgCacher {
public:
    // The current member's record, or none.
    static std::optional<base::Json> unarchiveList();
    static std::optional<base::Json> unarchiveListWithFileName(const std::string& fileName);
    static void archiveListWithDic(const base::Json& record);
    static void archiveListWithDic(const base::Json& record, const std::string& fileName);

    // Merges a service reply: the three message counts add up, friend requests and the system
    // count are replaced (see the store's rules), then the change is announced.
    static void updateMsgWithDic(const base::Json& reply);

    // A member is logged in and the unread messages, system messages, praises and comments add up
    // above 0 (a negative private-message count counts as 0; friend requests never count).
    static bool isShowRedLabel();

    static std::string fileNameForCurrentMember();
};
