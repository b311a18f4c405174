#pragma once

// The rules the two list-style channel homes (the circle home and the public channel page) share:
// who may manage, what the long-press menu offers, how a page or the pinned reply becomes posts, what
// pin and unpin do to a post's flag, and how a posting template becomes the composer's input. Pure
// functions and one small value slot, so each rule is written once and tested without a screen.

#include "channeladmin/public/ChannelPostEntry.h"

#include "base/Json.h"
#include "uikit/controls/KrvUserPm.h"

#include "models/certification/KRVMineOpproveTagModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class Post;
class PostLockedSQL;

namespace channelhome {

// ---- Permission ----

// The last successful "c/user_pm" reply of one screen class, with the identity it was asked for. A
// record of another identity (after logout or a change of member) counts as none.
class PermissionSlot {
public:
    // Stores `pm` as fetched for `identity` (the `BrintUtil::getUdidStr()` of the request).
    void store(const KrvUserPm& pm, const std::string& identity);
    // The record when it was fetched for `identity`; null otherwise or before any.
    const KrvUserPm* current(const std::string& identity) const;
    // Forgets the record, for a test that needs a fresh fetch.
    void clearForTesting();

private:
    std::optional<KrvUserPm> pm_;
    std::string identity_;
};

// The header's edit button: pm 0 everywhere; pm 1 or more when an entry of kind_ids is 0 or equals
// the channel (both as integers); negative pm never.
bool editButtonShows(const KrvUserPm& pm, const std::string& kindId);
// The collection-style homes' (music and picture) edit button: never for a negative pm; for pm 0 or
// more, shown when kind_ids is empty, else only when an entry's "kind_id" is 0 or the channel.
bool collectionEditButtonShows(const KrvUserPm& pm, const std::string& kindId);
// The public page's create-post control: pm 0 or more.
bool createControlShows(const KrvUserPm& pm);
// How many times the viewer counts as a manager of the channel for the long-press menu: 1 for pm 0
// or 1; for pm 2, 0 with no kind_ids, 1 when the first entry's "kind_id" is 0, else one per entry
// whose "kind_id" as text equals `kindId`; 0 otherwise.
int managerCount(const KrvUserPm& pm, const std::string& kindId);

// ---- Long-press menu ----

// The long-press menu's title keys (not yet localised), in order: per manager count the pin key
// ("取消置顶" for a pinned row or a list post with bit 1 of `postFlag`, else "置顶") and "删除"; then
// "查看", "收藏", "举报".
std::vector<std::string> longPressMenuKeys(
    const KrvUserPm& pm, const std::string& kindId, bool pinnedRow, int32_t postFlag);
// The items of a menu: objects {"title": localised key, "image": ""}.
base::Json menuItems(const std::vector<std::string>& keys);

// The pin bit after a successful pin or unpin; the other bits stay.
int32_t flagAfterPin(int32_t flag);
int32_t flagAfterUnpin(int32_t flag);

// "Edit Channel": the manager menu's caption, joined as the member's language joins words.
std::string editChannelCaption(const std::string& pindaoName);

// The public page's manager menu: {"title": "编辑"+pindaoName, "image": "编辑_频道主页_社区"} when the
// viewer created the channel, then {"title": "最近访客", "image": "查看_频道主页_社区"} (titles localised).
base::Json managerMenuItems(bool creator, const std::string& pindaoName);

// ---- Post lists ----

struct Order {
    const char* titleKey; // not localised: "最新话题", "最新回复", "最新互动", "热门话题"
    const char* action;
};
// The circle home's orders: "最新话题", "最新回复", "热门话题"; the public page's: "最新话题", "最新互动",
// "热门话题". Both start on (and cache) the order named by the screen.
const std::vector<Order>& circleOrders();
const std::vector<Order>& publicOrders();
// The action of a localised order title among `orders`; "" for any other title.
std::string actionForTitle(const std::vector<Order>& orders, const std::string& localisedTitle);

// Parameters of one page.
base::Json pageParameters(const std::string& kindId, long begin);
// The shared cache key of a channel's post list: "lbbs/new_bbs_posts2#id:<kindId>".
std::string postListCacheKey(const std::string& kindId);
// Whether a successful first page goes into the cache: the screen's cached order and a non-empty list.
bool writesListCache(
    const std::string& localisedTitle, const std::string& cachedOrderLocalisedTitle, const base::Json& reply);

// A page of posts with the certification tags of each, row for row. Items that are not objects are
// skipped (tags with them); pictures narrower than 60 are dropped; a post whose id `readMarks` gives
// back carries the read mark.
struct PostPage {
    std::vector<std::shared_ptr<Post>> posts;
    std::vector<std::vector<KRVMineOpproveTagModel>> tags;
};
// The ids among a page's post ids that the member has read; asked once per page.
using ReadMarks = std::function<std::unordered_set<std::string>(const std::vector<std::string>& postIds)>;
PostPage postsFromReply(const base::Json& reply, const ReadMarks& readMarks, bool withTags);
// `readMarks` over the member's read-posts store.
ReadMarks readMarksFrom(PostLockedSQL& store);

// The pinned rows shown: at most 4.
constexpr long kMaxPinnedRows = 4;
long pinnedRowCount(long pinnedPosts);

// ---- New post ----

// The new-post rules live with the entry that opens the composer (channeladmin's public face).
inline bool asksTemplate(long arraycount, bool circleHome, const base::Json& record)
{
    return ChannelPostEntry::asksTemplate(arraycount, circleHome, record);
}
inline bool usesVoiceComposer(const base::Json& record)
{
    return ChannelPostEntry::usesVoiceComposer(record);
}
inline std::shared_ptr<Post> templatePost(const base::Json& reply)
{
    return ChannelPostEntry::templatePost(reply);
}
inline base::Json templateRecord(const base::Json& reply)
{
    return ChannelPostEntry::templateRecord(reply);
}

} // namespace channelhome
