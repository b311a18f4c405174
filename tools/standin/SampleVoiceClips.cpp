/*
 * Serves a voice clip from the sample folder by its numeric id, or a stored HTML page when there
 * is no clip under that id.
 */
#include "standin/SampleVoiceClips.h"

#include "standin/HttpMessage.h"
#include "standin/SampleCommunity.h"

#include <filesystem>

namespace standin {

std::optional<Reply> voiceClipAnswer(const Request& request, const std::string& folder)
{
    if (request.route() != "sns/get_audio_k" || request.param("k") != "amr")
        return std::nullopt;
    // Digits only: the id names a file.
    const std::string id = request.param("id");
    // Runs before the path is built: with digits alone, the id cannot contain a separator or ".."
    // and so stays inside the clips folder.
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::filesystem::path clips = std::filesystem::path(folder) / "audio" / "clips";
    // The clip wins when both files exist, and it alone is given the "Range" header.
    if (auto bytes = readFile(clips / (id + ".amr")))
        return bytesReply(*bytes, "audio/amr", request.header("Range"));
    if (auto page = readFile(clips / (id + ".html")))
        return Reply::text(*page, "text/html");
    return std::nullopt;
}

} // namespace standin
