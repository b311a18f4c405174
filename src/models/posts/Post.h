#pragma once

#include "core/util/Amount.h"

#include "base/Json.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One post as the post lists and the post page get it. Lists hold their posts shared: a cell marks
// its post read and the post page's counts are written back into the list's own object.
//
// Texts marked optional stay empty (no value) when the service sends null, which is not the same as
// an empty text. `pm`, `post_pm`, `auth_reason` and `type` keep the value as sent.
class Post {
public:
    // The post-flag bits of "post_flag".
    enum Flag : int32_t {
        kFlagTop = 1,
        kFlagElite = 2,
        kFlagHot = 4,
        kFlagGossip = 8,
        kFlagHomeRecommend = 16,
        kFlagRelatedRecommend = 32,
        kFlagNoComment = 64,
        kFlagActivity = 128,
        kFlagGroupBuy = 256,
        kFlagPaid = 512,
    };

    base::Json AttachmentParameterDic = base::Json::object();
    std::optional<std::string> title;
    std::optional<std::string> content;
    // Picture ids, in the order sent; empty when the record has no usable pictures.
    std::vector<std::string> imageList;
    // "w<id>" and "h<id>" → stored pixels (numbers or texts), as sent; an empty object when none.
    base::Json imageWHs = base::Json::object();
    std::string pindaoName;
    int32_t zan = 0;
    int32_t replyNum = 0;
    int32_t subReplyNum = 0;
    std::string createTime;
    std::string postId = "0";
    std::optional<std::string> userName;
    int64_t userImageId = 0;
    std::string uid = "0";
    // Read mark: the post was opened from a list on this device.
    bool isLocked = false;
    int64_t preImageId = 0;
    int32_t readNum = 0;
    std::string activtyTag;
    std::string startTime;
    std::string endTime;
    std::string postUrl;
    // The price of a paid post, exact; 0 when it is missing or does not read as an amount, which no
    // order takes.
    Money buyPrice;
    int32_t buyCount = 0;
    int32_t contentTextCount = 0;
    int32_t contentImageCount = 0;
    bool tj_post = false;
    bool report = false;
    bool collect = false;
    bool nm = false;
    bool tj_top = false;
    std::optional<std::string> content_simple;
    base::Json auth_reason;
    std::optional<std::string> address;
    int32_t pindaoID = 0;
    std::optional<std::string> pindaoDesc;
    long pindaoImageID = 0;
    int32_t topFlag = 0;
    int32_t flag = 0;
    int64_t kind_img_id = 0;
    base::Json type;
    int32_t grade = 0;
    base::Json pm;
    base::Json post_pm;
    long k_status = 0;
    int32_t fileCount = 0;
    bool VoiceChannel = false;

    bool isTj_post() const { return tj_post; }
    bool isReport() const { return report; }
    bool isCollect() const { return collect; }
    bool is_nm() const { return nm; }
    bool isTj_Top() const { return tj_top; }
    bool isVoiceChannel() const { return VoiceChannel; }

    // Every picture kept (the post page and the activity list).
    static std::shared_ptr<Post> getPostByJson(const base::Json& json);
    // Any value: what is missing or of another type reads as its default. A non-zero width keeps
    // only the pictures wider than it (at most three); the lists pass 60.
    static std::shared_ptr<Post> getPostByJson(const base::Json& json, float width);
    // The same with the read mark set from the read-posts store: what every list builds its rows with.
    static std::shared_ptr<Post> getListPostByJson(const base::Json& json, float width);
    // Whether the record's "post_id" can name a post: a whole number from 1 that fits in 64 bits, as a
    // number or as decimal digits (leading zeros allowed). A float counts only while it is exact.
    static bool hasUsablePostId(const base::Json& json);

    // The ids of the first pictures (at most three) whose display width is more than `width`.
    std::vector<std::string> removeSmallImageWithWidth(float width) const;
    // The display size (half the stored pixels) of one picture; 0 for a side the record lacks.
    gfx::Size getImageWidthAndHeightByImageId(const std::string& imageId) const;
    static gfx::Size getImageWidthAndHeightByImageId(const std::string& imageId, const Post& post);

    // The read-posts store: whether this post was opened before, and recording that it is now.
    bool lockedFromStore();
    void recordLocked();

    // The author's authority as the cells read it: -1 when none was sent.
    int pmValue() const;
    // The price in whole points, as the lists and the post page show it in a points channel: rounded
    // to the nearest, a half to the even neighbour ("2" for 2.5, "4" for 3.5).
    std::string buyPriceInPoints() const;

    // The resource key of the badge shown beside the title, empty for none.
    static std::string imageNameByPostFlag(int32_t flag);
    // That badge, looked up through the language bundle first; none when the flag has no badge.
    static std::optional<gfx::Image> imageByPostFlag(int32_t flag);
    // "置顶", "精华" or empty; the caller localises it.
    static std::string NSStringByPostFlag(int32_t flag);
};
