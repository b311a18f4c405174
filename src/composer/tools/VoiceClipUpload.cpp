/*
 * Turns a recorded file into a clip record and starts its upload, whose answer later marks the
 * record. The upload holds the record weakly, so it lives only as long as the caller keeps it.
 */
#include "composer/tools/VoiceClipUpload.h"

#include "audio/public/UploadAudio.h"

#include "base/Files.h"

#include <cstdio>

namespace {

// Writes the clip's bytes back where they were, in place: a clip that cannot be written is one that
// must not be uploaded either.
bool rewriteInPlace(const std::string& path, const std::string& bytes)
{
    // This mode fails on a missing file instead of creating one, and does not cut an existing file
    // short.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that it happens after a short write too; buffered bytes may also fail
    // only at this point.
    return std::fclose(file) == 0 && written;
}

} // namespace

std::shared_ptr<WaitUploadAudio> uploadVoiceClip(const std::string& path,
    std::function<bool(const std::shared_ptr<WaitUploadAudio>& clip)> isCurrent, std::function<void()> uploaded)
{
    if (path.empty())
        return nullptr;
    const std::optional<std::string> bytes = base::readFile(path);
    if (!bytes || !rewriteInPlace(path, *bytes))
        return nullptr;
    auto clip = std::make_shared<WaitUploadAudio>();
    clip->filePath = path;
    const std::weak_ptr<WaitUploadAudio> weakClip = clip;
    UploadAudio::uploadWithFilePath(path,
        [weakClip, isCurrent = std::move(isCurrent), uploaded = std::move(uploaded)](
            const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
            auto clip = weakClip.lock();
            if (!tag || !clip || !isCurrent(clip))
                return;
            // Both fields are set before `uploaded` runs, so the callback finds the record
            // complete.
            clip->audioId = *tag;
            clip->isUploadSuccess = true;
            if (uploaded)
                uploaded();
        });
    return clip;
}
