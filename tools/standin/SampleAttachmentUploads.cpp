/*
 * Keeps uploaded files in a map under rising ids and hands them out again by id. An upload goes
 * through answer, which checks route, session and file part before it stores anything; file then
 * describes the entry with the address at which serve returns its bytes. Ids come back from
 * clients as text, so the lookups go through entryOf and its strict parse in idOf. One mutex
 * guards the map and the id counter.
 */
#include "standin/SampleAttachmentUploads.h"

#include "standin/HttpMessage.h"

#include "core/crypto/MyMD5.h"

#include <charconv>

namespace standin {

namespace {

Reply uploadRefused(const std::string& message)
{
    return Reply::json({{"ret", 0}, {"msg", message}});
}

} // namespace

std::optional<long long> AttachmentUploadStore::idOf(const std::string& text)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits: "7001x" stops before the end, and an
    // overflowing number sets the error.
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

std::optional<Reply> AttachmentUploadStore::answer(
    const Request& request, const std::optional<std::string>& owner)
{
    if (!request.api || request.route() != kAction)
        return std::nullopt;
    if (!owner)
        return uploadRefused("session_error");
    const Part* file = nullptr;
    for (const Part& part : request.files)
        if (part.name == "file" && !part.filename.empty()) {
            // The first part named "file" that has a file name is taken; later ones are ignored.
            file = &part;
            break;
        }
    if (!file)
        return uploadRefused("没有上传文件");
    // A file of exactly 64 MiB still passes.
    if (file->content.size() > kMaxBytes)
        return uploadRefused("文件过大");

    long long id = 0;
    {
        // Id and entry are made under one lock, so two uploads at once cannot share an id.
        std::lock_guard<std::mutex> lock(mutex_);
        id = nextId_++;
        files_[id] = {file->filename, file->content, MyMD5::md5OfBytes(file->content), *owner};
    }
    return Reply::json({{"ret", 1}, {"msg", "上传成功"},
        {"list",
            base::Json::array({{{"id", id}, {"file_size", static_cast<long long>(file->content.size())}}})}});
}

const std::map<long long, AttachmentUploadStore::Stored>::value_type* AttachmentUploadStore::entryOf(
    const std::string& text) const
{
    auto value = idOf(text);
    if (!value)
        return nullptr;
    auto found = files_.find(*value);
    return found == files_.end() ? nullptr : &*found;
}

std::optional<UploadedFile> AttachmentUploadStore::file(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto* found = entryOf(id);
    if (!found)
        return std::nullopt;
    // The first upload, id 4294974297, gets "/uploaded_files/4294974297", the form serve takes
    // apart again.
    return UploadedFile{found->second.name, static_cast<long long>(found->second.bytes.size()),
        found->second.md5, kServedPrefix + std::to_string(found->first)};
}

std::optional<Reply> AttachmentUploadStore::serve(const Request& request) const
{
    const std::string prefix = kServedPrefix;
    if (request.api || request.path.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    // The rest of the path must be the id alone, so a further segment after it finds nothing.
    const auto* found = entryOf(request.path.substr(prefix.size()));
    if (!found)
        return std::nullopt;
    return bytesReply(found->second.bytes, "application/octet-stream", request.header("Range"));
}

std::size_t AttachmentUploadStore::count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.size();
}

std::optional<std::string> AttachmentUploadStore::ownerOf(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto* found = entryOf(id);
    return found ? std::optional<std::string>(found->second.owner) : std::nullopt;
}

} // namespace standin
