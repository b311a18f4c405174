/*
 * Asks for one post and turns the JSON reply into a PostInfo with the post, its replies, sale
 * state, rich-text elements and file details. Reading works on a copy of the reply in which voice
 * clips have become tags inside the content, so that the text parser meets them in place. The post
 * is built from that copy before the replies, flags and text, which all draw on it. File details
 * come last because they fill in elements the parser has already made. A separate function words
 * the failures for the user.
 */
#include "postpage/public/PostInfoActions.h"

#include "postpage/replies/PostReplyList.h"

#include "audio/public/MusicManager.h"
#include "models/posts/Post.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "base/JsonValue.h"
#include "core/app/Permission.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/HNPExtension.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include <cstdio>
#include <string>
#include <vector>

namespace postactions {

namespace {

// The voice-clip fields of a record, when they name a clip.
bool isVoiceRecord(const base::Json& record, long long& xid, long long& xlen)
{
    // Both numbers are written even when the result is false, so callers may use them only after a
    // true result.
    xid = base::longLongValue(record, "xid");
    xlen = base::longLongValue(record, "xlen");
    return xid >= 1 && xlen >= 1 && base::stringValue(record, "xkind") == "audio";
}

std::string textOf(const base::Json& record, std::string_view key)
{
    // A missing key and a JSON null both give an empty string.
    const base::Json* value = base::find(record, key);
    if (!value || value->is_null())
        return {};
    return base::stringValue(*value);
}

// Each line break (CR LF, CR, LF, VT, FF, NEL, LS, PS) as one space.
std::string oneLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The CR of a CR LF pair is dropped and the LF then gives the space, so "a\r\nb" becomes
        // "a b" with one space, not two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            out += ' ';
        } else if (text.compare(i, 2, "\xC2\x85") == 0) {
            out += ' ';
            // These separators take two or three UTF-8 bytes. The loop steps over one itself, so
            // only the remaining one or two are skipped here.
            ++i;
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Empty pieces are kept, so positions stay fixed: "a::b" gives "a", "" and "b", and an empty text
// gives one empty piece.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

} // namespace

ActionCall FetchPostInfo::call() const
{
    const LastPosition& setting = LastPosition::shared();
    // The "hlink" view is only a request; read() goes by the post_view in the reply.
    return {ApiUrl::seeTopicUrlStr(),
        {{"post_id", postId}, {"uid", BrintUtil::getUdidStr()}, {"need_pm", "true"},
            {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
            {"addr", setting.address}, {"begin", "0"}, {"len", "10"}, {"need_flag", "true"},
            {"need_imgs", "yes"}, {"post_view", "hlink"}, {"need_file", "yes"}}};
}

std::optional<PostInfo> FetchPostInfo::read(const base::Json& reply)
{
    PostInfo info;
    info.niminUser = base::intValue(reply, "is_nm");
    info.k_status = base::intValue(reply, "k_status");
    info.auth_status = base::intValue(reply, "auth_status");
    // Music is read from the untouched reply, which still has the voice fields that the rewrite
    // below removes from the copy.
    if (base::boolValue(reply, "voice_channel"))
        info.music = MusicInfo::fromPostRecord(reply);
    info.UpPostId = textOf(reply, "up_post_id");
    info.DownPostId = textOf(reply, "down_post_id");
    if (const base::Json* userGroup = base::find(reply, "user_group"))
        info.opproveArr = KRVMineOpproveTagModel::modelsWithArray(*userGroup);

    // This has to come before the post and the replies are built, or their content would lack the
    // voice tags.
    base::Json copy = rewriteVoiceTags(reply);
    info.totalReply = base::intValue(copy, "reply_num");

    // Status 64 or 32 sets how the post is sold. Status 4 instead overrides the server's
    // post_view, which keeps the hlink branch further down from being taken.
    if (info.k_status == 64)
        info.sale = PostInfo::Sale::Points;
    else if (info.k_status == 32)
        info.sale = PostInfo::Sale::Money;
    else if (info.k_status == 4)
        copy["post_view"] = "text";

    info.post = Post::getPostByJson(copy);
    if (const base::Json* list = base::find(copy, "list"))
        PostReplyList::appendReplyPage(info.replies, *list, info.post->uid);

    info.flagArray = QuilTools::getFlagArrayWithFlag(info.post->flag);
    info.slidePicture = base::boolValue(copy, "slide_post");
    info.pm = permission::valueIn(copy);
    const std::string users = textOf(copy, "praise_users");
    // The literal text "null" counts as no value and leaves praiseUsers as it was.
    if (base::has(copy, "praise_users") && users != "null")
        info.praiseUsers = users;

    info.text = info.post->content.value_or("");
    // Without is_purchase, bought stays unset and the full content is shown. A value of 0 sets
    // bought to false and swaps in content_simple; 1 or more keeps the full content.
    if (base::has(copy, "is_purchase")) {
        info.bought = base::intValue(copy, "is_purchase") >= 1;
        if (!*info.bought)
            info.text = info.post->content_simple.value_or("");
    }

    if (base::stringValue(copy, "post_view") == "hlink" && info.post->pindaoID != 2) {
        info.hlink = true;
        info.hlinkShareDesc = HNPExtension::removeIMG(info.post->content_simple.value_or(""));
    }

    info.elements = KRCoreTextRegularMatch::arrayFromString(info.text);
    // A music post's player plays its clip: its words under the player do not show the clip again.
    if (info.music)
        std::erase_if(info.elements,
            [](const auto& element) { return element && element->kind == KRCoreTextRegularMatch::Voice; });
    applyFileDetails(info.elements, copy, *info.post);
    return info;
}

std::string postInfoFailureText(const ActionResult<PostInfo>& result)
{
    // A transfer error is tested first, then an expired session, then a refusal with a reason. A
    // refusal without one falls through to the last line.
    if (const auto& error = result.error())
        return QLLocalizable::localizedString(
            error->code == net::HttpErrorCode::NoConnection ? "请检查网络！" : "请求超时！请重试。");
    if (result.outcome() == ActionOutcome::SessionError)
        return QLLocalizable::localizedString("会话超时！请重试.");
    if (result.outcome() == ActionOutcome::Refused && !result.message().empty())
        return QLLocalizable::localizedString("原因") + ":" + result.message();
    // No reason given: say what a failed transfer says rather than "(null)".
    return QLLocalizable::localizedString("请求超时！请重试。");
}

void rewriteVoiceTag(base::Json& record)
{
    long long xid = 0;
    long long xlen = 0;
    if (!record.is_object() || !isVoiceRecord(record, xid, xlen))
        return;
    // With content "hi", xid 12 and xlen 5 the content becomes "hi\n[yy:12:5]\n". Clearing xkind
    // and the two numbers means a second pass finds no voice record and adds no second tag.
    record["content"]
        = textOf(record, "content") + "\n[yy:" + std::to_string(xid) + ":" + std::to_string(xlen) + "]\n";
    record["xkind"] = "";
    record.erase("xid");
    record.erase("xlen");
}

// Covers the post itself and the direct entries of its "list"; anything nested deeper keeps its
// voice fields. The caller's reply is not changed.
base::Json rewriteVoiceTags(const base::Json& reply)
{
    base::Json copy = reply;
    rewriteVoiceTag(copy);
    if (copy.is_object()) {
        auto list = copy.find("list");
        if (list != copy.end() && list->is_array())
            for (auto& item : *list)
                rewriteVoiceTag(item);
    }
    return copy;
}

std::string fileSizeText(float bytes)
{
    char text[64];
    // The limit itself still counts as KB: 1048576 bytes give "1024.00KB", while 1572864 give
    // "1.50MB".
    if (bytes <= 1048576.0f) {
        std::snprintf(text, sizeof text, "%.2lfKB", static_cast<double>(bytes) / 1024);
    } else {
        const double megabytes = static_cast<double>(bytes) / 1048576;
        // The step to GB comes above 999 MB, not at 1024, so 1000 MB reads "0.98GB".
        if (megabytes > 999)
            std::snprintf(text, sizeof text, "%.2lfGB", megabytes / 1024);
        else
            std::snprintf(text, sizeof text, "%.2lfMB", megabytes);
    }
    return text;
}

void applyFileDetails(KRCoreTextArray& array, const base::Json& reply, Post& post)
{
    static const base::Json kNone = base::Json::object();
    const base::Json* found = base::find(reply, "file_info");
    // A missing or malformed file_info is replaced by an empty object, so the lookups below need
    // no check and the names, types and MD5s come out empty.
    const base::Json& info = found && found->is_object() ? *found : kNone;
    for (const auto& element : array) {
        if (!element || element->kind != 4)
            continue;
        const auto pieces = splitAt(element->string, ':');
        // The id is the piece between the first two colons: "a:7:b" gives "7" and the key
        // "file_name_7". With fewer than three pieces there is no closed id, and the element is
        // left alone.
        if (pieces.size() < 3)
            continue;
        const std::string& id = pieces[1];
        const std::string name = textOf(info, "file_name_" + id);
        // The file's row has one line for its name.
        element->fileName = oneLine(name);
        element->fileType = textOf(info, "file_type_" + id);
        element->fileMD5 = textOf(info, "file_md5_" + id);
        element->fileSize = fileSizeText(base::floatValue(info, "file_size_" + id));
        if (!post.AttachmentParameterDic.is_object())
            post.AttachmentParameterDic = base::Json::object();
        // An edit of the post sends the name back as it came.
        post.AttachmentParameterDic["file_name_" + id] = name;
    }
}

} // namespace postactions
