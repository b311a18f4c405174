#include "standin/SampleMusic.h"

#include "standin/HttpMessage.h"
#include "standin/SampleCommunity.h"

#include <filesystem>

namespace standin {

std::optional<Reply> musicAnswer(const Request& request, const std::string& folder)
{
    if (request.route() != "sns/get_audio_k" || request.param("k") != "mp3")
        return std::nullopt;
    const std::string id = request.param("id");
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        return Reply::json({{"ret", 0}, {"msg", "bad audio id"}}, 404);
    // The music channel's tracks have files of their own; any other id gets the short recording.
    const auto audio = std::filesystem::path(folder) / "audio";
    auto bytes = readFile(audio / ("music-" + id + ".mp3"));
    if (!bytes)
        bytes = readFile(audio / "sample.mp3");
    if (!bytes)
        return Reply::json({{"ret", 0}, {"msg", "no audio"}}, 404);
    return bytesReply(*bytes, "audio/mpeg", request.header("Range"));
}

} // namespace standin
