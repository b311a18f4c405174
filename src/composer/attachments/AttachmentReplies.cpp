#include "composer/public/AttachmentTool.h"

#include "base/JsonValue.h"
#include "core/net/ReplyMessage.h"
#include "core/net/UploadRequest.h"

#include <algorithm>

// The upload's reply, read beside the request layer: the tool only gets the file it names.
std::optional<AttachmentTool::UploadedFile> AttachmentTool::readUploadReply(const net::HttpResponse& response)
{
    if (!response.ok() || !response.json || !response.json->is_object())
        return std::nullopt;
    const base::Json& reply = *response.json;
    if (retOf(reply) == 0)
        return std::nullopt;
    // A success without a usable file record would put a dead tag into the post.
    const base::Json* list = base::find(reply, "list");
    if (!list || !list->is_array() || list->empty() || !list->front().is_object())
        return std::nullopt;
    const base::Json& record = list->front();
    std::optional<long long> id = UploadRequest::tagId(base::find(record, "id"));
    if (!id)
        return std::nullopt;
    UploadedFile file;
    file.id = *id;
    // A size the service gets wrong only makes the tag's size 0; the file itself is there.
    file.fileSize = std::max(0LL, base::longLongValue(record, "file_size"));
    file.msg = base::stringOr(reply, "msg", "");
    return file;
}
