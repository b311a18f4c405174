// The attachment records read from outside: any reply of the upload, any background-send record and
// uploaded-names list in the user defaults (read back, updated by uploads and cancels), any reply of
// the look for a post sent before a restart, and any download name. Nothing may crash; a reply read
// as a success carries a positive id; a post taken for the sent one has a positive id; the record's
// file places always name one of its files; every path an upload or a download would use lies inside
// its folder.
#include "composer/longpost/PostingTool.h"
#include "composer/public/AttachmentTool.h"
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/publish/PublishedPostRequests.h"

#include "FuzzHome.h"
#include "FuzzReader.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "core/app/AttachmentType.h"
#include "net/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz_attachment_records {

namespace {

std::string downloadFolder;
std::string scratchFolder;

using fuzz::Reader;

// A plain name of `folder`: the folder, "/", then one name that climbs nowhere.
bool insideFolder(const std::string& path, const std::string& folder)
{
    if (!path.starts_with(folder + "/"))
        return false;
    const std::string_view name = std::string_view(path).substr(folder.size() + 1);
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// JSON when the bytes are JSON, else the bytes as one text.
base::Json valueOf(const std::string& bytes)
{
    if (auto json = base::parseJson(bytes))
        return *json;
    return bytes;
}

void checkReply(const std::string& body, uint8_t flags)
{
    net::HttpRequest request
        = net::HttpRequest::postMultipart("http://127.0.0.1/10001?action=upload/files", {}, {});
    request.acceptableContentTypes = {"application/json", "text/json", "text/javascript"};
    request.parseJson = true;
    net::HttpResponse response;
    if (flags & 0x01) {
        response.error = net::HttpError{net::HttpErrorCode::NoConnection};
    } else {
        response.status = (flags & 0x02) ? 500 : 200;
        response.body = body;
        net::judgeReply(request, (flags & 0x04) ? "text/html" : "application/json", response);
    }
    const auto uploaded = AttachmentTool::readUploadReply(response);
    if (!uploaded)
        return;
    if (uploaded->id <= 0)
        __builtin_trap();
    const std::string tag = PostingBackgroundRecord::fileTag(uploaded->id, uploaded->fileSize);
    if (!tag.starts_with("[file:" + std::to_string(uploaded->id) + ":") || !tag.ends_with("]"))
        __builtin_trap();
}

void checkRecord(const PostingBackgroundRecord::Record& record)
{
    for (const auto& piece : record.pieces)
        if (piece.pending && *piece.pending >= record.attachments.size())
            __builtin_trap();
    (void)record.joinedText();
    for (const auto& attachment : record.attachments)
        if (auto path = PostingBackgroundRecord::uploadablePath(attachment);
            path && !insideFolder(*path, downloadFolder))
            __builtin_trap();
}

// The reply as a page of the channel's newest posts and as a post page, looked at for the post the
// record sent (or, when the record cannot be looked for, for one with the reply's own bytes).
void checkLookup(const std::string& reply, const std::optional<PostingBackgroundRecord::Record>& record)
{
    std::optional<PublishedPostCheck::SentPost> sent;
    if (record)
        sent = PublishedPostCheck::sentPostOf(*record);
    if (!sent)
        sent = PublishedPostCheck::SentPost{20001, "105", reply.substr(0, 8), reply, 1767225600};
    const base::Json value = valueOf(reply);
    const auto page = PublishedPostCheck::readPage(value, *sent, PublishedPostCheck::kPageLength);
    for (const auto& id : page.candidates)
        if (id.empty() || id.front() == '0' || id.find_first_not_of("0123456789") != std::string::npos)
            __builtin_trap();
    (void)PublishedPostCheck::isSentPost(value, *sent);
}

void checkBackgroundRecord(
    const std::string& bytes, const std::string& name, const std::string& path, const std::string& reply)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(PostingTool::kPostingDataName, valueOf(bytes));
    const auto read = PostingBackgroundRecord::read();
    if (read)
        checkRecord(*read);
    checkLookup(reply, read);
    (void)PostingBackgroundRecord::state();

    // An upload of a file by these names ends, another is given up: the record stays sound.
    localAttachment file;
    file.Name = name;
    file.AttachmentPath = path;
    PostingBackgroundRecord::uploadSucceeded(file, static_cast<long long>(name.size()) + 1, 1048576);
    if (auto record = PostingBackgroundRecord::read())
        checkRecord(*record);
    PostingBackgroundRecord::uploadCancelled(file);
    if (auto record = PostingBackgroundRecord::read())
        checkRecord(*record);
    PostingBackgroundRecord::draftSaved();
    PostingBackgroundRecord::remove();
}

void checkUploadedNames(const std::string& bytes)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(AttachmentTool::kUploadAttachmentsArr, valueOf(bytes));
    for (const auto& record : AttachmentTool::AccessToUploadTheFile())
        if (!record || !insideFolder(record->AttachmentPath, downloadFolder))
            __builtin_trap();
    defaults.removeObject(AttachmentTool::kUploadAttachmentsArr);
}

void checkDownloadName(const std::string& name, bool taken)
{
    // A clash now and then: the name is there already.
    const std::string safe = base::safeFileName(name);
    if (taken)
        base::writeFileAtomically(scratchFolder + "/" + safe, "x");
    const std::string free = AttachmentTool::freeName(scratchFolder, name);
    if (!free.empty()) {
        if (!insideFolder(scratchFolder + "/" + free, scratchFolder) || free.starts_with("."))
            __builtin_trap();
        if (base::fileExists(scratchFolder + "/" + free))
            __builtin_trap();
    }
    if (taken)
        base::removeItem(scratchFolder + "/" + safe);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A post the record sends goes nowhere: nothing listens there.
    const std::string& home = fuzz::privateHome();
    downloadFolder = AttachmentType::GetDownloadPath();
    scratchFolder = home + "/scratch";
    base::createFolder(scratchFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    const uint8_t flags = in.byte();
    const std::string reply = in.chunk();
    const std::string record = in.chunk();
    const std::string names = in.chunk();
    const std::string name = in.chunk();
    const std::string path = (flags & 0x08) ? downloadFolder + "/" + name : in.chunk();

    checkReply(reply, flags);
    checkBackgroundRecord(record, name, path, reply);
    checkUploadedNames(names);
    checkDownloadName(name, flags & 0x10);
    return 0;
}

} // namespace fuzz_attachment_records
