// Any status, content type and body as the reply to a picture or a voice-clip upload, judged as the
// HTTP client judges it: exactly one of tag and error comes out, and a tag has its one form, with an
// id above 0 that the post text can carry.
#include "audio/public/UploadAudio.h"
#include "core/net/UploadImage.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "FuzzQuiet.h"

#include "net/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_upload_replies {

namespace {

// Digits, with a minus sign allowed in front.
size_t number(std::string_view text, size_t at)
{
    const size_t start = at;
    if (at < text.size() && text[at] == '-')
        ++at;
    const size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at > digits ? at : start;
}

// An id of a tag: 1 to 15 digits, the first not 0, so never 0 or less; where it ends, or `at`.
size_t id(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == at || end - at > 15 || text[at] == '0')
        return at;
    return end;
}

bool isImageTag(std::string_view tag)
{
    if (!tag.starts_with("[img:"))
        return false;
    const size_t end = id(tag, 5);
    return end > 5 && end + 1 == tag.size() && tag[end] == ']';
}

bool isVoiceTag(std::string_view tag)
{
    if (!tag.starts_with("\n[yy:"))
        return false;
    const size_t idEnd = id(tag, 5);
    if (idEnd == 5 || idEnd >= tag.size() || tag[idEnd] != ':')
        return false;
    const size_t length = number(tag, idEnd + 1);
    return length > idEnd + 1 && tag.substr(length) == "]\n";
}

template <typename Outcome> void check(const Outcome& outcome, bool (*wellFormed)(std::string_view))
{
    if (outcome.tag.has_value() == outcome.error.has_value())
        std::abort();
    if (outcome.tag && !wellFormed(*outcome.tag))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    if (size < 1)
        return 0;
    static const int statuses[] = {200, 201, 204, 302, 400, 404, 500, 503};
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t newline = rest.find('\n');
    const std::string_view type
        = newline == std::string_view::npos ? std::string_view() : rest.substr(0, newline);

    net::HttpRequest request
        = net::HttpRequest::postMultipart("http://127.0.0.1/10001?action=comm/up_audio", {}, {});
    request.acceptableContentTypes = {"text/html"};
    request.parseJson = true;
    net::HttpResponse response;
    response.status = statuses[data[0] % std::size(statuses)];
    response.body = std::string(newline == std::string_view::npos ? rest : rest.substr(newline + 1));
    // A transfer that ended without a reply reaches the readers with its error alone.
    if (data[0] & 0x80) {
        response.status = 0;
        response.error = net::HttpError{net::HttpErrorCode::NoConnection};
    } else {
        net::judgeReply(request, type, response);
    }
    const UploadImage::Outcome picture = UploadImage::readReply(response);
    check(picture, isImageTag);
    // What the upload writes, the post text reads back as a picture.
    if (picture.tag && !KRCoreTextRegularMatch::pictureIdFromTag(*picture.tag))
        std::abort();
    check(UploadAudio::readReply(response), isVoiceTag);
    return 0;
}

} // namespace fuzz_upload_replies
