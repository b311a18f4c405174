/*
 * Turns a service record into a Post and answers what the rows ask of it afterwards. The parsing
 * factory fills every field through lenient readers, then filters the pictures if a width is
 * given; the list variant goes on to look up the read mark, which needs the parsed postId. Picture
 * sizes are worked out on demand from the size table kept in the post, so the id list and that
 * table belong together. Badges and flag words depend on the flag bits alone, the first match
 * winning.
 */
#include "models/posts/Post.h"

#include "core/app/Permission.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"

#include "base/JsonValue.h"
#include "base/Localized.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr size_t kMaxListPictures = 3;
// Ids are read as signed 64-bit values, so the upper limit is the signed maximum although the
// checks below parse unsigned.
constexpr uint64_t kLargestId = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

bool positive(const base::Json& json, std::string_view key)
{
    return base::longLongValue(json, key) > 0;
}

// The decimal text of an id's integer value: "00123" and 123 both give "123".
std::string idText(const base::Json& json, std::string_view key)
{
    return std::to_string(base::longLongValue(json, key));
}

// Content falls back to the preview part of "simple": the text before its first tag.
std::optional<std::string> contentOf(const base::Json& json)
{
    std::optional<std::string> content = base::optionalString(json, "content");
    // An empty content counts as missing, so the preview gets its chance.
    if (content && !content->empty())
        return content;
    std::optional<std::string> simple = base::optionalString(json, "simple");
    if (!simple)
        return std::nullopt;
    // Without a tag find gives npos and substr keeps the whole text; "Hi[x]" gives "Hi", and a
    // text that starts with "[" gives an empty text, not a missing one.
    return simple->substr(0, simple->find('['));
}

std::string channelNameOf(const base::Json& json)
{
    if (base::has(json, "kind"))
        return base::stringValue(json, "kind");
    return base::stringOr(json, "bbs_kind", "");
}

base::Json valueAsSent(const base::Json& json, std::string_view key)
{
    const base::Json* value = base::find(json, key);
    // A missing key becomes a JSON null, the same as a null that was sent.
    return value ? *value : base::Json();
}

void readPictures(const base::Json& json, Post& post)
{
    const base::Json* list = base::find(json, "img_list");
    const base::Json* sizes = base::find(json, "img_wh");
    // Ids and sizes are taken together or not at all; if either has the wrong type, both fields
    // keep their empty defaults.
    if (!list || !list->is_array() || !sizes || !sizes->is_object())
        return;
    for (const auto& id : *list)
        if (id.is_string() || id.is_number())
            post.imageList.push_back(base::stringValue(id));
    post.imageWHs = *sizes;
}

} // namespace

std::shared_ptr<Post> Post::getPostByJson(const base::Json& json)
{
    return getPostByJson(json, 0);
}

std::shared_ptr<Post> Post::getPostByJson(const base::Json& json, float width)
{
    auto post = std::make_shared<Post>();
    post->title = base::optionalString(json, "subject");
    post->content = contentOf(json);
    readPictures(json, *post);
    post->pindaoName = channelNameOf(json);
    post->zan = base::intValue(json, "praise_num");
    post->replyNum = base::intValue(json, "reply_num");
    post->subReplyNum = base::intValue(json, "subr_num");
    post->createTime = TimeUtil::getFriendlySimpleTime(base::longLongValue(json, "create_time"));
    post->postId = idText(json, "post_id");
    post->userName = base::optionalString(json, "user_name");
    post->userImageId = base::longLongValue(json, "tx_id");
    post->uid = idText(json, "uid");
    post->preImageId = base::longLongValue(json, "img_id");
    post->readNum = base::intValue(json, "read_num");
    post->activtyTag = base::stringOr(json, "act_time_info", "");
    post->startTime = base::stringOr(json, "start_time", "");
    post->endTime = base::stringOr(json, "end_time", "");
    post->postUrl = base::stringOr(json, "url", "");
    post->buyPrice = Money::fromJson(json, "pay_value").value_or(Money());
    post->buyCount = base::intValue(json, "pay_num");
    post->contentTextCount = base::intValue(json, "content_size");
    post->contentImageCount = base::intValue(json, "img_size");
    post->tj_post = positive(json, "tj_post");
    post->report = positive(json, "isReport");
    post->collect = positive(json, "isCollect");
    post->nm = positive(json, "is_nm");
    post->tj_top = positive(json, "tj_top");
    post->content_simple = base::optionalString(json, "content_simple");
    post->auth_reason = valueAsSent(json, "auth_reason");
    post->address = base::optionalString(json, "addr");
    post->pindaoID = base::intValue(json, "kind_id");
    post->pindaoDesc = base::optionalString(json, "k_desc");
    post->pindaoImageID = static_cast<long>(base::longLongValue(json, "k_imgid"));
    post->topFlag = base::intValue(json, "top_flag");
    post->flag = base::intValue(json, "post_flag");
    post->kind_img_id = base::longLongValue(json, "kind_img_id");
    post->type = valueAsSent(json, "type");
    post->grade = base::intValue(json, "user_level");
    post->pm = valueAsSent(json, "pm");
    post->post_pm = valueAsSent(json, "post_pm");
    post->k_status = static_cast<long>(base::longLongValue(json, "k_status"));
    post->fileCount = base::intValue(json, "file_size");
    post->VoiceChannel = base::boolValue(json, "voice_channel");
    // Must follow readPictures, which fills the ids and sizes the filter works on. A width of 0
    // skips it altogether, since calling it would also cut the list to three.
    if (width != 0)
        post->imageList = post->removeSmallImageWithWidth(width);
    return post;
}

std::shared_ptr<Post> Post::getListPostByJson(const base::Json& json, float width)
{
    std::shared_ptr<Post> post = getPostByJson(json, width);
    // The store is asked by postId, so this has to come after parsing.
    post->lockedFromStore();
    return post;
}

bool Post::hasUsablePostId(const base::Json& json)
{
    const base::Json* id = base::find(json, "post_id");
    if (!id)
        return false;
    // Unsigned goes first because is_number_integer is also true for unsigned values; one above
    // the signed maximum would otherwise be converted to int64_t before its range was checked. The
    // signed branch then needs no upper limit.
    if (id->is_number_unsigned())
        return id->get<uint64_t>() >= 1 && id->get<uint64_t>() <= kLargestId;
    if (id->is_number_integer())
        return id->get<int64_t>() >= 1;
    if (id->is_number_float()) {
        // Past 2^53 a float no longer names one whole number.
        const double value = id->get<double>();
        // 12.0 passes and 12.5 fails the floor test; NaN fails the comparisons.
        return value >= 1 && value <= 9007199254740992.0 && std::floor(value) == value;
    }
    if (!id->is_string())
        return false;
    const std::string& text = id->get_ref<const std::string&>();
    uint64_t value = 0;
    // Parsing as unsigned makes a minus sign an error, as are an empty text and a number past 64
    // bits. "12a" parses as 12 but stops short of the end, which the test below refuses; "00123"
    // passes as 123.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits only: no sign, no blanks, nothing after them.
    return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= kLargestId;
}

std::vector<std::string> Post::removeSmallImageWithWidth(float width) const
{
    std::vector<std::string> kept;
    // Without sizes each width would read as 0, so no picture could exceed a positive limit.
    if (imageList.empty() || imageWHs.empty())
        return kept;
    for (const auto& id : imageList) {
        // The comparison is strict and in display units: with a limit of 60, a stored width of 120
        // gives 60 and is dropped, while 121 gives 60.5 and is kept.
        if (getImageWidthAndHeightByImageId(id).width > width)
            kept.push_back(id);
        if (kept.size() == kMaxListPictures)
            break;
    }
    return kept;
}

gfx::Size Post::getImageWidthAndHeightByImageId(const std::string& imageId) const
{
    return getImageWidthAndHeightByImageId(imageId, *this);
}

gfx::Size Post::getImageWidthAndHeightByImageId(const std::string& imageId, const Post& post)
{
    // For the id "12" the keys are "w12" and "h12"; stored values of 640 and 480 give 320 by 240.
    return {base::doubleValue(post.imageWHs, "w" + imageId) * 0.5,
        base::doubleValue(post.imageWHs, "h" + imageId) * 0.5};
}

bool Post::lockedFromStore()
{
    // Overwrites the mark with the store's answer, so a mark set only on this object does not
    // survive the call.
    isLocked = PostLockedSQL().isExistingByPostId(postId);
    return isLocked;
}

void Post::recordLocked()
{
    PostLockedSQL().insertPostId(postId);
    // Sets the mark here as well, so this object shows it without another lookup; other Post
    // objects with the same id keep theirs until they ask the store.
    isLocked = true;
}

int Post::pmValue() const
{
    return permission::valueOf(pm);
}

std::string Post::buyPriceInPoints() const
{
    const int64_t fen = buyPrice.units();
    int64_t whole = fen / 100;
    const int64_t rest = fen % 100;
    const int64_t away = rest < 0 ? -1 : 1;
    // Division truncates toward zero and the rest keeps the sign, so the step goes away from zero:
    // 251 gives 3, 250 stays at 2 because 2 is even, 350 goes from 3 to 4, and -350 from -3 to -4.
    if (rest * away > 50 || (rest * away == 50 && whole % 2 != 0))
        whole += away;
    return std::to_string(whole);
}

std::string Post::imageNameByPostFlag(int32_t flag)
{
    // The order of the tests is the badge priority: 513 (paid and top) shows the paid badge.
    if (flag & kFlagPaid)
        return wire("3.0_付费_cell.png");
    if (flag & kFlagTop)
        return wire("顶_cell.png");
    if (flag & kFlagElite)
        return wire("精_cell.png");
    if (flag & (kFlagHot | kFlagGossip))
        return wire("热_cell.png");
    if (flag & (kFlagHomeRecommend | kFlagRelatedRecommend))
        return wire("荐_cell.png");
    // Ends the search before the activity and group-buy badges: 192 (no comment and activity)
    // shows none, while 68 (no comment and hot) has already returned the hot badge.
    if (flag & kFlagNoComment)
        return {};
    if (flag & kFlagActivity)
        return wire("活_cell.png");
    if (flag & kFlagGroupBuy)
        return wire("团_cell.png");
    return {};
}

std::optional<gfx::Image> Post::imageByPostFlag(int32_t flag)
{
    std::string key = imageNameByPostFlag(flag);
    if (key.empty())
        return std::nullopt;
    return gfx::Image::named(QLLocalizable::localizedString(key));
}

std::string Post::NSStringByPostFlag(int32_t flag)
{
    // The flag's word; callers compare it and show their own looked-up badge.
    if (flag & kFlagTop)
        return wire("置顶");
    // Reached only without the top bit, so a flag of 3 reads as top.
    if (flag & kFlagElite)
        return wire("精华");
    return {};
}
