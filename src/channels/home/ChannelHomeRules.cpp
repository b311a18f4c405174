/*
 * Works out controls, menus, request parameters and post rows from permission records and service
 * replies. Permission flows from PermissionSlot through managerCount into longPressMenuKeys, whose
 * keys menuItems then localises. For the lists, actionForTitle gives the action of the chosen
 * order, pageParameters its parameters, and postsFromReply turns the reply into posts and tags.
 * PermissionSlot alone holds state that changes; the rest computes from its arguments and the
 * current language.
 */
#include "channels/home/ChannelHomeRules.h"

#include "core/store/PostLockedSQL.h"
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "models/channels/ChannelActions.h"
#include "models/posts/Post.h"

#include "base/JsonValue.h"
#include "base/Localized.h"

#include <algorithm>

namespace channelhome {

namespace {

constexpr float kRulesSmallPictureWidth = 60;

// An entry of `kind_ids` manages every channel when its "kind_id" reads as 0.
bool rulesFirstEntryManagesAll(const base::Json& entry)
{
    return base::intValue(entry, "kind_id") == 0;
}

} // namespace

// ---- Permission ----

void PermissionSlot::store(const KrvUserPm& pm, const std::string& identity)
{
    pm_ = pm;
    identity_ = identity;
}

const KrvUserPm* PermissionSlot::current(const std::string& identity) const
{
    // The returned pointer leads into the slot, so use it at once and don't keep it across a store
    // or a clear.
    if (!pm_ || identity_ != identity)
        return nullptr;
    return &*pm_;
}

void PermissionSlot::clearForTesting()
{
    pm_.reset();
    identity_.clear();
}

bool editButtonShows(const KrvUserPm& pm, const std::string& kindId)
{
    const int value = pm.pmValue();
    // Settles pm 0 (shown) and negative values (hidden) here, so the entries are searched only for
    // pm 1 and up.
    if (value < 1)
        return value == 0;
    const int channel = base::intValue(base::Json(kindId));
    return std::any_of(pm.kind_ids.begin(), pm.kind_ids.end(), [&](const base::Json& entry) {
        const int id = base::intValue(entry, "kind_id");
        return id == 0 || id == channel;
    });
}

bool collectionEditButtonShows(const KrvUserPm& pm, const std::string& kindId)
{
    if (pm.pmValue() < 0)
        return false;
    // This is where the collection homes differ from editButtonShows: an empty kind_ids shows the
    // button, while there pm 1 without entries hides it.
    if (pm.kind_ids.empty())
        return true;
    const int channel = base::intValue(base::Json(kindId));
    return std::any_of(pm.kind_ids.begin(), pm.kind_ids.end(), [&](const base::Json& entry) {
        const int id = base::intValue(entry, "kind_id");
        return id == 0 || id == channel;
    });
}

bool createControlShows(const KrvUserPm& pm)
{
    return pm.pmValue() >= 0;
}

int managerCount(const KrvUserPm& pm, const std::string& kindId)
{
    const int value = pm.pmValue();
    if (value == 0 || value == 1)
        return 1;
    if (value != 2 || pm.kind_ids.empty())
        return 0;
    // Only the first entry is tested for 0; a 0 further down counts only if its text equals
    // kindId.
    if (rulesFirstEntryManagesAll(pm.kind_ids.front()))
        return 1;
    if (kindId.empty())
        return 0;
    // Compares text, unlike the edit button rules, which compare integers. With entries 12 and 15,
    // channel "15" gives 1 and channel "20" gives 0; an id listed twice counts twice.
    return static_cast<int>(std::count_if(pm.kind_ids.begin(), pm.kind_ids.end(),
        [&](const base::Json& entry) { return base::stringValue(entry, "kind_id") == kindId; }));
}

// ---- Long-press menu ----

std::vector<std::string> longPressMenuKeys(
    const KrvUserPm& pm, const std::string& kindId, bool pinnedRow, int32_t postFlag)
{
    std::vector<std::string> keys;
    const bool pinned = pinnedRow || (postFlag & Post::kFlagTop);
    const int managers = managerCount(pm, kindId);
    // A count of 0 adds no manager entries. A count of 1 on a pinned post gives "取消置顶", "删除",
    // "查看", "收藏", "举报".
    for (int i = 0; i < managers; ++i) {
        keys.emplace_back(pinned ? textKey("取消置顶") : textKey("置顶"));
        keys.emplace_back(textKey("删除"));
    }
    for (const char* key : {textKey("查看"), textKey("收藏"), textKey("举报")})
        keys.emplace_back(key);
    return keys;
}

base::Json menuItems(const std::vector<std::string>& keys)
{
    base::Json items = base::Json::array();
    for (const auto& key : keys)
        items.push_back({{"title", localized(key)}, {"image", ""}});
    return items;
}

int32_t flagAfterPin(int32_t flag)
{
    return flag | Post::kFlagTop;
}

int32_t flagAfterUnpin(int32_t flag)
{
    // The inverted mask has every bit set but the pin's, so a post that is not pinned comes back
    // unchanged.
    return flag & ~int32_t(Post::kFlagTop);
}

std::string editChannelCaption(const std::string& pindaoName)
{
    return joinWords({localized("编辑"), pindaoName});
}

base::Json managerMenuItems(bool creator, const std::string& pindaoName)
{
    base::Json items = base::Json::array();
    if (creator)
        items.push_back({{"title", editChannelCaption(pindaoName)}, {"image", wire("编辑_频道主页_社区")}});
    items.push_back({{"title", localized("最近访客")}, {"image", wire("查看_频道主页_社区")}});
    return items;
}

// ---- Post lists ----

const std::vector<Order>& circleOrders()
{
    static const std::vector<Order> orders{
        {textKey("最新话题"), "lbbs/new_bbs_posts2"},
        {textKey("最新回复"), "lbbs/new_bbs_posts"},
        {textKey("热门话题"), "lbbs/hot_bbs_posts2"},
    };
    return orders;
}

const std::vector<Order>& publicOrders()
{
    // The actions match circleOrders position by position; only the second title differs. Both
    // lists live as long as the program, so references to them stay valid.
    static const std::vector<Order> orders{
        {textKey("最新话题"), "lbbs/new_bbs_posts2"},
        {textKey("最新互动"), "lbbs/new_bbs_posts"},
        {textKey("热门话题"), "lbbs/hot_bbs_posts2"},
    };
    return orders;
}

std::string actionForTitle(const std::vector<Order>& orders, const std::string& localisedTitle)
{
    // Both sides are localised text, so the title has to be in the language in use at the time of
    // the call.
    for (const auto& order : orders)
        if (localized(order.titleKey) == localisedTitle)
            return order.action;
    return {};
}

base::Json pageParameters(const std::string& kindId, long begin)
{
    // Numbers and switches alike travel as text: begin 30 is sent as "30".
    return {
        {"id", kindId},
        {"gps_lng", ""},
        {"gps_lat", ""},
        {"begin", std::to_string(begin)},
        {"plen", "15"},
        {"need_flag", "true"},
        {"need_img", "true"},
        {"need_imgs", "yes"},
        {"need_whs", "yes"},
    };
}

std::string postListCacheKey(const std::string& kindId)
{
    // The path is the action of "最新话题" in both order lists. The key names no other order, which is
    // why writesListCache turns the others away.
    return "lbbs/new_bbs_posts2#id:" + kindId;
}

bool writesListCache(
    const std::string& localisedTitle, const std::string& cachedOrderLocalisedTitle, const base::Json& reply)
{
    // Another order would overwrite the cached one under the same key. An empty list is refused
    // below, so it doesn't replace posts cached earlier.
    if (localisedTitle != cachedOrderLocalisedTitle)
        return false;
    const base::Json* list = base::find(reply, "list");
    return list && list->is_array() && !list->empty();
}

PostPage postsFromReply(const base::Json& reply, const ReadMarks& readMarks, bool withTags)
{
    PostPage page;
    const base::Json* list = base::find(reply, "list");
    if (!list || !list->is_array())
        return page;
    page.posts.reserve(list->size());
    page.tags.reserve(list->size());
    for (const auto& item : *list) {
        if (!item.is_object())
            continue;
        // Each pass adds one post and one tag list, so tags[i] belongs to posts[i] even after
        // skipped items. With three items of which the second is no object, both vectors end with
        // two entries.
        page.posts.push_back(Post::getPostByJson(item, kRulesSmallPictureWidth));
        if (withTags) {
            const base::Json* group = base::find(item, "user_group");
            page.tags.push_back(group ? KRVMineOpproveTagModel::modelsWithArray(*group)
                                      : std::vector<KRVMineOpproveTagModel>{});
        } else {
            // An empty list still takes the row's place when tags are not wanted.
            page.tags.emplace_back();
        }
    }
    // An empty function means no marks are looked up. Otherwise all ids go out in one call, and
    // the result can only add a read mark: a post already marked keeps it.
    if (readMarks && !page.posts.empty()) {
        std::vector<std::string> ids;
        ids.reserve(page.posts.size());
        for (const auto& post : page.posts)
            ids.push_back(post->postId);
        const std::unordered_set<std::string> read = readMarks(ids);
        for (const auto& post : page.posts)
            post->isLocked = post->isLocked || read.count(post->postId) != 0;
    }
    return page;
}

ReadMarks readMarksFrom(PostLockedSQL& store)
{
    // The store is captured by reference, so it has to outlive the returned function.
    return [&store](const std::vector<std::string>& postIds) { return store.existingPostIds(postIds); };
}

long pinnedRowCount(long pinnedPosts)
{
    // Six pinned posts give 4 rows, two give 2.
    return std::clamp(pinnedPosts, 0L, kMaxPinnedRows);
}

} // namespace channelhome
