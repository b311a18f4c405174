/*
 * Takes a picture out of an upload request, checks it and keeps its bytes in a map, from which a
 * later request reads them back by id. Each failed check returns a refusal before an id is drawn,
 * so ids are spent only on stored pictures. One mutex guards the map and the id counter.
 */
#include "standin/UploadStore.h"

#include "base/Json.h"

#include <charconv>

namespace standin {

namespace {

const char* const kPictureUploadAction = "comm/comm_up_img";

Reply pictureUploadHtml(const base::Json& body)
{
    // The picture service answers JSON as text/html, and the client accepts nothing else.
    return Reply::text(base::toJsonString(body), "text/html");
}

Reply pictureUploadRefused(const std::string& message)
{
    return pictureUploadHtml({{"ret", 0}, {"msg", message}});
}

// The type a picture's first bytes say; "" for anything else.
std::string uploadedPictureType(const std::string& bytes)
{
    // Only the leading signature is compared, so a truncated picture with a valid start still
    // passes.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return "image/jpeg";
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "image/png";
    return {};
}

} // namespace

std::optional<Reply> UploadStore::answer(const Request& request, const std::string& sessionUser)
{
    if (!request.api || request.route() != kPictureUploadAction)
        return std::nullopt;
    if (sessionUser.empty())
        return pictureUploadRefused("session_error");
    // The first part with a filename decides, even when it is empty; later ones are ignored.
    const Part* picture = nullptr;
    for (const Part& part : request.files) {
        if (!part.filename.empty()) {
            picture = &part;
            break;
        }
    }
    if (!picture || picture->content.empty())
        return pictureUploadRefused("no picture");
    if (picture->content.size() > kMaxBytes)
        return pictureUploadRefused("picture too large");
    std::string type = uploadedPictureType(picture->content);
    if (type.empty())
        return pictureUploadRefused("not a picture");

    // Declared outside the block so that the reply is built after the lock is released.
    long long id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = nextId_++;
        pictures_[id] = {picture->content, std::move(type), sessionUser};
    }
    return pictureUploadHtml({{"ret", 1}, {"msg", "ok"}, {"img_id", id}});
}

std::optional<Reply> UploadStore::picture(const std::string& id) const
{
    long long value = 0;
    const char* end = id.data() + id.size();
    // The whole string must be a number: "12x" stops before the end, "" and values past 64 bits
    // give an error.
    auto [at, error] = std::from_chars(id.data(), end, value);
    if (error != std::errc() || at != end)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = pictures_.find(value);
    if (found == pictures_.end())
        return std::nullopt;
    // The bytes are copied while the lock is still held.
    return Reply::text(found->second.bytes, found->second.contentType);
}

std::size_t UploadStore::count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pictures_.size();
}

} // namespace standin
