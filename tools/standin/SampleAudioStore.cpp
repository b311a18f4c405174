/*
 * Stores uploaded voice clips in memory and serves them back by id. Both actions run through
 * answer, which gives nullopt for other routes and for ids it does not hold. The mutex covers the
 * clips and the id counter, and is taken only after the request has been checked.
 */
#include "standin/SampleAudioStore.h"

#include "standin/HttpMessage.h"

namespace standin {

namespace {

Reply html(const base::Json& body)
{
    return Reply::text(body.dump(), "text/html");
}

bool isNumber(const std::string& text)
{
    // Eighteen digits always fit a long long, so the std::stoll calls behind this check cannot
    // throw.
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

long long SampleAudioStore::lengthInName(const std::string& fileName)
{
    // For "7_FM_9.3500.mp3" the last two dots enclose "3500", giving 3500; "clip.mp3" has one dot
    // and gives 0. A dot at position 0 is refused because last - 1 would wrap.
    const auto last = fileName.rfind('.');
    if (last == std::string::npos || last == 0)
        return 0;
    const auto before = fileName.rfind('.', last - 1);
    if (before == std::string::npos)
        return 0;
    const std::string digits = fileName.substr(before + 1, last - before - 1);
    return isNumber(digits) ? std::stoll(digits) : 0;
}

std::optional<Reply> SampleAudioStore::answer(const Request& request, const Viewer& viewer)
{
    const std::string action = request.route();
    if (action == "comm/up_audio") {
        // The client's upload carries no session (the app's key only): a clip without one has no
        // owner, while a session that is sent must be one we issued.
        if (viewer.uid.empty() && !request.param("s_id").empty())
            return html({{"ret", 0}, {"msg", "session_error"}});
        const Part* clip = nullptr;
        for (const auto& part : request.files)
            if (!part.filename.empty()) {
                clip = &part;
                break;
            }
        if (!clip || clip->content.empty())
            return html({{"ret", 0}, {"msg", "no audio"}});
        // The name decides which size limit applies, and ".mp3" alone does not count as an MP3.
        const bool mp3 = clip->filename.size() > 4 && clip->filename.ends_with(".mp3");
        if (clip->content.size() > (mp3 ? kMaxMp3Bytes : kMaxClipBytes))
            return html({{"ret", 0}, {"msg", "audio too large"}});
        std::lock_guard lock(mutex_);
        const long long id = nextId_++;
        clips_[id] = {clip->content, clip->filename, viewer.uid};
        return html({{"ret", 1}, {"audio_id", id}, {"xlen", lengthInName(clip->filename)}});
    }
    if (action == "sns/get_audio_k") {
        const std::string id = request.param("id");
        if (!isNumber(id))
            return std::nullopt;
        std::lock_guard lock(mutex_);
        auto found = clips_.find(std::stoll(id));
        if (found == clips_.end())
            return std::nullopt;
        // The type comes from the clip's first bytes, not from its file name.
        const bool amr = found->second.bytes.starts_with("#!AMR");
        return bytesReply(found->second.bytes, amr ? "audio/amr" : "audio/mpeg", request.header("Range"));
    }
    return std::nullopt;
}

} // namespace standin
