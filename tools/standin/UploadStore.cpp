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
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return "image/jpeg";
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "image/png";
    return {};
}

unsigned readBigEndian(const std::string& bytes, size_t at, size_t length)
{
    unsigned value = 0;
    for (size_t i = 0; i < length; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Width and height from a PNG's header or a JPEG's frame marker; nullopt for anything else.
std::optional<std::pair<int, int>> headerSize(const std::string& bytes)
{
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0
        && bytes.compare(12, 4, "IHDR") == 0)
        return std::make_pair(static_cast<int>(readBigEndian(bytes, 16, 4) & 0x7fffffff),
            static_cast<int>(readBigEndian(bytes, 20, 4) & 0x7fffffff));
    if (bytes.size() < 4 || bytes.compare(0, 2, "\xFF\xD8") != 0)
        return std::nullopt;
    // Walk the segments to the first start of frame (every SOF but the table markers C4, C8, CC).
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF)
            return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // end of image or scan data before any frame
        const size_t length = readBigEndian(bytes, at + 2, 2);
        if (length < 2)
            return std::nullopt;
        const bool frame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            return std::make_pair(static_cast<int>(readBigEndian(bytes, at + 7, 2)),
                static_cast<int>(readBigEndian(bytes, at + 5, 2)));
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<Reply> UploadStore::answer(const Request& request, const std::string& sessionUser)
{
    if (!request.api || request.route() != kPictureUploadAction)
        return std::nullopt;
    // The client's upload carries the app's key, no session: a picture without one has no owner,
    // while a session that is sent must be one we issued.
    if (sessionUser.empty() && !request.param("s_id").empty())
        return pictureUploadRefused("session_error");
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
    auto [at, error] = std::from_chars(id.data(), end, value);
    if (error != std::errc() || at != end)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = pictures_.find(value);
    if (found == pictures_.end())
        return std::nullopt;
    return Reply::text(found->second.bytes, found->second.contentType);
}

std::optional<std::pair<int, int>> UploadStore::pictureSize(const std::string& id) const
{
    long long value = 0;
    const char* end = id.data() + id.size();
    auto [at, error] = std::from_chars(id.data(), end, value);
    if (error != std::errc() || at != end)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = pictures_.find(value);
    if (found == pictures_.end())
        return std::nullopt;
    return headerSize(found->second.bytes);
}

std::size_t UploadStore::count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pictures_.size();
}

} // namespace standin
