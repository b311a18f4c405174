#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

// One conversation of a "sns/user_msgs" reply as its row shows it.
struct ConversationRow {
    int64_t uid = 0;
    std::string name;
    // The last message, face codes included.
    std::string msg;
    int64_t time = 0;
    int64_t txId = 0;
    // Unread messages of the conversation.
    int64_t msgNew = 0;

    // Never fails: what cannot be read reads as 0 or empty.
    static ConversationRow fromRecord(const base::Json& record);
    // The rows of a reply whose "ret" reads non-zero; nullopt-like `false` for any other reply, which
    // leaves the list as it was. Items that are not dictionaries are skipped.
    static bool readList(const base::Json& reply, std::vector<ConversationRow>& rows);
};
