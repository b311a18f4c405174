#include "standin/SampleNewPost.h"
#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

namespace {

const char* const kNewPost = "lbbs/new_post_plus";
const char* const kEditPost = "lbbs/edit_post_plus";

// Kind bits of a channel.
constexpr long long kVoiceChannel = 4;
constexpr long long kPaidInMoney = 32;
constexpr long long kPaidInPoints = 64;
constexpr long long kCertification = 128;

// How the sample shows who posted anonymously.
const char* const kAnonymousName = "匿名用户";
constexpr long long kAnonymousPicture = 7008;

// The longest preview a list shows of a post's text, in characters.
constexpr size_t kPreviewLength = 60;

bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The ids of the "[img:<id>]" tags of a text, in order.
std::vector<std::string> pictureIds(const std::string& content)
{
    static const std::string kTag = "[img:";
    std::vector<std::string> ids;
    for (size_t at = content.find(kTag); at != std::string::npos; at = content.find(kTag, at + 1)) {
        const size_t end = content.find(']', at);
        if (end == std::string::npos)
            break;
        std::string id = content.substr(at + kTag.size(), end - at - kTag.size());
        if (!id.empty() && id.size() <= 19 && id.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::move(id));
    }
    return ids;
}

size_t count(const std::string& text, const std::string& what)
{
    size_t found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++found;
    return found;
}

// The text without its picture, file and voice tags (faces stay: lists show them).
std::string withoutTags(const std::string& content)
{
    std::string text;
    size_t at = 0;
    while (at < content.size()) {
        size_t open = std::string::npos;
        for (const char* tag : {"[img:", "[file:", "[yy:"}) {
            const size_t found = content.find(tag, at);
            if (found < open)
                open = found;
        }
        const size_t close = open == std::string::npos ? std::string::npos : content.find(']', open);
        if (close == std::string::npos) {
            text.append(content, at, std::string::npos);
            break;
        }
        text.append(content, at, open - at);
        at = close + 1;
    }
    return text;
}

// Characters of UTF-8 text (any byte that does not continue one starts one).
size_t characters(const std::string& text)
{
    size_t counted = 0;
    for (unsigned char byte : text)
        counted += (byte & 0xC0) != 0x80 ? 1 : 0;
    return counted;
}

// At most `limit` characters of UTF-8 text, never cutting one apart.
std::string firstCharacters(const std::string& text, size_t limit)
{
    size_t counted = 0;
    for (size_t at = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && counted++ == limit)
            return text.substr(0, at);
    return text;
}

// The list's preview: the first line with text, cut short, and the first picture.
std::string preview(const std::string& content, const std::vector<std::string>& pictures)
{
    const std::string text = withoutTags(content);
    std::string line;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        line = text.substr(at, end - at);
        if (!blank(line))
            break;
        line.clear();
        at = end + 1;
    }
    std::string simple = firstCharacters(line, kPreviewLength);
    if (!pictures.empty())
        simple += "[img:" + pictures.front() + "]";
    return simple;
}

// The id and length of the last "[yy:<id>:<length>]" tag of a text.
std::optional<std::pair<std::string, std::string>> lastVoiceTag(const std::string& content)
{
    static const std::string kTag = "[yy:";
    std::optional<std::pair<std::string, std::string>> found;
    for (size_t at = content.find(kTag); at != std::string::npos; at = content.find(kTag, at + 1)) {
        const size_t end = content.find(']', at);
        if (end == std::string::npos)
            break;
        const std::string inside = content.substr(at + kTag.size(), end - at - kTag.size());
        const size_t colon = inside.find(':');
        if (colon == std::string::npos)
            continue;
        std::string id = inside.substr(0, colon), length = inside.substr(colon + 1);
        auto digits = [](const std::string& text) {
            return !text.empty() && text.size() <= 18
                && text.find_first_not_of("0123456789") == std::string::npos;
        };
        if (digits(id) && digits(length))
            found = std::make_pair(std::move(id), std::move(length));
    }
    return found;
}

long long now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A member id as the service writes it: a number.
base::Json idJson(const std::string& id)
{
    if (!id.empty() && id.size() < 18 && id.find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(id);
    return id;
}

// Posting and editing are for a member's session: nullopt when the viewer is one.
std::optional<Reply> memberRefusal(const Viewer& viewer)
{
    if (viewer.uid.empty())
        return Reply::json(refusal("session_error"));
    if (!viewer.member)
        return Reply::json(refusal("请先登录"));
    return std::nullopt;
}

} // namespace

std::optional<Reply> newPostAnswer(const Request& request, const Viewer& viewer,
    const SampleChannels& channels, PostStore& posts, const UploadStore& uploads)
{
    if (!request.api || request.route() != kNewPost)
        return std::nullopt;
    if (auto refused = memberRefusal(viewer))
        return refused;
    const std::string subject = request.param("subject");
    if (blank(subject))
        return Reply::json(refusal("标题不能为空"));
    const std::string channelId = request.param("kind_id");
    if (blank(channelId))
        return Reply::json(refusal("请选择频道"));
    const std::optional<base::Json> channel = channels.channel(channelId);
    if (!channel)
        return Reply::json(refusal("频道不存在"));

    const std::string content = request.param("content");
    const std::vector<std::string> pictures = pictureIds(content);
    base::Json pictureList = base::Json::array();
    base::Json sizes = base::Json::object();
    for (const auto& id : pictures) {
        pictureList.push_back(id);
        if (auto size = uploads.pictureSize(id)) {
            sizes["w" + id] = size->first;
            sizes["h" + id] = size->second;
        }
    }
    const long long kind = base::longLongValue(*channel, "k_status");
    base::Json record = {{"subject", subject}, {"content", content}, {"simple", preview(content, pictures)},
        {"img_list", pictureList}, {"img_wh", sizes}, {"bbs_kind", base::stringOr(*channel, "kind_name", "")},
        {"kind_id", (*channel)["kind_id"]}, {"kind_img_id", base::longLongValue(*channel, "img_id")},
        {"praise_num", 0}, {"reply_num", 0}, {"subr_num", 0}, {"read_num", 0}, {"create_time", now()},
        {"user_name", viewer.name}, {"tx_id", viewer.txId}, {"uid", idJson(viewer.uid)}, {"post_flag", 0},
        {"url", ""}, {"type", "0"}, {"is_nm", request.param("nm_post") == "yes" ? 1 : 0},
        {"content_size", static_cast<long long>(characters(withoutTags(content)))},
        {"img_size", static_cast<long long>(pictures.size())},
        {"file_size", static_cast<long long>(count(content, "[file:"))}};
    // Readers see an anonymous post under the community's anonymous name and picture; the post stays
    // the member's own.
    if (request.param("nm_post") == "yes") {
        record["user_name"] = kAnonymousName;
        record["tx_id"] = kAnonymousPicture;
        record["user_level"] = 0;
    }
    if (const std::string place = request.param("addr"); !blank(place))
        record["addr"] = place;
    if (!request.param("xkind").empty())
        for (const char* key : {"xkind", "xid", "xlen"})
            record[key] = request.param(key);
    // A voice post carries its clip as a tag in the text: the post names that clip.
    const std::optional<std::pair<std::string, std::string>> clip = lastVoiceTag(content);
    if (request.param("xkind") == "audio" && request.param("xid").empty() && clip) {
        record["xid"] = clip->first;
        record["xlen"] = clip->second;
    }
    // A music channel's list finds each post's recording through its voice tag.
    if ((kind & kVoiceChannel) && clip)
        record["content_simple"] = preview(content, {}) + "\n[yy:" + clip->first + ":" + clip->second + "]";
    // What a reader who has not bought a paid post sees.
    if (kind & (kPaidInMoney | kPaidInPoints)) {
        // The price as the member set it, a plain decimal text; anything else sells for nothing.
        const std::string price = request.param("pay_value");
        const bool plain = !price.empty() && price.size() <= 12
            && price.find_first_not_of("0123456789.") == std::string::npos && count(price, ".") <= 1
            && price.front() != '.' && price.back() != '.';
        record["pay_value"] = plain ? price : "0";
        record["pay_num"] = 0;
        // Readers who have not bought it see the summary and the preview pictures.
        std::string simple = request.hasParam("simple") ? request.param("simple") : preview(content, {});
        for (const auto& id : pictureIds(request.param("img_ids")))
            simple += "[img:" + id + "]";
        record["content_simple"] = simple;
        record["img_ids"] = request.param("img_ids");
        // How many may buy it: -1 for no limit.
        const std::string limit = request.param("post_num");
        record["post_num"] = limit == "-1"
                || (!limit.empty() && limit.size() < 10
                    && limit.find_first_not_of("0123456789") == std::string::npos)
            ? std::stoll(limit)
            : -1;
    }

    base::Json page = {{"k_status", kind}};
    if (kind & kVoiceChannel)
        page["voice_channel"] = 1;
    // An application in a certification channel waits for its review.
    if (kind & kCertification)
        page["auth_status"] = 0;
    if (const std::string view = request.param("post_view"); !view.empty())
        page["post_view"] = view;

    const std::string id = posts.publish(std::move(record), std::move(page));
    return Reply::json(
        {{"ret", 1}, {"msg", "发帖成功"}, {"post_id", idJson(id)}, {"point", "5"}, {"exp", "10"}});
}

std::optional<Reply> editPostAnswer(
    const Request& request, const Viewer& viewer, PostStore& posts, const UploadStore& uploads)
{
    if (!request.api || request.route() != kEditPost)
        return std::nullopt;
    if (auto refused = memberRefusal(viewer))
        return refused;
    const std::string subject = request.param("subject");
    const std::string content = request.param("content");
    std::optional<std::string> refused;
    const bool found = posts.withPost(request.param("post_id"), [&](base::Json& record, base::Json&) {
        if (base::stringValue(record, "uid") != viewer.uid) {
            refused = "只能编辑自己的话题";
            return;
        }
        if (blank(subject)) {
            refused = "标题不能为空";
            return;
        }
        const std::vector<std::string> pictures = pictureIds(content);
        base::Json pictureList = base::Json::array();
        // Pictures kept from before keep their sizes; new ones are the member's uploads.
        const base::Json* before = base::find(record, "img_wh");
        base::Json sizes = base::Json::object();
        for (const auto& id : pictures) {
            pictureList.push_back(id);
            if (before && before->is_object() && base::has(*before, "w" + id)
                && base::has(*before, "h" + id)) {
                sizes["w" + id] = (*before)["w" + id];
                sizes["h" + id] = (*before)["h" + id];
            } else if (auto size = uploads.pictureSize(id)) {
                sizes["w" + id] = size->first;
                sizes["h" + id] = size->second;
            }
        }
        record["subject"] = subject;
        record["content"] = content;
        record["simple"] = preview(content, pictures);
        record["img_list"] = pictureList;
        record["img_wh"] = sizes;
        record["content_size"] = static_cast<long long>(characters(withoutTags(content)));
        record["img_size"] = static_cast<long long>(pictures.size());
        record["file_size"] = static_cast<long long>(count(content, "[file:"));
    });
    if (!found)
        return Reply::json(refusal("该话题不存在或已被删除"));
    if (refused)
        return Reply::json(refusal(*refused));
    return Reply::json({{"ret", 1}, {"msg", "编辑成功"}});
}

} // namespace standin
