#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// The member's unread counters ("umsg_cnt", "reply_cnt", "praise_cnt", "count", "freq_cnt"), one
// archive file per member id in the documents folder, read anew by every call so the store follows
// logins without being told. Every change posts the counters-changed notification. Main thread only.
class HNPMsgCacher {
public:
    static constexpr const char* kChatKey = "umsg_cnt";
    static constexpr const char* kCommentKey = "reply_cnt";
    static constexpr const char* kPraiseKey = "praise_cnt";
    static constexpr const char* kWalletKey = "count";
    static constexpr const char* kFriendRequestKey = "freq_cnt";

    // kept-uncalled: the counter store's one instance, for its record; screens read single counts
    static HNPMsgCacher& sharedManager();
    // The current member's record, or none.
    // kept-uncalled: the current member's whole counter record; screens read single counts
    std::optional<base::Json> queryDic() const;

    static std::optional<base::Json> unarchiveList();
    static std::optional<base::Json> unarchiveListWithFileName(const std::string& fileName);
    static void archiveListWithDic(const base::Json& record);
    static void archiveListWithDic(const base::Json& record, const std::string& fileName);
    static void insertMsgWithDic(const base::Json& record) { archiveListWithDic(record); }

    // Merges a service reply: the three message counts add up, friend requests and the system
    // count are replaced (see the store's rules), then the change is announced.
    static void updateMsgWithDic(const base::Json& reply);

    // Sets one count to 0 when the member has a record (and announces it); nothing without one.
    static void removeCatchWithKey(const std::string& key);
    static void removeChatMsgCatch() { removeCatchWithKey(kChatKey); }
    static void removeCommentMsgCatch() { removeCatchWithKey(kCommentKey); }
    static void removePrizeMsgCatch() { removeCatchWithKey(kPraiseKey); }
    static void removeWalletMsgCatch() { removeCatchWithKey(kWalletKey); }
    static void removelAllFriendRequest() { removeCatchWithKey(kFriendRequestKey); }
    // Lowers the private-message count by `n`, not below 0, when the member has a record.
    static void subChatMsgCatch(int64_t n);
    // Five zeros for member `uid`, or for the current member when `uid` is shorter than 2 characters.
    // kept-uncalled: a member's five counts zeroed at once; the pages clear their own count alone
    static void removeAllMsgWithUid(const std::string& uid);

    // 0 without a record.
    static int32_t getCommentMsgCatch();
    static int32_t getPrizeMsgCatch();
    static int32_t getWalletMsgCatch();
    static int32_t getAllFrientRequest();

    // A member is logged in and the unread messages, system messages, praises and comments add up
    // above 0 (a negative private-message count counts as 0; friend requests never count).
    static bool isShowRedLabel();

    static std::string fileNameForCurrentMember();
};
