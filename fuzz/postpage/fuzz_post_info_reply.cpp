// Any JSON as the post page's post-info reply: a failed reply gives nothing; otherwise the reply rows are
// numbered without gaps, every voice clip became a tag, every file element got a size text and a one-line
// name while the post keeps the name as the service sent it, and the header's text is the post's whole text
// or its preview.
#include "models/posts/Post.h"
#include "postpage/public/PostInfoActions.h"
#include "postpage/replies/PostReplyList.h"

#include "FuzzQuiet.h"
#include "FuzzReplyRows.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_post_info_reply {

namespace {

bool endsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of("\n\r\v\f") != std::string::npos || text.find("\xC2\x85") != std::string::npos
        || text.find("\xE2\x80\xA8") != std::string::npos || text.find("\xE2\x80\xA9") != std::string::npos;
}

// A file element's name fits its row's one line; the post keeps, for an edit, the name as it came.
void checkFileNames(const postactions::PostInfo& info, const base::Json& reply)
{
    const base::Json* files = base::find(reply, "file_info");
    for (const auto& element : info.elements) {
        if (element->kind != 4)
            continue;
        if (hasLineBreak(element->fileName))
            __builtin_trap();
        const size_t first = element->string.find(':');
        const size_t second = element->string.find(':', first + 1);
        const std::string key = "file_name_" + element->string.substr(first + 1, second - first - 1);
        const base::Json* sent = files && files->is_object() ? base::find(*files, key) : nullptr;
        if (!sent || !sent->is_string())
            continue;
        const std::string& name = sent->get_ref<const std::string&>();
        if (base::stringValue(info.post->AttachmentParameterDic, key) != name)
            __builtin_trap();
        if (!hasLineBreak(name) && element->fileName != name)
            __builtin_trap();
    }
}

void check(const base::Json& reply)
{
    const auto result = ActionRequest::read<postactions::FetchPostInfo>(reply);
    if (!reply.is_object() || base::intValue(reply, "ret") == 0) {
        if (result.isDone())
            __builtin_trap();
        return;
    }
    if (!result.isDone() || !result.data().post)
        __builtin_trap();
    const postactions::PostInfo* info = &result.data();
    fuzz::checkReplyRows(info->replies);
    // A fresh page numbers each reply's sub-replies 1, 2, 3, ...
    for (size_t i = 1; i < info->replies.size(); ++i) {
        const auto& range = info->replies[i]->range;
        if (range.length != 0 && range.length != info->replies[i - 1]->range.length + 1)
            __builtin_trap();
    }
    if ((info->sale == postactions::PostInfo::Sale::Points) != (info->k_status == 64)
        || (info->sale == postactions::PostInfo::Sale::Money) != (info->k_status == 32))
        __builtin_trap();
    const std::string whole = info->post->content.value_or("");
    if (info->text != whole && info->text != info->post->content_simple.value_or(""))
        __builtin_trap();
    for (const auto& element : info->elements)
        if (element->kind == 4 && !element->fileSize.empty() && !endsWith(element->fileSize, "KB")
            && !endsWith(element->fileSize, "MB") && !endsWith(element->fileSize, "GB"))
            __builtin_trap();
    if (info->hlink && info->post->pindaoID == 2)
        __builtin_trap();
    checkFileNames(*info, reply);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    check(*json);
    // The rewrite leaves no clip fields behind and never touches a record twice.
    base::Json copy = postactions::rewriteVoiceTags(*json);
    if (copy.is_object() && base::stringValue(copy, "xkind").empty() && base::has(copy, "xid")
        && base::has(*json, "xid") && base::stringValue(*json, "xkind") == "audio"
        && base::longLongValue(*json, "xid") >= 1 && base::longLongValue(*json, "xlen") >= 1)
        __builtin_trap();
    if (postactions::rewriteVoiceTags(copy) != copy)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_post_info_reply
