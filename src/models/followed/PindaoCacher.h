#pragma once

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The member's followed channels: the one way every screen reads and changes the followed-channel
// record of the current identity, and keeps it in step with the service.
//
// Keeping in step: every follow, unfollow, pin and unpin marks the identity's record as holding an
// unsent change (kept across launches). A list from the service (the download, or the followed page's
// list) applies only while no change is unsent and nothing changed or was uploaded since it was asked
// for, and only to the identity that asked; otherwise it is dropped and an upload is scheduled, so a
// stale list never wipes out a follow the service has not heard of yet.
class PindaoCacher {
public:
    // The kind of every followed-channel item.
    static constexpr const char* kPindaoFocusKind = "drunmel_pd";
    // Seconds between the first unsent change and its upload.
    static constexpr double kUploadDelay = 30;

    // The record's "list", or nothing when there is no record.
    static std::optional<base::Json> getPindaoList();
    // The same without a copy, for screens that build their rows from it: it stays as it is while
    // held (a later change makes a new list).
    static std::shared_ptr<const base::Json> sharedPindaoList();
    // Whether an item has this kind and an "id" whose text form is `kindID` (the number 12 and the
    // text "12" both match "12"). Runs for every row of every channel list: answered from memory.
    static bool isFocused(const std::string& kind, const std::string& kindID);
    static bool isFocused(const std::string& kind, const char* kindID)
    {
        return isFocused(kind, std::string(kindID));
    }

    // Appends a five-key item; refused when the id's integer value is 0 or the channel is followed.
    static bool focusPindao(const base::Json& name, const std::string& kind, const base::Json& kindID,
        const base::Json& imgID, const std::optional<std::string>& desc);

    // The optional values of the eleven-key item; absent ones take the record's defaults.
    struct LongItem {
        bool setTop = false;
        std::optional<std::string> newPostDesc;
        std::optional<base::Json> creatTime;
        std::optional<base::Json> unread_cnt;
        std::optional<base::Json> post_num;
        std::optional<base::Json> newImageId;
    };
    // Writes an eleven-key item at the end, replacing the channel's first item when it is followed;
    // refused when the id is absent (null) or its integer value is 0.
    static bool focusPindao(const base::Json& name, const std::optional<std::string>& kind,
        const base::Json& kindID, const base::Json& imgID, const std::optional<std::string>& desc,
        const LongItem& more);

    // Removes the first matching item.
    static bool unfocusPindao(const std::string& kind, const std::string& kindId);
    static bool unfocusPindao(const std::string& kind, const char* kindId)
    {
        return unfocusPindao(kind, std::string(kindId));
    }

    // Counts a change and makes sure one upload runs kUploadDelay seconds after the first unsent one.
    static void forceSaveToNetwork();
    // Sends the whole record now.
    static void uploadToNetwork();
    // Whether the current identity's record holds a change the service has not acknowledged.
    static bool hasUnsentChange();

    // Asks the service for the member's list newer than `ver`; on a reply with a non-zero "ret" stores
    // its "ver", takes its "list" (when allowed, see above) and calls `completed` with the reply.
    using Completed = std::function<void(const base::Json& reply)>;
    static void getPindaoListFromNetwork(long ver, Completed completed);
    // The version of the list last downloaded ("pdlist-ver" of the session), 0 when none: what the
    // callers of the download pass.
    static long storedListVersion();

    // Taken when a service list is asked for; the answer applies only with a ticket still good.
    struct ListTicket {
        std::string uid;
        std::uint64_t generation = 0;
    };
    static ListTicket serviceListTicket();
    // What the download does with its reply, asked for with `ticket`: false for a refused reply ("ret"
    // 0 or none), which changes nothing; otherwise stores "ver" and takes "list" while the ticket is
    // good, and returns true.
    static bool applyDownloadedList(const ListTicket& ticket, const base::Json& reply);
    // The channel id of an entry of the followed page's list when the entry is a followed channel: an
    // object whose "id" is a whole positive number or the decimal text of one.
    static std::optional<long long> serviceChannelId(const base::Json& entry);
    // Whether the followed page's list can stand for the member's follows: an array that is empty or
    // holds at least one followed channel. Anything else is a broken reply, never "nothing followed".
    static bool isUsableServiceList(const base::Json& list);
    // The followed page's list: replaces the record's followed-channel items by the service's
    // channels (long form, reply order, other entries skipped) in one write, when `ticket` is still
    // good; otherwise drops the list, schedules an upload and returns false. A list that is not usable
    // changes nothing and returns false.
    static bool applyServiceList(const ListTicket& ticket, const base::Json& list);

    // The order in which the followed page shows `list`'s items, as indices: pinned ones ("top_pindao"
    // 1 or more) first, then the others, each group newest "create_time" first (a missing time counts
    // as 0); items that tie keep their list order.
    static std::vector<std::size_t> displayOrder(const base::Json& list);

    // Tests: forget the in-memory state (counter, timer, cached record) as a new launch would.
    static void resetForTesting();
};
