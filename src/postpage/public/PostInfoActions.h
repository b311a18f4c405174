#pragma once

#include "core/net/ActionRequest.h"

#include "models/certification/KRVMineOpproveTagModel.h"
#include "richtext/public/KRCoreTextView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRPost;
class MusicInfo;
class Post;

namespace postactions {

// What a post-info reply gives the post page, read apart from the page.
struct PostInfo {
    int32_t niminUser = 0;
    int32_t k_status = 0;
    int32_t auth_status = 0;
    // A music post's own music entry, from the reply's post fields; null for any other post.
    std::shared_ptr<MusicInfo> music;
    std::string UpPostId;
    std::string DownPostId;
    std::vector<KRVMineOpproveTagModel> opproveArr;
    int32_t totalReply = 0;
    // What the channel sells posts for, when its "k_status" says so; none keeps what the page knew.
    enum class Sale { Unsaid, Points, Money };
    Sale sale = Sale::Unsaid;
    // The first replies: each reply's row, then its sub-replies' rows.
    std::vector<std::shared_ptr<KRPost>> replies;
    std::shared_ptr<Post> post;
    std::vector<std::string> flagArray;
    bool slidePicture = false;
    int32_t pm = -1;
    std::optional<std::string> praiseUsers;
    // Set only by a reply that says whether the viewer bought the post.
    std::optional<bool> bought;
    // The text the header shows: the whole post, or the free preview of a paid one not bought.
    std::string text;
    // The post is a web page ("hlink" outside the channel that never shows one).
    bool hlink = false;
    std::string hlinkShareDesc;
    // `text` split, files with their details.
    KRCoreTextArray elements;
};

// The post with its first replies, as the post page shows it. Done on a non-zero "ret".
struct FetchPostInfo {
    using Data = PostInfo;
    std::string postId;
    ActionCall call() const;
    static std::optional<PostInfo> read(const base::Json& reply);
};

// What the member reads when the post itself did not come: the session's end, the service's reason,
// or the text of a failed transfer.
std::string postInfoFailureText(const ActionResult<PostInfo>& result);

// Voice-clip records carry the clip apart from the text: put it into the text as a voice tag.
void rewriteVoiceTag(base::Json& record);
// The reply with its own record and every item of "list" rewritten.
base::Json rewriteVoiceTags(const base::Json& reply);
// "%.2lfKB" up to 1 MB, "%.2lfMB" up to 999 MB, "%.2lfGB" above.
std::string fileSizeText(float bytes);
// The file elements of `array` get their names, kinds and sizes from the reply's "file_info"; the
// post keeps the names.
void applyFileDetails(KRCoreTextArray& array, const base::Json& reply, Post& post);

} // namespace postactions
