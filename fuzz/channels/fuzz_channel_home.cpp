// Any bytes as the replies of a list-style channel home: a page or the pinned posts into posts and
// their tags (row for row), a posting template into the composer's post, a permission reply into the
// long-press menu and the edit and create rules, and a channel record into the header and the fans rows.
#include "channels/home/ChannelHomeRecord.h"
#include "channels/home/ChannelHomeRules.h"
#include "channels/home/HNPCircleHeaderView.h"
#include "channels/home/HNPPindaoFansCell.h"
#include "channels/home/PindaoHomeFansCell.h"

#include "models/posts/Post.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "kits/ImageCache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace fuzz_channel_home {

namespace {

// Volatile, so the compiler has to carry out each store: results that no check looks at are still
// computed rather than optimised away.
volatile size_t sink;

// Traps instead of using assert, so a broken rule stops the run in builds with NDEBUG too, and
// libFuzzer keeps the input that caused it.
void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Walks the whole view tree by recursion, so a NaN or infinity in a nested label is caught even
// when its parents' frames are sound. Negative sizes pass; only finiteness is required.
void checkFrames(const ui::View& view)
{
    const ui::Rect frame = view.frame();
    require(std::isfinite(frame.minX()) && std::isfinite(frame.minY()) && std::isfinite(frame.width())
        && std::isfinite(frame.height()));
    for (const auto& child : view.subviews())
        checkFrames(*child);
}

// Odd ids count as read, so a mark shows whether it came from the lookup.
bool oddId(const std::string& postId)
{
    // The empty test must come first, since back() on an empty string is undefined. Ids need not
    // end in a digit: "17" gives 7 % 2 = 1 and counts as read, "a" gives 49 % 2 = 1 and also
    // counts, while "/" gives -1 and does not. What matters is that the lookup and the later check
    // share this one rule.
    return !postId.empty() && (postId.back() - '0') % 2 == 1;
}

// Reads the same reply twice, with marks and tags and then without either, so the two pages can be
// compared row by row.
void postLists(const base::Json& reply)
{
    // The expected number of posts, counted independently of the parser. Items that are not
    // objects yield no row: [{}, 3, {}] must give 2 posts, and a missing or non-array "list" gives
    // 0.
    size_t objects = 0;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            objects += item.is_object();

    const channelhome::ReadMarks oddIds = [](const std::vector<std::string>& ids) {
        std::unordered_set<std::string> read;
        for (const std::string& id : ids)
            if (oddId(id))
                read.insert(id);
        return read;
    };
    const channelhome::PostPage tagged = channelhome::postsFromReply(reply, oddIds, true);
    require(tagged.posts.size() == objects);
    require(tagged.tags.size() == tagged.posts.size());
    for (const auto& post : tagged.posts) {
        require(post != nullptr);
        require(post->isLocked == oddId(post->postId));
        require(post->imageList.size() <= 3);
        sink = sink + post->title.value_or("").size();
    }

    // With no lookup and no tags asked for, the tag list still has one entry per post, each empty,
    // so a row index stays valid in both lists.
    const channelhome::PostPage untagged = channelhome::postsFromReply(reply, {}, false);
    require(untagged.posts.size() == objects && untagged.tags.size() == objects);
    for (size_t row = 0; row < objects; ++row) {
        require(untagged.tags[row].empty());
        require(!untagged.posts[row]->isLocked);
        require(untagged.posts[row]->postId == tagged.posts[row]->postId);
    }
    const long rows = channelhome::pinnedRowCount(static_cast<long>(objects));
    require(rows >= 0 && rows <= channelhome::kMaxPinnedRows);
    sink = sink + channelhome::writesListCache("最新话题", "最新话题", reply);
}

void postTemplate(const base::Json& reply)
{
    const base::Json record = channelhome::templateRecord(reply);
    require(record.is_object());
    // A clip moved into the content takes its keys with it.
    if (reply.is_object() && !base::has(record, "xid") && base::has(reply, "xid"))
        require(!base::has(record, "xlen") && base::stringValue(record, "xkind").empty());
    const auto post = channelhome::templatePost(reply);
    // Holds for any JSON, even a bare number or an array: there is still a post, and its
    // attachment dictionary is an object that can be iterated.
    require(post != nullptr && post->AttachmentParameterDic.is_object());
    for (const auto& [key, value] : post->AttachmentParameterDic.items()) {
        // rfind with position 0 matches only at the start of the key, so this is a prefix test.
        require(key.rfind("file_name_", 0) == 0);
        require(!value.is_null());
    }
    sink = sink + channelhome::asksTemplate(0, true, reply) + channelhome::usesVoiceComposer(reply);
}

void permission(const base::Json& reply)
{
    const KrvUserPm pm = KrvUserPm::fromJson(reply);
    // The reply's own "kind_id" is among the channels tried, so the rules also run for the channel
    // the reply itself names.
    const std::vector<std::string> channels = {"", "7", base::stringValue(reply, "kind_id")};
    for (const std::string& channel : channels) {
        for (bool pinnedRow : {false, true}) {
            const int managers = channelhome::managerCount(pm, channel);
            const auto keys = channelhome::longPressMenuKeys(pm, channel, pinnedRow, base::intValue(reply, "post_flag"));
            // Three fixed keys plus two per manager: 2 managers give 3 + 2 * 2 = 7. The sign is
            // tested first because a negative count would wrap in the cast, and the minimum of
            // three keeps the keys.size() - 3 index below in range.
            require(managers >= 0 && keys.size() == 3 + 2 * static_cast<size_t>(managers));
            require(keys[keys.size() - 3] == "查看" && keys.back() == "举报");
            if (pinnedRow && managers > 0)
                require(keys.front() == "取消置顶");
            require(channelhome::menuItems(keys).size() == keys.size());
        }
        const bool edit = channelhome::editButtonShows(pm, channel);
        const bool create = channelhome::createControlShows(pm);
        if (pm.pmValue() < 0)
            require(!edit && !create && channelhome::managerCount(pm, channel) == 0);
    }
    // The manager menu as the channel page builds it from the record it read.
    const auto record = ChannelHomeRecord::modelWithDict(reply);
    // A reply that gives no record counts as not being the creator, and the menu must still offer
    // at least one item.
    require(channelhome::managerMenuItems(record && record->creator, "频道").size() >= 1);
}

void recordRows(const base::Json& record)
{
    auto header = std::make_shared<HNPCircleHeaderView>(ui::Rect{0, 0, 375, 70});
    header->pindaoId = base::stringValue(record, "kind_id");
    header->updateWithdic(record);
    // Layout has to run before the frames are checked, otherwise the check would not see the
    // positions computed from this record.
    header->layoutIfNeeded();
    checkFrames(*header);

    auto circle = HNPPindaoFansCell::make();
    circle->updateWithDic(record);
    circle->setFrame({0, 0, 375, 45});
    circle->layoutIfNeeded();
    checkFrames(*circle);

    auto home = PindaoHomeFansCell::make();
    home->fansNumLabel()->setText("(" + base::stringValue(record, "user_num") + ")");
    home->setFrame({0, 0, 375, 44});
    home->layoutSubviews();
    checkFrames(*home);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    const auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    postLists(*json);
    postTemplate(*json);
    permission(*json);
    recordRows(*json);
    // Image loads the views may have started are dropped here, so none runs on into the next
    // input.
    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_channel_home
